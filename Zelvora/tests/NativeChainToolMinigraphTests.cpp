// The tool minigraph over a produced chain in an offscreen window: when it prepares scenes, how it
// fades edges, what it logs, and what it reports of the pointer.
#include <QTest>

#include <gtest/gtest.h>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"
#include "Text/CanvasTextMetrics.hpp"
#include "View/CanvasSceneView.hpp"

namespace native_chain_tool_minigraph_tests {
namespace {

// Runs the text through the real parser and producer, so edge ids, edge order and label sizes are
// those the minigraph gets from a produced chain. Tests therefore look ids up in the snapshot and
// do not spell them out.
ChainCanvasSnapshot produced(std::string_view text) {
  const ChainLabelWidthMeasure measure = [](const std::vector<std::string>& lines, double size) -> std::optional<double> {
    return CanvasTextMetrics::maximumWidth(lines, size);
  };
  return ChainCanvasProducer::snapshot(ChainTextParser::parse(text), {"fraction", "show"}, std::nullopt, std::nullopt, false,
                                       std::nullopt, measure);
}

// The lines live in a function static because a Qt message handler is a plain function and cannot
// carry a fixture. They outlast each test, so the fixture has to clear them.
std::vector<std::string>& logged() {
  static std::vector<std::string> lines;
  return lines;
}

// The message type is ignored, so a test that expects no lines, or an exact number, also fails on
// an unrelated Qt message.
void capture(QtMsgType, const QMessageLogContext&, const QString& message) { logged().push_back(message.toStdString()); }

// Tests change the input and hand it to the existing view with updateView. Comparing the
// preparation count with the one taken at the end of the constructor then shows whether that
// change rebuilt the scene or only reused it.
struct Minigraph : testing::Test {
  QWidget window;
  // The bounds span 4 by 2 units and the view is 200 by 100, so one unit is exactly 50 pixels on
  // both axes. Changing either breaks pointOf.
  NativeChainToolMinigraph input{produced("directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/2\nedge B A 1/2"),
                                 ChainBounds{-1, -1, 3, 1}, NativeChainCanvasStyle::light()};
  int ready = 0;
  std::vector<std::optional<std::string>> hovers;
  std::vector<std::string> clicks;
  NativeChainToolMinigraphView* view = nullptr;
  QtMessageHandler previous = nullptr;
  int prepared = 0;  // preparations once laid out and shown

  Minigraph() {
    input.onViewReady = [this](NativeChainToolMinigraphView*) { ++ready; };
    input.onNodeHover = [this](const std::optional<std::string>& id) { hovers.push_back(id); };
    input.onNodeClick = [this](const std::string& id) { clicks.push_back(id); };
    view = input.makeView(&window);
    view->setGeometry(0, 0, 200, 100);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    logged().clear();
    previous = qInstallMessageHandler(capture);
    // Layout and showing may prepare the scene more than once, so the baseline is read only after
    // those events have run.
    prepared = view->scenePreparationCount();
  }
  // The handler is global to the process; left installed, it would go on capturing the messages of
  // later tests.
  ~Minigraph() override { qInstallMessageHandler(previous); }
  // Shifts by the lower bound of -1 and scales by 50: B at (2, 0) lands on (150, 50). An unknown
  // id gives the point (0, 0).
  QPoint pointOf(const std::string& nodeID) const {
    for (const auto& node : input.graph.nodes) {
      if (node.id == nodeID) return QPoint(int(std::lround((node.x + 1) * 50)), int(std::lround((node.y + 1) * 50)));
    }
    return {};
  }
};

TEST_F(Minigraph, EqualUpdatesPrepareOnceAndFadesReuseTheScene) {
  EXPECT_GE(prepared, 1);
  EXPECT_EQ(ready, 1);
  input.updateView(*view);
  input.updateView(*view);
  view->resize(200, 100);
  EXPECT_EQ(view->scenePreparationCount(), prepared);
  EXPECT_EQ(ready, 1);

  const std::string first = input.graph.edges.at(0).id;
  input.edgeOpacities = {{first, 0.5}};
  input.updateView(*view);
  EXPECT_EQ(view->scenePreparationCount(), prepared);
  const auto& base = *view->baseScene()->items;
  const auto& painted = *view->paintedScene()->items;
  // The factor multiplies the opacity the base item already has, and an item without one counts as
  // fully opaque.
  EXPECT_DOUBLE_EQ(*painted.at(0).opacity, base.at(0).opacity.value_or(1) * 0.5);
  EXPECT_EQ(painted.at(1).opacity, base.at(1).opacity);

  // Zero is a valid factor, and so is -0.0, which compares equal to zero and must not be turned
  // down as negative.
  input.edgeOpacities = {{first, 0.0}, {input.graph.edges.at(1).id, -0.0}};
  input.updateView(*view);
  EXPECT_TRUE(logged().empty());

  input.usesNodeIllumination = true;
  input.hoveredID = input.graph.nodes.at(0).id;
  input.updateView(*view);
  // Two fields changed, but they arrive in one update and cost one preparation.
  EXPECT_EQ(view->scenePreparationCount(), prepared + 1);
  input.selectedID = input.graph.nodes.at(1).id;  // the hovered state stays the focus
  input.updateView(*view);
  EXPECT_EQ(view->scenePreparationCount(), prepared + 1);
}

// Pixels of the drawing that are neither paper nor ink.
int greyPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int lightness = image.pixelColor(x, y).lightness();
      // The comparison adds 1 or 0. Both limits are exclusive.
      count += lightness > 90 && lightness < 180;
    }
  }
  return count;
}

