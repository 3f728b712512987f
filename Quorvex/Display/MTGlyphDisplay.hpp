#pragma once
// One glyph of the math font, optionally moved down from the baseline.

#include <vector>

#include "Display/MTDisplay.hpp"
#include "Fonts/MTFont.hpp"

class MTGlyphDisplay : public MTDisplay, public DownShift {
 public:
  MTGlyphDisplay(std::uint16_t glyph, MTRange range, std::shared_ptr<const MTFont> font);

  std::uint16_t glyph() const { return glyph_; }
  const std::shared_ptr<const MTFont>& font() const { return font_; }
  double ascent() const override { return ascent_ - shiftDown_; }
  double descent() const override { return descent_ + shiftDown_; }

  void draw(QPainter& painter) const override;

  // Fills the glyphs' outlines at their points in the colour, or in the painter's brush without one.
  static void drawGlyphs(QPainter& painter, const MTFontFace& face, const std::vector<std::uint16_t>& glyphs,
                         const std::vector<QPointF>& positions, const std::optional<QColor>& color);
  // The largest right ink edge of the glyphs at their x positions.
  static double inkRightEdge(const MTFontFace& face, const std::vector<std::uint16_t>& glyphs,
                             const std::vector<QPointF>& positions);

 private:
  std::uint16_t glyph_;
  std::shared_ptr<const MTFont> font_;
};
