/*
 * Checks how a route between two nodes becomes drawable geometry: a trimmed line, a cubic curve or
 * a self-loop arc. The nodes sit at simple coordinates, mostly A at the origin and B at x = 2, so
 * the expected numbers can be worked out by hand. The same route is also sampled along its length,
 * and the last test covers the splitting of cubics on which exact points can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Canvas/ChainRoutes.hpp"

namespace chain_route_geometry_test {
namespace {

ChainNode node(const std::string& id, double x, double y) {
  ChainNode n;
  n.id = id;
  n.x = x;
  n.y = y;
  return n;
}

// With A at the origin this is the distance from A's center; for B, subtract 2 from x first.
double length(double x, double y) { return std::hypot(x, y); }

TEST(ChainRouteGeometry, DefaultRouteAndItsJSON) {
  const ChainRoute route;
  EXPECT_EQ(route.side, 0);
  EXPECT_EQ(route.sagitta, 0);
  EXPECT_EQ(route.loopAngle, -90);
  // Optional fields that are not set are left out of the JSON, and reading requires side to be
  // present.
  EXPECT_EQ(route.jsonText(), R"({"side":0,"sagitta":0,"loopAngle":-90})");

  const ChainRoute full{-1, 0.5, std::nullopt, true, true, true, "n/3"};
  EXPECT_EQ(full.jsonText(),
            R"({"side":-1,"sagitta":0.5,"reciprocal":true,"straightPreference":true,"straightObstructed":true,"obstructingNodeId":"n\/3"})");
  EXPECT_EQ(ChainRoute::fromJSON(ChainValue::parse(full.jsonText())), full);
  EXPECT_THROW(ChainRoute::fromJSON(ChainValue::parse(R"({"sagitta":0})")), ChainJSONDecodingError);
}

TEST(ChainRouteGeometry, StraightEdgesAreTrimmedAtTheNodeCircles) {
  const ChainNode a = node("A", 0, 0), b = node("B", 2, 0);
  // The first number is the radius of the node circle, the second an extra gap at the end of a
  // directed edge. The directed line ends at 2 - 0.33 - 0.08 = 1.59, the undirected one at 1.67.
  const ChainGeometryOptions options{0.33, 0.08};
  const ChainEdgeGeometry directed = ChainRoutes::edgeGeometry(a, b, true, ChainRoute(), options);
  EXPECT_EQ(directed.kind, "line");
  EXPECT_DOUBLE_EQ(directed.start.x, 0.33);
  EXPECT_DOUBLE_EQ(directed.end.x, 2 - 0.41);
  EXPECT_FALSE(directed.c1 || directed.center || directed.radius);
  const ChainEdgeGeometry undirected = ChainRoutes::edgeGeometry(a, b, false, ChainRoute(), options);
  EXPECT_DOUBLE_EQ(undirected.end.x, 2 - 0.33);
}

TEST(ChainRouteGeometry, SelfLoopCircle) {
  const ChainNode a = node("A", 0, 0);
  // The loop's circle cuts the node circle at two points, each 0.33 from A's center. The arc is
  // the long way round between them: π + 2 × 0.8313 = 4.8042. A gap of 0.08 shortens it to 4.6064.
  const ChainSelfLoop loop = ChainSelfLoop::make(a, ChainRoute(), 0, 0.33);
  EXPECT_NEAR(loop.radius, 0.42, 1e-12);
  EXPECT_NEAR(loop.center.x, 0, 1e-12);
  EXPECT_NEAR(loop.center.y, -0.48, 1e-12);
  EXPECT_NEAR(loop.startAngle, -0.8313, 1e-4);
  EXPECT_NEAR(loop.arcAngle, 4.8042, 1e-4);
  EXPECT_NEAR(loop.start.x, 0.2830, 1e-4);
  EXPECT_NEAR(loop.start.y, -0.1696, 1e-4);
  EXPECT_NEAR(loop.end.x, -0.2830, 1e-4);
  EXPECT_NEAR(loop.end.y, -0.1696, 1e-4);
  EXPECT_NEAR(ChainSelfLoop::make(a, ChainRoute(), 0.08, 0.33).arcAngle, 4.6064, 1e-4);

  const ChainEdgeGeometry arc = ChainRoutes::edgeGeometry(a, a, true, ChainRoute(), {0.33, 0.08});
  EXPECT_EQ(arc.kind, "arc");
  EXPECT_NEAR(length(arc.start.x, arc.start.y), 0.33, 1e-9);
  EXPECT_NEAR(length(arc.end.x, arc.end.y), 0.41, 1e-9);
  // Edge geometry gives its angles with the opposite sign to ChainSelfLoop, so the same arc has a
  // negative sweep here.
  EXPECT_NEAR(*arc.sweepAngle, -4.6064, 1e-4);
  const ChainEdgeGeometry undirected = ChainRoutes::edgeGeometry(a, a, false, ChainRoute(), {0.33, 0.08});
  EXPECT_NEAR(*undirected.startAngle, 0.8313, 1e-4);
  EXPECT_NEAR(*undirected.sweepAngle, -4.8042, 1e-4);
}

TEST(ChainRouteGeometry, CurvedRoutesAndTheirSamples) {
  const ChainNode a = node("A", 0, 0), b = node("B", 2, 0);
  // The sagitta is capped at 0.45 of the chord: control points 0.9 × 4/3 off the chord.
  const ChainCubic capped = ChainCubic::forRoute(a, b, {1, 5, std::nullopt, {}, {}, {}, {}});
  EXPECT_NEAR(capped.c1.y, 1.2, 1e-12);
  EXPECT_NEAR(capped.c2.y, 1.2, 1e-12);
  EXPECT_NEAR(capped.c1.x, 0.56, 1e-12);

  const ChainRoute bowed{-1, 0.4, std::nullopt, {}, {}, {}, {}};
  // Side -1 bows the curve towards negative y. The control points lie 0.4 × 4/3 off the chord, and
  // a cubic's midpoint reaches 3/4 of that, which is 0.4 again.
  const ChainCubic cubic = ChainCubic::forRoute(a, b, bowed);
  EXPECT_NEAR(cubic.point(0.5).y, -0.4, 1e-12);  // the midpoint lies the sagitta from the chord
  const auto samples = ChainRoutes::samples(a, b, bowed);
  // The samples lie at 1/28 to 27/28 of the curve and leave out both ends, so index 13 is exactly
  // the middle, 14/28.
  ASSERT_EQ(samples.size(), 27u);
  EXPECT_NEAR(samples[13].y, -0.4, 1e-12);
  EXPECT_EQ(samples[13].x, cubic.point(0.5).x);

  // The drawn piece starts and ends on the node circles.
  const ChainEdgeGeometry geometry = ChainRoutes::edgeGeometry(a, b, true, bowed, {0.33, 0.08});
  EXPECT_EQ(geometry.kind, "cubic");
  EXPECT_NEAR(length(geometry.start.x, geometry.start.y), 0.33, 1e-5);
  EXPECT_NEAR(length(geometry.end.x - 2, geometry.end.y), 0.41, 1e-5);

  const auto straight = ChainRoutes::samples(a, b, ChainRoute());
  EXPECT_DOUBLE_EQ(straight.front().x, 2.0 / 28);
  // The tangent is the whole chord, 2 long here, not a unit vector.
  EXPECT_EQ(straight.front().tangentX, 2);
}

TEST(ChainRouteGeometry, CubicSplitsAtAParameter) {
  const ChainCubic cubic{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  // The second piece covers 0.3 to 1, so its own middle is 0.3 + 0.5 × 0.7 = 0.65 on the whole
  // curve.
  const auto [before, after] = cubic.split(0.3);
  EXPECT_EQ(before.start, cubic.start);
  EXPECT_EQ(after.end, cubic.end);
  EXPECT_NEAR(before.end.x, cubic.point(0.3).x, 1e-12);
  EXPECT_NEAR(after.point(0.5).y, cubic.point(0.65).y, 1e-12);
  // Never leaving the circle gives the start parameter back.
  EXPECT_EQ(cubic.exitParameter(2, 1, 100, 0, 1), 0);
  // A start of 1.5, beyond the curve's range of 0 to 1, also comes back unchanged.
  EXPECT_EQ(cubic.exitParameter(2, 1, 1, 1.5, 1), 1.5);
}

}  // namespace
}  // namespace chain_route_geometry_test
