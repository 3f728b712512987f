#pragma once
// Draws its widget scaled about an anchor point (in the widget's coordinates) and faded. Pointer
// input is not transformed, so it suits short entrances and pulses, not a lasting scale. At scale 1
// and full opacity it is disabled, and the widget draws as it is.
//
// Made for the widget it is set on (`source`), it draws that widget into a picture of its own at
// each paint instead of asking Qt for the source's pixmap: Qt files every source pixmap in its
// pixmap cache, and a layer-sized one filed at every frame of a fade pushes out of that cache the
// drawings that effects inside the widget keep there (a tool panel's shadow keeps its panel's
// drawing so), which then draw their whole content again at every frame.

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class ZelvoraScaleFadeEffect : public QGraphicsEffect {
 public:
  explicit ZelvoraScaleFadeEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) { setEnabled(false); }
  // For `source`, which the effect is then set on.
  ZelvoraScaleFadeEffect(QWidget& source, QObject* parent) : ZelvoraScaleFadeEffect(parent) { source_ = &source; }

  void set(double scale, double opacity, QPointF anchor);
  double scale() const { return scale_; }
  double opacity() const { return opacity_; }

 protected:
  void draw(QPainter* painter) override;

 private:
  // The source widget drawn into the effect's own picture, at the painter's pixel ratio.
  const QPixmap& drawSourceWidget(qreal ratio);

  double scale_ = 1;
  double opacity_ = 1;
  QPointF anchor_;
  QPointer<QWidget> source_;
  QPixmap picture_;
};
