// The graphs workspace as a new user meets it: reached by the heading word of the chain sidebar,
// its starter graph drawn at the size of its canvas, a click on a node bringing the node's
// inspector, and the window's title following the workspace.
#include <gtest/gtest.h>

#include "support/AcceptanceFixture.hpp"

namespace GraphsWorkspaceAcceptanceTests {

using namespace zelvora::acceptance;
using ScreenMeasure::changedShare;
using ScreenMeasure::inkBox;

class GraphsWorkspaceAcceptance : public AcceptanceFixture {};

// The canvas of the default window, right of the sidebar, below the summary and above the buttons.
constexpr QRect graphsCanvas{450, 150, 650, 490};
// The graphs sidebar's Save Graph button.
constexpr QPoint saveGraph{40, 290};
// Node D of the starter graph (A, B, C in a row above it) once the graph is fitted to its canvas.
constexpr QPoint starterNodeD{790, 452};
// Where the inspector of D lies: below and right of the node.
constexpr QRect inspectorOfD{800, 480, 270, 230};

TEST_P(GraphsWorkspaceAcceptance, TheHeadingWordSwitchesToGraphsDrawnAtTheCanvasSizeAndANodeShowsItsInspector) {
  click(ChainSpot::heading);
  window(graphsTitle);
  ASSERT_FALSE(HasFailure());
  // The graphs sidebar is up once its red Save Graph button, lower than Save Chain, is drawn.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(saveGraph)); }, 60s))
      << "the graphs sidebar never appeared";
  // A frame of the test build's workspace switch can take most of a second.
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms)) << "the switch to graphs never ended";
  // The starter graph spans a good part of its canvas (its four nodes some 250 points across), not a
  // speck fitted at the size the canvas had while it was built.
  EXPECT_GT(inkBox(shot(), graphsCanvas, 100).width(), 180) << "the graph is drawn as a speck";
  const QImage before = shot();
  click(starterNodeD);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, inspectorOfD) > 0.1; }))
      << "no inspector card beside the node";
  ASSERT_TRUE(quit());
  EXPECT_TRUE(exitedCleanly());
}

INSTANTIATE_TEST_SUITE_P(Desktop, GraphsWorkspaceAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace GraphsWorkspaceAcceptanceTests
