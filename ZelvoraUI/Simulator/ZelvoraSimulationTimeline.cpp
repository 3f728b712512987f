/*
 * Lays out and paints a strip of fixed height on which a run of steps is mapped linearly onto the
 * width between two margins. The widget paints the ticks and the travelling label itself, while
 * the caller's slider is a child widget and so appears above them. The static functions hold the
 * arithmetic and need no widget; painting calls them with the current width. The position is read
 * through its binding at paint time, and a new maximum or label schedules a repaint.
 */
#include "Simulator/ZelvoraSimulationTimeline.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

namespace zelvora {

namespace {
// With these sizes the tick labels span y 4.08 to 14, the marks 16 to 27, the slider 18 to 34 and
// the travelling label 41.6 to 56, the bottom edge of the widget.
constexpr double tickCenterY = 15.54;
constexpr double tickLabelHeight = 9.92;
constexpr double tickMarkHeight = 11;
constexpr double tickSpacing = 2;
constexpr double sliderTop = 18;
constexpr double sliderHeight = 16;
constexpr double labelTop = 41.6;
constexpr double labelHeight = 14.4;

ZelvoraWorkspaceTextLineModifier tickStyle() { return {9.92, QFont::DemiBold, tickLabelHeight, std::nullopt, "Menlo"}; }
ZelvoraWorkspaceTextLineModifier labelStyle() { return {11.52, QFont::DemiBold, labelHeight, std::nullopt, "Menlo"}; }

// A length that is not finite counts as none.
double finiteLength(double maximum) { return std::isfinite(maximum) ? maximum : 0; }
} // namespace

std::int64_t ZelvoraSimulationTimeline::railLength(double maximum) {
  const double length = std::trunc(finiteLength(maximum));
  // 2^63 is the first double past the largest 64-bit integer.
  constexpr double limit = 9223372036854775808.0;
  // Converting a double outside the 64-bit range is undefined, so both ends are caught first. The
  // upper test includes the limit because 2^63 does not fit, while -2^63 does.
  if (length >= limit) return std::numeric_limits<std::int64_t>::max();
  if (length < -limit) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(length);
}

double ZelvoraSimulationTimeline::fraction(double position, double maximum) {
  maximum = finiteLength(maximum);
  if (!(maximum > 0)) return 1;
  // std::clamp would hand a NaN back unchanged, and the label's x would become NaN with it.
  if (std::isnan(position)) return 0;
  return std::clamp(position / maximum, 0.0, 1.0);
}

double ZelvoraSimulationTimeline::tickX(double width, std::int64_t step, double maximum) {
  // For width 216, maximum 100 and step 25 this is 200 * 0.25 + 8 = 58. The divisor is at least 1,
  // so a run of no length puts step 0 at the left margin instead of dividing by zero.
  return (width - 2 * margin) * double(step) / std::max(finiteLength(maximum), 1.0) + margin;
}

double ZelvoraSimulationTimeline::labelX(double width, double fraction, double labelWidth) {
  return (width - 2 * margin) * fraction + margin - labelWidth * fraction;
}

ZelvoraSimulationTimeline::ZelvoraSimulationTimeline(ZelvoraBinding<double> position, double maximum,
                                                     std::optional<QString> positionLabel, QWidget* slider,
                                                     QWidget* parent)
    : QWidget(parent), position_(std::move(position)), maximum_(maximum), positionLabel_(std::move(positionLabel)),
      slider_(slider) {
  setFixedHeight(int(fixedHeight));
  // The slider must not be null. As a child it is deleted with this widget.
  slider_->setParent(this);
  slider_->setGeometry(0, int(sliderTop), width(), int(sliderHeight));
}

void ZelvoraSimulationTimeline::setMaximum(double maximum) {
  maximum_ = maximum;
  update();
}

void ZelvoraSimulationTimeline::setPositionLabel(std::optional<QString> label) {
  positionLabel_ = std::move(label);
  update();
}

std::vector<std::pair<std::int64_t, double>> ZelvoraSimulationTimeline::visibleTicks() const {
  std::vector<std::pair<std::int64_t, double>> ticks;
  // Ticks are chosen for the whole number of steps but placed against the exact maximum: with
  // 10.5, step 10 stops short of the right margin.
  for (const auto& tick : NativeSimulationDisplay::timelineTicks(railLength(maximum_)))
    if (!tick.retiring) ticks.emplace_back(tick.step, tickX(width(), tick.step, maximum_));
  return ticks;
}

QSize ZelvoraSimulationTimeline::sizeHint() const { return {200, int(fixedHeight)}; }

void ZelvoraSimulationTimeline::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  slider_->setGeometry(0, int(sliderTop), width(), int(sliderHeight));
}

void ZelvoraSimulationTimeline::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);

  const QFont tickFont = tickStyle().font(*this);
  const QFontMetricsF tickMetrics(tickFont);
  painter.setFont(tickFont);
  const double stackTop = tickCenterY - (tickLabelHeight + tickSpacing + tickMarkHeight) / 2;
  for (const auto& [step, x] : visibleTicks()) {
    const QString text = QString::fromStdString(NativeSimulationDisplay::compactCount(step));
    const double textWidth = tickMetrics.horizontalAdvance(text);
    painter.setPen(ink);
    painter.drawText(QRectF(x - textWidth / 2, stackTop, textWidth, tickLabelHeight),
                     Qt::AlignCenter | Qt::TextDontClip, text);
    painter.fillRect(QRectF(x - 0.5, stackTop + tickLabelHeight + tickSpacing, 1, tickMarkHeight), Qt::white);
  }

  if (positionLabel_) {
    const QFont labelFont = labelStyle().font(*this);
    painter.setFont(labelFont);
    painter.setPen(ink);
    const double textWidth = QFontMetricsF(labelFont).horizontalAdvance(*positionLabel_);
    const double x = labelX(width(), fraction(position_.get(), maximum_), textWidth);
    painter.drawText(QRectF(x, labelTop, textWidth, labelHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip,
                     *positionLabel_);
  }
}

} // namespace zelvora
