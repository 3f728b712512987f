#pragma once
// A glyph built from parts laid side by side (a wide brace or arrow).

#include <vector>

#include "Display/MTDisplay.hpp"
#include "Fonts/MTFont.hpp"

class MTHorizontalGlyphAssemblyDisplay : public MTDisplay {
 public:
  // Counts must match.
  MTHorizontalGlyphAssemblyDisplay(const std::vector<std::uint16_t>& glyphs, const std::vector<QPointF>& positions,
                                   std::shared_ptr<const MTFont> font, MTRange range);

  const std::vector<std::uint16_t>& glyphs() const { return glyphs_; }
  const std::vector<QPointF>& positions() const { return positions_; }
  std::int64_t numGlyphs() const { return static_cast<std::int64_t>(glyphs_.size()); }
  const std::shared_ptr<const MTFont>& font() const { return font_; }

  void draw(QPainter& painter) const override;

 private:
  std::vector<std::uint16_t> glyphs_;
  std::vector<QPointF> positions_;
  std::shared_ptr<const MTFont> font_;
};
