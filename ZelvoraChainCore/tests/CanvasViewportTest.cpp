/*
 * Checks how a viewport fits graph bounds into a view, and how panning, zooming, pinching and
 * resizing derive new viewports from it. Graph y grows upward and view y downward, so the expected
 * points pin that flip along with the scale. Zoom factors multiply the visible width, so a factor
 * below 1 zooms in. The touch test feeds the result of a pinch into the motion that brings it back
 * to the minimum width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Canvas/CanvasTouchZoom.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "Canvas/CanvasZoomPolicy.hpp"

namespace canvas_viewport_test {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

CanvasViewport viewport(double minX, double minY, double maxX, double maxY, double width = 200, double height = 200) {
  return {{minX, minY, maxX, maxY}, {width, height}};
}

// An exception of another type passes through uncaught, and GoogleTest then fails the running
// test.
void expectInvalidViewport(auto&& operation) {
  try {
    operation();
    ADD_FAILURE() << "no error";
  } catch (const CanvasGeometryError& error) {
    EXPECT_EQ(error.kind(), CanvasGeometryError::Kind::invalidViewport);
    EXPECT_STREQ(error.what(), "The Chain viewport must have finite positive dimensions.");
  }
}

TEST(CanvasViewport, FitsTheBoundsCentredAndMapsBothWays) {
  const CanvasViewport v = viewport(0, 0, 10, 5);
  // The scale is the smaller of 200/10 and 200/5, so the drawing is 100 points high and 50 points
  // stay free above and below it.
  EXPECT_EQ(v.scale(), 20);
  EXPECT_EQ(v.fitTransform().offset, (ChainPoint{0, 50}));
  EXPECT_EQ(v.viewPoint({0, 5}), (ChainPoint{0, 50}));
  EXPECT_EQ(v.viewPoint({10, 0}), (ChainPoint{200, 150}));
  const ChainPoint back = v.graphPoint(v.viewPoint({3.25, -1.5}));
  EXPECT_NEAR(back.x, 3.25, 1e-12);
  EXPECT_NEAR(back.y, -1.5, 1e-12);
}

TEST(CanvasViewport, RefusesWhatBreaksTheInvariant) {
  expectInvalidViewport([] { viewport(0, 0, 0, 5); });
  expectInvalidViewport([] { viewport(0, 0, 10, 5, 0, 100); });
  expectInvalidViewport([] { viewport(0, 0, infinity, 5); });
  expectInvalidViewport([] { viewport(0, 0, 10, 5).scaled({1, 1}, 0); });
  expectInvalidViewport([] { viewport(0, 0, 10, 5).scaled({NAN, 1}, 2); });
  expectInvalidViewport([] { viewport(0, 0, 10, 5).zoomed({1, 1}, 2, 10, 0); });
  // At scale 20 this shifts the bounds by 5e306 units; a width of 10 is lost to rounding at that
  // size, so the new width is 0.
  expectInvalidViewport([] { viewport(0, 0, 10, 5).panned(1e308, 0); });
  expectInvalidViewport([] { viewport(0, 0, 10, 5).resized(0, 100); });
  expectInvalidViewport([] { viewport(0, 0, 10, 5).pinched({1, 1}, {infinity, 1}, 1, 10, infinity); });
}

TEST(CanvasViewport, ScaledKeepsThePointUnderThePointer) {
  const CanvasViewport v = viewport(-3, 2, 17, 9, 300, 120);
  for (double factor : {0.25, 1.0, 3.5}) {
    const ChainPoint p{40, 77};
    const ChainPoint again = v.scaled(p, factor).viewPoint(v.graphPoint(p));
    EXPECT_NEAR(again.x, p.x, 1e-9);
    EXPECT_NEAR(again.y, p.y, 1e-9);
  }
}

TEST(CanvasViewport, ZoomStopsAtTheLimits) {
  const ChainPoint centre{100, 100};
  // Width 12 zooming in by half stops at the minimum width 10; at 10 nothing more happens.
  EXPECT_NEAR(viewport(0, 0, 12, 12).zoomed(centre, 0.5, 10, infinity)->bounds().width(), 10, 1e-12);
  EXPECT_FALSE(viewport(0, 0, 10, 10).zoomed(centre, 0.5, 10, infinity));
  // Factor 1 is compared exactly, because recomputing corners such as 12.1 about the pointer could
  // round them.
  EXPECT_EQ(viewport(0.3, 0.7, 12.1, 12.9).zoomed({17, 3}, 1, 10, infinity), viewport(0.3, 0.7, 12.1, 12.9));
  // Zooming out is held to the maximum on the larger side.
  EXPECT_NEAR(viewport(0, 0, 50, 20).zoomed(centre, 3, 10, 100)->bounds().width(), 100, 1e-12);
  EXPECT_FALSE(viewport(0, 0, 100, 20).zoomed(centre, 3, 10, 100));
  EXPECT_NEAR(viewport(0, 0, 100, 20).zoomed(centre, 3, 10, infinity)->bounds().width(), 300, 1e-9);
  EXPECT_EQ(CanvasZoomPolicy::minimumWidth, 10.0);
}

TEST(CanvasViewport, PanPinchAndResize) {
  const CanvasViewport v = viewport(0, 0, 10, 10);  // scale 20
  // At scale 20 the drag is 1 unit right and 2 down, so the bounds move 1 left and 2 up.
  EXPECT_EQ(v.panned(20, 40).bounds(), (ChainBounds{-1, 2, 9, 12}));
  // At the zoom limit a pinch still pans.
  EXPECT_EQ(v.pinched({100, 100}, {120, 140}, 0.5, 10, infinity), v.panned(20, 40));
  const CanvasViewport wide = viewport(0, 0, 20, 10, 200, 100).resized(400, 100);
  // Resizing keeps the scale of 10 and the centre x = 10, so 400 points now show 40 units, from
  // -10 to 30.
  EXPECT_EQ(wide.bounds(), (ChainBounds{-10, 0, 30, 10}));
  EXPECT_EQ(wide.scale(), 10);
}

TEST(CanvasTouchZoom, OvershootsTheMinimumAndSpringsBack) {
  const CanvasViewport v = viewport(0, 0, 10, 10);
  const CanvasViewport pinched = CanvasTouchZoom::viewport(v, {100, 100}, {100, 100}, 0.5, infinity);
  EXPECT_NEAR(pinched.bounds().width(), 5, 1e-12);

  const CanvasTouchZoomReturn motion = CanvasTouchZoom::returnMotion(pinched, {50, 50}, 10);
  EXPECT_EQ(motion.start, pinched);
  EXPECT_NEAR(motion.target.bounds().width(), 10, 1e-12);
  // Width runs linearly from 5 to 10, hence 7.5 halfway. Progress outside 0 to 1 is held to the
  // ends, while NaN is refused.
  EXPECT_NEAR(motion.viewport(0.5).bounds().width(), 7.5, 1e-12);
  EXPECT_EQ(motion.viewport(-1), motion.start);
  EXPECT_EQ(motion.viewport(2), motion.target);
  expectInvalidViewport([&] { motion.viewport(NAN); });

  EXPECT_EQ(CanvasTouchZoom::settled(v, {3, 190}, 10), v);
  expectInvalidViewport([&] { CanvasTouchZoom::settled(v, {3, 190}, 0); });
}

}  // namespace
}  // namespace canvas_viewport_test
