/*
 * Follows a lasso from its open stroke to the filled region left after finishing, by reading the
 * shape layers in the feedback's container. Points arrive in grid coordinates and paths are stored
 * in view coordinates, so update must supply a viewport before a stroke can be drawn, and a later
 * update maps the existing paths again.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Lasso/CanvasLassoFeedback.hpp"
#include "Lasso/CanvasLassoPath.hpp"

namespace canvas_lasso_feedback_tests {
namespace {

const CanvasColor accent{0, 0, 1, 1};
const CanvasViewport viewport({0, 0, 10, 10}, {100, 100});

// The stroke or region layers in the feedback's container.
const std::vector<std::shared_ptr<CanvasLayer>>& layers(const CanvasLassoFeedback& feedback) { return feedback.layer()->sublayers(); }

TEST(CanvasLassoPath, MapsLikeTheViewportAndFindsArea) {
  QPainterPath triangle;
  triangle.moveTo(0, 0);
  triangle.lineTo(10, 0);
  triangle.lineTo(0, 10);
  triangle.closeSubpath();
  const QPainterPath view = CanvasLassoPath::viewPath(triangle, viewport);
  const ChainPoint corner = viewport.viewPoint({10, 0});
  EXPECT_EQ(view.elementAt(1).x, corner.x);
  EXPECT_EQ(view.elementAt(1).y, corner.y);
  EXPECT_TRUE(CanvasLassoPath::hasArea(triangle));

  QPainterPath dot;
  dot.moveTo(3, 3);
  dot.closeSubpath();
  // A path that returns along its own line has length but encloses nothing.
  QPainterPath backAndForth;
  backAndForth.moveTo(0, 0);
  backAndForth.lineTo(5, 5);
  backAndForth.lineTo(0, 0);
  backAndForth.closeSubpath();
  EXPECT_FALSE(CanvasLassoPath::hasArea(dot));
  EXPECT_FALSE(CanvasLassoPath::hasArea(backAndForth));
}

TEST(CanvasLassoFeedback, StrokesNeedAViewportAndEncloseArea) {
  CanvasLassoFeedback feedback;
  int changes = 0;
  feedback.setChangeHandler([&] { ++changes; });
  feedback.beginStroke({1, 1});
  feedback.extendStroke({{5, 1}});
  // Without a viewport the points cannot be mapped, so the layer exists but its path stays empty.
  EXPECT_EQ(layers(feedback).front()->shape()->path.elementCount(), 0);
  feedback.finishStroke();
  ASSERT_EQ(layers(feedback).size(), 1u);

  feedback.update(viewport, accent);
  feedback.beginStroke({1, 1});
  ASSERT_EQ(layers(feedback).size(), 1u);
  feedback.extendStroke({{1, 1}, {5, 1}, {5, 1}, {1, 1}});
  // Points equal to the one before are dropped: (1, 1), (5, 1) and (1, 1) remain. They enclose no
  // area, so finishing leaves no region.
  EXPECT_EQ(layers(feedback).front()->shape()->path.elementCount(), 3);
  feedback.finishStroke();
  EXPECT_TRUE(layers(feedback).empty());

  feedback.beginStroke({1, 1});
  feedback.extendStroke({{5, 1}, {5, 5}});
  feedback.cancelStroke();
  EXPECT_TRUE(layers(feedback).empty());
  EXPECT_GT(changes, 0);
}

TEST(CanvasLassoFeedback, RegionsFollowTheViewportAndFadeAway) {
  CanvasLassoFeedback feedback;
  feedback.update(viewport, accent);
  feedback.beginStroke({1, 1});
  feedback.extendStroke({{5, 1}, {5, 5}});
  feedback.finishStroke();
  ASSERT_EQ(layers(feedback).size(), 1u);
  const std::shared_ptr<CanvasLayer> region = layers(feedback).front();
  EXPECT_EQ(region->shape()->fillColor, QColor::fromRgbF(0, 0, 1, 0.1f));
  // One grid unit is 10 view points and y is flipped: grid y from 1 to 5 becomes 90 to 50, so the
  // top is 50.
  EXPECT_EQ(region->shape()->path.boundingRect(), QRectF(10, 50, 40, 40));

  feedback.beginStroke({2, 2});
  feedback.extendStroke({{3, 2}});
  const CanvasViewport zoomed({0, 0, 5, 5}, {100, 100});
  feedback.update(zoomed, accent);
  // Half the grid range doubles the scale to 20 per unit, and the finished region is mapped again
  // along with the open stroke.
  EXPECT_EQ(region->shape()->path.boundingRect(), QRectF(20, 0, 80, 80));
  EXPECT_EQ(layers(feedback).back()->shape()->path.boundingRect(), QRectF(40, 60, 20, 0));
  EXPECT_EQ(feedback.layer()->frame(), QRectF(0, 0, 100, 100));

  // Gone once faded; clear removes everything at once.
  feedback.cancelStroke();
  EXPECT_TRUE(QTest::qWaitFor([&] { return layers(feedback).empty(); }, 5000));
  // The region pointer keeps the layer alive after it has left the container, so its last opacity
  // can still be read.
  EXPECT_LT(region->opacity(), 0.2);
  feedback.beginStroke({1, 1});
  feedback.extendStroke({{5, 1}, {5, 5}});
  feedback.finishStroke();
  feedback.beginStroke({1, 1});
  // At this point there is both a fresh region and an open stroke, and no wait follows, so neither
  // may linger to fade.
  feedback.clear();
  EXPECT_TRUE(layers(feedback).empty());
}

}  // namespace
}  // namespace canvas_lasso_feedback_tests
