/*
 * Checks how points are snapped, placed and moved on cartesian and polar grids, and which node or
 * edge a point hits. Snapshots are built by grid and filled by place, whose order counts: the
 * earlier node wins a tie in nodeAtGridPoint, while the later one lies on top in a hit test. Grid
 * points are given in grid units, and hit tests first map them to view points through a
 * CanvasViewport.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Geometry/CanvasGridGeometry.hpp"
#include "Geometry/CanvasHitTesting.hpp"

namespace canvas_grid_geometry_tests {
namespace {

ChainCanvasSnapshot grid(std::string kind, std::optional<std::int64_t> divisions = std::nullopt, std::string axis = "right") {
  ChainCanvasSnapshot s;
  s.grid = std::move(kind);
  s.angularDivisions = divisions;
  s.polarAxis = std::move(axis);
  s.nodeRadius = 0.33;
  return s;
}

void place(ChainCanvasSnapshot& s, std::string id, double x, double y) { s.nodes.push_back({id, id, x, y, false, 0.3}); }

TEST(CanvasGridGeometry, SnapsToTheLatticeOrToRingsAndRays) {
  const ChainCanvasSnapshot cartesian = grid("cartesian");
  // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where rounding away
  // from zero would give -3.
  EXPECT_EQ(CanvasGridGeometry::snap(cartesian, {2.5, -2.5}), (ChainPoint{3, -2}));
  const ChainCanvasSnapshot polar = grid("polar", 4);
  const double fifty = 50 * std::numbers::pi / 180;
  // Four divisions put the rays 90 degrees apart, and 50 degrees is nearer to 90 than to 0.
  EXPECT_EQ(CanvasGridGeometry::snap(polar, {2 * std::cos(fifty), 2 * std::sin(fifty)}), (ChainPoint{0, 2}));
  EXPECT_NEAR(std::hypot(CanvasGridGeometry::snap(polar, {2.5, 0}).x, CanvasGridGeometry::snap(polar, {2.5, 0}).y), 3, 1e-12);
  // The radius is about 0.32, which rounds to ring 0, so the angle no longer matters.
  EXPECT_EQ(CanvasGridGeometry::snap(polar, {0.3, 0.1}), (ChainPoint{0, 0}));
  // Two divisions are no polar grid.
  EXPECT_EQ(CanvasGridGeometry::snap(grid("polar", 2), {2.4, 0.7}), (ChainPoint{2, 1}));

  // The lower corner comes from the floor, so -0.5 lies between -1 and 0. The corners run along x
  // first, then y.
  EXPECT_EQ(CanvasGridGeometry::surroundingPoints(cartesian, {-0.5, 3.2}),
            (std::array<ChainPoint, 4>{ChainPoint{-1, 3}, ChainPoint{0, 3}, ChainPoint{-1, 4}, ChainPoint{0, 4}}));
  // The radius is about 1.58 and the angle about 108 degrees, so the point lies between rings 1
  // and 2 and the rays at 90 and 180 degrees. The order is ray by ray, inner ring first.
  EXPECT_EQ(CanvasGridGeometry::surroundingPoints(grid("polar", 4, "up"), {-0.5, 1.5}),
            (std::array<ChainPoint, 4>{ChainPoint{0, 1}, ChainPoint{0, 2}, ChainPoint{-1, 0}, ChainPoint{-2, 0}}));
}

TEST(CanvasGridGeometry, PlacementMovesAndOccupiedPoints) {
  ChainCanvasSnapshot cartesian = grid("cartesian");
  place(cartesian, "a", 1, 1);
  place(cartesian, "b", 2, 1);
  EXPECT_EQ(CanvasGridGeometry::placementPoint(cartesian, {1.05, 0.95}), std::nullopt);
  // About 0.07 from the lattice point is close enough; 0.2 in the next check is not.
  EXPECT_EQ(CanvasGridGeometry::placementPoint(cartesian, {3.05, 0.95}), (ChainPoint{3, 1}));
  EXPECT_EQ(CanvasGridGeometry::placementPoint(cartesian, {3.2, 1}), std::nullopt) << "too far from the point";
  EXPECT_EQ(CanvasGridGeometry::placementPoint(cartesian, {NAN, 1}), std::nullopt);
  EXPECT_EQ(CanvasGridGeometry::placementPoint(cartesian, {1e16, 0}), std::nullopt) << "beyond 2^53 - 1";

  EXPECT_EQ(CanvasGridGeometry::nodeAtGridPoint(cartesian, {1.6, 1.2}), "b");
  EXPECT_EQ(CanvasGridGeometry::nodeAtGridPoint(cartesian, {1.4, 1.2}), "a");
  // Snapping would send 1.5 up to 2 and find b, so the answer has to come from comparing distances
  // to the nodes.
  EXPECT_EQ(CanvasGridGeometry::nodeAtGridPoint(cartesian, {1.5, 1.2}), "a") << "the earlier point on a tie";
  EXPECT_EQ(CanvasGridGeometry::nodeAtGridPoint(cartesian, {5.5, 1.2}), std::nullopt);
  EXPECT_EQ(CanvasGridGeometry::nodeAtGridPoint(cartesian, {INFINITY, 1}), std::nullopt);

  EXPECT_EQ(CanvasGridGeometry::moveTarget(cartesian, "a", {1.1, 1.1}), (ChainPoint{1, 1})) << "its own position";
  EXPECT_EQ(CanvasGridGeometry::moveTarget(cartesian, "a", {1.9, 1.1}), std::nullopt) << "held by b";
  EXPECT_EQ(CanvasGridGeometry::moveTarget(cartesian, "a", {1e16 + 0.5, 1}), std::nullopt);

  ChainCanvasSnapshot polar = grid("polar", 8);
  place(polar, "o", 0, 0);
  place(polar, "far", 3.2, 0);
  EXPECT_EQ(CanvasGridGeometry::placementPoint(polar, {0.05, 0.05}), (ChainPoint{0, 0})) << "even though o stands there";
  EXPECT_EQ(CanvasGridGeometry::placementPoint(polar, {14.05, 0}), (ChainPoint{14, 0}));
  EXPECT_EQ(CanvasGridGeometry::placementPoint(polar, {15.05, 0}), std::nullopt);
  // The node at 3.2 does not occupy the ring point at 3, although it is only 0.2 away.
  EXPECT_EQ(CanvasGridGeometry::placementPoint(polar, {3.05, 0}), (ChainPoint{3, 0}));
}

// The nodes a and b overlap, with centres 0.2 apart and radii of 0.33. The loop on c is an arc
// about (2, 0.6) with radius 0.4, so its top is at (2, 1).
ChainCanvasSnapshot hitFixture() {
  ChainCanvasSnapshot s = grid("cartesian");
  s.selfLoopDisplay = "show";
  place(s, "a", 0, 0);
  place(s, "b", 0.2, 0);
  place(s, "c", 2, 0);
  s.edges.push_back({.id = "ac", .from = "a", .to = "c", .geometry = {.kind = "line", .start = {0.33, 0}, .end = {1.67, 0}}});
  s.edges.push_back({.id = "cc", .from = "c", .to = "c",
                     .geometry = {.kind = "arc", .start = {2.2, 0.26}, .end = {1.8, 0.26}, .center = ChainPoint{2, 0.6},
                                  .radius = 0.4, .startAngle = -1, .sweepAngle = 5.14}});
  return s;
}

TEST(CanvasHitTesting, NodesFirstTopmostThenStrokedEdges) {
  ChainCanvasSnapshot s = hitFixture();
  const CanvasViewport view({-1, -1, 3, 2}, {400, 300});
  const NativeChainCanvasPresentation none;
  // The edge width 0.055 is in grid units, while the tolerance is in view points, 100 to a grid
  // unit here. The snapshot is held by reference, so later changes to s reach the following calls.
  const auto hit = [&](double gx, double gy, double tolerance, const NativeChainCanvasPresentation& p, const std::set<std::string>& hidden = {}) {
    const ChainPoint v = view.viewPoint({gx, gy});
    return CanvasHitTesting::hitTest(s, view, hidden, {}, p, v, 0.055, tolerance);
  };
  EXPECT_EQ(hit(0.1, 0, 0, none), CanvasHit::node("b")) << "the later node is on top";
  EXPECT_EQ(hit(0.1, 0, 0, none, {"b"}), CanvasHit::node("a"));
  NativeChainCanvasPresentation inert;
  inert.nodeAnnotations["b"].isInert = true;
  EXPECT_EQ(hit(0.1, 0, 0, inert), CanvasHit::node("a"));
  // Half the edge width widens a node; the tolerance never does.
  EXPECT_EQ(hit(2 + 0.33 + 0.02, 0, 0, none), CanvasHit::node("c"));
  // The point is 0.04 past the rim, more than half the edge width, 0.0275. A tolerance of 20 view
  // points, or 0.2 grid units, would cover it if it counted for nodes.
  EXPECT_NE(hit(2 + 0.33 + 0.04, 0, 20, none), CanvasHit::node("c"));

  EXPECT_EQ(hit(1, 0.02, 0, none), CanvasHit::edge("ac"));
  EXPECT_EQ(hit(1, 0.05, 0, none), std::nullopt);
  // 0.05 grid units are 5 view points, within the 6 allowed on either side of the line.
  EXPECT_EQ(hit(1, 0.05, 6, none), CanvasHit::edge("ac")) << "a band of twice the tolerance";
  EXPECT_EQ(hit(2, 1, 0, none), CanvasHit::edge("cc"));
  s.selfLoopDisplay = "dim";
  EXPECT_EQ(hit(2, 1, 0, none), CanvasHit::edge("cc"));
  s.selfLoopDisplay = "hide";
  EXPECT_EQ(hit(2, 1, 0, none), std::nullopt);

  // This overload takes a predicate naming the nodes to pass over instead of a presentation.
  const auto skipsB = [](const std::string& id) { return id == "b"; };
  EXPECT_EQ(CanvasHitTesting::hitTest(s, view, {}, {}, skipsB, view.viewPoint({0.1, 0}), 0.055, 0), CanvasHit::node("a"));
  s.edges[0].geometry.kind = "spline";
  // The point is on no node, so the search goes on to the edges and meets the unknown kind.
  EXPECT_THROW(hit(1, 0.5, 0, none), CanvasGeometryError);
}

}  // namespace
}  // namespace canvas_grid_geometry_tests