TEST_F(Minigraph, AFadedEdgeIsDrawnGrey) {
  // Smoothed edges and text may already contain grey pixels, so the test measures the increase and
  // not the mere presence of grey.
  const int before = greyPixels(view->painter()->grab().toImage());
  input.edgeOpacities = {{input.graph.edges.at(0).id, 0.5}};
  input.updateView(*view);
  QCoreApplication::processEvents();
  EXPECT_GT(greyPixels(view->painter()->grab().toImage()), before + 200);
}

TEST_F(Minigraph, InACardThePaintSizeStaysUntilTheScaleChanges) {
  input.logicalPreviewSize = QSizeF(200, 100);
  input.updateView(*view);
  QCoreApplication::processEvents();
  const int inCard = view->scenePreparationCount();
  EXPECT_EQ(inCard, prepared + 1);  // a new layout context paints again
  // The new size keeps the 2:1 shape of the logical preview size, so the scene already prepared
  // can be reused.
  view->resize(260, 130);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->scenePreparationCount(), inCard);
  input.displayScale = 3;
  input.updateView(*view);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->scenePreparationCount(), inCard + 1);
}

TEST_F(Minigraph, InvalidInputsLogAndKeepTheDrawing) {
  // This is a copy, so the comparison at the end is with the old drawing even if the view replaces
  // its scene.
  const CanvasScene before = *view->paintedScene();
  // The values are above the range, below it, infinite and not a number. NaN is neither greater
  // than 1 nor less than 0, so two plain comparisons would let it through.
  for (double factor : {1.2, -0.1, double(INFINITY), double(NAN)}) {
    input.edgeOpacities = {{input.graph.edges.at(0).id, factor}};
    input.updateView(*view);
  }
  EXPECT_EQ(logged(), std::vector<std::string>(4, "[Native Chain tool preview] The Chain drawing geometry is invalid for edge opacity."));
  input.edgeOpacities.clear();
  // Both x bounds are 1, which makes the width zero. The opacities were cleared first, so this
  // message can only come from the bounds.
  input.graphBounds = ChainBounds{1, -1, 1, 1};
  input.updateView(*view);
  ASSERT_EQ(logged().size(), 5u);
  EXPECT_EQ(logged().back(), "[Native Chain tool preview] The Chain viewport must have finite positive dimensions.");
  EXPECT_EQ(*view->paintedScene(), before);
  EXPECT_EQ(view->scenePreparationCount(), prepared);
}

TEST_F(Minigraph, ReportsHoveredAndClickedStates) {
  const std::string a = input.graph.nodes.at(0).id;
  // The pointer moves through the X server, whose motion events come in their own time (seconds
  // on a busy two-core machine): each move waits for its hover before the next.
  QTest::mouseMove(&window, pointOf(a));
  // A move to where the pointer already is may produce no motion event, so a second move, one
  // pixel on, makes sure there is one.
  QTest::mouseMove(&window, pointOf(a) + QPoint(1, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !hovers.empty(); }, 15000));
  // This point is near the bottom edge, halfway between the two states, so reaching it ends the
  // hover and reports an empty id.
  QTest::mouseMove(&window, QPoint(100, 95));
  QTest::mouseMove(&window, QPoint(101, 95));
  EXPECT_TRUE(QTest::qWaitFor([&] { return hovers.size() >= 2; }, 15000));
  EXPECT_EQ(hovers, (std::vector<std::optional<std::string>>{a, std::nullopt}));
  // The click on empty space must report nothing: the list below holds only the second click.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 95));
  QTest::mouseClick(view, Qt::LeftButton, {}, pointOf(input.graph.nodes.at(1).id));
  EXPECT_EQ(clicks, std::vector<std::string>{input.graph.nodes.at(1).id});
}

TEST(NativeChainToolMinigraph, FadingMultipliesAndSkipsHiddenSelfLoops) {
  ChainCanvasSnapshot drawn;
  // Items pair with drawn edges by position. With self-loops hidden, items 0 and 1 belong to e1
  // and e2, and item 2 has no edge and stays untouched. With them shown, item 1 belongs to the
  // loop.
  drawn.edges = {{"e1", "a", "b"}, {"loop", "a", "a"}, {"e2", "b", "a"}};
  CanvasScene scene;
  scene.items = std::vector<CanvasPaint>(3);
  (*scene.items)[0].opacity = 0.8;
  // The map sorts e2 before loop while the edges run the other way, so pairing by the map's order
  // would give item 1 the wrong factor in the second case.
  const std::map<std::string, double> factors{{"e1", 0.5}, {"e2", 0.25}, {"loop", 0.1}};
  const CanvasScene hidden = NativeChainToolMinigraphView::applyEdgeOpacities(scene, drawn, true, factors);
  EXPECT_DOUBLE_EQ(*(*hidden.items)[0].opacity, 0.4);
  EXPECT_DOUBLE_EQ(*(*hidden.items)[1].opacity, 0.25);  // the edge after the loop pairs with the next item
  EXPECT_FALSE((*hidden.items)[2].opacity);
  const CanvasScene shown = NativeChainToolMinigraphView::applyEdgeOpacities(scene, drawn, false, factors);
  EXPECT_DOUBLE_EQ(*(*shown.items)[1].opacity, 0.1);
  EXPECT_EQ((*scene.items)[0].opacity, 0.8);  // the base is never faded in place
}

}  // namespace
}  // namespace native_chain_tool_minigraph_tests
