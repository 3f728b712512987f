#include <gtest/gtest.h>

#include <QRect>
#include <QRegion>

#include <vector>

#include "Drawing/CanvasBandedDrawing.hpp"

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
