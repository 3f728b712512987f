/*
 * Stacks the given widgets in a scrolled column over a painted surface. The border is a child of
 * the sidebar rather than of the column, which keeps it out of the scrolling, and resizeEvent
 * places it by hand.
 */
#include "Kit/ZelvoraWorkspacePreviewSidebar.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceRule.hpp"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

ZelvoraWorkspacePreviewSidebar::ZelvoraWorkspacePreviewSidebar(const QList<QWidget*>& content, QWidget* parent)
    : QWidget(parent), scrollArea_(new QScrollArea(this)), border_(new ZelvoraWorkspaceRule(Qt::Vertical, this)) {
  setFixedWidth(columnWidth);
  auto* column = new QWidget;
  auto* stack = new QVBoxLayout(column);
  stack->setSpacing(20);
  // The extra trailing point leaves room for the border: 380 - 24 - 25 gives the content 331
  // points when no scroll bar takes space.
  stack->setContentsMargins(24, 24, 25, 24);
  for (QWidget* piece : content) stack->addWidget(piece);
  stack->addStretch(1);
  scrollArea_->setWidget(column);
  // setWidget turns background filling on for its widget, so this must come after it or the column
  // would hide the surface.
  column->setAutoFillBackground(false);
  scrollArea_->setWidgetResizable(true);
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The surface drawn behind shows through the scroll area.
  scrollArea_->viewport()->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea_);
  border_->raise();
}

void ZelvoraWorkspacePreviewSidebar::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), ZelvoraPalette::surface().resolve(this));
}

void ZelvoraWorkspacePreviewSidebar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  border_->setGeometry(width() - 1, 0, 1, height());
}
