#include "Drawing/CanvasBandedDrawing.hpp"

#include "Drawing/CanvasPoolWork.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace CanvasBandedDrawing {

namespace {

// Below this many rows a band costs more in its thread than it saves.
constexpr int shortestBand = 48;
// A band is cut into columns only when it meets more than this many bands' shares of the marks:
// the bands of an ordinary drawing differ by less, and more tiles cost time of their own.
constexpr double heavyBand = 2;

}  // namespace

int bandCount(const QSize& pixels) {
  if (pixels.isEmpty()) return 1;
  return std::clamp(pixels.height() / shortestBand, 1, CanvasPoolWork::threadCount());
}

std::vector<QRect> tiles(const QSize& pixels, int bands, const std::vector<QRect>& marks) {
  const int width = pixels.width(), height = pixels.height();
  bands = std::clamp(bands, 1, std::max(height, 1));
  std::vector<int> tops;
  tops.reserve(static_cast<std::size_t>(bands) + 1);
  for (int i = 0; i <= bands; ++i) tops.push_back(static_cast<int>(std::int64_t{height} * i / bands));
  std::vector<QRect> rows;
  rows.reserve(static_cast<std::size_t>(bands));
  for (int i = 0; i < bands; ++i) rows.emplace_back(0, tops[i], width, tops[i + 1] - tops[i]);
  if (bands == 1 || marks.empty()) return rows;

  // The bands a mark meets, first and last; none when it misses the raster.
  const QRect raster(QPoint(), pixels);
  const auto bandsMet = [&](const QRect& mark) -> std::pair<int, int> {
    const QRect inked = mark.adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin) & raster;
    if (inked.isEmpty()) return {0, -1};
    const auto bandOf = [&](int y) { return static_cast<int>(std::upper_bound(tops.begin() + 1, tops.end() - 1, y) - tops.begin()) - 1; };
    return {bandOf(inked.top()), bandOf(inked.bottom())};
  };
  std::vector<std::size_t> load(static_cast<std::size_t>(bands));
  std::size_t total = 0;
  for (const QRect& mark : marks) {
    const auto [first, last] = bandsMet(mark);
    for (int b = first; b <= last; ++b) ++load[static_cast<std::size_t>(b)];
    total += static_cast<std::size_t>(std::max(last - first + 1, 0));
  }
  const double share = static_cast<double>(total) / bands;

  struct Tile {
    QRect pixels;
    double load;
  };
  std::vector<Tile> cut;
  cut.reserve(rows.size());
  std::vector<int> centres;
  for (int b = 0; b < bands; ++b) {
    const double bandLoad = static_cast<double>(load[static_cast<std::size_t>(b)]);
    // Columns of about a band's share each: never more than the bands, which are as many as the threads.
    const int columns = bandLoad > heavyBand * share
                            ? std::min(static_cast<int>(std::ceil(bandLoad / share)), width)
                            : 1;
    if (columns < 2) {
      cut.push_back({rows[static_cast<std::size_t>(b)], bandLoad});
      continue;
    }
    // Columns that share the band's marks about equally, cut between the marks' centres.
    centres.clear();
    for (const QRect& mark : marks) {
      const auto [first, last] = bandsMet(mark);
      if (first <= b && b <= last) centres.push_back(std::clamp(mark.center().x(), 0, width - 1));
    }
    std::sort(centres.begin(), centres.end());
    int left = 0;
    for (int c = 1; c <= columns; ++c) {
      int right = width;
      if (c < columns) {
        right = centres[centres.size() * static_cast<std::size_t>(c) / static_cast<std::size_t>(columns)];
        // Marks crowded into a few pixels (a long name drawn small) make columns that narrow; a
        // column holds at least one pixel.
        if (right <= left || right >= width) continue;
      }
      const QRect& row = rows[static_cast<std::size_t>(b)];
      cut.push_back({QRect(left, row.y(), right - left, row.height()), bandLoad / columns});
      left = right;
    }
  }
  // The heaviest tiles are handed out first, so that no thread starts one of them last.
  std::stable_sort(cut.begin(), cut.end(), [](const Tile& a, const Tile& b) { return a.load > b.load; });
  std::vector<QRect> result;
  result.reserve(cut.size());
  for (const Tile& tile : cut) result.push_back(tile.pixels);
  return result;
}

namespace {

// The drawing of each of `pieces` over `image`'s pixels. One image per tile over the same pixels: a
// paint engine belongs to one image, and the tiles write only their own pixels.
std::function<void(std::size_t)> tileDrawing(QImage& image, std::vector<QRect> pieces, std::function<void(QPainter&, const QRect&)> draw) {
  return [bits = image.bits(), bytesPerLine = image.bytesPerLine(), format = image.format(), ratio = image.devicePixelRatio(),
          width = image.width(), height = image.height(), pieces = std::move(pieces), draw = std::move(draw)](std::size_t tile) {
    QImage target(bits, width, height, bytesPerLine, format);
    target.setDevicePixelRatio(ratio);
    QPainter painter(&target);
    draw(painter, pieces[tile]);
  };
}

}  // namespace

void draw(QImage& image, int bands, const std::vector<QRect>& marks, const std::function<void(QPainter&, const QRect&)>& draw,
          int threads) {
  std::vector<QRect> pieces = tiles(image.size(), bands, marks);
  if (pieces.empty()) return;
  if (pieces.size() == 1) {
    QPainter painter(&image);
    draw(painter, pieces.front());
    return;
  }
  const std::size_t count = pieces.size();
  // The calling thread draws tiles too, so a pool busy with other work never holds the drawing up.
  CanvasPoolWork::run(count, tileDrawing(image, std::move(pieces), draw), threads);
}

CanvasPoolRun begin(QImage& image, int bands, const std::vector<QRect>& marks, std::function<void(QPainter&, const QRect&)> draw,
                    int threads) {
  std::vector<QRect> pieces = tiles(image.size(), bands, marks);
  const std::size_t count = pieces.size();
  return CanvasPoolRun(count, tileDrawing(image, std::move(pieces), std::move(draw)), threads);
}

}  // namespace CanvasBandedDrawing
