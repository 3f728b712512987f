/*
 * Checks a two-drawing preview through plain functions: slot and arrow turn bounds into
 * rectangles, and frame turns a time into opacities and an optional move progress. The tests pass
 * every input directly and keep no state between calls.
 */
#include <gtest/gtest.h>

#include "Calculate/GraphsCalculatePreviewTimeline.hpp"

namespace graphs_calculate_preview_timeline_tests {
namespace {

namespace Timeline = GraphsCalculatePreviewTimeline;

TEST(GraphsCalculatePreviewTimeline, PlacesTwoDrawingsAroundTheArrow) {
  // The 236 width splits into 100 + 36 + 100. The 24 wide arrow stands 6 in from the first
  // drawing, and (120 - 20) / 2 gives its top of 50.
  const QSizeF bounds(236, 120);
  EXPECT_EQ(Timeline::slot(0, 2, bounds), QRectF(0, 0, 100, 120));
  EXPECT_EQ(Timeline::slot(1, 2, bounds), QRectF(136, 0, 100, 120));
  EXPECT_EQ(Timeline::arrow(bounds), QRectF(106, 50, 24, 20));
  EXPECT_EQ(Timeline::slot(0, 1, bounds), QRectF(0, 0, 236, 120));
  // 30 is narrower than the 36 gap, so the width stops at 1 instead of going negative.
  EXPECT_EQ(Timeline::slot(1, 2, QSizeF(30, 10)).width(), 1);
}

TEST(GraphsCalculatePreviewTimeline, PlaysFadeBlinkMoveAndReturn) {
  EXPECT_EQ(Timeline::frame(0).rightOpacity, 1);
  EXPECT_EQ(Timeline::frame(0.125).rightOpacity, 0.5);
  EXPECT_FALSE(Timeline::frame(0.2).ringOpacity);
  // Blinking: on for the first sixteenth, off for the second; held from 0.5.
  EXPECT_EQ(Timeline::frame(0.25).ringOpacity, 1);
  EXPECT_EQ(Timeline::frame(0.25 + 1.5 / 16).ringOpacity, 0);
  EXPECT_EQ(Timeline::frame(0.55).ringOpacity, 1);
  const auto moving = Timeline::frame(1.15);
  ASSERT_TRUE(moving.morphProgress);
  EXPECT_NEAR(*moving.morphProgress, 0.5, 1e-9);
  EXPECT_EQ(moving.leftOpacity, 0);
  EXPECT_FALSE(moving.ringOpacity);
  EXPECT_EQ(Timeline::frame(1.65).rightOpacity, 1);
  EXPECT_EQ(Timeline::frame(1.65).leftOpacity, 0);
  EXPECT_FALSE(Timeline::frame(1.65).morphProgress);
  EXPECT_EQ(Timeline::frame(1.9).leftOpacity, 1);
}

}  // namespace
}  // namespace graphs_calculate_preview_timeline_tests
