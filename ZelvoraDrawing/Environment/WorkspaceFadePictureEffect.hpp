#pragma once
// Draws a widget and its children at an opacity from a picture of them that is made once and made
// again only when their drawing changes. Qt's opacity effect renders the whole subtree into a new
// pixmap on every paint, which for a large layer fading over a backdrop that changes each frame
// costs most of the frame.
//
// The picture is made again when the widget's size or the device it is drawn to changes, when a
// widget of the subtree hears an event that changes how it looks (pointer entering or leaving,
// presses, keys, focus, geometry, showing and hiding, enabled state, palette, style, font, children
// added or removed), and when a widget of the subtree renews its drawing by itself, outside any
// event (a preview laid out, a formula typeset, a raster landed, a screen redrawn a turn after its
// model changed): such a widget calls `changed` beside its update().
//
// At an opacity of 1 the effect is taken off (see `apply`), so a layer at rest is drawn live.

#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QPointer>
#include <QTransform>
#include <QWidget>

class WorkspaceFadePictureEffect : public QGraphicsOpacityEffect {
 public:
  // Draws `widget` at `opacity`: from a picture below 1, live and without this effect at 1.
  static void apply(QWidget& widget, double opacity);
  // Tells the fade pictures of `widget` and of every widget above it that its drawing changed.
  static void changed(const QWidget& widget);

  explicit WorkspaceFadePictureEffect(QWidget& source);

  // Drops the picture; the next paint makes it anew.
  void invalidate();
  // The picture drawn now (null before the first paint below full opacity), and how many were made.
  const QPixmap& picture() const { return picture_; }
  int picturesMade() const { return picturesMade_; }

 protected:
  void draw(QPainter* painter) override;
  void sourceChanged(ChangeFlags flags) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject& object);

  QPointer<QWidget> source_;
  QPixmap picture_;
  QPoint offset_;
  QTransform transform_;
  QRect sourceRect_;
  bool stale_ = true;
  bool making_ = false;
  int picturesMade_ = 0;
};
