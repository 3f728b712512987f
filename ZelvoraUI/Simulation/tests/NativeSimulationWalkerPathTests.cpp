// The walker's path along drawn routes and the simulator canvas's presentation.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "NativeSimulationCanvasPresentation.hpp"
#include "NativeSimulationWalkerPath.hpp"

namespace zelvora::native_simulation_walker_path_tests {
namespace {

using Direction = NativeSimulationWalkerPath::Direction;
// Positions come out of sums and divisions such as 0.33 + 1.27, which doubles cannot hold exactly,
// so they are compared within this margin and not for equality.
constexpr double tolerance = 1e-9;

// The drawn start and end are given apart from the states' own positions. The gap between a
// state's centre and the drawn line is what the lead-in and lead-out checks measure.
ChainCanvasSnapshot::Edge line(std::string id, std::string from, std::string to, ChainPoint start, ChainPoint end) {
  ChainCanvasSnapshot::Edge edge;
  edge.id = std::move(id);
  edge.from = std::move(from);
  edge.to = std::move(to);
  edge.geometry.kind = "line";
  edge.geometry.start = start;
  edge.geometry.end = end;
  return edge;
}

// A at (0, 0) and B at (2, 0); e1 from A to B drawn from (0.33, 0) to (1.6, 0).
ChainCanvasSnapshot twoStates(std::string mode = "directed") {
  ChainCanvasSnapshot snapshot;
  // A short label is enough here. Where a test changes the drawing under a shared route cache, it
  // changes this text too, so that the routes of one drawing do not answer for another.
  snapshot.graphJSON = "ab";
  snapshot.mode = std::move(mode);
  snapshot.nodes = {{"A", "A", 0, 0}, {"B", "B", 2, 0}};
  snapshot.edges = {line("e1", "A", "B", {0.33, 0}, {1.6, 0})};
  return snapshot;
}

// Each axis is checked by itself, and the label tells which sample of a loop failed.
void expectPoint(ChainPoint actual, ChainPoint expected, const std::string& label) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << label;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << label;
}

TEST(NativeSimulationWalkerPathTests, PointsAlongARouteEitherWayAtConstantSpeed) {
  NativeSimulationRouteCache routes;
  const ChainCanvasSnapshot snapshot = twoStates();
  const auto forward = NativeSimulationWalkerPath::resolve(snapshot, {"e1", "A", "B"}, Direction::forward, routes);
  ASSERT_TRUE(forward);
  // The walk has three parts: 0.33 from A's centre to the drawn start, 1.6 - 0.33 = 1.27 along the
  // line, and 2 - 1.6 = 0.4 on to B's centre, 2 in all.
  EXPECT_NEAR(forward->leadIn, 0.33, tolerance);
  EXPECT_NEAR(forward->routeLength, 1.27, tolerance);
  EXPECT_NEAR(forward->leadOut, 0.4, tolerance);
  EXPECT_NEAR(forward->length, 2, tolerance);
  // Each q is a share of the whole length of 2. So 0.15625 gives 0.3125, still short of the drawn
  // start at 0.33, 0.5 gives 1.0 on the line, and 0.9 gives 1.8, past the drawn end at 1.6.
  const std::pair<double, ChainPoint> points[] = {
      {0, {0, 0}}, {0.15625, {0.3125, 0}}, {0.5, {1.0, 0}}, {0.9, {1.8, 0}}, {1, {2, 0}}};
  for (const auto& [q, expected] : points) expectPoint(forward->point(q), expected, "forward " + std::to_string(q));

  const auto backward = NativeSimulationWalkerPath::resolve(snapshot, {"e1", "A", "B"}, Direction::backward, routes);
  ASSERT_TRUE(backward);
  EXPECT_TRUE(backward->reversed);
  // A quarter of the length 2 is 0.5, counted from B at x = 2, which gives 1.5.
  expectPoint(backward->point(0.25), {1.5, 0}, "backward");
  expectPoint(backward->point(1), {0, 0}, "backward arrival");

  // An undirected drawing runs its one edge the other way for the way back.
  const ChainCanvasSnapshot undirected = twoStates("undirected");
  // The snapshot has no e2, so the undirected edge has to be found by its pair of states. The path
  // then carries the id of the edge that is drawn, e1.
  const auto back = NativeSimulationWalkerPath::resolve(undirected, {"e2", "B", "A"}, Direction::forward, routes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->edgeID, "e1");
  EXPECT_TRUE(back->reversed);
  expectPoint(back->point(0.25), {1.5, 0}, "undirected");
  // In a directed drawing neither step resolves: e2 is not drawn and e1 does not run from B to A,
  // and in the next line C is not a state of the snapshot.
  EXPECT_FALSE(NativeSimulationWalkerPath::resolve(snapshot, {"e2", "B", "A"}, Direction::forward, routes));
  EXPECT_FALSE(NativeSimulationWalkerPath::resolve(snapshot, {"e1", "A", "C"}, Direction::forward, routes));
}

TEST(NativeSimulationWalkerPathTests, ASelfLoopLeavesTheCentreRunsTheLoopAndComesBack) {
  ChainCanvasSnapshot snapshot;
  snapshot.graphJSON = "loop";
  snapshot.nodes = {{"A", "A", 0, 0}};
  ChainCanvasSnapshot::Edge loop;
  loop.id = "l";
  loop.from = loop.to = "A";
  loop.geometry.kind = "arc";
  loop.geometry.center = ChainPoint{0, 0.5};
  loop.geometry.radius = 0.3;
  // The arc leaves out 0.8 radians on either side of its lowest point, (0, 0.2), which faces the
  // state at the origin. It is therefore symmetric about x = 0.
  const double startAngle = -std::numbers::pi / 2 + 0.8;
  const double sweep = 2 * std::numbers::pi - 1.6;
  loop.geometry.startAngle = startAngle;
  loop.geometry.sweepAngle = sweep;
  loop.geometry.start = {0.3 * std::cos(startAngle), 0.5 + 0.3 * std::sin(startAngle)};
  loop.geometry.end = {0.3 * std::cos(startAngle + sweep), 0.5 + 0.3 * std::sin(startAngle + sweep)};
  snapshot.edges = {loop};
  NativeSimulationRouteCache routes;
  const auto path = NativeSimulationWalkerPath::resolve(snapshot, {"l", "A", "A"}, Direction::forward, routes);
  ASSERT_TRUE(path);
  expectPoint(path->point(0), {0, 0}, "start");
  expectPoint(path->point(1), {0, 0}, "end");
  // The lead-in and lead-out are equally long, so half the path is half the sweep: the angle -pi/2
  // + 0.8 + (pi - 0.8) = pi/2, the top of the circle at 0.5 + 0.3 = 0.8.
  const ChainPoint top = path->point(0.5);
  EXPECT_NEAR(top.x, 0, 1e-6);
  EXPECT_NEAR(top.y, 0.8, 1e-6);
}

TEST(NativeSimulationWalkerPathTests, RefusedRoutesAreCachedAndZeroLengthPathsWaitForTheArrival) {
  ChainCanvasSnapshot snapshot = twoStates();
  snapshot.edges[0].geometry.kind = "spiral";
  NativeSimulationRouteCache routes;
  EXPECT_FALSE(NativeSimulationWalkerPath::resolve(snapshot, {"e1", "A", "B"}, Direction::forward, routes));
  // One entry after a failed resolve shows that the refusal itself is stored. The same request is
  // then refused again.
  EXPECT_EQ(routes.size(), 1u);
  EXPECT_FALSE(NativeSimulationWalkerPath::resolve(snapshot, {"e1", "A", "B"}, Direction::forward, routes));
  // The graph text changes together with the geometry, so the refusal stored for the old drawing
  // must not be the answer for this one.
  snapshot.graphJSON = "another";
  snapshot.edges[0].geometry.kind = "line";
  EXPECT_TRUE(NativeSimulationWalkerPath::resolve(snapshot, {"e1", "A", "B"}, Direction::forward, routes));

  // Both states and both ends of the line lie at (1, 1), so there is no length to divide by. The
  // point asked for must still be (1, 1) and not an undefined number.
  ChainCanvasSnapshot point;
  point.graphJSON = "point";
  point.nodes = {{"A", "A", 1, 1}, {"B", "B", 1, 1}};
  point.edges = {line("e", "A", "B", {1, 1}, {1, 1})};
  const auto still = NativeSimulationWalkerPath::resolve(point, {"e", "A", "B"}, Direction::forward, routes);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->length, 0);
  expectPoint(still->point(0.99), {1, 1}, "zero length");
}

