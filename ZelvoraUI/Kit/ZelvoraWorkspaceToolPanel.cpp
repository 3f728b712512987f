/*
 * Wraps a content widget in a padded card whose shadow is a graphics effect on the panel itself.
 * One static routine paints the card both for the live widget and for the picture the effect casts
 * its shadow from ahead of time. Each resize asks for such a cast at the new size.
 */
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

ZelvoraWorkspaceToolPanel::ZelvoraWorkspaceToolPanel(QWidget* content, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFont(ZelvoraPalette::font(16));
  ZelvoraAppearanceRoles::set(*this, QPalette::WindowText, ZelvoraPalette::ink());
  auto* layout = new QVBoxLayout(this);
  const int padding = int(ZelvoraWorkspaceToolPanelMetrics::padding);
  layout->setContentsMargins(padding, padding, padding, padding);
  layout->addWidget(content);
  auto* shadow = new ZelvoraWorkspaceToolPanelShadow(this);
  shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.22f));
  shadow->setBlurRadius(25 * 2);
  shadow->setOffset(0, 20);
  setGraphicsEffect(shadow);
}

// Works from its arguments alone and touches no widget, because castAhead also runs it off the
// main thread.
void ZelvoraWorkspaceToolPanel::paintCard(QPainter& painter, QSize size, QColor surface, QColor border) {
  const QRectF frame(QPointF(0, 0), QSizeF(size));
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(frame, 12, 12);
  painter.fillPath(card, surface);
  painter.setPen(QPen(border, 1));
  // Inset by half the pen's width, the stroke stays inside the frame instead of straddling it; the
  // radius drops by the same half, 12 to 11.5, so both curves share a centre.
  painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}

void ZelvoraWorkspaceToolPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintCard(painter, size(), ZelvoraPalette::surface().resolve(this), ZelvoraPalette::border().resolve(this));
}

void ZelvoraWorkspaceToolPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The shadow of the card at its new size, cast off the main thread for the panel's first drawing
  // at that size (a panel laid out while it is still transparent, as one that fades in).
  auto* shadow = dynamic_cast<ZelvoraWorkspaceToolPanelShadow*>(graphicsEffect());
  if (shadow == nullptr) return;
  // The size and colours are resolved here and captured by value, so the painting thread never
  // reads the panel.
  shadow->castAhead(size(), devicePixelRatioF(),
                     [size = size(), surface = ZelvoraPalette::surface().resolve(this), border = ZelvoraPalette::border().resolve(this)](
                         QPainter& painter) { paintCard(painter, size, surface, border); });
}
