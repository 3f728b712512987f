#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Canvas/ChainViewport.hpp"
#include "Canvas/ChainViewportFitPolicy.hpp"
#include "CanvasTestGraphs.hpp"

namespace chain_canvas_bounds_test {
namespace {

using CanvasTestGraphs::placed;

void expectBounds(const ChainBounds& actual, const ChainBounds& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.minX, expected.minX, tolerance);
  EXPECT_NEAR(actual.minY, expected.minY, tolerance);
  EXPECT_NEAR(actual.maxX, expected.maxX, tolerance);
  EXPECT_NEAR(actual.maxY, expected.maxY, tolerance);
}

TEST(ChainCanvasBounds, PaddedExtents) {
  struct Case {
    ChainTestGraphs::Strings nodes, edges;
    ChainBounds expected;
  };
  const Case cases[] = {
      {{}, {}, {-2, -1.5, 2, 1.5}},
      {{"A 0 0"}, {}, {-2, -1.5, 2, 1.5}},
      {{"A 0 0", "B 10 0"}, {}, {-0.9, -1.5, 10.9, 1.5}},
      {{"A 0 0", "B 10 0"}, {"e A>Z -"}, {-0.9, -1.5, 10.9, 1.5}},  // edges to missing nodes take no part
  };
  for (const Case& c : cases) {
    const ChainGraph g = placed(c.nodes, c.edges);
    expectBounds(ChainCanvasBounds::paddedExtent(g.nodes, g.edges, {}), c.expected);
    expectBounds(ChainCanvasBounds::bounds(g.nodes, g.edges, {}), c.expected);
  }
  // A curved route widens the extent by its samples.
  const ChainGraph g = placed({"A 0 0", "B 10 0"}, {"e A>B -"});
  const ChainRouteMap bowed{{"e", {1, 3, std::nullopt, {}, {}, {}, {}}}};
  EXPECT_NEAR(ChainCanvasBounds::paddedExtent(g.nodes, g.edges, bowed).maxY, 3 + 0.9, 1e-12);  // the middle sample
}

TEST(ChainCanvasBounds, SelfLoopsPullTheCentreHalfway) {
  const ChainGraph g = placed({"A 0 0", "B 6 0"}, {"l A>A -"});
  const ChainRouteMap routes = ChainRoutes::routes(g, std::nullopt);
  const ChainBounds all = ChainCanvasBounds::paddedExtent(g.nodes, g.edges, routes);
  const ChainBounds b = ChainCanvasBounds::bounds(g.nodes, g.edges, routes);
  const ChainBounds core = ChainCanvasBounds::paddedExtent(g.nodes, {}, {});
  // The loop leaves A to the left; the bounds are centred halfway and still hold it.
  EXPECT_LT(all.minX, core.minX);
  EXPECT_NEAR((b.minX + b.maxX) / 2, ((core.minX + all.minX) / 2 + (core.maxX + all.maxX) / 2) / 2, 1e-12);
  EXPECT_LE(b.minX, all.minX);
  EXPECT_GE(b.maxX, all.maxX);
}

TEST(ChainCanvasBounds, ZoomedNodeBounds) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  for (double zoom : {0.0, -1.0, nan, inf, 1.12})
    expectBounds(ChainCanvasBounds::zoomedNodeBounds({}, zoom), {-2 / 1.12, -1.5 / 1.12, 2 / 1.12, 1.5 / 1.12});
  const ChainGraph g = placed({"A 0 0", "B 10 0"}, {});
  expectBounds(ChainViewport::zoomedNodeBounds(g, 2), {2.5 - 0.45, -0.75, 7.5 + 0.45, 0.75});
}

// Bounds zoomed into a frame are grown about their centre just as far as keeps every state within
// the reach of the frame: a long row of states is shown whole, a small chain keeps its zoom.
TEST(ChainCanvasBounds, ReachingAtMostKeepsTheDrawingNearTheFrame) {
  const auto row = [](int states) {
    ChainCanvasSnapshot snapshot;
    snapshot.nodeRadius = 0.33;
    for (int i = 0; i < states; ++i) snapshot.nodes.push_back({"s" + std::to_string(i), "", 2.0 * i, 0, false, 0.3});
    return snapshot;
  };
  const double width = 560, height = 752, reach = 24;
  const struct {
    const char* graph;
    ChainCanvasSnapshot snapshot;
    ChainBounds zoomed;
    bool grown;
  } cases[] = {
      // Thirty states 58 units apart, their padded extent zoomed by 1.12: the ends reach some 30
      // points past the frame's sides.
      {"a row of thirty", row(30), {-0.9 + 59.8 * 0.06 / 1.12, -1.5 / 1.12, 58.9 - 59.8 * 0.06 / 1.12, 1.5 / 1.12}, true},
      {"two states", row(2), {-0.9 + 3.8 * 0.06 / 1.12, -1.5 / 1.12, 2.9 - 3.8 * 0.06 / 1.12, 1.5 / 1.12}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.graph);
    const ChainBounds b = ChainCanvasBounds::reachingAtMost(c.zoomed, c.snapshot, true, width, height, reach);
    EXPECT_NEAR((b.minX + b.maxX) / 2, (c.zoomed.minX + c.zoomed.maxX) / 2, 1e-9);
    EXPECT_NEAR((b.maxX - b.minX) / (b.maxY - b.minY), (c.zoomed.maxX - c.zoomed.minX) / (c.zoomed.maxY - c.zoomed.minY), 1e-9);
    if (!c.grown) {
      expectBounds(b, c.zoomed);
      continue;
    }
    const CanvasViewport viewport(b, {width, height});
    const double first = viewport.viewPoint({-0.33, 0}).x, last = viewport.viewPoint({58.33, 0}).x;
    EXPECT_NEAR(first, -reach, 1e-6);
    EXPECT_NEAR(last, width + reach, 1e-6);
  }
}

