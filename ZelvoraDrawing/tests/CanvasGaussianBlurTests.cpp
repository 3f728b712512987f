#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Drawing/CanvasGaussianBlur.hpp"

namespace canvas_gaussian_blur_tests {
namespace {

// The blur written out pixel by pixel: each channel of each output pixel sums its weighted
// neighbours along the row, then along the column, nearest first to farthest last, outside the
// image transparent, the kernel cut at three deviations and normalised over its whole length.
QImage directBlur(const QImage& source, double sigma) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = image.width(), height = image.height();
  const double full = std::ceil(3 * sigma);
  const int radius = static_cast<int>(std::clamp(full, 1.0, double(std::max({width, height, 1}))));
  double sum = 0;
  for (int i = -static_cast<int>(full); i <= static_cast<int>(full); ++i) sum += std::exp(-(double(i) * i) / (2 * sigma * sigma));
  const auto weight = [&](int d) { return static_cast<float>(std::exp(-(double(d) * d) / (2 * sigma * sigma)) / sum); };
  const auto channel = [](QRgb p, int c) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : c == 2 ? qBlue(p) : qAlpha(p); };
  std::vector<float> across(std::size_t(width) * height * 4), down(across.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        float acc = 0;
        for (int j = std::max(0, x - radius); j <= std::min(width - 1, x + radius); ++j)
          acc += weight(j - x) * static_cast<float>(channel(image.pixel(j, y), c));
        across[(std::size_t(y) * width + x) * 4 + c] = acc;
      }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        float acc = 0;
        for (int j = std::max(0, y - radius); j <= std::min(height - 1, y + radius); ++j)
          acc += weight(j - y) * across[(std::size_t(j) * width + x) * 4 + c];
        down[(std::size_t(y) * width + x) * 4 + c] = acc;
      }
  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  const auto byte = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float* px = &down[(std::size_t(y) * width + x) * 4];
      const int a = byte(px[3]);
      out.setPixel(x, y, qRgba(std::min(byte(px[0]), a), std::min(byte(px[1]), a), std::min(byte(px[2]), a), a));
    }
  return out;
}

// Random premultiplied pixels: colour never above alpha.
QImage noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int a = int(random() % 256);
      const auto below = [&] { return a == 0 ? 0 : int(random() % (a + 1)); };
      image.setPixel(x, y, qRgba(below(), below(), below(), a));
    }
  return image;
}

TEST(CanvasGaussianBlur, BlurredIsTheDirectSumOfEveryPixelsNeighbours) {
  const struct {
    int width, height;
    double sigma;
  } cases[] = {
      {37, 23, 0.6},   // a kernel of one pixel either side
      {37, 23, 2.5},   // wider than a few pixels, cut by the edges
      {9, 41, 5},      // a tall image, the kernel as wide as the image
      {1, 1, 3},       // a single pixel
      {64, 3, 40},     // a deviation far beyond the image
      {23, 71, 1.8},   // tall enough to be blurred in bands of rows, the kernel reaching across them
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " sigma " << c.sigma);
    const QImage image = noise(c.width, c.height, seed++);
    EXPECT_EQ(CanvasGaussianBlur::blurred(image, c.sigma), directBlur(image, c.sigma));
  }
}

}  // namespace
}  // namespace canvas_gaussian_blur_tests
