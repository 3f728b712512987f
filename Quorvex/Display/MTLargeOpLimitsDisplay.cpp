/*
 * Stacks an optional upper and lower limit around a nucleus and centres the three in the width of
 * the widest. Gaps and the sideways shift decide where the limits go; ascent and descent add the
 * same gaps up, so box and placement agree. The parts share the display's coordinate space, and
 * each move or gap change places them again.
 */
#include "Display/MTLargeOpLimitsDisplay.hpp"

#include <algorithm>

MTLargeOpLimitsDisplay::MTLargeOpLimitsDisplay(MTDisplayPtr nucleus, MTMathListDisplayPtr upperLimit,
                                               MTMathListDisplayPtr lowerLimit, double limitShift, double extraPadding)
    : limitShift_(limitShift),
      extraPadding_(extraPadding),
      nucleus_(std::move(nucleus)),
      upperLimit_(std::move(upperLimit)),
      lowerLimit_(std::move(lowerLimit)) {
  // The sideways shift is left out of the advance; inkWidth() accounts for limits that stick out
  // because of it.
  width_ = std::max({nucleus_->width(), upperLimit_ ? upperLimit_->width() : 0.0,
                     lowerLimit_ ? lowerLimit_->width() : 0.0});
}

double MTLargeOpLimitsDisplay::ascent() const {
  double ascent = nucleus_->ascent();
  // From the nucleus's top upward: gap, the limit's full height, then padding. A nucleus ascent of
  // 10, gap 2, limit 5 + 1 and padding 1 give 19.
  if (upperLimit_) ascent += extraPadding_ + upperLimit_->ascent() + upperLimitGap_ + upperLimit_->descent();
  return ascent;
}

double MTLargeOpLimitsDisplay::descent() const {
  double descent = nucleus_->descent();
  if (lowerLimit_) descent += extraPadding_ + lowerLimitGap_ + lowerLimit_->descent() + lowerLimit_->ascent();
  return descent;
}

double MTLargeOpLimitsDisplay::inkWidth() const {
  const double x = position_.x();
  double ink = std::max(width(), MTInkEdge(*nucleus_, x));
  if (upperLimit_) ink = std::max(ink, MTInkEdge(*upperLimit_, x));
  if (lowerLimit_) ink = std::max(ink, MTInkEdge(*lowerLimit_, x));
  return ink;
}

void MTLargeOpLimitsDisplay::setUpperLimitGap(double gap) {
  upperLimitGap_ = gap;
  // The height follows the gap by itself, as ascent() reads it on each call, but the limit has to
  // be moved here.
  updateUpperLimitPosition();
}

void MTLargeOpLimitsDisplay::setLowerLimitGap(double gap) {
  lowerLimitGap_ = gap;
  updateLowerLimitPosition();
}

void MTLargeOpLimitsDisplay::updateUpperLimitPosition() {
  if (!upperLimit_) return;
  // The limit's descent is added so that its bottom, not its baseline, clears the nucleus by the
  // gap. At x 0, with width 30, a limit 10 wide and a shift of 3, it starts at 3 + 10 = 13.
  upperLimit_->setPosition({position_.x() + limitShift_ + (width() - upperLimit_->width()) / 2,
                            position_.y() + nucleus_->ascent() + upperLimitGap_ + upperLimit_->descent()});
}

void MTLargeOpLimitsDisplay::updateLowerLimitPosition() {
  if (!lowerLimit_) return;
  // The shift has the opposite sign below: the same numbers put a lower limit at -3 + 10 = 7.
  lowerLimit_->setPosition({position_.x() - limitShift_ + (width() - lowerLimit_->width()) / 2,
                            position_.y() - nucleus_->descent() - lowerLimitGap_ - lowerLimit_->ascent()});
}

void MTLargeOpLimitsDisplay::updateNucleusPosition() {
  nucleus_->setPosition({position_.x() + (width() - nucleus_->width()) / 2, position_.y()});
}

void MTLargeOpLimitsDisplay::setPosition(QPointF position) {
  position_ = position;
  updateLowerLimitPosition();
  updateUpperLimitPosition();
  updateNucleusPosition();
}

void MTLargeOpLimitsDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  if (upperLimit_) upperLimit_->setTextColor(color);
  if (lowerLimit_) lowerLimit_->setTextColor(color);
  nucleus_->setTextColor(color);
}

void MTLargeOpLimitsDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  if (upperLimit_) upperLimit_->draw(painter);
  if (lowerLimit_) lowerLimit_->draw(painter);
  nucleus_->draw(painter);
}
