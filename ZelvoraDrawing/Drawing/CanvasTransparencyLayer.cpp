#include "Drawing/CanvasTransparencyLayer.hpp"

#include <QImage>
#include <QPaintDevice>

#include <cstring>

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

void draw(QPainter& painter, double opacity, const std::function<void(QPainter&)>& draw, const std::optional<QRectF>& bounds) {
  const qreal ratio = painter.device()->devicePixelRatioF();
  const QSize devicePixels = pixelSize(*painter.device());
  QRectF area = logicalDeviceRect(painter);
  if (painter.hasClipping()) area &= painter.worldTransform().mapRect(painter.clipBoundingRect());
  QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() & QRect(QPoint(0, 0), devicePixels);
  if (bounds) {
    // A small drawing on a large device (a state's disc in a window-sized view) clears and
    // composites its own pixels, not the whole clip's.
    const QRectF drawn = painter.worldTransform().mapRect(*bounds);
    pixels &= QRectF(drawn.topLeft() * ratio, drawn.size() * ratio).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  if (pixels.isEmpty()) return;
  // The layer spans the whole device, on its pixel grid: the engine lays a dashed stroke's dashes
  // out over its device's area alone, so a layer of the clip's pixels (a band of a drawing, a patch)
  // would place them otherwise than a drawing of everything. Only the pixels the drawing may reach
  // are cleared, drawn into and composited; the rest of the layer is never touched.
  QImage layer(devicePixels, QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return;
  // A ring around them is cleared too: the composite's filtering may read a pixel beyond its edge.
  const QRect cleared = pixels.adjusted(-2, -2, 2, 2) & QRect(QPoint(0, 0), devicePixels);
  for (int y = cleared.top(); y <= cleared.bottom(); ++y)
    std::memset(layer.scanLine(y) + cleared.x() * sizeof(QRgb), 0, cleared.width() * sizeof(QRgb));
  layer.setDevicePixelRatio(ratio);
  const QRectF shown(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio);
  {
    QPainter layerPainter(&layer);
    layerPainter.setRenderHints(painter.renderHints());
    layerPainter.setClipRect(shown);
    layerPainter.setWorldTransform(painter.worldTransform(), true);
    draw(layerPainter);
  }
  painter.save();
  painter.resetTransform();
  painter.setOpacity(painter.opacity() * opacity);
  painter.drawImage(shown, layer, QRectF(pixels));
  painter.restore();
}

}  // namespace CanvasTransparencyLayer
