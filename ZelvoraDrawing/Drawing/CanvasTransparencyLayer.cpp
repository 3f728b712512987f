#include "Drawing/CanvasTransparencyLayer.hpp"

#include <QImage>
#include <QPaintDevice>

namespace CanvasTransparencyLayer {

QRectF logicalDeviceRect(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  const qreal ratio = device->devicePixelRatioF();
  return QRectF(0, 0, device->width() / ratio, device->height() / ratio);
}

QRectF currentClipBounds(const QPainter& painter) {
  if (painter.hasClipping()) return painter.clipBoundingRect();
  return painter.worldTransform().inverted().mapRect(logicalDeviceRect(painter));
}

void draw(QPainter& painter, double opacity, const std::function<void(QPainter&)>& draw) {
  const qreal ratio = painter.device()->devicePixelRatioF();
  QRectF area = logicalDeviceRect(painter);
  if (painter.hasClipping()) area &= painter.worldTransform().mapRect(painter.clipBoundingRect());
  const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() &
                       QRect(0, 0, painter.device()->width(), painter.device()->height());
  if (pixels.isEmpty()) return;
  QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  layer.setDevicePixelRatio(ratio);
  const QPointF origin = QPointF(pixels.topLeft()) / ratio;
  {
    QPainter layerPainter(&layer);
    layerPainter.setRenderHints(painter.renderHints());
    layerPainter.translate(-origin);
    layerPainter.setWorldTransform(painter.worldTransform(), true);
    draw(layerPainter);
  }
  painter.save();
  painter.resetTransform();
  painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(origin, layer);
  painter.restore();
}

}  // namespace CanvasTransparencyLayer
