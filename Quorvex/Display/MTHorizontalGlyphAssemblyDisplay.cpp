/*
 * Paints several glyphs as one filled path, with their points taken relative to the display's
 * position.
 */
#include "Display/MTHorizontalGlyphAssemblyDisplay.hpp"

#include "Display/MTGlyphDisplay.hpp"
#include "Support/MTException.hpp"

MTHorizontalGlyphAssemblyDisplay::MTHorizontalGlyphAssemblyDisplay(const std::vector<std::uint16_t>& glyphs,
                                                                   const std::vector<QPointF>& positions,
                                                                   std::shared_ptr<const MTFont> font, MTRange range)
    : glyphs_(glyphs), positions_(positions), font_(std::move(font)) {
  // The glyph helpers stop at the shorter list, so unequal counts would silently drop parts.
  MTException::require(glyphs.size() == positions.size(), "Glyphs and positions need to match");
  this->range = range;
  // Measured from the display's own origin, so a later move of the display leaves the value valid.
  inkMaxX = MTGlyphDisplay::inkRightEdge(font_->ctFont(), glyphs_, positions_);
}

void MTHorizontalGlyphAssemblyDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  painter.translate(position_);
  MTGlyphDisplay::drawGlyphs(painter, font_->ctFont(), glyphs_, positions_, textColor_);
  painter.restore();
}
