#include "Drawing/CanvasGaussianBlur.hpp"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "Drawing/CanvasPoolWork.hpp"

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

// Below this many rows a band costs more in its thread than it saves.
constexpr int shortestBand = 16;

int bandCount(int height) {
  return std::clamp(height / shortestBand, 1, CanvasPoolWork::threadCount());
}

// The rows from `first` up to `last` of `image` blurred along the row into `across` (float
// premultiplied channels, red, green, blue, alpha), each row read into `row` as floats first. Each
// output channel sums its weighted inputs from the first to the last.
void blurRows(const QImage& image, const std::vector<float>& weights, int first, int last, float* across, float* row) {
  const int width = image.width();
  const int radius = static_cast<int>(weights.size() / 2);
  const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
  for (int y = first; y < last; ++y) {
    const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      float* px = &row[static_cast<std::size_t>(x) * 4];
      px[0] = static_cast<float>(qRed(pixels[x]));
      px[1] = static_cast<float>(qGreen(pixels[x]));
      px[2] = static_cast<float>(qBlue(pixels[x]));
      px[3] = static_cast<float>(qAlpha(pixels[x]));
    }
    float* target = &across[static_cast<std::size_t>(y) * rowLength];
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
}

// The rows from `first` up to `last` of `out` summed down the columns of `across`, a row at a time
// into `sum`; the sum adds whole rows at a time, so that it reads in the order the rows are stored.
void blurColumns(const float* across, QImage& out, const std::vector<float>& weights, int first, int last, float* sum) {
  const int width = out.width(), height = out.height();
  const int radius = static_cast<int>(weights.size() / 2);
  const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
  for (int i = first; i < last; ++i) {
    std::fill(sum, sum + rowLength, 0.0f);
    const int from = std::max(0, i - radius), to = std::min(height - 1, i + radius);
    for (int j = from; j <= to; ++j) {
      const float w = weights[j - i + radius];
      const float* source = &across[static_cast<std::size_t>(j) * rowLength];
      for (std::size_t k = 0; k < rowLength; ++k) sum[k] += w * source[k];
    }
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(i));
    for (int x = 0; x < width; ++x) {
      const float* px = &sum[static_cast<std::size_t>(x) * 4];
      // Rounded half away from zero, as lround does: the sums are never below zero, and in double
      // a float's half added is exact, so truncating it rounds the same.
      auto byte = [](float v) { return std::clamp(static_cast<int>(static_cast<double>(v) + 0.5), 0, 255); };
      const int a = byte(px[3]);
      row[x] = qRgba(std::min(byte(px[0]), a), std::min(byte(px[1]), a), std::min(byte(px[2]), a), a);
    }
  }
}

// How many floats a blur of `image` works in: the rows blurred across, then one row per band.
std::size_t scratchFloats(const QImage& image) {
  const std::size_t rowLength = static_cast<std::size_t>(image.width()) * 4;
  return rowLength * (static_cast<std::size_t>(image.height()) + static_cast<std::size_t>(bandCount(image.height())));
}

// One pass along the rows, then one along the columns, each in bands of rows on the thread pool;
// `scratch` (scratchFloats(image) of them) holds the rows blurred across, then one row per band to
// work in. Every float of it is written before it is read, so it is never cleared.
void passes(const QImage& image, QImage& out, const std::vector<float>& weights, float* scratch) {
  const int height = image.height();
  const std::size_t rowLength = static_cast<std::size_t>(image.width()) * 4;
  const int count = bandCount(height);
  float* const across = scratch;
  // The calling thread blurs bands too, so a blur asked for on a thread of the pool (a filter drawn
  // ahead) never waits for threads that are all waiting themselves.
  const auto each = [&](const std::function<void(int, int, float*)>& work) {
    CanvasPoolWork::run(static_cast<std::size_t>(count), [&](std::size_t band) {
      const int i = static_cast<int>(band);
      work(height * i / count, height * (i + 1) / count, across + rowLength * (static_cast<std::size_t>(height) + band));
    });
  };
  each([&](int first, int last, float* row) { blurRows(image, weights, first, last, across, row); });
  each([&](int first, int last, float* sum) { blurColumns(across, out, weights, first, last, sum); });
}

// The blur of `source` by `sigma` into a new image, working in the memory `scratch` gives for a
// number of floats.
template <typename Scratch>
QImage blurredWith(const QImage& source, double sigma, Scratch&& scratch) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!(sigma > 0) || image.isNull()) return image;
  const int width = image.width(), height = image.height();
  // Every pixel of the result is written, so it starts from a fresh image rather than a copy.
  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(image.devicePixelRatio());
  out.setDotsPerMeterX(image.dotsPerMeterX());
  out.setDotsPerMeterY(image.dotsPerMeterY());
  out.setOffset(image.offset());
  out.setColorSpace(image.colorSpace());
  passes(image, out, kernel(sigma, std::max(width, height)), scratch(scratchFloats(image)));
  return out;
}

}  // namespace

QImage blurred(const QImage& source, double sigma, CanvasPixelMemory& scratch) {
  return blurredWith(source, sigma, [&](std::size_t floats) {
    if (scratch.size() < floats * sizeof(float)) scratch = CanvasPixelMemory(floats * sizeof(float));
    if (scratch.data() == nullptr) throw std::bad_alloc();
    return reinterpret_cast<float*>(scratch.data());
  });
}

QImage blurred(const QImage& image, double sigma) {
  // A blur made once, or at every frame of an animation: the allocator's memory, which its heap
  // gives back already faulted in, rather than a block mapped afresh each time.
  std::unique_ptr<float[]> scratch;
  return blurredWith(image, sigma, [&](std::size_t floats) {
    scratch.reset(new float[floats]);
    return scratch.get();
  });
}

int reduction(double sigma) { return std::max(2, int(std::floor(sigma))); }

QImage reduced(const QImage& image, int factor) {
  const QSize small(std::max(1, image.width() / factor), std::max(1, image.height() / factor));
  QImage copy = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  copy.setDevicePixelRatio(1);
  return copy;
}

QImage reducedBlur(const QImage& image, double sigma) {
  const int factor = reduction(sigma);
  return blurred(reduced(image, factor), sigma / factor);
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
