#include "Display/MTCTLineDisplay.hpp"

#include <algorithm>

MTCTLineDisplay::MTCTLineDisplay(const MTAttributedString& string, QPointF position, MTRange range,
                                 std::shared_ptr<const MTFont> font, std::vector<MTMathAtomPtr> atoms)
    : atoms_(std::move(atoms)) {
  position_ = position;
  hidesEditorPlaceholders_ = font && font->editorNumeralCTFont().has_value();
  setAttributedString(string);
  this->range = range;
  width_ = line_.width();
  const QRectF& bounds = line_.glyphPathBounds();
  ascent_ = std::max(bounds.y() + bounds.height(), 0.0);
  descent_ = std::max(-bounds.y(), 0.0);
  if (hidesEditorPlaceholders_) {
    // In the editor a line spans at least the numeral face's size, split in its own proportions.
    const MTFontFace& numerals = *font->editorNumeralCTFont();
    const double size = numerals.size(), a = numerals.ascent(), d = numerals.descent();
    if (a + d > 0) {
      ascent_ = std::max(ascent_, size * a / (a + d));
      descent_ = std::max(descent_, size * d / (a + d));
    }
  }
  inkMaxX = bounds.isNull() ? 0 : bounds.x() + bounds.width();
}

void MTCTLineDisplay::setAttributedString(const MTAttributedString& string) {
  attributedString_ = string;
  if (hidesEditorPlaceholders_) {
    std::size_t offset = 0;
    for (const auto& atom : atoms_) {
      const std::size_t length = atom->nucleus().size();
      if (atom->type() == kMTMathAtomPlaceholder && offset + length <= attributedString_.length()) {
        attributedString_.setForegroundColor({offset, length}, QColor(Qt::transparent));
      }
      offset += length;
    }
  }
  line_ = MTTextLine(attributedString_);
}

void MTCTLineDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  // A label colours its whole tree at every layout; a line already in the colour would be shaped
  // again from the same text.
  bool unchanged = true;
  for (std::size_t i = 0; color && unchanged && i < attributedString_.length(); ++i)
    unchanged = attributedString_.attributesAt(i).foregroundColor == color;
  if (unchanged) return;
  // A line of one colour throughout splits into the same runs in another: only their colour
  // changes (shaping every cell again doubled the typesetting of a large matrix).
  if (!hidesEditorPlaceholders_ && attributedString_.hasOneColour()) {
    attributedString_.setForegroundColor({0, attributedString_.length()}, *color);
    line_.setColor(color);
    return;
  }
  MTAttributedString recoloured = attributedString_;
  if (color) recoloured.setForegroundColor({0, recoloured.length()}, *color);
  setAttributedString(recoloured);
}

void MTCTLineDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  line_.draw(painter, position_, line_.hasEditorDigitMargins());
  painter.restore();
}
