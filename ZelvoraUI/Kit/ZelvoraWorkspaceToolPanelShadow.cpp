#include "Kit/ZelvoraWorkspaceToolPanelShadow.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

QImage ZelvoraWorkspaceToolPanelShadow::castOver(QPainter* painter, QPoint place, QSize pixels) {
  const double ratio = painter->device()->devicePixelRatio();
  // Qt draws it at `place` on the device: a picture reaching there and no further is enough.
  const QPoint corner = (QPointF(place) * ratio).toPoint();
  QImage whole(std::max(0, corner.x()) + pixels.width(), std::max(0, corner.y()) + pixels.height(),
               QImage::Format_ARGB32_Premultiplied);
  whole.setDevicePixelRatio(ratio);
  whole.fill(Qt::transparent);
  {
    QPainter over(&whole);
    over.setWorldTransform(painter->worldTransform());
    QGraphicsDropShadowEffect::draw(&over);
  }
  ++castCount_;
  QImage shadow = whole.copy(QRect(corner, pixels));
  shadow.setDevicePixelRatio(ratio);
  return shadow;
}

void ZelvoraWorkspaceToolPanelShadow::draw(QPainter* painter) {
  // The shadow in the ring between the effect's bounds and the panel's frame, then the panel.
  QPoint place;
  const QPixmap drawing = sourcePixmap(Qt::DeviceCoordinates, &place, QGraphicsEffect::PadToEffectiveBoundingRect);
  if (drawing.isNull() || painter->device() == nullptr) return;
  Cast cast{blurRadius(), offset(), color(), drawing.toImage().convertToFormat(QImage::Format_Alpha8)};
  if (cast != cast_) {
    shadow_ = castOver(painter, place, drawing.size());
    cast_ = std::move(cast);
  }
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addRect(boundingRect().adjusted(-1, -1, 1, 1));
  ring.addRect(sourceBoundingRect(Qt::LogicalCoordinates));
  const QTransform transform = painter->worldTransform();
  painter->save();
  painter->setClipPath(ring, Qt::IntersectClip);
  painter->setWorldTransform(QTransform());
  painter->drawImage(place, shadow_);
  painter->restore();
  painter->setWorldTransform(QTransform());
  painter->drawPixmap(place, drawing);
  painter->setWorldTransform(transform);
}
