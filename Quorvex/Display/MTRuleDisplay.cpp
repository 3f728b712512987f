/*
 * Turns a stroke given by its centre line into a box with its origin at the lower left, and back
 * again for drawing. The static strokeSegment is shared with other displays that need a line.
 */
#include "Display/MTRuleDisplay.hpp"

#include <QPen>

MTRuleDisplay::MTRuleDisplay(QPointF start, double length, double thickness, bool vertical, MTRange range)
    : length_(length), thickness_(thickness), vertical_(vertical) {
  this->range = range;
  if (vertical) {
    position_ = {start.x() - thickness / 2, start.y()};
    width_ = thickness;
    ascent_ = length;
  } else {
    // A start at y 5 with thickness 2 puts the box at 4 to 6; draw adds the 1 back, so the stroke
    // is centred on 5.
    position_ = {start.x(), start.y() - thickness / 2};
    width_ = length;
    ascent_ = thickness;
  }
}

void MTRuleDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  const double x = position_.x(), y = position_.y();
  if (vertical_) {
    strokeSegment(painter, {x + thickness_ / 2, y}, {x + thickness_ / 2, y + length_}, thickness_, textColor_);
  } else {
    strokeSegment(painter, {x, y + thickness_ / 2}, {x + length_, y + thickness_ / 2}, thickness_, textColor_);
  }
}

void MTRuleDisplay::strokeSegment(QPainter& painter, QPointF from, QPointF to, double lineWidth,
                                  const std::optional<QColor>& color, Qt::PenCapStyle cap) {
  painter.save();
  // The painter's colour must be read before setPen replaces it.
  QPen pen(color ? *color : painter.pen().color());
  pen.setWidthF(lineWidth);
  pen.setCapStyle(cap);
  painter.setPen(pen);
  painter.drawLine(from, to);
  painter.restore();
}
