/*
 * Fills its whole rectangle with a translucent shade and swallows presses. The owner's opacity
 * multiplies the shade's own alpha: at 0.5 the fill comes out at 0.5 × 0.52 = 0.26.
 */
#include "ChainWorkspace/NativeChainModalBackdrop.hpp"

#include <QMouseEvent>
#include <QPainter>

NativeChainModalBackdrop::NativeChainModalBackdrop(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void NativeChainModalBackdrop::setOpacity(double opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

QColor NativeChainModalBackdrop::color() {
  QColor color(shade, shade, shade);
  color.setAlphaF(shadeOpacity);
  return color;
}

void NativeChainModalBackdrop::paintEvent(QPaintEvent*) {
  // At zero the fill is skipped, yet the widget still takes presses while it is shown.
  if (opacity_ <= 0) return;
  QPainter painter(this);
  painter.setOpacity(opacity_);
  painter.fillRect(rect(), color());
}

void NativeChainModalBackdrop::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (onTap_ && event->button() == Qt::LeftButton) {
    // A copy: the action may remove this backdrop.
    const auto tap = onTap_;
    tap();
  }
}
