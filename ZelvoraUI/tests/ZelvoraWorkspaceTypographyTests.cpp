/*
 * Checks how a line of text gets its height and baseline, and how the font metrics behind them are
 * cached. Expected values are worked out in device pixels (points times the scale, the last
 * argument) and divided back, so most cases use scale 2, where half points are whole pixels. The
 * cache outlives a single test, so its count may include styles looked up earlier.
 */
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"
#include "Kit/ZelvoraWorkspaceTypographyMetricsCache.hpp"
#include "Text/WorkspaceFontMetrics.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace zelvora_workspace_typography_tests {
namespace {

namespace Cache = ZelvoraWorkspaceTypographyMetricsCache;

TEST(ZelvoraWorkspaceTextLineBox, SnapsTheBoxToSixtyFourthsOfAPixel) {
  const auto box = ZelvoraWorkspaceTextLineBox::measure("Helvetica", 22.464, 20.8, QFont::Bold, 2);
  // The snapping is done in device pixels: 22.464 * 2 * 64 = 2875.392, cut to 2875, and 2875 / 128
  // = 22.4609375. Snapping in points would give a multiple of 1/64, which this is not.
  EXPECT_DOUBLE_EQ(box.height, 22.4609375);
  const auto exact = ZelvoraWorkspaceTextLineBox::measure("Helvetica", 24, 16, QFont::Normal, 2);
  EXPECT_DOUBLE_EQ(exact.height, 24);
  const auto metrics = Cache::lookup("Helvetica", 16, QFont::Normal, 2);
  // 48 is the 24-point line height in device pixels. Half of what the glyphs leave over goes above
  // the ascent, floored so that an odd remainder keeps the baseline on a whole pixel.
  EXPECT_DOUBLE_EQ(exact.baseline, metrics.ascent + std::floor((48 - (metrics.ascent + metrics.descent) * 2) / 2) / 2);
  // The baseline sits on a whole pixel.
  EXPECT_DOUBLE_EQ(exact.baseline * 2, std::round(exact.baseline * 2));
}

TEST(ZelvoraWorkspaceTextLineBox, WithoutALineHeightTheBoxIsTheAlignedMetrics) {
  const auto box = ZelvoraWorkspaceTextLineBox::fromMetrics(12.5, 3.5, 0.5, std::nullopt, 2);
  // 12.5 + 3.5 + 0.5: the third metric adds to the height but leaves the baseline at the ascent.
  EXPECT_DOUBLE_EQ(box.height, 16.5);
  EXPECT_DOUBLE_EQ(box.baseline, 12.5);
  // The spare 20.5 - 16.5 = 4 is split evenly, moving the baseline down by 2.
  EXPECT_DOUBLE_EQ(box.baselineOffset(20.5), 14.5);
  // Centred offsets snap down to a sixty-fourth of a pixel.
  EXPECT_DOUBLE_EQ(box.baselineOffset(16.6), 12.5 + std::floor(0.1 * 2 * 0.5 * 64) / 64 / 2);
}

TEST(ZelvoraWorkspaceTypographyMetricsCache, HelveticaAloneGetsTheAscentAllowance) {
  for (const char* family : {"Helvetica", "Menlo"}) {
    const auto metrics = Cache::lookup(family, 16, QFont::Normal, 2);
    const auto font = WorkspaceFontMetrics::named(family, 16, false);
    const double a = std::round(font.rawAscent * 2), d = std::round(font.rawDescent * 2);
    // The allowance is 15% of the already rounded ascent and descent, rounded again to a whole
    // device pixel and added to the ascent alone.
    const double extra = QString(family) == "Helvetica" ? std::round(0.15 * (a + d)) : 0;
    EXPECT_DOUBLE_EQ(metrics.ascent, (a + extra) / 2) << family;
    EXPECT_DOUBLE_EQ(metrics.descent, d / 2) << family;
  }
  // Rounding depends on the scale, so metrics cached for one scale must not be served for another.
  EXPECT_NE(Cache::lookup("Helvetica", 16, QFont::Normal, 1), Cache::lookup("Helvetica", 16, QFont::Normal, 2));
}

TEST(ZelvoraWorkspaceTypographyMetricsCache, EmptiesPastTwoHundredFiftySixStyles) {
  EXPECT_TRUE(Cache::usesBoldFace(QFont::DemiBold));
  EXPECT_FALSE(Cache::usesBoldFace(QFont::Medium));
  Cache::lookup("Helvetica", 1, QFont::Normal, 1);
  const Cache::Key first{"Helvetica", 1, QFont::Normal, 1};
  // Sizes only grow, so each lookup asks for a size this test has not used; filling by count
  // allows for entries already there.
  int size = 2;
  while (Cache::count() < 256) Cache::lookup("Helvetica", size++, QFont::Normal, 1);
  EXPECT_TRUE(Cache::contains(first));
  Cache::lookup("Helvetica", size++, QFont::Normal, 1);
  // The lookup that finds the cache full drops every entry, then stores its own, hence one and not
  // zero.
  EXPECT_EQ(Cache::count(), 1u);
  EXPECT_FALSE(Cache::contains(first));
}

}  // namespace
}  // namespace zelvora_workspace_typography_tests
