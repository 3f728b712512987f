#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Canvas/ChainInspectorLayout.hpp"
#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "CanvasTestGraphs.hpp"

namespace chain_inspector_layout_test {
namespace {

using CanvasTestGraphs::placed;
namespace L = ChainInspectorLayout;

// 100 points per canvas unit, y flipped, the canvas origin at (500, 400).
const L::Transform view{100, 0, 0, -100, 500, 400};
const L::Geometry screen{{0, 0, 1000, 800}, 0, 0, 1000, 800};

// A strip 260 points high: every row of the menu lies near the node's height.
const L::Transform strip{100, 0, 0, -100, 500, 130};
const L::Geometry stripGeometry{{0, 0, 1600, 260}, 0, 0, 1600, 260};

std::optional<ChainPoint> menuFor(const ChainGraph& g, std::optional<std::string> node, std::optional<std::string> edge = {},
                                  const L::Geometry& geometry = screen, bool lenient = false, const std::string& loops = "show",
                                  const L::Transform& transform = view) {
  return L::place(g, node, edge, ChainRoutes::routes(g, std::nullopt), loops, transform, geometry, lenient, std::nullopt);
}

// The menu (260 by 220) grown by 14 points stays clear of a circle of radius 33.
bool clearOf(const ChainPoint& menu, double cx, double cy) {
  const double x = std::clamp(cx, menu.x - 14, menu.x + 274), y = std::clamp(cy, menu.y - 14, menu.y + 234);
  return std::hypot(cx - x, cy - y) >= 33;
}

TEST(ChainInspectorLayout, BesideTheSelection) {
  const ChainGraph lone = placed({"A 0 0"}, {});
  // To the right, vertically centred: anchor (500, 400), radius 33.
  EXPECT_EQ(menuFor(lone, "A"), (ChainPoint{500 + 33 + 14, 400 - 110}));
  // Nothing selected, or a selection that names nothing.
  EXPECT_FALSE(menuFor(lone, std::nullopt));
  EXPECT_FALSE(menuFor(lone, "Z"));
  EXPECT_FALSE(menuFor(lone, std::nullopt, "e"));

  // At the right edge of the view the menu stays inside and moves off the node.
  const auto right = menuFor(placed({"A 4.5 0"}, {}), "A");
  EXPECT_LE(right->x, 1000 - 260);
  EXPECT_TRUE(clearOf(*right, 950, 400));
  // Squeezed against the right edge of a strip, only the left column is clear.
  EXPECT_EQ(menuFor(placed({"A 10.5 0"}, {}), "A", std::nullopt, stripGeometry, false, "show", strip),
            (ChainPoint{1550 - 47 - 260, 130 - 110}));

  // A 0 by 0 menu is 260 by 220, limited to a 200 point wide workspace.
  const L::Geometry narrow{{0, 0, 200, 800}, 0, 0, 1000, 800};
  EXPECT_EQ(menuFor(placed({"A -4 0"}, {}), "A", std::nullopt, narrow)->x, 0);
}

// Whether the menu (260 by 220) grown by 14 points holds any sample of the edge `id`.
bool coversEdge(const ChainPoint& menu, const ChainGraph& g, const std::string& id) {
  const ChainEdge& edge = *g.edge(id);
  const auto node = [&](const std::string& name) {
    return *std::find_if(g.nodes.begin(), g.nodes.end(), [&](const ChainNode& n) { return n.id == name; });
  };
  const ChainRouteMap routes = ChainRoutes::routes(g, std::nullopt);
  for (const ChainRouteSample& s : ChainRoutes::samples(node(edge.from), node(edge.to), routes.at(id))) {
    const ChainPoint p = view.apply(s.x, s.y);
    if (p.x >= menu.x - 14 && p.x <= menu.x + 274 && p.y >= menu.y - 14 && p.y <= menu.y + 234) return true;
  }
  return false;
}

TEST(ChainInspectorLayout, EdgesAndLoops) {
  // An edge selection: beside its default label position, clear of the edge and both its ends
  // (right of the label it hid the edge's far half and the node at its end).
  const ChainGraph g = placed({"A 0 0", "B 2 0"}, {"e A>B -"});
  const ChainLabels::Placement p = ChainLabels::defaultPlacement(g.nodes[0], g.nodes[1], ChainRoute());
  for (const bool lenient : {false, true}) {
    const auto menu = menuFor(g, std::nullopt, "e", screen, lenient);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(clearOf(*menu, 500, 400) && clearOf(*menu, 700, 400)) << "an end of the edge is covered";
    EXPECT_FALSE(coversEdge(*menu, g, "e"));
    // The nearest such place: up right of the label, a node's radius and the margin off it.
    EXPECT_EQ(*menu, (ChainPoint{500 + p.x * 100 + 47, 400 - p.y * 100 - 47 - 220}));
  }
  // The second edge of an undirected pair, which the pair's list leaves out, is kept clear too.
  const ChainGraph pair = placed({"A 0 0", "B 2 0"}, {"e A>B -", "f B>A -"});
  ChainGraph undirected = pair;
  undirected.mode = "undirected";
  const auto second = menuFor(undirected, std::nullopt, "f");
  ASSERT_TRUE(second);
  EXPECT_FALSE(coversEdge(*second, undirected, "f"));

  // A neighbour on the right and a loop on the left: the left column keeps 14 points from the loop.
  const ChainGraph looped = placed({"A 0 0", "B 1 0"}, {"l A>A -", "e A>B -"});
  const ChainRouteMap routes = ChainRoutes::routes(looped, std::nullopt);
  ASSERT_EQ(routes.at("l").loopAngle, 180);
  double leftmost = 0;
  for (const ChainRouteSample& s : ChainRoutes::samples(looped.nodes[0], looped.nodes[0], routes.at("l")))
    leftmost = std::min(leftmost, s.x);
  EXPECT_EQ(menuFor(looped, "A", std::nullopt, stripGeometry, false, "show", strip)->x, 500 + leftmost * 100 - 14 - 260);
  EXPECT_EQ(menuFor(looped, "A", std::nullopt, stripGeometry, false, "hide", strip)->x, 500 - 47 - 260);
}

TEST(ChainInspectorLayout, LenientAcceptsCoveringOtherNodes) {
  // Every one of the six positions covers B or C; the strict search finds a clear column.
  const ChainGraph crowded = placed({"A 0 0", "B 3 0", "C -3 0"}, {});
  const auto lenient = menuFor(crowded, "A", std::nullopt, stripGeometry, true, "show", strip);
  EXPECT_EQ(lenient, (ChainPoint{500 + 47, 20}));
  const auto strict = menuFor(crowded, "A", std::nullopt, stripGeometry, false, "show", strip);
  ASSERT_TRUE(strict);
  EXPECT_EQ(strict->x, 800 + 47);
  for (double x : {500.0, 800.0, 200.0}) EXPECT_TRUE(clearOf(*strict, x, 130)) << x;
}

TEST(ChainInspectorLayout, KeepsClearOfTheCanvasControls) {
  const ChainGraph lone = placed({"A 0 0"}, {});
  // A button where the menu would go right of A: the menu goes left instead.
  L::Geometry withButton = screen;
  withButton.controls = {{700, 300, 780, 340}};
  EXPECT_EQ(menuFor(lone, "A", std::nullopt, withButton), (ChainPoint{500 - 47 - 260, 290}));
  // Buttons right and left of A: a place above or below, clear of A and of both.
  withButton.controls = {{700, 300, 780, 340}, {220, 300, 300, 340}};
  const auto menu = menuFor(lone, "A", std::nullopt, withButton);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(clearOf(*menu, 500, 400));
  for (const ChainBounds& c : withButton.controls)
    EXPECT_FALSE(c.minX < menu->x + 274 && menu->x - 14 < c.maxX && c.minY < menu->y + 234 && menu->y - 14 < c.maxY)
        << "covers the control at " << c.minX;
  // Covering a control is better than covering the selection: in a workspace with room only over
  // a button, the menu lies over the button.
  L::Geometry tight{{0, 0, 1000, 260}, 0, 0, 1000, 260};
  tight.controls = {{0, 0, 1000, 260}};
  const auto over = menuFor(placed({"A 0 0"}, {}), "A", std::nullopt, tight, false, "show", strip);
  ASSERT_TRUE(over);
  EXPECT_TRUE(clearOf(*over, 500, 130));
}

}  // namespace
}  // namespace chain_inspector_layout_test
