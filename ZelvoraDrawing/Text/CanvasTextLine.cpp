#include "Text/CanvasTextLine.hpp"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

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

}  // namespace

QRawFont canvasRawFont(const QFont& font, double size) {
  QRawFont raw = QRawFont::fromFont(referenceFont(font));
  raw.setPixelSize(size);
  return raw;
}

std::shared_ptr<const CanvasTextLine> CanvasTextLine::make(const QString& text, const QFont& font, double size) {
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
  line->offsets_.reserve(static_cast<std::size_t>(text.size()) + 1);
  for (int i = 0; i <= text.size(); ++i) line->offsets_.push_back(textLine.cursorToX(i) * scale);
  for (const QGlyphRun& run : textLine.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
      if (glyph.isEmpty()) continue;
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
