/*
 * Everything is positioned in design units and mapped through `viewPoint`, so the drawing and the
 * label share one scale and origin. Painting works these out anew each time, while the label, a
 * child widget, is moved only on resize.
 */
#include "ChainDynamicsSpectrum.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "Kit/ZelvoraPalette.hpp"

ChainDynamicsSpectrum::ChainDynamicsSpectrum(zelvora::ChainDynamicsPreview::Spectrum spectrum,
                                             const ChainDynamicsCatalogIllustration::MathFactory& math, QWidget* parent)
    : QWidget(parent), spectrum_(std::move(spectrum)) {
  label_ = math("\\lambda_2", 12, 1);
  label_->setParent(this);
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The tighter dimension decides: a 440 by 100 view gives min(2.5, 2) = 2, and `viewPoint` then
// leaves 10 above and below.
double ChainDynamicsSpectrum::scale() const { return std::min(height() / 40.0, width() / 220.0); }

QPointF ChainDynamicsSpectrum::viewPoint(QPointF design) const {
  const double s = scale();
  return {(width() - 220 * s) / 2 + s * design.x(), (height() - 40 * s) / 2 + s * design.y()};
}

void ChainDynamicsSpectrum::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double s = scale();
  const QPointF centre = viewPoint({designX(spectrum_.second), 7});
  const QSizeF frame(32 * s, 20 * s);
  // The label keeps its preferred size until the scaled 32 by 20 frame becomes smaller, then it is
  // cut to that frame.
  const QSizeF shown = QSizeF(label_->sizeHint()).boundedTo(frame);
  label_->setGeometry(QRectF(centre - QPointF(shown.width() / 2, shown.height() / 2), shown).toRect());
}

void ChainDynamicsSpectrum::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = scale();
  const auto line = [&](double fromX, double toX, double widthInUnits, const QColor& colour) {
    painter.setPen(QPen(colour, widthInUnits * s, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(viewPoint({fromX, 25}), viewPoint({toX, 25}));
  };
  line(15, 205, 1, ZelvoraPalette::muted().resolve(this));
  // Drawn after the axis so that the thicker stroke covers it; the flat caps end exactly at the
  // eigenvalue and at 1.
  line(designX(spectrum_.second), 205, 3, ZelvoraPalette::accent().resolve(this));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ZelvoraPalette::ink().resolve(this));
  for (std::size_t at = 0; at < spectrum_.values.size(); ++at) {
    const double value = spectrum_.values[at];
    // Counts the earlier entries equal to this one, each raising the dot by 7 units. For 1, 0.5,
    // 0.5 the last dot sits at y = 18 above the one at 25. The comparison is exact, so values that
    // differ by rounding do not stack.
    const auto stacked = std::count(spectrum_.values.begin(), spectrum_.values.begin() + static_cast<std::ptrdiff_t>(at), value);
    painter.drawEllipse(viewPoint({designX(value), 25 - 7.0 * static_cast<double>(stacked)}), 2.5 * s, 2.5 * s);
  }
  const QFont font = ZelvoraPalette::font(12 * s);
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  painter.setPen(ZelvoraPalette::nsSecondaryInk().resolve(this));
  const QPointF anchor = viewPoint({205, 12});
  // `drawText` takes the left end of the baseline, so half the text's advance is subtracted to
  // centre it on the axis end.
  painter.drawText(QPointF(anchor.x() - metrics.horizontalAdvance("1") / 2, anchor.y()), "1");
}
