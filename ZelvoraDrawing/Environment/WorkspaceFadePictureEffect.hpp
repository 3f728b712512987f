#pragma once
// Draws a widget and its children at an opacity from a picture of them that is made once and made
// again only when their drawing changes. Qt's opacity effect renders the whole subtree into a new
// pixmap on every paint, which for a large layer fading over a backdrop that changes each frame
// costs most of the frame.
//
// The picture is made again when the widget's size or the device it is drawn to changes, and when
// something that may change any part of it happens: a press, a key, a wheel turn, focus moving, a
// palette, style or font change, the window (de)activated. Where a change is confined to one widget
// of the subtree, only that widget's rectangle, with what its effects and those above it draw
// around it, is drawn again into the kept picture: its geometry, showing and hiding, children added
// or removed, the pointer entering or leaving it or dragging in it, its enabled state, a style
// animation's step, and a redraw it makes by itself outside any event (a preview laid out, a
// formula typeset, a raster landed, a screen redrawn a turn after its model changed), which it
// announces by calling `changed` beside its update(). A text field holding the focus is drawn again
// at every paint, since its caret blinks by itself.
//
// At an opacity of 1 the effect is taken off (see `apply`), so a layer at rest is drawn live.

#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QWidget>

class WorkspaceFadePictureEffect : public QGraphicsOpacityEffect {
 public:
  // Draws `widget` at `opacity`: from a picture below 1, live and without this effect at 1.
  static void apply(QWidget& widget, double opacity);
  // Tells the fade pictures of `widget` and of every widget above it that its drawing changed.
  static void changed(const QWidget& widget);
  // The same for `area` of `widget`, in its coordinates.
  static void changed(const QWidget& widget, const QRect& area);

  explicit WorkspaceFadePictureEffect(QWidget& source);

  // Drops the picture; the next paint makes it anew.
  void invalidate();
  // Marks `area`, in `widget`'s coordinates, to be drawn again into the picture at the next paint.
  void invalidate(const QWidget& widget, const QRect& area);
  // The picture drawn now (null before the first paint below full opacity), how many were made
  // whole, and how many times a part of one was drawn again.
  const QPixmap& picture() const { return picture_; }
  int picturesMade() const { return picturesMade_; }
  int partsRedrawn() const { return partsRedrawn_; }

 protected:
  void draw(QPainter* painter) override;
  void sourceChanged(ChangeFlags flags) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject& object);
  // Adds `area` of `widget`, with its effects' reach, to the part to draw again; answers false when
  // the whole picture has to be made instead.
  bool mark(const QWidget& widget, const QRect& area);
  // Draws the marked part again into the picture, when the picture's pixels align with the
  // widget's; answers false when the whole picture has to be made instead.
  bool redrawPart();
  // Makes the whole picture when the widget's pixels align with the device's at `transform` and
  // `ratio`; answers false when its source has to make it instead.
  bool drawWhole(const QTransform& transform, qreal ratio);

  QPointer<QWidget> source_;
  QPixmap picture_;
  QPoint offset_;
  QTransform transform_;
  QRect sourceRect_;
  QRegion dirty_;
  bool stale_ = true;
  bool making_ = false;
  int picturesMade_ = 0;
  int partsRedrawn_ = 0;
};
