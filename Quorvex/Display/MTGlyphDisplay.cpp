/*
 * Paints glyph outlines of a math font as filled paths. An instance draws its one glyph at the
 * display's position, lowered by the shift, while the two static helpers take runs of glyphs with
 * a point for each and also serve the horizontal assembly display.
 */
#include "Display/MTGlyphDisplay.hpp"

#include <algorithm>

#include <QPainterPath>

MTGlyphDisplay::MTGlyphDisplay(std::uint16_t glyph, MTRange range, std::shared_ptr<const MTFont> font)
    : glyph_(glyph), font_(std::move(font)) {
  this->range = range;
  const auto box = font_->ctFont().boundingRect(glyph_);
  inkMaxX = box.x + box.width;
}

void MTGlyphDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  // y grows upward here, so subtracting the shift lowers the glyph, in step with ascent() and
  // descent().
  painter.translate(position_.x(), position_.y() - shiftDown_);
  drawGlyphs(painter, font_->ctFont(), {glyph_}, {QPointF()}, textColor_);
  painter.restore();
}

void MTGlyphDisplay::drawGlyphs(QPainter& painter, const MTFontFace& face, const std::vector<std::uint16_t>& glyphs,
                                const std::vector<QPointF>& positions, const std::optional<QColor>& color) {
  // Non-zero winding, as each outline is meant: the overlapping pieces of an assembly add up
  // instead of cancelling where they meet.
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (std::size_t i = 0; i < glyphs.size() && i < positions.size(); ++i) {
    path.addPath(face.outline(glyphs[i]).translated(positions[i]));
  }
  painter.fillPath(path, color ? QBrush(*color) : painter.brush());
}

double MTGlyphDisplay::inkRightEdge(const MTFontFace& face, const std::vector<std::uint16_t>& glyphs,
                                    const std::vector<QPointF>& positions) {
  double edge = 0;
  for (std::size_t i = 0; i < glyphs.size() && i < positions.size(); ++i) {
    const auto box = face.boundingRect(glyphs[i]);
    // The first glyph sets the edge outright, so ink ending left of the origin gives a negative
    // result instead of 0. Points 0 and 10 with boxes ending at 6 and 5 give 15.
    edge = i == 0 ? positions[i].x() + box.x + box.width : std::max(edge, positions[i].x() + box.x + box.width);
  }
  return edge;
}
