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

bool ZelvoraWorkspaceToolPanelShadow::drawingKept(const QPainter& painter) const {
  // Qt renders a widget source anew at every call and files that drawing in QPixmapCache, where it
  // stays until the panel or a widget in it is updated, moved or resized (or the cache needs the
  // room). While the cache still shares the kept drawing, nothing in the panel changed since.
  const QPaintDevice& device = *painter.device();
  return !drawing_.isNull() && !drawing_.isDetached() && painter.worldTransform() == drawnTransform_ &&
         device.devicePixelRatio() == drawnRatio_ && QSize(device.width(), device.height()) == drawnDevice_;
}

void ZelvoraWorkspaceToolPanelShadow::draw(QPainter* painter) {
  // The shadow in the ring between the effect's bounds and the panel's frame, then the panel.
  if (painter->device() == nullptr) return;
  if (!drawingKept(*painter)) {
    drawing_ = sourcePixmap(Qt::DeviceCoordinates, &place_, QGraphicsEffect::PadToEffectiveBoundingRect);
    drawnTransform_ = painter->worldTransform();
    drawnRatio_ = painter->device()->devicePixelRatio();
    drawnDevice_ = QSize(painter->device()->width(), painter->device()->height());
    ++drawingsMade_;
    if (drawing_.isNull()) return;
    Cast cast{blurRadius(), offset(), color(), drawing_.toImage().convertToFormat(QImage::Format_Alpha8)};
    if (cast != cast_) {
      shadow_ = castOver(painter, place_, drawing_.size());
      cast_ = std::move(cast);
    }
  }
  if (drawing_.isNull()) return;
  const QPoint place = place_;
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
  painter->drawPixmap(place, drawing_);
  painter->setWorldTransform(transform);
}

void ZelvoraWorkspaceToolPanelShadow::sourceChanged(ChangeFlags flags) {
  QGraphicsDropShadowEffect::sourceChanged(flags);
  drawing_ = QPixmap();
}
