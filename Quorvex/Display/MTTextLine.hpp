#pragma once
// A shaped line of attributed text: runs of units with the same face, colour and digit margin,
// each shaped with HarfBuzz, kerning added after the characters that carry it. Measures its
// advance and the bounds of its glyph outlines, and draws the outlines.

#include <cstdint>
#include <optional>
#include <vector>

#include <QPainter>
#include <QPointF>
#include <QRectF>

#include "Display/MTAttributedString.hpp"

class MTTextLine {
 public:
  struct Run {
    MTFontFace font;
    std::optional<QColor> color;
    std::optional<double> editorDigitMargin;
    std::vector<std::uint16_t> glyphs;
    std::vector<QPointF> positions;  // relative to the line's origin, y up
  };

  MTTextLine() = default;
  explicit MTTextLine(const MTAttributedString& string);

  const std::vector<Run>& runs() const { return runs_; }
  // The typographic advance of the whole line.
  double width() const { return width_; }
  // The union of the glyph outlines' boxes: x, bottom, width, height (y up); empty without ink.
  const QRectF& glyphPathBounds() const { return bounds_; }
  bool hasEditorDigitMargins() const;

  // The pen position at which the character holding the UTF-16 index begins (the line's width at
  // its length), from the shaped advances and kerning; units inside one cluster share its start.
  double offsetForStringIndex(std::size_t index) const;
  // The character boundary nearest to x (the earlier of two equally near); absent for an empty line.
  std::optional<std::size_t> stringIndexForPosition(double x) const;

  // Gives every run the colour and keeps its shaping: right for a line whose text has one colour
  // throughout, whose runs in any other colour are the same.
  void setColor(const std::optional<QColor>& color);

  // Draws at the origin, each run moved right by its digit margin when asked; runs without a
  // colour of their own take the painter's brush.
  void draw(QPainter& painter, QPointF origin, bool applyDigitMargins = false) const;

 private:
  std::vector<Run> runs_;
  double width_ = 0;
  QRectF bounds_;
  // For each unit and the end: the start of its cluster, and whether a cluster starts there.
  std::vector<double> caretOffsets_;
  std::vector<bool> clusterStarts_;
};
