#include "Text/CanvasTextLine.hpp"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <QHash>

#include <algorithm>
#include <mutex>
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

namespace {

// A line laid out at the reference size: whether it has a line at all, its advance and its
// cursor offsets, not yet scaled to a size.
struct ReferenceMeasure {
  bool laidOut = false;
  double advance = 0;
  std::vector<double> offsets;
};

struct ReferenceLayout {
  QTextLayout layout;
  QTextLine line;
};

// `text` laid out in one line at the reference size.
void layOutReference(ReferenceLayout& laid, const QString& text, const QFont& font) {
  laid.layout.setText(text);
  laid.layout.setFont(referenceFont(font));
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  laid.layout.setTextOption(option);
  laid.layout.beginLayout();
  laid.line = laid.layout.createLine();
  if (laid.line.isValid()) laid.line.setPosition({0, 0});
  laid.layout.endLayout();
}

ReferenceMeasure referenceMeasure(const QString& text, const QTextLine& line, const QList<QGlyphRun>& glyphRuns) {
  ReferenceMeasure measure;
  if (!line.isValid()) return measure;
  measure.laidOut = true;
  measure.advance = line.horizontalAdvance();
  if (std::optional<std::vector<double>> offsets = glyphOffsets(text, glyphRuns, measure.advance)) {
    measure.offsets = std::move(*offsets);
  } else {
    measure.offsets.reserve(static_cast<std::size_t>(text.size()) + 1);
    for (int i = 0; i <= text.size(); ++i) measure.offsets.push_back(line.cursorToX(i));
  }
  return measure;
}

// The measures of the lines asked for, by font and text: a line is measured at every size it is
// shown at (laid out by the Apply's worker, drawn at the view's scale, at each zoom), and the
// layout at the reference size, the whole of the time a long line takes, is the same for all.
// Safe on any thread.
std::shared_ptr<const ReferenceMeasure> keptReferenceMeasure(const QString& text, const QFont& font) {
  static std::mutex mutex;
  static QHash<QString, std::shared_ptr<const ReferenceMeasure>> kept;
  const QString key = referenceFont(font).key() + QLatin1Char('\n') + text;
  {
    const std::lock_guard lock(mutex);
    if (const auto found = kept.constFind(key); found != kept.constEnd()) return *found;
  }
  // Laid out outside the lock (Qt's text layout is reentrant): two threads may lay out one line
  // at once and keep the same measure.
  ReferenceLayout laid;
  layOutReference(laid, text, font);
  auto measure = std::make_shared<const ReferenceMeasure>(
      referenceMeasure(text, laid.line, laid.line.isValid() ? laid.line.glyphRuns() : QList<QGlyphRun>()));
  const std::lock_guard lock(mutex);
  if (kept.size() >= 2048) kept.clear();
  kept.insert(key, measure);
  return measure;
}

void takeMeasure(std::vector<double>& offsets, double& width, const ReferenceMeasure& measure, double scale) {
  width = measure.advance * scale;
  offsets.reserve(measure.offsets.size());
  for (const double x : measure.offsets) offsets.push_back(x * scale);
}

}  // namespace

std::shared_ptr<const CanvasTextLine> CanvasTextLine::lay(const QString& text, const QFont& font, double size, bool outlined) {
  auto line = std::make_shared<CanvasTextLine>();
  line->text_ = text;
  const double scale = size / referenceSize;
  if (!outlined) {
    const std::shared_ptr<const ReferenceMeasure> measure = keptReferenceMeasure(text, font);
    if (measure->laidOut) takeMeasure(line->offsets_, line->width_, *measure, scale);
    return line;
  }
  ReferenceLayout laid;
  layOutReference(laid, text, font);
  const QTextLine& textLine = laid.line;
  if (!textLine.isValid()) return line;

  const QTransform toSize = QTransform::fromScale(scale, scale);
  const double baseline = textLine.ascent();
  line->outline_.setFillRule(Qt::WindingFill);
  const QList<QGlyphRun> glyphRuns = textLine.glyphRuns();
  takeMeasure(line->offsets_, line->width_, referenceMeasure(text, textLine, glyphRuns), scale);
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
    // Bounds are worked out once, here, and kept in the path: a line is shared by the commands that
    // show it, whose layers may be made on several threads at once.
    outline.boundingRect();
    line->outline_.addPath(outline);
    line->runs_.push_back({outline});
  }
  line->outline_.boundingRect();
  return line;
}

double CanvasTextLine::offsetForIndex(qsizetype index) const {
  if (offsets_.empty()) return 0;
  return offsets_[static_cast<std::size_t>(std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(offsets_.size()) - 1))];
}
