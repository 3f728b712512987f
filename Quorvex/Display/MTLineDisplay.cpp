/*
 * Draws an inner list, which must not be null, and strokes a rule of the same width at a set
 * height from the baseline. The inner list shares the display's position, so every move is passed
 * on to it.
 */
#include "Display/MTLineDisplay.hpp"

#include <algorithm>

#include "Display/MTRuleDisplay.hpp"

MTLineDisplay::MTLineDisplay(MTMathListDisplayPtr inner, QPointF position, MTRange range) : inner_(std::move(inner)) {
  this->range = range;
  setPosition(position);
}

void MTLineDisplay::updateInnerPosition() { inner_->setPosition(position_); }

double MTLineDisplay::inkWidth() const { return std::max(width(), MTInkEdge(*inner_, position_.x())); }

void MTLineDisplay::setPosition(QPointF position) {
  position_ = position;
  updateInnerPosition();
}

void MTLineDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  inner_->setTextColor(color);
}

void MTLineDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  inner_->draw(painter);
  // This is the middle of the stroke: a shift of 12 and a thickness of 2 cover 11 to 13 above the
  // baseline.
  const double y = position_.y() + lineShiftUp;
  MTRuleDisplay::strokeSegment(painter, {position_.x(), y}, {position_.x() + inner_->width(), y}, lineThickness,
                               textColor_);
}
