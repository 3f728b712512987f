#pragma once
// A straight rule; the start point is the middle of its stroke.

#include "Display/MTDisplay.hpp"

class MTRuleDisplay : public MTDisplay {
 public:
  MTRuleDisplay(QPointF start, double length, double thickness, bool vertical, MTRange range);

  double length() const { return length_; }
  double thickness() const { return thickness_; }
  bool vertical() const { return vertical_; }

  void draw(QPainter& painter) const override;

  // Strokes the segment in the colour (the painter's pen colour without one) with the width.
  static void strokeSegment(QPainter& painter, QPointF from, QPointF to, double lineWidth,
                            const std::optional<QColor>& color, Qt::PenCapStyle cap = Qt::FlatCap);

 private:
  double length_;
  double thickness_;
  bool vertical_;
};
