#include "Text/CanvasTextLine.hpp"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

// Lines are laid out unhinted at this pixel size and scaled to the size asked for, so that widths
// and outlines scale exactly with the size, down to the small graph-space sizes of the canvas.
constexpr int referenceSize = 256;

QFont referenceFont(QFont font) {
  font.setPixelSize(referenceSize);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

// The cursor offsets of a line of printable ASCII set with one glyph for each character are its
// glyphs' positions (the layout cuts a long line into several runs) and, at the end, the line's
// advance. Asking the layout for each index walks the line from its start every time, which a
// long name (100,000 letters) pays for with seconds; any other line is left to the layout.
std::optional<std::vector<double>> glyphOffsets(const QString& text, const QList<QGlyphRun>& runs, double advance) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return std::nullopt;
  std::vector<double> offsets;
  offsets.reserve(static_cast<std::size_t>(text.size()) + 1);
  for (const QGlyphRun& run : runs)
    for (const QPointF& p : run.positions()) offsets.push_back(p.x());
  if (offsets.size() != static_cast<std::size_t>(text.size())) return std::nullopt;
  offsets.push_back(advance);
  // Glyphs in the order of the characters.
  if (!std::is_sorted(offsets.begin(), offsets.end())) return std::nullopt;
  return offsets;
}

}  // namespace

QRawFont canvasRawFont(const QFont& font, double size) {
  QRawFont raw = QRawFont::fromFont(referenceFont(font));
  raw.setPixelSize(size);
  return raw;
}

std::shared_ptr<const CanvasTextLine> CanvasTextLine::make(const QString& text, const QFont& font, double size) {
  return lay(text, font, size, true);
}

std::shared_ptr<const CanvasTextLine> CanvasTextLine::measure(const QString& text, const QFont& font, double size) {
  return lay(text, font, size, false);
}

std::shared_ptr<const CanvasTextLine> CanvasTextLine::lay(const QString& text, const QFont& font, double size, bool outlined) {
  auto line = std::make_shared<CanvasTextLine>();
  line->text_ = text;
  QTextLayout layout(text, referenceFont(font));
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine textLine = layout.createLine();
  if (textLine.isValid()) textLine.setPosition({0, 0});
  layout.endLayout();
  if (!textLine.isValid()) return line;

  const double scale = size / referenceSize;
  const QTransform toSize = QTransform::fromScale(scale, scale);
  const double baseline = textLine.ascent();
  line->outline_.setFillRule(Qt::WindingFill);
  line->width_ = textLine.horizontalAdvance() * scale;
  const QList<QGlyphRun> glyphRuns = textLine.glyphRuns();
  line->offsets_.reserve(static_cast<std::size_t>(text.size()) + 1);
  if (const std::optional<std::vector<double>> offsets = glyphOffsets(text, glyphRuns, textLine.horizontalAdvance())) {
    for (double x : *offsets) line->offsets_.push_back(x * scale);
  } else {
    for (int i = 0; i <= text.size(); ++i) line->offsets_.push_back(textLine.cursorToX(i) * scale);
  }
  if (!outlined) return line;
  for (const QGlyphRun& run : glyphRuns) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    // A glyph's outline is read from the font once per run.
    std::unordered_map<quint32, QPainterPath> outlines;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      auto known = outlines.find(glyphs[i]);
      if (known == outlines.end()) known = outlines.emplace(glyphs[i], raw.pathForGlyph(glyphs[i])).first;
      if (known->second.isEmpty()) continue;
      QPainterPath glyph = known->second;
      glyph.translate(positions[i].x(), positions[i].y() - baseline);
      outline.addPath(glyph);
    }
    outline = toSize.map(outline);
    line->outline_.addPath(outline);
    line->runs_.push_back({outline});
  }
  return line;
}

double CanvasTextLine::offsetForIndex(qsizetype index) const {
  if (offsets_.empty()) return 0;
  return offsets_[static_cast<std::size_t>(std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(offsets_.size()) - 1))];
}
