/*
 * Computes tick places from a range and a width, then paints them with numbers under the major
 * ones. `ticks` is pure and is called again on every paint, so the marks follow the widget's
 * current width.
 */
#include "ChainPanels/ZelvoraBuilderTicks.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QFontMetricsF>
#include <QPainter>

ZelvoraBuilderTicks::ZelvoraBuilderTicks(double lower, double upper, QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(upper) {
  setAttribute(Qt::WA_TranslucentBackground);
}

std::vector<ZelvoraBuilderTicks::Tick> ZelvoraBuilderTicks::ticks(double lower, double upper, double width) {
  std::vector<Tick> ticks;
  const auto first = std::int64_t(lower);
  const auto last = std::int64_t(upper);
  const double span = upper - lower;
  for (std::int64_t value = first; value <= last; ++value) {
    Tick tick;
    tick.value = value;
    // With width 214 and range 0 to 10, value 5 lands at 200 * 5 / 10 + 7 = 107. A zero span takes
    // the middle and avoids dividing by zero.
    tick.x = span > 0 ? (width - 14) * (double(value) - lower) / span + 7 : width / 2;
    const bool isFirst = value == first;
    const bool isLast = value == last;
    // Up to a span of 9 every tick is numbered. The range 3 to 25 numbers only 3, 10, 20 and 25.
    tick.major = span <= 9 || isFirst || isLast || value % 10 == 0;
    // The end numbers hang inwards from their ticks to stay clear of the edges. A lone tick is
    // both first and last and counts as leading.
    tick.anchor = isFirst ? Tick::Anchor::leading : isLast ? Tick::Anchor::trailing : Tick::Anchor::centre;
    ticks.push_back(tick);
  }
  return ticks;
}

void ZelvoraBuilderTicks::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont font = ZelvoraPalette::font(11);
  const QFontMetricsF metrics(font, this);
  painter.setFont(font);
  for (const Tick& tick : ticks(lower_, upper_, width())) {
    painter.setPen(QPen(ZelvoraPalette::strongBorder().resolve(this), 1));
    painter.drawLine(QPointF(tick.x, 0), QPointF(tick.x, tick.major ? 6 : 3));
    if (!tick.major) continue;
    const QString number = QString::number(tick.value);
    const double textWidth = metrics.horizontalAdvance(number);
    const double left = tick.anchor == Tick::Anchor::leading    ? tick.x
                        : tick.anchor == Tick::Anchor::trailing ? tick.x - textWidth
                                                                : tick.x - textWidth / 2;
    painter.setPen(ZelvoraPalette::muted().resolve(this));
    // Anchored at the bottom: the text's bottom edge is at y = 22.
    painter.drawText(QPointF(left, 22 - metrics.descent()), number);
  }
}
