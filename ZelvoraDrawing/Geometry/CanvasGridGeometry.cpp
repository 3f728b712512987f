/*
 * Answers every grid question from the snapshot alone, without state of its own. A usable polar
 * grid is reduced to an axis angle and an angular step; all else is treated as the integer
 * lattice. Placing a node goes through the snapped point, while dragging and finding a node go
 * through the four corners of the cell around the pointer.
 */
#include "Geometry/CanvasGridGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CanvasGridGeometry {

namespace {

constexpr double pointTolerance = 1e-6;
constexpr double placementRadius = 0.12;
constexpr double ringsBeyondOutermostNode = 10;
constexpr double largestCoordinate = 9007199254740991;
constexpr double turn = 2 * std::numbers::pi;

struct Polar {
  double axis = 0;
  double step = 0;
};

// Two or fewer divisions give no polar grid, and the callers then use the lattice. Six divisions
// with the axis "up" give an axis of π/2 and a step of π/3.
std::optional<Polar> validPolarGrid(const ChainCanvasSnapshot& snapshot) {
  if (snapshot.grid != "polar" || !snapshot.angularDivisions || *snapshot.angularDivisions <= 2) return std::nullopt;
  return Polar{snapshot.polarAxis == "up" ? std::numbers::pi / 2 : 0, turn / static_cast<double>(*snapshot.angularDivisions)};
}

// Sine and cosine of multiples of π/2 come out as about 1e-16 instead of 0; this makes points on
// the coordinate axes exact.
double cleaned(double v) { return std::abs(v) < pointTolerance ? 0 : v; }

ChainPoint onRay(double radius, double angle) { return {cleaned(radius * std::cos(angle)), cleaned(radius * std::sin(angle))}; }

// The angle of the point from the axis, in [0, 2π).
double angleFromAxis(ChainPoint p, double axis) { return std::fmod(std::fmod(std::atan2(p.y, p.x) - axis, turn) + turn, turn); }

double distance(ChainPoint a, ChainPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool isFinite(ChainPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The first node, in node order, standing on the point.
const ChainCanvasSnapshot::Node* nodeOn(const ChainCanvasSnapshot& snapshot, ChainPoint p, const std::string* except = nullptr) {
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    if (except && node.id == *except) continue;
    if (distance({node.x, node.y}, p) < pointTolerance) return &node;
  }
  return nullptr;
}

// The comparison is strict, so of equally near points the first in the array wins.
std::size_t nearestIndex(const std::array<ChainPoint, 4>& points, ChainPoint p) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (distance(points[i], p) < distance(points[best], p)) best = i;
  }
  return best;
}

}  // namespace

