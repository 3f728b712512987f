#include <gtest/gtest.h>

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

#include "Drawing/CanvasBandedDrawing.hpp"
#include "Drawing/CanvasPoolWork.hpp"

namespace {

// `count` marks of one pixel, spread evenly over `area`.
std::vector<QRect> spread(const QRect& area, int count) {
  std::vector<QRect> marks;
  for (int i = 0; i < count; ++i) marks.emplace_back(area.x() + area.width() * i / count, area.y() + (i * 7) % area.height(), 1, 1);
  return marks;
}

}  // namespace

// The tiles cover the raster once, whole pixels each; only a band that holds far more of the
// drawing than the others is cut into columns, which share its marks.
TEST(CanvasBandedDrawing, OnlyABandThatHoldsMostOfTheDrawingIsCutIntoColumns) {
  const QSize raster(300, 240);
  const struct {
    const char* drawing;
    std::vector<QRect> marks;
    std::size_t tiles;
  } cases[] = {
      {"nothing known", {}, 6},
      {"marks all over", spread(QRect(0, 0, 300, 240), 600), 6},
      {"a band with twice the others' marks", [] {
         std::vector<QRect> marks = spread(QRect(0, 0, 300, 240), 600);
         const std::vector<QRect> more = spread(QRect(0, 40, 300, 40), 100);
         marks.insert(marks.end(), more.begin(), more.end());
         return marks;
       }(), 6},
      {"a long name drawn small in one band", spread(QRect(110, 100, 34, 1), 3000), 5 + 6},
      {"a long name running across two bands", spread(QRect(0, 79, 300, 2), 3000), 4 + 3 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::vector<QRect> tiles = CanvasBandedDrawing::tiles(raster, 6, c.marks);
    EXPECT_EQ(tiles.size(), c.tiles);
    QRegion covered;
    int area = 0;
    for (const QRect& tile : tiles) {
      EXPECT_FALSE(tile.isEmpty());
      covered += tile;
      area += tile.width() * tile.height();
    }
    EXPECT_EQ(covered, QRegion(QRect(QPoint(), raster)));
    EXPECT_EQ(area, raster.width() * raster.height());
  }
}

namespace {

// A drawing of one filled disc per tile: which tile drew it is read back from its pixels.
void drawDiscs(QPainter& painter, const QRect& tile) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(tile);
  painter.fillRect(tile, QColor(20, 40, 60));
  for (int i = 0; i < 40; ++i) painter.setBrush(QColor(10 * (i % 25), 200, 255 - 5 * i)), painter.drawEllipse(QPointF(7.5 * i, 3.3 * i), 11, 9);
}

// Keeps every thread of the canvas pool waiting until released.
class BusyPool {
 public:
  BusyPool() {
    const int threads = CanvasPoolWork::pool().maxThreadCount();
    for (int i = 0; i < threads; ++i) {
      CanvasPoolWork::pool().start([this] {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
      });
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ == threads; });
  }
  ~BusyPool() { release(); CanvasPoolWork::pool().waitForDone(); }
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool released_ = false;
};

}  // namespace

// A drawing in tiles shows what one drawing of the whole raster shows, each tile drawn once, also
// while every thread of the pool is busy with other work: the calling thread then draws every tile
// itself instead of waiting for the pool, and the pool's tasks that start after it has returned
// leave the finished drawing alone.
TEST(CanvasBandedDrawing, DrawsEveryTileOnceAndDoesNotWaitForABusyPool) {
  QImage whole(300, 240, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  {
    QPainter painter(&whole);
    drawDiscs(painter, whole.rect());
  }
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "the pool busy" : "the pool free");
    QImage banded(whole.size(), whole.format());
    banded.fill(Qt::transparent);
    std::atomic<int> drawn{0};
    std::optional<BusyPool> pool;
    if (busy) pool.emplace();
    auto drawing = std::async(std::launch::async, [&] {
      CanvasBandedDrawing::draw(banded, 6, {}, [&](QPainter& painter, const QRect& tile) {
        ++drawn;
        drawDiscs(painter, tile);
      });
    });
    const bool finished = drawing.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(finished);
    if (pool) pool->release();
    drawing.wait();
    pool.reset();
    EXPECT_EQ(drawn.load(), 6);
    EXPECT_EQ(banded, whole);
  }
}
