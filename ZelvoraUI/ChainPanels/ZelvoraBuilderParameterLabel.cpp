/*
 * Splits the caption into runs of one font each, then measures and paints them left to right on a
 * shared baseline. sizeHint and paintEvent must add up the same advances, or the text would not
 * fit the fixed size.
 */
#include "ChainPanels/ZelvoraBuilderParameterLabel.hpp"

#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

ZelvoraBuilderParameterLabel::ZelvoraBuilderParameterLabel(const QString& title, std::optional<QString> variable, bool serif,
                                                           double size, QWidget* parent)
    : QWidget(parent) {
  const QFont plain = serif ? ZelvoraPalette::timesFont(size) : ZelvoraPalette::font(size);
  if (!variable) {
    runs_.push_back({title, plain});
  } else {
    // Title "Rate" with variable "p" gives the runs "Rate (", "p" and ")".
    runs_.push_back({title + " (", plain});
    runs_.push_back({*variable, ZelvoraBuilderMathFont::mathItalic(size)});
    runs_.push_back({")", plain});
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZelvoraBuilderParameterLabel::sizeHint() const {
  double width = 0;
  double ascent = 0;
  double descent = 0;
  for (const Run& run : runs_) {
    const QFontMetricsF metrics(run.font, this);
    width += metrics.horizontalAdvance(run.text);
    // Ascent and descent are maximised apart because the runs share a baseline: 12 + 3 beside 10 +
    // 5 needs 12 + 5 = 17.
    ascent = std::max(ascent, metrics.ascent());
    descent = std::max(descent, metrics.descent());
  }
  return {int(std::ceil(width)), int(std::ceil(ascent + descent))};
}

void ZelvoraBuilderParameterLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(ZelvoraPalette::secondaryInk().resolve(this));
  double ascent = 0;
  for (const Run& run : runs_) ascent = std::max(ascent, QFontMetricsF(run.font, this).ascent());
  double x = 0;
  for (const Run& run : runs_) {
    painter.setFont(run.font);
    // The point given to drawText is on the baseline, so the largest ascent puts the tallest run
    // at the top edge.
    painter.drawText(QPointF(x, ascent), run.text);
    x += QFontMetricsF(run.font, this).horizontalAdvance(run.text);
  }
}
