/*
 * Lays out and draws a fraction around two list displays. Its sizes are computed on each call from
 * the lists, the shifts and the padding, so they follow a change at once. The lists' positions are
 * stored instead, and move only when a shift or the position is set or an update method runs;
 * after changing the alignment or padding, one of these must be called.
 */
#include "Display/MTFractionDisplay.hpp"

#include <algorithm>

#include "Display/MTRuleDisplay.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

MTFractionDisplay::MTFractionDisplay(MTMathListDisplayPtr numerator, MTMathListDisplayPtr denominator,
                                     QPointF position, MTRange range)
    : numerator_(std::move(numerator)), denominator_(std::move(denominator)) {
  // Stored directly, without placing the two lists; they get their places from the setters.
  position_ = position;
  this->range = range;
  MTException::require(range.length == 1, "Fraction range length not 1 - range (" + std::to_string(range.location) +
                                              ", " + std::to_string(range.length) + ")");
}

double MTFractionDisplay::ascent() const { return numerator_->ascent() + numeratorUp_; }
double MTFractionDisplay::descent() const { return denominator_->descent() + denominatorDown_; }
double MTFractionDisplay::width() const {
  // Lists 30 and 20 wide with padding 2 give 34.
  return std::max(numerator_->width(), denominator_->width()) + 2 * editorHorizontalPadding;
}

double MTFractionDisplay::inkWidth() const {
  const double x = position_.x();
  return std::max({width(), MTInkEdge(*numerator_, x), MTInkEdge(*denominator_, x)});
}

void MTFractionDisplay::setNumeratorUp(double up) {
  numeratorUp_ = up;
  updateNumeratorPosition();
}

void MTFractionDisplay::setDenominatorDown(double down) {
  denominatorDown_ = down;
  updateDenominatorPosition();
}

void MTFractionDisplay::updateNumeratorPosition() {
  // With width 34 and a numerator 20 wide, the offset is 7 centred, 0 left and 14 right.
  double offset = (width() - numerator_->width()) / 2;
  if (numeratorAlignment == kMTNumeratorAlignmentLeft) offset = 0;
  if (numeratorAlignment == kMTNumeratorAlignmentRight) offset = width() - numerator_->width();
  numerator_->setPosition({position_.x() + offset, position_.y() + numeratorUp_});
}

void MTFractionDisplay::updateDenominatorPosition() {
  denominator_->setPosition(
      {position_.x() + (width() - denominator_->width()) / 2, position_.y() - denominatorDown_});
}

void MTFractionDisplay::setPosition(QPointF position) {
  position_ = position;
  // The lists share this display's parent space, so they must move with it.
  updateDenominatorPosition();
  updateNumeratorPosition();
}

void MTFractionDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  numerator_->setTextColor(color);
  denominator_->setTextColor(color);
}

void MTFractionDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  numerator_->draw(painter);
  denominator_->draw(painter);
  // The padding is cut from both ends, leaving the rule as wide as the wider list.
  if (lineThickness > 0) {
    const double y = position_.y() + linePosition;
    MTRuleDisplay::strokeSegment(painter, {position_.x() + editorHorizontalPadding, y},
                                 {position_.x() + width() - editorHorizontalPadding, y}, lineThickness, textColor_);
  }
}
