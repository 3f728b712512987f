/*
 * Draws a glyph assembled from parts, using offsets fixed at construction, when the right edge of
 * the ink is also measured.
 */
#include "Display/MTGlyphConstructionDisplay.hpp"

#include "Display/MTGlyphDisplay.hpp"
#include "Support/MTException.hpp"

MTGlyphConstructionDisplay::MTGlyphConstructionDisplay(const std::vector<std::uint16_t>& glyphs,
                                                       const std::vector<double>& offsets,
                                                       std::shared_ptr<const MTFont> font)
    : glyphs_(glyphs), font_(std::move(font)) {
  MTException::require(glyphs.size() == offsets.size(), "Glyphs and offsets need to match");
  for (double offset : offsets) positions_.emplace_back(0, static_cast<float>(offset));
  inkMaxX = MTGlyphDisplay::inkRightEdge(font_->ctFont(), glyphs_, positions_);
}

void MTGlyphConstructionDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  // The shift lowers the parts: baseline 10 and shift 3 put their origin at 7, matching the 3 that
  // ascent() loses and descent() gains.
  painter.translate(position_.x(), position_.y() - shiftDown_);
  MTGlyphDisplay::drawGlyphs(painter, font_->ctFont(), glyphs_, positions_, textColor_);
  painter.restore();
}
