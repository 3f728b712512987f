#include "Drawing/CanvasTransparencyLayer.hpp"

#include <QImage>
#include <QPaintDevice>

namespace CanvasTransparencyLayer {

namespace {

// The device's size in device pixels: images and pixmaps report pixels, widgets their size in
// points.
QSize pixelSize(const QPaintDevice& device) {
  if (device.devType() != QInternal::Widget) return QSize(device.width(), device.height());
  const qreal ratio = device.devicePixelRatioF();
  return QSizeF(device.width() * ratio, device.height() * ratio).toSize();
}

}  // namespace

QRectF logicalDeviceRect(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  const qreal ratio = device->devicePixelRatioF();
  const QSize pixels = pixelSize(*device);
  return QRectF(0, 0, pixels.width() / ratio, pixels.height() / ratio);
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
                       QRect(QPoint(0, 0), pixelSize(*painter.device()));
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
