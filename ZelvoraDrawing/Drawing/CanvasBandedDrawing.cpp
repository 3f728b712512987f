#include "Drawing/CanvasBandedDrawing.hpp"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace CanvasBandedDrawing {

namespace {

// Below this many rows a band costs more in its thread than it saves.
constexpr int shortestBand = 48;

}  // namespace

int bandCount(const QSize& pixels) {
  if (pixels.isEmpty()) return 1;
  const int threads = std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
  return std::clamp(pixels.height() / shortestBand, 1, threads);
}

void draw(QImage& image, int bands, const std::function<void(QPainter&, const QRect&)>& draw) {
  const int height = image.height();
  bands = std::clamp(bands, 1, std::max(height, 1));
  std::vector<QRect> rows;
  rows.reserve(static_cast<std::size_t>(bands));
  for (int i = 0; i < bands; ++i) {
    const int top = height * i / bands, bottom = height * (i + 1) / bands;
    rows.emplace_back(0, top, image.width(), bottom - top);
  }
  if (bands == 1) {
    QPainter painter(&image);
    draw(painter, rows.front());
    return;
  }
  // One image per band over the same pixels: a paint engine belongs to one image, and the bands
  // write only their own rows.
  uchar* const bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  const QImage::Format format = image.format();
  const qreal ratio = image.devicePixelRatio();
  const int width = image.width();
  QtConcurrent::blockingMap(rows, [&](const QRect& band) {
    QImage target(bits, width, height, bytesPerLine, format);
    target.setDevicePixelRatio(ratio);
    QPainter painter(&target);
    draw(painter, band);
  });
}

}  // namespace CanvasBandedDrawing
