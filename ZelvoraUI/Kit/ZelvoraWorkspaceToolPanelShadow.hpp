#pragma once
// The tool panel's drop shadow, cast only outside the panel's own frame. Inside the frame the card
// covers it, but for the cut-outs of its rounded corners: there a shadow cast downwards filled the
// square corners grey behind the rounded ones wherever the panel's parent ends at its frame (every
// sheet and dialog placed at the size of its panel), and showed nothing else of itself.
//
// A shadow depends on the panel's coverage alone, which its content does not change. So the
// blurred shadow is kept while the drawing of the panel covers the same pixels, and drawn again,
// instead of being blurred again at every frame of a fade around the panel. The panel is drawn
// once a frame, from that same drawing, and that drawing is kept while nothing in the panel
// changed: a repaint of what lies under the panel does not draw the whole panel again, nor does
// drawing it a whole point away from where it was drawn (into a layer's picture, then live).
//
// The panel's frame alone covers what the whole panel covers, unless something in it reaches into
// the cut-outs of the rounded corners. So as the panel takes a new size, the shadow of its frame is
// cast ahead off the main thread, and the panel's first drawing at that size takes it instead of
// blurring one, once that drawing shows it covers the same pixels. A panel drawn before the cast
// is done casts its own, as before.

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPoint>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <optional>

class ZelvoraWorkspaceToolPanelShadow : public QGraphicsDropShadowEffect {
 public:
  using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

  // How many times the shadow was blurred from a drawing of the panel.
  int castCount() const { return castCount_; }
  // How many times the panel was drawn whole for it.
  int drawingsMade() const { return drawingsMade_; }

  // Casts, off the main thread, the shadow of the panel's frame at `size` and `ratio`; `paintFrame`
  // paints the frame with the painter at the panel's corner, on that thread (it holds no widget).
  void castAhead(QSize size, qreal ratio, std::function<void(QPainter&)> paintFrame);
  // Whether a shadow cast ahead waits for the drawing it was cast for.
  bool hasCastAhead() const { return ahead_.has_value(); }
  // How many times a shadow cast ahead was taken instead of casting one.
  int castsTakenAhead() const { return castsTakenAhead_; }

 protected:
  void draw(QPainter* painter) override;
  void sourceChanged(ChangeFlags flags) override;

 private:
  struct Cast {
    double blurRadius;
    QPointF offset;
    QColor color;
    // The coverage it was blurred from.
    QImage coverage;
    friend bool operator==(const Cast&, const Cast&) = default;
  };
  struct Ahead {
    Cast cast;
    QImage shadow;
  };
  struct AheadRequest {
    QRect bounds;
    qreal ratio;
    std::function<void(QPainter&)> paintFrame;
    double blurRadius;
    QPointF offset;
    QColor color;
  };
  // Casts the latest shadow asked for ahead; one is cast at a time.
  void castNextAhead();
  // Qt's own shadow of the panel, cast over nothing from `drawing`.
  static QImage shadowOf(const QImage& drawing, double blurRadius, QPointF offset, QColor color);
  // Draws `drawing` over `shadow`, as Qt draws the panel over its shadow.
  static void laidUnder(QImage& shadow, const QImage& drawing);
  // Whether the shadow cast ahead is the one `cast` asks for.
  bool castAheadFits(const Cast& cast) const;

  // Whether the kept drawing of the panel still shows it as `painter` would draw it now, and if so
  // how far from where it was drawn, in whole points of the device.
  std::optional<QPoint> keptDrawingShift(const QPainter& painter) const;

  QPixmap drawing_;
  QPoint place_;
  QTransform drawnTransform_;
  qreal drawnRatio_ = 0;
  int drawingsMade_ = 0;
  std::optional<Cast> cast_;
  QImage shadow_;
  int castCount_ = 0;
  std::optional<Ahead> ahead_;
  std::optional<AheadRequest> nextAhead_;
  bool castingAhead_ = false;
  std::uint64_t aheadAsked_ = 0;
  int castsTakenAhead_ = 0;
};
