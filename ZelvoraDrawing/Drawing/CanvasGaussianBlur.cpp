#include "Drawing/CanvasGaussianBlur.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace CanvasGaussianBlur {

namespace {

// The weights within `reach` pixels of the centre; beyond the image no weight is ever used, so a
// deviation far larger than the image keeps the kernel no larger than the image.
std::vector<float> kernel(double sigma, int reach) {
  const double full = std::ceil(3 * sigma);
  const int radius = static_cast<int>(std::clamp(full, 1.0, double(std::max(reach, 1))));
  // The normalisation covers the whole kernel, also where it is cut off.
  double sum = 0;
  if (full <= 1e6) {
    for (int i = -static_cast<int>(full); i <= static_cast<int>(full); ++i) sum += std::exp(-(double(i) * i) / (2 * sigma * sigma));
  } else {
    sum = sigma * std::sqrt(2 * 3.141592653589793) * 0.9973002039367398;
  }
  std::vector<float> weights(2 * radius + 1);
  for (int i = -radius; i <= radius; ++i) weights[i + radius] = static_cast<float>(std::exp(-(double(i) * i) / (2 * sigma * sigma)) / sum);
  return weights;
}

// One pass along rows (horizontal) or columns over float premultiplied channels. Each output
// channel sums its weighted inputs from the first to the last in the same order either way; the
// column pass adds whole rows at a time, so that it reads the image in the order it is stored.
void pass(const std::vector<float>& in, std::vector<float>& out, int width, int height, const std::vector<float>& weights,
          bool horizontal) {
  const int radius = static_cast<int>(weights.size() / 2);
  if (horizontal) {
    for (int y = 0; y < height; ++y) {
      const float* row = &in[static_cast<std::size_t>(y) * width * 4];
      float* target = &out[static_cast<std::size_t>(y) * width * 4];
      for (int i = 0; i < width; ++i) {
        float acc[4] = {0, 0, 0, 0};
        const int from = std::max(0, i - radius), to = std::min(width - 1, i + radius);
        for (int j = from; j <= to; ++j) {
          const float w = weights[j - i + radius];
          const float* px = &row[static_cast<std::size_t>(j) * 4];
          for (int c = 0; c < 4; ++c) acc[c] += w * px[c];
        }
        for (int c = 0; c < 4; ++c) target[static_cast<std::size_t>(i) * 4 + c] = acc[c];
      }
    }
    return;
  }
  const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
  for (int i = 0; i < height; ++i) {
    float* target = &out[static_cast<std::size_t>(i) * rowLength];
    std::fill(target, target + rowLength, 0.0f);
    const int from = std::max(0, i - radius), to = std::min(height - 1, i + radius);
    for (int j = from; j <= to; ++j) {
      const float w = weights[j - i + radius];
      const float* source = &in[static_cast<std::size_t>(j) * rowLength];
      for (std::size_t k = 0; k < rowLength; ++k) target[k] += w * source[k];
    }
  }
}

}  // namespace

QImage blurred(const QImage& source, double sigma) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!(sigma > 0) || image.isNull()) return image;
  const int width = image.width(), height = image.height();
  std::vector<float> channels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      float* px = &channels[(static_cast<std::size_t>(y) * width + x) * 4];
      px[0] = static_cast<float>(qRed(row[x]));
      px[1] = static_cast<float>(qGreen(row[x]));
      px[2] = static_cast<float>(qBlue(row[x]));
      px[3] = static_cast<float>(qAlpha(row[x]));
    }
  }
  const std::vector<float> weights = kernel(sigma, std::max(width, height));
  std::vector<float> scratch(channels.size());
  pass(channels, scratch, width, height, weights, true);
  pass(scratch, channels, width, height, weights, false);
  for (int y = 0; y < height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const float* px = &channels[(static_cast<std::size_t>(y) * width + x) * 4];
      auto byte = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
      const int a = byte(px[3]);
      row[x] = qRgba(std::min(byte(px[0]), a), std::min(byte(px[1]), a), std::min(byte(px[2]), a), a);
    }
  }
  return image;
}

QImage reducedBlur(const QImage& image, double sigma) {
  const int shrink = std::max(2, int(std::floor(sigma)));
  const QSize small(std::max(1, image.width() / shrink), std::max(1, image.height() / shrink));
  QImage reduced = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  reduced.setDevicePixelRatio(1);
  return blurred(reduced, sigma / shrink);
}

void crop(QImage& image, const QRectF& rect) {
  for (int y = 0; y < image.height(); ++y) {
    const double cover = std::clamp(std::min(y + 1.0, rect.bottom()) - std::max(double(y), rect.top()), 0.0, 1.0);
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const double coverX = std::clamp(std::min(x + 1.0, rect.right()) - std::max(double(x), rect.left()), 0.0, 1.0);
      const double k = cover * coverX;
      if (k >= 1) continue;
      auto scaled = [k](int v) { return static_cast<int>(std::lround(v * k)); };
      row[x] = qRgba(scaled(qRed(row[x])), scaled(qGreen(row[x])), scaled(qBlue(row[x])), scaled(qAlpha(row[x])));
    }
  }
}

QImage tinted(const QImage& coverage, const QColor& flood) {
  QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(image.rect(), flood);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, coverage);
  return image;
}

void compositeOver(QImage& bottom, const QImage& top) {
  QPainter painter(&bottom);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(0, 0, top);
}

}  // namespace CanvasGaussianBlur
