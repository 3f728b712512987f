#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QPainter>
#include <QPainterPath>

void ZelvoraWorkspaceToolPanelShadow::draw(QPainter* painter) {
  // The shadow in the ring between the effect's bounds and the panel's frame, then the panel.
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addRect(boundingRect().adjusted(-1, -1, 1, 1));
  ring.addRect(sourceBoundingRect(Qt::LogicalCoordinates));
  painter->save();
  painter->setClipPath(ring, Qt::IntersectClip);
  QGraphicsDropShadowEffect::draw(painter);
  painter->restore();
  drawSource(painter);
}
