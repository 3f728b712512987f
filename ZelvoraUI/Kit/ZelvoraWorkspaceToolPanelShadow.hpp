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

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPoint>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <optional>

class ZelvoraWorkspaceToolPanelShadow : public QGraphicsDropShadowEffect {
 public:
  using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

  // How many times the shadow was blurred from a drawing of the panel.
  int castCount() const { return castCount_; }
  // How many times the panel was drawn whole for it.
  int drawingsMade() const { return drawingsMade_; }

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
  // Qt's own shadow of the panel, with the panel over it, cast over nothing from `drawing`.
  QImage castFrom(const QPixmap& drawing) const;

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
};
