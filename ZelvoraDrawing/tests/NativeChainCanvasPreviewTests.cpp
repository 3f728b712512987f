/*
 * Tests that a chain preview paints when it has a size, content and a usable viewport, and reports
 * the outcome through its callbacks. The content carries both callbacks, which write into a Calls
 * record, so a test can count paints and errors after each step. Painting happens inside
 * setContent, resize or an opacity change, and no event loop is run in between.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "Canvas/CanvasGeometryError.hpp"
#include "ChainDrawing/NativeChainCanvasPreview.hpp"
#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "View/CanvasSceneView.hpp"

namespace native_chain_canvas_preview_tests {
namespace {

// Two states 2 units apart, with an edge from rim to rim: 0.33 to 1.67 leaves the node radius free
// at both ends.
ChainCanvasSnapshot pair() {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[],"edges":[]})";
  s.mode = "directed";
  s.probabilityDisplay = "fraction";
  s.selfLoopDisplay = "show";
  s.grid = "cartesian";
  s.bounds = {-1, -1, 3, 1};
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  s.nodes = {{"a", "A", 0, 0, false, 0.3}, {"b", "B", 2, 0, false, 0.3}};
  s.edges = {{.id = "ab", .from = "a", .to = "b", .geometry = {.kind = "line", .start = {0.33, 0}, .end = {1.67, 0}},
              .label = {.lines = {"1"}, .x = 1, .y = 0.1, .fontSize = 0.2, .width = 0.1, .height = 0.25}}};
  return s;
}

// The callbacks hold a reference to this record, so it has to be alive whenever the preview
// paints.
struct Calls {
  std::vector<double> applied;
  int errors = 0;
};

// The default viewport is 4 by 2 units, the same shape as the 200 by 100 preview.
NativeChainCanvasPreview::Content content(Calls& calls, ChainBounds viewport = {-1, -1, 3, 1}) {
  NativeChainCanvasPresentation presentation;
  presentation.opacity = 0.8;
  return {.snapshot = pair(),
          .style = NativeChainCanvasStyle::light(),
          .viewport = viewport,
          .presentation = presentation,
          .onPaintApplied = [&calls](double opacity) { calls.applied.push_back(opacity); },
          .onError =
              [&calls](std::exception_ptr error) {
                ++calls.errors;
                // Rethrowing is the way to look inside an exception_ptr; another exception type
                // fails the test here, within the callback.
                EXPECT_THROW(std::rethrow_exception(error), CanvasGeometryError);
              }};
}

TEST(NativeChainCanvasPreview, PaintsUnderTheWorkspaceCanvasOpacity) {
  QWidget workspace;
  WorkspaceCanvasOpacity opacity(&workspace, 0.5);
  auto* preview = new NativeChainCanvasPreview(&workspace);
  Calls calls;
  workspace.show();
  preview->resize(0, 100);
  preview->setContent(content(calls));
  EXPECT_TRUE(calls.applied.empty());  // no size yet: nothing happens, and it is no error
  EXPECT_EQ(calls.errors, 0);

  preview->resize(200, 100);
  // The two opacities multiply: 0.8 from the presentation times 0.5 from the workspace is 0.4. The
  // content given earlier was kept, so the resize alone is enough to paint.
  ASSERT_EQ(calls.applied, std::vector<double>{0.4});
  EXPECT_EQ(preview->renderer().opacity(), 0.4);
  EXPECT_EQ(preview->painter().scene()->opacity, 0.4);
  EXPECT_EQ(preview->painter().viewFrame(), QRectF(0, 0, 200, 100));

  // Every update paints; an equal one rebuilds no scene.
  const int prepared = preview->painter().preparedCommandCount();
  // The callback counts paints while the painter counts prepared commands, so together they tell a
  // repeated paint from a rebuilt scene.
  preview->setContent(content(calls));
  EXPECT_EQ(calls.applied.size(), 2u);
  EXPECT_EQ(preview->painter().preparedCommandCount(), prepared);

  // The workspace fading the canvas repaints the preview.
  opacity.setOpacity(1);
  EXPECT_EQ(calls.applied.back(), 0.8);
  EXPECT_EQ(preview->painter().scene()->opacity, 0.8);
}

TEST(NativeChainCanvasPreview, AnEmptyViewportIsReportedOnEveryPaint) {
  NativeChainCanvasPreview preview;
  preview.resize(200, 100);
  preview.show();
  Calls calls;
  // The left and right bounds are both 1, so the viewport has no width to scale by.
  preview.setContent(content(calls, {1, -1, 1, 1}));
  preview.resize(210, 100);
  // One error comes from setContent and one from the resize; a failed paint leaves no scene
  // behind.
  EXPECT_EQ(calls.errors, 2);
  EXPECT_TRUE(calls.applied.empty());
  EXPECT_FALSE(preview.painter().scene());
}

}  // namespace
}  // namespace native_chain_canvas_preview_tests