TEST(ChainCanvasBounds, DrawingBoundsAndFrame) {
  const ChainGraph g = placed({"A 0 0"}, {});
  const auto [plain, frame] = ChainCanvasBounds::drawingBounds(g.nodes, g.edges, {}, {}, 0.4, std::nullopt);
  expectBounds(plain, {-2, -1.5, 2, 1.5});
  expectBounds(frame, {-1.6, -1.1, 1.6, 1.1});
  expectBounds(ChainCanvasBounds::drawingBounds(g.nodes, g.edges, {}, {}, 5, std::nullopt).second, {-1, -0.5, 1, 0.5});
  expectBounds(ChainCanvasBounds::drawingBounds(g.nodes, g.edges, {}, {}, std::nullopt, 1).second, {-2, -1.5, 4, 1.5});
  // A contour reaching further out pulls each side halfway towards its padded extent.
  const std::vector<std::vector<ChainPoint>> contour{{{0, 0}, {5.1, 0}}};
  expectBounds(ChainCanvasBounds::drawingBounds(g.nodes, g.edges, {}, contour, std::nullopt, std::nullopt).first,
               {-2, -1.5, 4, 1.5});
}

TEST(ChainViewport, PlainFit) {
  // No nodes in a 900 by 700 view at 16 points per rem.
  const ChainBounds empty = ChainViewport::fit(ChainGraph(), {}, 900, 700, 16);
  expectBounds(empty, {-0.27 * 900 / 22.4 / 2, -8.4375 / 2, 0.27 * 900 / 22.4 / 2, 8.4375 / 2});
  for (double rem : {std::nan(""), std::numeric_limits<double>::infinity()})
    expectBounds(ChainViewport::fit(ChainGraph(), {}, 900, 700, rem), empty);
  // Invalid view sizes fall back to 9 by 7.
  expectBounds(ChainViewport::fit(ChainGraph(), {}, 0, 700, 16), {-4.5, -3.5, 4.5, 3.5});

  ChainGraph g = placed({"A 0 0", "B 10 2"}, {});
  const ChainBounds cartesian = ChainViewport::fitBounds(g.nodes, 1.5, 9, 7, 2, 1);
  expectBounds(cartesian, {-2, -2.5, 12, 4.5});
  const ChainBounds polar = ChainViewport::fitBounds(g.nodes, 1.5, 9, 7, 2, 1.3);
  EXPECT_NEAR(polar.width(), 1.3 * cartesian.width(), 1e-12);
  // Spread across 2^53, the states keep 1/128 of the extent from the edges.
  const ChainBounds spread = ChainViewport::fitBounds(placed({"A 0 0", "B 9007199254740992 0"}, {}).nodes, 1.5, 9, 7, 2, 1);
  EXPECT_DOUBLE_EQ(spread.minX, -9007199254740992.0 / 128);
  EXPECT_DOUBLE_EQ(spread.maxX, 9007199254740992.0 * 129 / 128);
  // Cuts with a zero or negative leg count as none.
  const ChainViewport::CornerCuts invalid{{"topLeft", {0, 50}}, {"bottomRight", {-3, 40}}, {"middle", {40, 40}}};
  expectBounds(ChainViewport::fit(g, invalid, 900, 700, 16), ChainViewport::fit(g, {}, 900, 700, 16));
}

TEST(ChainViewport, CornerCutsKeepNodesClear) {
  const ChainGraph g = placed({"A 0 9", "B 12 9", "C 12 0", "D 0 0"}, {});
  const double w = 800, h = 600;
  const ChainBounds plain = ChainViewport::fit(g, {}, w, h, 16);
  const ChainViewport::CornerCuts cuts{{"topLeft", {300, 250}}};
  const ChainBounds cut = ChainViewport::fit(g, cuts, w, h, 16);
  EXPECT_GT(cut.width(), plain.width());
  EXPECT_NEAR(cut.width() / cut.height(), w / h, 1e-9);
  // In view points: every node 1.5 units inside the view's edges and 0.33 beyond the cut's diagonal.
  const double s = w / cut.width();
  for (const ChainNode& n : g.nodes) {
    const double x = (n.x - cut.minX) * s, y = (cut.maxY - n.y) * s;
    EXPECT_GE(x, 1.5 * s - 1e-6);
    EXPECT_LE(x, w - 1.5 * s + 1e-6);
    EXPECT_GE(y, 1.5 * s - 1e-6);
    EXPECT_LE(y, h - 1.5 * s + 1e-6);
    EXPECT_GE((x / 300 + y / 250 - 1) / std::hypot(1 / 300.0, 1 / 250.0), 0.33 * s - 1e-6) << n.id;
  }
}

TEST(ChainViewport, PolicyAndCutsJSON) {
  std::string out;
  ChainViewportFitPolicy().writeJSON(out);
  EXPECT_EQ(out, R"({"padding":1.5,"minWidth":9,"minHeight":7,"maxNodeLabelRem":1.4,"cornerControlClearancePixels":-5,"polarScale":1.3})");
  EXPECT_EQ(ChainViewportFitPolicy::fromJSON(ChainValue::parse(out)), ChainViewportFitPolicy());
  EXPECT_THROW(ChainViewportCornerCut::fromJSON(ChainValue::parse(R"({"horizontal":3})")), ChainJSONDecodingError);
}

}  // namespace
}  // namespace chain_canvas_bounds_test
