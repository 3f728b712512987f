/*
 * Carries the row layout's results over to child widgets. Size queries and placement all go
 * through measure(), so the height the row asks for and the frames it sets on a resize rest on the
 * same figures for each piece.
 */
#include "Dynamics/NativeDynamicsVectorRow.hpp"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

#include "Math/ZelvoraMathDisplay.hpp"

NativeDynamicsVectorRow::NativeDynamicsVectorRow(NativeDynamicsVectorRowLayout layout, std::vector<QWidget*> pieces, QWidget* parent)
    : QWidget(parent), layout_(layout), pieces_(std::move(pieces)) {
  for (QWidget* piece : pieces_) piece->setParent(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

NativeDynamicsVectorRowLayout::Dimensions NativeDynamicsVectorRow::dimensions(const QWidget& piece) {
  // Only a formula reports a width of its own; other pieces leave it empty and so take the width
  // the layout proposes.
  if (const auto* formula = dynamic_cast<const ZelvoraMathDisplay*>(&piece))
    return {formula->presentedSize().height(), formula->baselineFromTop(), formula->presentedSize().width()};
  if (const auto* label = dynamic_cast<const QLabel*>(&piece)) {
    const QFontMetricsF metrics(label->font());
    return {metrics.height(), metrics.ascent()};
  }
  const double height = piece.sizeHint().isValid() ? piece.sizeHint().height() : piece.height();
  // With the baseline equal to the height, the piece stands on the baseline with nothing below it.
  return {height, height};
}

NativeDynamicsVectorRowLayout::Measure NativeDynamicsVectorRow::measure() const {
  return [this](std::size_t index, double) { return dimensions(*pieces_[index]); };
}

int NativeDynamicsVectorRow::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(layout_.sizeThatFits(static_cast<double>(width), pieces_.size(), measure()).height()));
}

QSize NativeDynamicsVectorRow::sizeHint() const {
  const QSizeF size = layout_.sizeThatFits(std::nullopt, pieces_.size(), measure());
  return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void NativeDynamicsVectorRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const auto placed = layout_.place(QRectF(rect()), pieces_.size(), measure());
  for (std::size_t index = 0; index < pieces_.size(); ++index) {
    const QRectF frame = placed[index];
    // Height is rounded up while the other values go to the nearest pixel, so a height of 23.2
    // gets 24 pixels and the bottom edge is not cut.
    pieces_[index]->setGeometry(QRect(QPoint(static_cast<int>(std::round(frame.left())), static_cast<int>(std::round(frame.top()))),
                                      QSize(static_cast<int>(std::round(frame.width())), static_cast<int>(std::ceil(frame.height())))));
  }
}
