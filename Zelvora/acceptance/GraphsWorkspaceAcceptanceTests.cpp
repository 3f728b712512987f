// The graphs workspace as a new user meets it: reached by the heading word of the chain sidebar,
// its starter graph drawn at the size of its canvas, a click on a node bringing the node's
// inspector (and a click on another node that node's), and the window's title following the
// workspace.
#include <gtest/gtest.h>

#include "support/AcceptanceFixture.hpp"

namespace GraphsWorkspaceAcceptanceTests {

using namespace zelvora::acceptance;
using ScreenMeasure::changedShare;
using ScreenMeasure::inkBox;

class GraphsWorkspaceAcceptance : public AcceptanceFixture {
 protected:
  void switchToGraphs();
};

// The canvas of the default window, right of the sidebar, below the summary and above the buttons.
constexpr QRect graphsCanvas{450, 150, 650, 490};
// The graphs sidebar's Save Graph button.
constexpr QPoint saveGraph{40, 290};
// Nodes A and D of the starter graph (A, B, C in a row above D) once the graph is fitted to its
// canvas.
constexpr QPoint starterNodeA{680, 343};
constexpr QPoint starterNodeD{790, 452};
// Where the inspectors of A and D lie: left of A, and below and right of D.
constexpr QRect inspectorOfA{390, 230, 258, 228};
constexpr QRect inspectorOfD{800, 480, 270, 230};
// The sidebar's source editor; the builder's Complete Graph card, that card's title and its page's
// red Generate button, some 90 points wide; below the button's white word.
constexpr QPoint sourceEditor{180, 650};
constexpr QPoint builderCompleteGraph{474, 290};
constexpr QRect builderCompleteGraphTitle{372, 340, 110, 18};
constexpr QPoint builderGenerate{599, 486};
constexpr QPoint alongTheGenerateButton{36, 0};
constexpr QPoint belowTheGenerateWord{599, 496};
// The page of a builder card, left of its number field.
constexpr QRect builderPageButItsField{340, 130, 420, 540};

void GraphsWorkspaceAcceptance::switchToGraphs() {
  click(ChainSpot::heading);
  window(graphsTitle);
  ASSERT_FALSE(HasFailure());
  // The graphs sidebar is up once its red Save Graph button, lower than Save Chain, is drawn.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return ScreenMeasure::isReddish(image.pixel(saveGraph)); }, 60s))
      << "the graphs sidebar never appeared";
  // A frame of the test build's workspace switch can take most of a second.
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms)) << "the switch to graphs never ended";
}

TEST_P(GraphsWorkspaceAcceptance, TheHeadingWordSwitchesToGraphsDrawnAtTheCanvasSizeAndANodeShowsItsInspector) {
  switchToGraphs();
  if (HasFatalFailure()) return;
  // The starter graph spans a good part of its canvas (its four nodes some 250 points across), not a
  // speck fitted at the size the canvas had while it was built.
  EXPECT_GT(inkBox(shot(), graphsCanvas, 100).width(), 180) << "the graph is drawn as a speck";
  // The card of the node clicked next takes the place of the first one's (no card used to come).
  const QImage before = shot();
  click(starterNodeA);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, inspectorOfA) > 0.03; }))
      << "no inspector card beside A";
  click(starterNodeD);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) {
    return changedShare(before, image, inspectorOfD) > 0.1 && changedShare(before, image, inspectorOfA) < 0.01;
  })) << "clicking D after A showed no card beside D in place of A's";
  ASSERT_TRUE(quit());
  EXPECT_TRUE(exitedCleanly());
}

// The source editor takes what is typed into it right after the switch to graphs and right after the
// builder generated a graph and closed: both used to leave it focused and outlined but deaf to keys
// and Ctrl+A, while Ctrl+Return re-applied the old text.
TEST_P(GraphsWorkspaceAcceptance, TheSourceEditorTakesTypingAfterTheSwitchAndAfterTheBuilderGenerated) {
  switchToGraphs();
  if (HasFatalFailure()) return;
  click(sourceEditor);
  desktop().key("ctrl+a");
  desktop().type("undirected\ncartesian\nnode Typed 0 0\nnode B 2 0\nedge Typed B");
  desktop().key("ctrl+Return");
  click(ChainSpot::builder);
  // The catalogue is up once the Complete Graph card's title is drawn and the dialog has landed.
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return !inkBox(image, builderCompleteGraphTitle).isEmpty(); }, 60s))
      << "the builder never showed its catalogue";
  ASSERT_TRUE(waitForStillScreen()) << "the builder never landed";
  click(builderCompleteGraph);
  // The card's page is up once its Generate button is drawn in its place, red across its width, and
  // the page has landed (all but its field, whose caret blinks).
  ASSERT_TRUE(waitForScreen(
      [](const QImage& image) {
        return ScreenMeasure::isReddish(image.pixel(builderGenerate - alongTheGenerateButton)) &&
               ScreenMeasure::isReddish(image.pixel(belowTheGenerateWord)) &&
               ScreenMeasure::isReddish(image.pixel(builderGenerate + alongTheGenerateButton));
      },
      60s))
      << "the Complete Graph card opened no page with its Generate button";
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms, builderPageButItsField)) << "the Complete Graph page never landed";
  click(builderGenerate);
  // Gone once its Generate button is, and the workspace has come back (a loaded test build may take
  // most of a second a frame).
  ASSERT_TRUE(waitForScreen([](const QImage& image) { return !ScreenMeasure::isReddish(image.pixel(belowTheGenerateWord)); }, 60s))
      << "the builder never closed";
  ASSERT_TRUE(waitForStillScreen(60s, 1000ms)) << "the builder never closed";
  click(sourceEditor);
  desktop().key("ctrl+End");
  desktop().type("\nnode Later 0 2");
  desktop().key("ctrl+Return");
  desktop().settle();
  ASSERT_TRUE(quit());
  EXPECT_TRUE(exitedCleanly());
  const std::optional<QString> draft = program().storedFile("GraphsWorkspaceDraft.json");
  ASSERT_TRUE(draft.has_value()) << "no graphs draft after Ctrl+Q";
  EXPECT_TRUE(draft->contains("Typed")) << "what was typed after the switch never reached the graph";
  EXPECT_TRUE(draft->contains("Later")) << "what was typed after the builder generated never reached the graph";
}

// Longer sessions through the panels: on the desktop without a window manager only.
class GraphsWorkspaceSessionAcceptance : public GraphsWorkspaceAcceptance {};

TEST_P(GraphsWorkspaceSessionAcceptance, EveryPanelOpensOverTheStageBlurredInPlace) {
  switchToGraphs();
  if (HasFatalFailure()) return;
  // The left of the sidebar, which no panel covers, Save Graph and the start of the text editor.
  const ModalBackdrop backdrop{{0, 0, 130, 330}, saveGraph, {30, 590, 100, 130}};
  const struct {
    const char* panel;
    QPoint opener;
  } panels[] = {{"clear", ChainSpot::clear},       {"export", ChainSpot::exportButton}, {"library", QPoint(264, 296)},
                {"save", QPoint(60, 290)},          {"builder", ChainSpot::builder},     {"calculate", QPoint(438, 769)}};
  for (const auto& entry : panels) {
    SCOPED_TRACE(entry.panel);
    expectModalOverWorkspaceInPlace(entry.opener, backdrop);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(program().qtWarnings().isEmpty()) << program().qtWarnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, GraphsWorkspaceSessionAcceptance, ::testing::Values(VirtualDesktop::WindowManager::none),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Desktop, GraphsWorkspaceAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace GraphsWorkspaceAcceptanceTests