// The states stand in a row at x = 0, 1, 2 and so on, in the order given, each with its id as its
// name and without edges.
ChainCanvasSnapshot states(std::initializer_list<const char*> ids) {
  ChainCanvasSnapshot snapshot;
  double x = 0;
  for (const char* id : ids) snapshot.nodes.push_back({id, id, x++, 0});
  return snapshot;
}

TEST(NativeSimulationWalkerPathTests, PresentationsMarkTheStartAndTheEndConditionStates) {
  using Condition = NativeSimulationEndCondition;
  using Role = NativeChainNodeAnnotation::Role;
  // Annotations are compared whole below, so the expected ones must carry this ring radius as well
  // as the field under test.
  const auto plain = [] {
    NativeChainNodeAnnotation annotation;
    annotation.targetRingRadius = 0.43;
    return annotation;
  };

  // The target "ghost" is not a state of the chain and must leave no annotation behind.
  const auto hitting = NativeSimulationCanvasPresentation::make(states({"x", "y", "z"}), {"y", std::nullopt, true, {}},
                                                                Condition::hitting({"z", "ghost"}), "y", {}, std::nullopt);
  EXPECT_FALSE(hitting.showGrid);
  EXPECT_EQ(hitting.currentStateID, "y");
  EXPECT_FALSE(hitting.walkerPoint);
  EXPECT_TRUE(hitting.edgeAnnotations.empty());
  NativeChainNodeAnnotation start = plain();
  start.showStartMarker = true;
  NativeChainNodeAnnotation target = plain();
  target.targetRingOpacity = 1;
  // Comparing the whole map also proves that x, neither start nor target, has no entry.
  EXPECT_EQ(hitting.nodeAnnotations, (std::map<std::string, NativeChainNodeAnnotation>{{"y", start}, {"z", target}}));

  const auto splitting = NativeSimulationCanvasPresentation::make(
      states({"a", "s", "c"}), {}, Condition::splitting({"a", "s"}, {"c"}), "s", {}, std::nullopt);
  ASSERT_EQ(splitting.nodeAnnotations.size(), 3u);
  // The state s is both the start and a member of the first set. The start's role wins, and it
  // replaces the usual start marker.
  EXPECT_EQ(splitting.nodeAnnotations.at("s").role, Role::splittingStart);
  EXPECT_FALSE(splitting.nodeAnnotations.at("s").showStartMarker);
  EXPECT_EQ(splitting.nodeAnnotations.at("a").role, Role::splittingSetA);
  EXPECT_EQ(splitting.nodeAnnotations.at("c").role, Role::splittingSetB);

  const auto moving = NativeSimulationCanvasPresentation::make(twoStates(), {"A", ChainPoint{1.0, 0}, false, {{"e1", 1.5}}},
                                                               std::nullopt, std::nullopt, {}, std::nullopt);
  EXPECT_EQ(moving.walkerPoint, (ChainPoint{1.0, 0}));
  // The value 1.5 given for e1 comes out as 1 in its annotation.
  EXPECT_EQ(moving.edgeAnnotations, (std::map<std::string, NativeChainEdgeAnnotation>{{"e1", {std::nullopt, 1, 1}}}));

  const auto returning = NativeSimulationCanvasPresentation::make(states({"x", "y"}), {}, Condition::positiveReturn(),
                                                                  "x", {}, std::nullopt);
  // For a return the start is its own target, so one annotation carries both the ring and the
  // start marker.
  EXPECT_EQ(returning.nodeAnnotations.at("x").targetRingOpacity, 1);
  EXPECT_TRUE(returning.nodeAnnotations.at("x").showStartMarker);

  const auto covering = NativeSimulationCanvasPresentation::make(states({"x", "y", "z"}), {}, Condition::cover(), std::nullopt,
                                                                 {"x", "z"}, std::nullopt);
  // Just the two visited states are annotated, and y, not yet visited, has no entry.
  EXPECT_EQ(covering.nodeAnnotations.size(), 2u);
  EXPECT_EQ(covering.nodeAnnotations.at("z").previewVisited, true);

  const auto escaping = NativeSimulationCanvasPresentation::make(states({"x", "y"}), {}, Condition::escape({"x"}),
                                                                 std::nullopt, {}, std::string("M0 0Z"));
  // The escape set is shown by the contour alone: its states get no annotation, and the path text
  // passes through unchanged.
  EXPECT_TRUE(escaping.nodeAnnotations.empty());
  EXPECT_EQ(escaping.cutPath, "M0 0Z");
}

} // namespace
} // namespace zelvora::native_simulation_walker_path_tests
