/*
 * Measuring, colouring and drawing handle the base unconditionally, so it must not be null, while
 * a null over or under is skipped.
 */
#include "Display/MTStackDisplay.hpp"

#include <algorithm>

MTStackDisplay::MTStackDisplay(MTMathListDisplayPtr base, MTDisplayPtr over, MTDisplayPtr under, MTRange range)
    : base_(std::move(base)), over_(std::move(over)), under_(std::move(under)) {
  this->range = range;
}

double MTStackDisplay::inkWidth() const {
  const double x = position_.x();
  double ink = std::max(width(), MTInkEdge(*base_, x));
  if (over_) ink = std::max(ink, MTInkEdge(*over_, x));
  if (under_) ink = std::max(ink, MTInkEdge(*under_, x));
  return ink;
}

void MTStackDisplay::setPosition(QPointF position) {
  // The parts hold positions in the same space as the stack, so they shift by the difference:
  // moving from (10, 0) to (15, 2) adds (5, 2) to each. It has to be taken before position_ is
  // overwritten.
  const QPointF moved = position - position_;
  position_ = position;
  for (MTDisplay* part : {static_cast<MTDisplay*>(base_.get()), over_.get(), under_.get()}) {
    if (part) part->setPosition(part->position() + moved);
  }
}

void MTStackDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  base_->setTextColor(color);
  if (over_) over_->setTextColor(color);
  if (under_) under_->setTextColor(color);
}

void MTStackDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  base_->draw(painter);
  if (over_) over_->draw(painter);
  if (under_) under_->draw(painter);
}
