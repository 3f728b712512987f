/*
 * Turns attributed text into positioned glyphs once, in the constructor, and answers later calls
 * from the stored result. The text is cut into runs of equal attributes that are shaped
 * separately, while a single pen position advances across them all. The same pass gathers the ink
 * bounds, the width and a caret table, which the lookups in both directions read. Drawing replays
 * the stored positions as filled outlines, so a colour can change afterwards without moving
 * anything.
 */
#include "Display/MTTextLine.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QPainter>
#include <QPainterPath>

#include "Fonts/MTFontManager.hpp"

namespace {

// Kern is not compared: units that differ only in kern stay in one run, because the constructor
// adds it unit by unit after shaping.
bool sameRun(const MTTextAttributes& a, const MTTextAttributes& b) {
  const bool sameFont = a.font.has_value() == b.font.has_value() &&
                        (!a.font || (a.font->sameFace(*b.font) && a.font->size() == b.font->size()));
  return sameFont && a.foregroundColor == b.foregroundColor && a.editorDigitMargin == b.editorDigitMargin &&
         a.scriptAlternate == b.scriptAlternate;
}

}  // namespace

MTTextLine::MTTextLine(const MTAttributedString& string) {
  const std::u16string& text = string.string();
  // One entry more than there are units, so the end of the text has a caret position too: "ab"
  // gets three.
  caretOffsets_.assign(text.size() + 1, 0);
  clusterStarts_.assign(text.size() + 1, false);
  double pen = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const MTTextAttributes& attributes = string.attributesAt(start);
    std::size_t end = start + 1;
    while (end < text.size() && sameRun(attributes, string.attributesAt(end))) ++end;
    // Units without a face fall back to the plain text face, as an unstyled string would.
    Run run{attributes.font ? *attributes.font : MTFontManager::textCTFontForStyle(kMTTextStyleRoman, 12),
            attributes.foregroundColor, attributes.editorDigitMargin, {}, {}};
    const auto shaped =
        run.font.shape(std::u16string_view(text).substr(start, end - start), attributes.scriptAlternate);
    for (std::size_t i = 0; i < shaped.size(); ++i) {
      const auto& glyph = shaped[i];
      const QPointF position(pen + glyph.xOffset, glyph.yOffset);
      // A cluster may be drawn with several glyphs: it ends where the next cluster starts.
      std::size_t next = i + 1;
      while (next < shaped.size() && shaped[next].cluster == glyph.cluster) ++next;
      // Cluster values count from the start of the run. In a run of three units with glyph
      // clusters 0, 0, 2, the first two glyphs end at unit 2 and the last at unit 3.
      const std::size_t clusterEnd = next < shaped.size() ? shaped[next].cluster : end - start;
      if (i == 0 || shaped[i - 1].cluster != glyph.cluster) {
        clusterStarts_[start + glyph.cluster] = true;
        for (std::size_t unit = glyph.cluster; unit < std::max(clusterEnd, glyph.cluster + 1); ++unit) {
          caretOffsets_[start + unit] = pen;
        }
      }
      run.glyphs.push_back(glyph.glyph);
      run.positions.push_back(position);
      pen += glyph.advance;
      // Kern waits for the cluster's last glyph, so it does not pull apart glyphs that are drawn
      // together, and it is counted once per unit.
      if (i + 1 == shaped.size() || shaped[i + 1].cluster != glyph.cluster) {
        for (std::size_t unit = glyph.cluster; unit < clusterEnd; ++unit) {
          pen += string.attributesAt(start + unit).kern.value_or(0);
        }
      }
      const auto box = run.font.boundingRect(glyph.glyph);
      // A glyph without ink, such as a space, moves the pen but leaves the bounds alone.
      if (box.width > 0 || box.height > 0) {
        const QRectF ink(position.x() + box.x, position.y() + box.y, box.width, box.height);
        bounds_ = bounds_.isNull() ? ink : bounds_.united(ink);
      }
    }
    runs_.push_back(std::move(run));
    start = end;
  }
  width_ = pen;
  caretOffsets_.back() = pen;
  clusterStarts_.back() = true;
}

void MTTextLine::setColor(const std::optional<QColor>& color) {
  for (Run& run : runs_) run.color = color;
}

double MTTextLine::offsetForStringIndex(std::size_t index) const {
  // An index past the end reads the last entry, the width; a default-constructed line has no table
  // and gives 0.
  return caretOffsets_.empty() ? 0 : caretOffsets_[std::min(index, caretOffsets_.size() - 1)];
}

std::optional<std::size_t> MTTextLine::stringIndexForPosition(double x) const {
  if (caretOffsets_.size() < 2) return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < caretOffsets_.size(); ++i) {
    // Units inside a cluster are passed over, so the caret cannot land in the middle of a
    // ligature. With boundaries at 0, 10 and 20, x = 15 keeps index 1, as the later one is not
    // strictly nearer.
    if (clusterStarts_[i] && std::abs(caretOffsets_[i] - x) < std::abs(caretOffsets_[best] - x)) best = i;
  }
  return best;
}

bool MTTextLine::hasEditorDigitMargins() const {
  for (const auto& run : runs_) {
    if (run.editorDigitMargin) return true;
  }
  return false;
}

void MTTextLine::draw(QPainter& painter, QPointF origin, bool applyDigitMargins) const {
  // Glyphs whose ink lies wholly outside the clip are left out: a long line (a row of two hundred
  // state names) built and filled every outline for the strip in sight. A point of margin covers
  // the outlines' rounding.
  const std::optional<QRectF> clip =
      painter.hasClipping() ? std::optional<QRectF>(painter.clipBoundingRect().adjusted(-1, -1, 1, 1)) : std::nullopt;
  for (const auto& run : runs_) {
    // The margin shifts the drawing only; width, bounds and caret offsets are computed without it.
    const QPointF runOrigin = origin + QPointF(applyDigitMargins ? run.editorDigitMargin.value_or(0) : 0, 0);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);  // overlapping glyphs add up instead of cancelling
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
      const QPointF at = runOrigin + run.positions[i];
      if (clip) {
        const MTFontFace::Rect ink = run.font.boundingRect(run.glyphs[i]);
        if (!clip->intersects(QRectF(at.x() + ink.x, at.y() + ink.y, ink.width, ink.height))) continue;
      }
      path.addPath(run.font.outline(run.glyphs[i]).translated(at));
    }
    painter.fillPath(path, run.color ? QBrush(*run.color) : painter.brush());
  }
}
