// The eased viewport of an animated fit.
#include <cmath>

#include <gtest/gtest.h>

#include "Canvas/CanvasFitAnimation.hpp"

namespace canvas_fit_animation_tests {
namespace {

TEST(CanvasFitAnimation, EasesToTheTargetAndLandsOnItAtTheFirstFrameAtOrAfterTheEnd) {
  const CanvasFitAnimation fit{{0, 0, 10, 10}, {-2, 4, 0.1, 0.7}, 100};
  EXPECT_EQ(fit.boundsAt(100), fit.start);
  EXPECT_EQ(fit.boundsAt(99), fit.start);  // a frame stamped before the start
  EXPECT_EQ(fit.boundsAt(std::nan("")), fit.start);
  const ChainBounds half = fit.boundsAt(100.21);
  EXPECT_NEAR(half.minX, -1, 1e-9);
  EXPECT_NEAR(half.maxY, 5.35, 1e-9);
  const ChainBounds early = fit.boundsAt(100 + 0.42 / 4);  // eased: a quarter of the time, 15.625 % of the way
  EXPECT_NEAR(early.maxX, 10 - 9.9 * 0.15625, 1e-9);

  EXPECT_FALSE(fit.finishedAt(100.4199));
  EXPECT_NE(fit.boundsAt(100.4199), fit.target);
  EXPECT_TRUE(fit.finishedAt(100.42));
  EXPECT_EQ(fit.boundsAt(100.42), fit.target);  // exactly, not within rounding
  EXPECT_EQ(fit.boundsAt(100.5), fit.target);
}

}  // namespace
}  // namespace canvas_fit_animation_tests
