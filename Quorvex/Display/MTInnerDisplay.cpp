/*
 * Sets a left delimiter, an inner list and a right delimiter side by side on one baseline and
 * treats them as one display. The parts hold positions in the same space as the display itself, so
 * setPosition has to pass a move on to them, and draw needs no translation. Sizes are computed
 * from the parts on demand, and a null part counts as 0.
 */
#include "Display/MTInnerDisplay.hpp"

#include <algorithm>

MTInnerDisplay::MTInnerDisplay(MTMathListDisplayPtr inner, MTDisplayPtr leftDelimiter, MTDisplayPtr rightDelimiter,
                               std::size_t index)
    : inner(std::move(inner)),
      leftDelimiter(std::move(leftDelimiter)),
      rightDelimiter(std::move(rightDelimiter)),
      index(index) {
  range = {index, 1};
  // Stores the sum as it is now; width() keeps adding up the live parts.
  width_ = width();
}

double MTInnerDisplay::ascent() const {
  double ascent = inner ? inner->ascent() : 0;
  if (leftDelimiter) ascent = std::max(ascent, leftDelimiter->ascent());
  if (rightDelimiter) ascent = std::max(ascent, rightDelimiter->ascent());
  return ascent;
}

double MTInnerDisplay::descent() const {
  double descent = inner ? inner->descent() : 0;
  if (leftDelimiter) descent = std::max(descent, leftDelimiter->descent());
  if (rightDelimiter) descent = std::max(descent, rightDelimiter->descent());
  return descent;
}

double MTInnerDisplay::width() const {
  return (inner ? inner->width() : 0) + (leftDelimiter ? leftDelimiter->width() : 0) +
         (rightDelimiter ? rightDelimiter->width() : 0);
}

double MTInnerDisplay::inkWidth() const {
  const double x = position_.x();
  // Starts from the advance, so the result can exceed width() but not fall below it, even when the
  // glyphs' ink is narrower.
  double ink = width();
  for (const MTDisplay* part : {static_cast<const MTDisplay*>(leftDelimiter.get()), static_cast<const MTDisplay*>(inner.get()),
                                static_cast<const MTDisplay*>(rightDelimiter.get())}) {
    if (part) ink = std::max(ink, MTInkEdge(*part, x));
  }
  return ink;
}

void MTInnerDisplay::updateLeftDelimiterPosition() {
  if (leftDelimiter) leftDelimiter->setPosition(position_);
}

void MTInnerDisplay::updateInnerPosition() {
  if (!inner) return;
  // Reads the left delimiter's stored position, which must therefore be up to date.
  inner->setPosition(leftDelimiter ? QPointF(leftDelimiter->position().x() + leftDelimiter->width(), position_.y())
                                   : position_);
}

void MTInnerDisplay::updateRightDelimiterPosition() {
  if (!rightDelimiter) return;
  // With the display at x 10, a left delimiter 4 wide and an inner list 20 wide, the inner list
  // starts at 14 and the right delimiter at 34. Without the inner list the right delimiter moves
  // up to 14.
  const double x = inner ? inner->position().x() + inner->width()
                         : (leftDelimiter ? leftDelimiter->position().x() + leftDelimiter->width() : position_.x());
  rightDelimiter->setPosition({x, position_.y()});
}

void MTInnerDisplay::setPosition(QPointF position) {
  position_ = position;
  // The order matters: the inner list is placed from the left delimiter, and the right delimiter
  // from whichever of them precedes it.
  updateLeftDelimiterPosition();
  updateInnerPosition();
  updateRightDelimiterPosition();
}

void MTInnerDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  if (leftDelimiter) leftDelimiter->setTextColor(color);
  if (rightDelimiter) rightDelimiter->setTextColor(color);
  if (inner) inner->setTextColor(color);
}

void MTInnerDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  if (leftDelimiter) leftDelimiter->draw(painter);
  if (rightDelimiter) rightDelimiter->draw(painter);
  if (inner) inner->draw(painter);
}
