#pragma once
// A glyph built from parts stacked vertically (a tall delimiter or radical sign).

#include <vector>

#include "Display/MTDisplay.hpp"
#include "Fonts/MTFont.hpp"

class MTGlyphConstructionDisplay : public MTDisplay, public DownShift {
 public:
  // Each part at (0, offset); the offsets are kept in single precision. Counts must match.
  MTGlyphConstructionDisplay(const std::vector<std::uint16_t>& glyphs, const std::vector<double>& offsets,
                             std::shared_ptr<const MTFont> font);

  const std::vector<std::uint16_t>& glyphs() const { return glyphs_; }
  const std::vector<QPointF>& positions() const { return positions_; }
  std::int64_t numGlyphs() const { return static_cast<std::int64_t>(glyphs_.size()); }
  const std::shared_ptr<const MTFont>& font() const { return font_; }
  double ascent() const override { return ascent_ - shiftDown_; }
  double descent() const override { return descent_ + shiftDown_; }

  void draw(QPainter& painter) const override;

 private:
  std::vector<std::uint16_t> glyphs_;
  std::vector<QPointF> positions_;
  std::shared_ptr<const MTFont> font_;
};
