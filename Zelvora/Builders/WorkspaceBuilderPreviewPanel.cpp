/*
 * Shows the panel as two siblings: a shadow plate and, stacked above it, this widget with the
 * outline and the host's content. Since the plate is not a child of the panel, position, showing
 * and opacity are passed on to it by hand.
 */
#include "Builders/WorkspaceBuilderPreviewPanel.hpp"

#include "Builders/WorkspaceBuilderShellMetrics.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Builders/WorkspaceBuilderFade.hpp"
#include "Builders/WorkspaceBuilderShadowPlate.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The outline and the content; the translucent surface and the shadow are the plate's.
class Face : public QWidget {
 public:
  explicit Face(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = ZelvoraPalette::ink().resolve(this);
    ink.setAlphaF(ink.alphaF() * 0.16f);
    painter.setPen(QPen(ink, 1));
    // The half-unit inset keeps the 1-wide pen inside the widget, and the radius drops from the
    // plate's 12 to 11.5 to follow it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
  }
};

}  // namespace

WorkspaceBuilderPreviewPanel::WorkspaceBuilderPreviewPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const int side = int(WorkspaceBuilderShellMetrics::panelSide);
  setFixedSize(side, side);
  plate_ = new WorkspaceBuilderShadowPlate(12, parent, 0.68);
  plate_->setFixedSize(side, side);
  // stackUnder() needs both widgets to have the same parent, which is why the plate was given this
  // panel's parent.
  plate_->stackUnder(this);
  auto* face = new Face(this);
  face->setGeometry(rect());
  auto* layout = new QVBoxLayout(face);
  layout->setContentsMargins(24, 24, 24, 24);
  holder_ = new QWidget(face);
  layout->addWidget(holder_);
  setOpacity(0);
}

// The shared parent may destroy the plate first; the QPointer is then null and this delete does
// nothing. The checks on plate_ elsewhere rest on the same rule.
WorkspaceBuilderPreviewPanel::~WorkspaceBuilderPreviewPanel() { delete plate_; }

void WorkspaceBuilderPreviewPanel::setOpacity(double opacity) {
  opacity_ = opacity;
  if (plate_) plate_->setOpacity(opacity);
  workspaceBuilderFade(*this, opacity);
}

void WorkspaceBuilderPreviewPanel::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (plate_) plate_->move(pos());
}

void WorkspaceBuilderPreviewPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (plate_) plate_->show();
}
