/*
 * Lays out and draws a sign, its radicand and an optional degree before the sign. The radicand and
 * degree are positioned in the display's own coordinate space, while the sign is drawn relative to
 * the display after a translation. Adding a degree may push sign and radicand to the right.
 */
#include "Display/MTRadicalDisplay.hpp"

#include <algorithm>

#include "Display/MTRuleDisplay.hpp"

MTRadicalDisplay::MTRadicalDisplay(MTMathListDisplayPtr radicand, MTDisplayPtr glyph, QPointF position, MTRange range)
    : radicalGlyph_(std::move(glyph)), radicand_(std::move(radicand)) {
  position_ = position;
  this->range = range;
  updateRadicandPosition();
}

void MTRadicalDisplay::setDegree(MTMathListDisplayPtr degree, const MTFontMathTable& fontMetrics) {
  degree_ = std::move(degree);
  const double before = fontMetrics.radicalKernBeforeDegree();
  const double room = before + degree_->width() + fontMetrics.radicalKernAfterDegree();
  double offset = before;
  // The kerns may be negative. With 5 before, a degree 6 wide and -8 after, room is 3 and the sign
  // shifts by 3. With 2, 3 and -8 room is -3: the sign stays put and the degree starts at 2 + 3 =
  // 5 instead.
  if (room < 0) {
    offset -= room;
    radicalShift_ = 0;
  } else {
    radicalShift_ = room;
  }
  // Uses the current ascent and descent, so these must be set before the degree is.
  const double raise = fontMetrics.radicalDegreeBottomRaisePercent() * (ascent() - descent());
  degree_->setPosition({position_.x() + offset, position_.y() + raise});
  width_ = radicalShift_ + radicalGlyph_->width() + radicand_->width();
  updateRadicandPosition();
}

void MTRadicalDisplay::updateRadicandPosition() {
  radicand_->setPosition({position_.x() + radicalShift_ + radicalGlyph_->width(), position_.y()});
}

double MTRadicalDisplay::inkWidth() const {
  double ink = std::max(width(), MTInkEdge(*radicand_, position_.x()));
  if (degree_) ink = std::max(ink, MTInkEdge(*degree_, position_.x()));
  return ink;
}

void MTRadicalDisplay::setPosition(QPointF position) {
  const QPointF moved = position - position_;
  position_ = position;
  updateRadicandPosition();
  // The degree's offset is not stored, so it is moved by the same distance as the display.
  if (degree_) degree_->setPosition(degree_->position() + moved);
}

void MTRadicalDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  radicand_->setTextColor(color);
  if (degree_) degree_->setTextColor(color);
}

void MTRadicalDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  radicand_->draw(painter);
  if (degree_) degree_->draw(painter);
  painter.save();
  // setTextColor does not reach the sign, so the colour is handed to it through the painter.
  if (textColor_) {
    painter.setPen(*textColor_);
    painter.setBrush(*textColor_);
  }
  painter.translate(position_.x() + radicalShift_, position_.y());
  radicalGlyph_->draw(painter);
  const double g = radicalGlyph_->width();
  // Middle of the rule: ascent 20, kern 1 and thickness 2 give 18, so the rule fills 17 to 19.
  const double h = ascent() - topKern - lineThickness / 2;
  MTRuleDisplay::strokeSegment(painter, {g, h}, {g + radicand_->width(), h}, lineThickness, textColor_, Qt::RoundCap);
  painter.restore();
}
