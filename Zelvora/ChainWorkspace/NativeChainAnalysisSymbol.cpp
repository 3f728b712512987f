/*
 * Draws one fixed glyph, centred across the widget, on the baseline of a line box. The size hint
 * and the painting use the same font and device pixel ratio, so the room asked for matches what is
 * drawn.
 */
#include "ChainWorkspace/NativeChainAnalysisSymbol.hpp"

#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "Text/WorkspaceFontMetrics.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

const QString symbol = QStringLiteral("\u03C0");

// The font and its metrics, made once per process.
const QFont& symbolFont() {
  // Made at the first call and not at program start, because a QFont needs the application object
  // to exist.
  static const QFont font = ZelvoraBuilderMathFont::mathItalic(NativeChainAnalysisSymbol::fontSize);
  return font;
}

const WorkspaceFontMetrics& symbolMetrics() {
  static const WorkspaceFontMetrics metrics(QRawFont::fromFont(symbolFont()));
  return metrics;
}

}  // namespace

NativeChainAnalysisSymbol::NativeChainAnalysisSymbol(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QString());
}

ZelvoraWorkspaceTextLineBox NativeChainAnalysisSymbol::lineBox(double displayScale) {
  return ZelvoraWorkspaceTextLineBox::measureFont(symbolMetrics(), fontSize, displayScale);
}

QSize NativeChainAnalysisSymbol::sizeHint() const {
  const double width = QFontMetricsF(symbolFont()).horizontalAdvance(symbol);
  // The height does not go under the font size, even where the snapped line box is lower.
  const double height = std::max(lineBox(devicePixelRatioF()).height, fontSize);
  return {int(std::ceil(width)), int(std::ceil(height))};
}

void NativeChainAnalysisSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(symbolFont());
  painter.setPen(palette().color(QPalette::WindowText));
  const ZelvoraWorkspaceTextLineBox box = lineBox(devicePixelRatioF());
  const double advance = QFontMetricsF(symbolFont()).horizontalAdvance(symbol);
  // drawText with a point takes the left end of the baseline, not the top corner. In a widget
  // narrower than the glyph, x is negative and both sides are cut equally.
  painter.drawText(QPointF((width() - advance) / 2, box.baselineOffset(height())), symbol);
}
