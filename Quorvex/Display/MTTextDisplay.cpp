#include "Display/MTTextDisplay.hpp"

#include <algorithm>

MTTextDisplay::MTTextDisplay(const std::optional<std::u16string>& text, MTTextStyle textStyle, const MTFontFace& font,
                             MTRange range)
    : text_(text.value_or(u"")), textStyle_(textStyle) {
  this->range = range;
  MTTextAttributes attributes;
  attributes.font = font;
  attributedString_ = MTAttributedString(text_, attributes);
  line_ = MTTextLine(attributedString_);
  width_ = line_.width();
  const QRectF& bounds = line_.glyphPathBounds();
  ascent_ = std::max(bounds.y() + bounds.height(), 0.0);
  descent_ = std::max(-bounds.y(), 0.0);
  inkMaxX = bounds.isNull() ? 0 : bounds.x() + bounds.width();
}

void MTTextDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  if (!color) return;
  // The text is in one colour throughout, so its runs are the same in another: a matrix's cells
  // are not shaped again for their ink.
  attributedString_.setForegroundColor({0, attributedString_.length()}, *color);
  line_.setColor(color);
}

void MTTextDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  line_.draw(painter, position_);
  painter.restore();
}
