/*
 * Checks how node positions follow changes to the polar grid: a new number of rays, a turned axis,
 * or a switch to and from cartesian. Small graphs are built from bare points, put through one
 * operation, and reduced to points again for comparison. Positions that come from sines and
 * cosines are compared within 1e-9, while quarter turns and untouched nodes must match exactly.
 * Further cases cover number parsing and radii so large that a step of 1 is lost.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Chain/ChainCoordinates.hpp"

namespace chain_coordinates_test {
namespace {

using Points = std::vector<ChainPoint>;

// Nodes get the ids n1, n2 and so on in the order of the points, and that order decides which node
// yields when two want the same place.
ChainGraph polarGraph(const Points& points, std::int64_t divisions) {
  ChainGraph graph;
  graph.grid = "polar";
  graph.angularDivisions = divisions;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string id = "n" + std::to_string(i + 1);
    graph.nodes.push_back({id, id, points[i].x, points[i].y, false, {}});
  }
  return graph;
}

Points pointsOf(const std::vector<ChainNode>& nodes) {
  Points points;
  for (const ChainNode& node : nodes) points.push_back({node.x, node.y});
  return points;
}

// The point at `degrees` on a circle of `radius`.
ChainPoint at(double radius, double degrees) {
  const double theta = degrees * 3.141592653589793 / 180;
  return {radius * std::cos(theta), radius * std::sin(theta)};
}

// The size assertion leaves only this helper, not the calling test, but it does so before the loop
// could index past the shorter list.
void expectNear(const Points& actual, const Points& expected, const char* name) {
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << name << " node " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << name << " node " << i;
  }
}

// Takes unsigned digit strings with a value of at least 3. Leading zeros pass, but signs, spaces,
// fractions, exponents and hex are refused.
TEST(ChainCoordinates, ParseNumberTakesPlainDigitsFromThree) {
  EXPECT_EQ(ChainCoordinates::parseNumber("12"), 12.0);
  EXPECT_EQ(ChainCoordinates::parseNumber("012"), 12.0);
  EXPECT_EQ(ChainCoordinates::parseNumber("3"), 3.0);
  for (const char* refused : {"2", "0", "12.0", "+12", "-12", "1e3", " 12", "12 ", "", "\xD9\xA1\xD9\xA2", "0x10"})
    EXPECT_EQ(ChainCoordinates::parseNumber(refused), std::nullopt) << refused;
  // Four hundred nines exceed the largest double, about 1.8e308.
  EXPECT_EQ(ChainCoordinates::parseNumber(std::string(400, '9')), std::nullopt);  // not finite
}

// Each node goes to the nearest old ray and a whole radius, then keeps its ray number under the
// new count. From 4 to 5 divisions, (0, 3) on ray 1 moves from 90 to 72 degrees. If the ray no
// longer exists, the node goes to ray 0 and moves outward by 1 until its place is free: (0, -2)
// ends at (4, 0) when 2 and 3 are taken. The origin can hold several nodes.
TEST(ChainCoordinates, ChangingDivisionsReplacesNodesOnTheirRays) {
  struct Case {
    const char* name;
    Points points;
    std::int64_t from, to;
    const char* axis;
    Points expected;
  } cases[] = {
      {"4 to 5: rays keep their number", {{0, 3}, {3, 0}, {0.4, 0}, {0, 0}}, 4, 5, "right",
       {at(3, 72), {3, 0}, {0, 0}, {0, 0}}},
      {"radius rounds, angle snaps", {{2.2, 0.3}, {-0.2, 1.6}}, 4, 6, "right", {{2, 0}, at(2, 60)}},
      {"axis up turns ray 0 to +y", {{0, 3}, {-3, 0}}, 4, 5, "up", {{0, 3}, at(3, 162)}},
      {"4 to 3: a vanished ray wraps to ray 0", {{0, -2}}, 4, 3, "right", {{2, 0}}},
      {"wrapped nodes go out past taken points", {{0, -2}, {2, 0}, {3, 0}}, 4, 3, "right", {{4, 0}, {2, 0}, {3, 0}}},
      {"same radius on the vanished ray: earlier node first", {{0, -2}, {0.1, -2}, {2, 0}}, 4, 3, "right",
       {{3, 0}, {4, 0}, {2, 0}}},
      {"12 to 8 in single steps", {{0, 0}, at(5, 330), at(5, 30)}, 12, 8, "right", {{0, 0}, {5, 0}, at(5, 45)}},
      {"equal counts leave nodes", {{2.2, 0.3}}, 5, 5, "right", {{2.2, 0.3}}},
      {"a count out of range leaves nodes", {{2.2, 0.3}}, 2, 5, "right", {{2.2, 0.3}}},
  };
  for (const Case& c : cases) {
    const ChainGraph changed =
        ChainCoordinates::changingAngularDivisions(polarGraph(c.points, c.from), c.from, c.to, c.axis);
    expectNear(pointsOf(changed.nodes), c.expected, c.name);
    // The new count is stored even in the rows where the nodes stay put.
    EXPECT_EQ(changed.angularDivisions, c.to) << c.name;
  }
  // Tiny components become exactly 0.
  const ChainGraph up = ChainCoordinates::changingAngularDivisions(polarGraph({{0, 3}}, 4), 4, 6, "up");
  // The cosine of 90 degrees is about 6e-17 in doubles, so exact equality holds only because such
  // remainders are set to 0.
  EXPECT_EQ(up.nodes[0].x, 0.0);

  ChainGraph cartesian = polarGraph({{2.2, 0.3}}, 4);
  cartesian.grid = "cartesian";
  // The whole graph compares equal, so its division count is left at 4 as well.
  EXPECT_EQ(ChainCoordinates::changingAngularDivisions(cartesian, 4, 7, "right"), cartesian);
}

TEST(ChainCoordinates, OutwardSearchEndsForHugeRadii) {
  // Past 2^53 a radius plus 1 is the same double; an overflowing distance is infinite.
  const double huge = 0x1p60;
  // Doubles near 2^60 lie 256 apart, so a search that only adds 1 would stay on the spot for ever.
  // Both nodes on the vanished ray must still land beyond the third, in node order.
  const auto placed = ChainCoordinates::placeOnDivisions(polarGraph({{0, -huge}, {0, -huge}, {huge, 0}}, 4).nodes, 4, 3,
                                                         "right");
  EXPECT_EQ(placed[2].x, huge);
  EXPECT_GT(placed[0].x, huge);
  EXPECT_GT(placed[1].x, placed[0].x);

  // The distance is about 2.1e308 and overflows. Both nodes end at infinity, since no larger
  // radius exists to separate them.
  const auto infinite =
      ChainCoordinates::placeOnDivisions(polarGraph({{1.5e308, -1.5e308}, {1.5e308, -1.5e308}}, 5).nodes, 5, 4, "right");
  EXPECT_TRUE(std::isinf(infinite[0].x));
  EXPECT_TRUE(std::isinf(infinite[1].x));
}

TEST(ChainCoordinates, TurningTheAxisKeepsRaysAndRadii) {
  ChainGraph graph = polarGraph({{2, 0}, {0, 2}, {1.5, -0.25}}, 4);
  const ChainGraph up = ChainCoordinates::changingPolarAxis(graph, "up");
  // The turn maps (x, y) to (-y, x), so (1.5, -0.25) becomes (0.25, 1.5) with no rounding or
  // snapping to rays.
  EXPECT_EQ(pointsOf(up.nodes), (Points{{0, 2}, {-2, 0}, {0.25, 1.5}}));
  EXPECT_EQ(up.polarAxis, "up");
  const ChainGraph back = ChainCoordinates::changingPolarAxis(up, "right");
  EXPECT_EQ(pointsOf(back.nodes), pointsOf(graph.nodes));
  EXPECT_EQ(back.polarAxis, "right");
  // Asking for the axis already in use must not turn the nodes a second time.
  EXPECT_EQ(pointsOf(ChainCoordinates::changingPolarAxis(up, "up").nodes), pointsOf(up.nodes));
  // Any text other than "up" is the right-hand axis; cartesian graphs turn too.
  graph.grid = "cartesian";
  EXPECT_EQ(pointsOf(ChainCoordinates::changingPolarAxis(up, "left").nodes), pointsOf(graph.nodes));
  EXPECT_EQ(ChainCoordinates::changingPolarAxis(graph, "up").grid, "cartesian");
}

TEST(ChainCoordinates, SettingTheGridRewritesItsFieldsOnly) {
  ChainGraph graph = polarGraph({{1.5, 2.5}}, 7);
  graph.polarAxis = "up";
  // The division count passed in is ignored for a cartesian grid, and the axis falls back to
  // "right".
  const ChainGraph cartesian = ChainCoordinates::settingGrid(graph, "cartesian", 12);
  EXPECT_EQ(cartesian.grid, "cartesian");
  EXPECT_EQ(cartesian.angularDivisions, std::nullopt);
  EXPECT_EQ(cartesian.polarAxis, "right");
  // The key is written with an explicit null and is not left out.
  EXPECT_NE(cartesian.jsonText().find(R"("angularDivisions":null)"), std::string::npos);
  EXPECT_EQ(pointsOf(cartesian.nodes), pointsOf(graph.nodes));
  const ChainGraph polar = ChainCoordinates::settingGrid(cartesian, "polar", 12);
  EXPECT_EQ(polar.angularDivisions, 12);
  EXPECT_NE(polar.jsonText().find(R"("angularDivisions":12)"), std::string::npos);
  EXPECT_EQ(pointsOf(polar.nodes), pointsOf(graph.nodes));
}

}  // namespace
}  // namespace chain_coordinates_test
