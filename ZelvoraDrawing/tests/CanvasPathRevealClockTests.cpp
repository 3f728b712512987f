/*
 * Checks how a scene view times path reveals, from start to completion. The first two tests use a
 * view that is never shown: one moves the clock by hand and reads pixels back, the other checks
 * which scene updates let a running reveal go on. The last shows the view in a window, where time
 * passes by itself, and follows the vector root as it goes and comes back.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasSceneView.hpp"

namespace canvas_path_reveal_clock_tests {
namespace {

// The stroke runs along y = 50 and covers rows 48 to 52; the marker square is moved to x 90 to
// 100, y 45 to 55. Both share the id "e".
const char* const revealScene = R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true,"items":[
    {"kind":"path","path":"M 0 50 H 100","stroke":[0,0,0,1],"strokeWidth":4,
     "reveal":{"id":"e","kind":"stroke","pathLength":100,"reverse":false,"markerWidth":0,"markerHeight":0,"markerLength":0,"markerReferenceDistance":0}},
    {"kind":"path","path":"M 0 0 H 10 V 10 H 0 Z","fill":[0,0,0,1],"transform":[1,0,0,1,90,45],
     "reveal":{"id":"e","kind":"marker","pathLength":100,"reverse":false,"markerWidth":10,"markerHeight":10,"markerLength":10,"markerReferenceDistance":5}}]})";

TEST(CanvasPathRevealClock, RevealsRunUntilTheLastCompletes) {
  CanvasSceneView view(QRectF(0, 0, 100, 100));
  view.updateSceneData(revealScene, false);
  ASSERT_TRUE(view.hasPreparedPathReveals());
  view.startPathReveals(0.7);
  EXPECT_TRUE(view.isPathRevealActive());
  // 0.735 is 0.7 × 105 / 100: the reveal goes on for 5 units beyond the path's length of 100.
  EXPECT_DOUBLE_EQ(view.pathRevealCompletionTime(), 0.735);
  EXPECT_EQ(view.pathRevealElapsed(), 0.0);

  // Each call starts from a transparent image, so a pixel's alpha shows the current moment alone.
  const auto draw = [&] {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter, {});
    return image;
  };
  // Halfway the stroke reaches x = 50 and the marker is still covered.
  view.advancePathReveals(0.35);
  QImage half = draw();
  EXPECT_EQ(qAlpha(half.pixel(40, 50)), 255);
  EXPECT_EQ(qAlpha(half.pixel(60, 50)), 0);
  // Row 46 lies above the stroke, so only the marker can colour this pixel.
  EXPECT_EQ(qAlpha(half.pixel(95, 46)), 0);

  view.advancePathReveals(0.7);
  EXPECT_TRUE(view.isPathRevealActive());
  view.advancePathReveals(0.735);
  EXPECT_FALSE(view.isPathRevealActive());
  EXPECT_EQ(qAlpha(draw().pixel(95, 46)), 255);
  EXPECT_THROW(view.startPathReveals(0), std::invalid_argument);
  EXPECT_THROW(view.advancePathReveals(std::nan("")), std::invalid_argument);
}

TEST(CanvasPathRevealClock, UpdatesStopRevealsUnlessTheyKeepThem) {
  CanvasSceneView view;
  view.updateSceneData(revealScene, false);
  view.startPathReveals(0.7);
  view.updateSceneData(revealScene, true);
  EXPECT_TRUE(view.isPathRevealActive());
  // Even a scene with no items leaves the reveal active when the last argument is true.
  view.updateViewportScene(CanvasSceneJSON::decodeScene(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true,"items":[]})"), {},
                           true);
  EXPECT_TRUE(view.isPathRevealActive());
  view.updateSceneData(revealScene, false);
  EXPECT_FALSE(view.isPathRevealActive());

  // A scene without reveals leaves the view idle.
  view.updateSceneData(R"({"frame":{"x":0,"y":0,"width":100,"height":100},"visible":true,"items":[]})", false);
  view.startPathReveals(0.7);
  EXPECT_FALSE(view.isPathRevealActive());
}

TEST(CanvasPathRevealClock, TheDisplayLinkEndsRevealsAndTheLayersReturn) {
  QWidget host;
  host.resize(100, 100);
  // The host deletes the view as its parent.
  auto* view = new CanvasSceneView(&host);
  view->setGeometry(0, 0, 100, 100);
  view->setRetainsVectorLayers(true);
  view->updateSceneData(revealScene, false);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_TRUE(view->hasVectorRoot());

  view->startPathReveals(0.2);
  // The vector root is gone as soon as the reveal starts, before any event is processed.
  EXPECT_FALSE(view->hasVectorRoot());
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->pathRevealElapsed().value_or(0) > 0; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isPathRevealActive(); }));
  EXPECT_TRUE(view->hasVectorRoot());
}

}  // namespace
}  // namespace canvas_path_reveal_clock_tests
