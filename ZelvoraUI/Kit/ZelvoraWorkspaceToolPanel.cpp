#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QPainter>
#include <QPainterPath>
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

void ZelvoraWorkspaceToolPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 12, 12);
  painter.fillPath(card, ZelvoraPalette::surface().resolve(this));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}
