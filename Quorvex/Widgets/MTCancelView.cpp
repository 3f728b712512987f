/*
 * Paints a translucent crossed circle and runs a stored callback when the mouse is released over
 * the widget.
 */
#include "Widgets/MTCancelView.hpp"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

MTCancelView::MTCancelView(std::function<void()> action, QWidget* parent) : QWidget(parent), action_(std::move(action)) {
  hide();
}

// The symbol scaled proportionally into the view: a circle with a cross.
void MTCancelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor ink = palette().color(QPalette::Active, QPalette::WindowText);
  ink.setAlphaF(0.5f);
  // The shorter side sets the size, so the circle stays round: a 45 × 45 view gives a side of 36
  // with margins of 4.5.
  const double side = std::min(width(), height()) * 0.8;
  const QRectF circle(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
  QPen pen(ink, std::max(1.0, side / 14));
  painter.setPen(pen);
  painter.drawEllipse(circle);
  const double arm = side * 0.18;
  const QPointF c = circle.center();
  painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
  painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
}

void MTCancelView::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside cancels the click. Calling an empty std::function would throw, so it is
  // checked first.
  if (rect().contains(event->position().toPoint()) && action_) action_();
}