ChainPoint snap(const ChainCanvasSnapshot& snapshot, ChainPoint p) {
  if (const std::optional<Polar> polar = validPolarGrid(snapshot)) {
    const double r = std::round(std::hypot(p.x, p.y));
    // Every ray meets at the centre, so no angle is needed there.
    if (r == 0) return {0, 0};
    // Radius and angle are rounded separately. With four divisions and the axis to the right,
    // (0.1, 1.8) has radius 1.803 and angle 1.515, which is 0.96 steps; it goes to ring 2, ray 1,
    // the point (0, 2). Rounding up to a full turn lands on the axis again.
    const double angle = polar->axis + polar->step * std::round(angleFromAxis(p, polar->axis) / polar->step);
    return onRay(r, angle);
  }
  // Halves go up for negative numbers too: -1.5 becomes -1, where std::round would give -2.
  return {std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
}

std::array<ChainPoint, 4> surroundingPoints(const ChainCanvasSnapshot& snapshot, ChainPoint p) {
  if (const std::optional<Polar> polar = validPolarGrid(snapshot)) {
    const double d = std::hypot(p.x, p.y);
    const double a = d < pointTolerance ? 0 : angleFromAxis(p, polar->axis);
    const double a0 = polar->step * std::floor(a / polar->step);
    const double r0 = std::floor(d);
    // Inside the first ring r0 is 0, so the first and third points are both the centre; callers
    // must accept duplicates.
    return {onRay(r0, polar->axis + a0), onRay(r0 + 1, polar->axis + a0), onRay(r0, polar->axis + a0 + polar->step),
            onRay(r0 + 1, polar->axis + a0 + polar->step)};
  }
  const double fx = std::floor(p.x), fy = std::floor(p.y);
  // For (1.2, 3.7) these are (1, 3), (2, 3), (1, 4) and (2, 4).
  return {ChainPoint{fx, fy}, ChainPoint{fx + 1, fy}, ChainPoint{fx, fy + 1}, ChainPoint{fx + 1, fy + 1}};
}

std::optional<std::string> nodeAtGridPoint(const ChainCanvasSnapshot& snapshot, ChainPoint p) {
  if (!isFinite(p)) return std::nullopt;
  const ChainCanvasSnapshot::Node* found = nullptr;
  double nearest = 0;
  for (const ChainPoint& q : surroundingPoints(snapshot, p)) {
    const ChainCanvasSnapshot::Node* node = nodeOn(snapshot, q);
    if (!node) continue;
    const double d = distance(q, p);
    // Empty corners were skipped above, so there is no limit on reach within the cell: at (0.9,
    // 0.9) a node on (0, 0) is found if the other three corners are free.
    if (!found || d < nearest) {
      found = node;
      nearest = d;
    }
  }
  if (!found) return std::nullopt;
  return found->id;
}

std::optional<ChainPoint> placementPoint(const ChainCanvasSnapshot& snapshot, ChainPoint p) {
  if (!isFinite(p)) return std::nullopt;
  const bool polar = snapshot.grid == "polar";
  if (polar) {
    const double radius = std::hypot(p.x, p.y);
    if (radius <= placementRadius) return ChainPoint{0, 0};
    const double ring = std::floor(radius + 0.5);
    double outermost = 0;
    for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) outermost = std::max(outermost, std::hypot(node.x, node.y));
    // The rings offered grow with the drawing: with the outermost node at radius 2.3 the last one
    // is 3 + 10 = 13, and with no nodes it is 10. A radius of 0.3 rounds to ring 0 and is refused,
    // as it is too far from the centre to have been taken above.
    if (ring < 1 || ring > std::ceil(outermost) + ringsBeyondOutermostNode) return std::nullopt;
  }
  const ChainPoint q = snap(snapshot, p);
  // The pointer must be close to the grid point: (2.1, 3) is 0.1 away from (2, 3) and passes,
  // (2.1, 3.1) is 0.14 away and does not.
  if (distance(p, q) > placementRadius) return std::nullopt;
  if (!polar && (std::abs(q.x) > largestCoordinate || std::abs(q.y) > largestCoordinate || nodeOn(snapshot, q))) return std::nullopt;
  return q;
}

std::optional<ChainPoint> moveTarget(const ChainCanvasSnapshot& snapshot, const std::string& movedNodeID, ChainPoint p) {
  if (!isFinite(p)) return std::nullopt;
  const std::array<ChainPoint, 4> points = surroundingPoints(snapshot, p);
  // Unlike placement, a drag has no distance limit and takes the nearest corner of the cell.
  const ChainPoint t = points[nearestIndex(points, p)];
  // The moved node is left out of the search, so it can be dropped back on its own point.
  if (nodeOn(snapshot, t, &movedNodeID)) return std::nullopt;
  if (snapshot.grid != "polar") {
    // Lattice targets must be whole numbers within the limit; points on polar rays are seldom
    // whole, so they skip this test.
    const auto integral = [](double v) { return std::abs(v) <= largestCoordinate && std::floor(v) == v; };
    if (!integral(t.x) || !integral(t.y)) return std::nullopt;
  }
  return t;
}

}  // namespace CanvasGridGeometry
