#pragma once
// Draws its widget scaled about an anchor point (in the widget's coordinates) and faded. Pointer
// input is not transformed, so it suits short entrances and pulses, not a lasting scale. At scale 1
// and full opacity it is disabled, and the widget draws as it is.

#include <QGraphicsEffect>
#include <QPointF>

class ZelvoraScaleFadeEffect : public QGraphicsEffect {
 public:
  explicit ZelvoraScaleFadeEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) { setEnabled(false); }

  void set(double scale, double opacity, QPointF anchor);
  double scale() const { return scale_; }
  double opacity() const { return opacity_; }

 protected:
  void draw(QPainter* painter) override;

 private:
  double scale_ = 1;
  double opacity_ = 1;
  QPointF anchor_;
};
