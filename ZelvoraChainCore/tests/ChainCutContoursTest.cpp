#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "Canvas/ChainCutContours.hpp"
#include "CanvasTestGraphs.hpp"

namespace chain_cut_contours_test {
namespace {

using CanvasTestGraphs::placed;
using Polygons = std::vector<std::vector<ChainPoint>>;

Polygons contoursOf(const ChainGraph& graph, const std::unordered_set<std::string>& ids) {
  return ChainCutContours::contours(graph, ids, std::nullopt);
}

bool inside(const std::vector<ChainPoint>& polygon, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    if ((polygon[i].y > y) != (polygon[j].y > y) &&
        x < polygon[i].x + (y - polygon[i].y) * (polygon[j].x - polygon[i].x) / (polygon[j].y - polygon[i].y))
      in = !in;
  return in;
}

// Inside an odd number of the polygons.
bool covered(const Polygons& polygons, double x, double y) {
  int count = 0;
  for (const auto& p : polygons) count += inside(p, x, y);
  return count % 2 == 1;
}

TEST(ChainCutContours, SvgPathText) {
  // The C library's locale must not leak into the numbers.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(ChainCutContours::svgPath({{{0, 0}, {8, 0}, {8, 8}, {0, 8}}}, true),
            "M 3 0 L 5 0 L 6.5 -0.5 L 7.5 -1.5 L 8 -3 L 8 -5 L 7.5 -6.5 L 6.5 -7.5 L 5 -8 L 3 -8 L 1.5 -7.5 L 0.5 -6.5 "
            "L 0 -5 L 0 -3 L 0.5 -1.5 L 1.5 -0.5 Z");
  if (previous != nullptr) std::setlocale(LC_NUMERIC, "C");
  const std::string triangle = ChainCutContours::svgPath({{{0, 2}, {4, 2}, {4, 6}}}, true);
  EXPECT_TRUE(triangle.starts_with("M 1.5 -2 L ")) << triangle;
  EXPECT_EQ(std::count(triangle.begin(), triangle.end(), 'L'), 11);
  EXPECT_EQ(ChainCutContours::svgPath({{{0, 0}, {8, 0}, {8, 8}, {0, 8}}}, false).substr(0, 20), "M 3 0 L 5 0 L 6.5 0.");
  const Polygons two{{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {6, 5}, {5, 6}}};
  EXPECT_EQ(ChainCutContours::svgPath(two, false),
            ChainCutContours::svgPath({two[0]}, false) + " " + ChainCutContours::svgPath({two[1]}, false));
  EXPECT_EQ(ChainCutContours::svgPath({}, true), "");
}

TEST(ChainCutContours, OutlinesCoverChosenNodesAndTheirEdges) {
  // One chosen node: a circle of radius 0.72.
  const Polygons single = contoursOf(placed({"A 0 0", "B 5 0"}, {}), {"A"});
  ASSERT_EQ(single.size(), 1u);
  for (const ChainPoint& p : single[0]) EXPECT_NEAR(std::hypot(p.x, p.y), 0.72, 0.01);

  // Two joined nodes: discs and a band of half width 0.5 along the edge.
  const Polygons pair = contoursOf(placed({"A 0 0", "B 4 0"}, {"e A>B -"}), {"A", "B"});
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_TRUE(covered(pair, 2, 0.45));
  EXPECT_FALSE(covered(pair, 2, 0.55));

  // Nothing chosen, or ids that name no node.
  EXPECT_TRUE(contoursOf(placed({"A 0 0"}, {}), {}).empty());
  EXPECT_TRUE(contoursOf(placed({"A 0 0"}, {}), {"Z"}).empty());

  // A chosen node that is not finite leaves nothing to outline.
  ChainGraph far = placed({"A 0 0"}, {});
  far.nodes[0].x = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(contoursOf(far, {"A"}).empty());

  // Two groups far apart.
  EXPECT_EQ(contoursOf(placed({"A 0 0", "B 10 0", "C 5 0"}, {}), {"A", "B"}).size(), 2u);
}

TEST(ChainCutContours, TrianglesFillAndKeepOtherNodesOut) {
  const ChainTestGraphs::Strings edges{"ab A>B -", "bc B>C -", "ca C>A -"};
  // The inside of a connected triangle is covered: one polygon, no hole.
  const Polygons filled = contoursOf(placed({"A 0 0", "B 6 0", "C 3 5"}, edges), {"A", "B", "C"});
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_TRUE(covered(filled, 3, 1.7));

  // Another node inside: no hull, and the hole around it stays because the node lies in it.
  const Polygons holed = contoursOf(placed({"A 0 0", "B 6 0", "C 3 5", "D 3 1.7"}, edges), {"A", "B", "C"});
  ASSERT_EQ(holed.size(), 2u);
  EXPECT_FALSE(covered(holed, 3, 1.7));
  EXPECT_TRUE(covered(holed, 3, 0.2));

  // With the other node outside, the grown hull covers the whole triangle.
  const Polygons open = contoursOf(placed({"A 0 0", "B 12 0", "C 6 10", "D 6 -5"}, edges), {"A", "B", "C"});
  EXPECT_TRUE(covered(open, 6, 0.2));
  EXPECT_TRUE(covered(open, 6, 4));
  EXPECT_FALSE(covered(open, 6, -5));
}

TEST(ChainCutContours, EveryNodeChosenAndUndirectedPairs) {
  const ChainGraph g = placed({"A 0 0", "B 3 0"}, {"e A>B -", "f B>A -"}, "undirected");
  const Polygons all = contoursOf(g, {"A", "B"});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(covered(all, 1.5, 0));
}

}  // namespace
}  // namespace chain_cut_contours_test
