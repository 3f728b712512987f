/*
 * Turns a route into points along it or into the trimmed shape to draw. Both functions choose
 * between the same three cases in the same order: a self-loop when the two ids are canonically
 * equal, a cubic when the route bows, and otherwise a straight line. A case changed in one must be
 * changed in the other, or the samples no longer follow the drawn edge.
 */
#include "Canvas/ChainRoutes.hpp"

#include <cmath>
#include <numbers>

#include "Text/UnicodeText.hpp"

namespace ChainRoutes {

namespace {

// A side without a sagitta, or a sagitta without a side, counts as straight.
bool isCurved(const ChainRoute& route) { return route.side != 0 && route.sagitta != 0; }

}  // namespace

std::vector<ChainRouteSample> samples(const ChainNode& from, const ChainNode& to, const ChainRoute& route) {
  std::vector<ChainRouteSample> result;
  result.reserve(sampleSegments - 1);
  if (UnicodeText::canonicallyEqual(from.id, to.id)) {
    // Inset 0 and the reference radius make the samples independent of the size nodes are drawn at
    // and of whether the edge is directed.
    const ChainSelfLoop loop = ChainSelfLoop::make(from, route, 0, referenceNodeRadius);
    for (int j = 1; j < sampleSegments; ++j) {
      const double angle = loop.startAngle + loop.arcAngle * j / sampleSegments;
      const ChainPoint p = loop.point(angle);
      const auto [dx, dy] = loop.tangent(angle);
      result.push_back({p.x, p.y, dx, dy});
    }
  } else if (isCurved(route)) {
    const ChainCubic cubic = ChainCubic::forRoute(from, to, route);
    for (int j = 1; j < sampleSegments; ++j) {
      const double t = static_cast<double>(j) / sampleSegments;
      const ChainPoint p = cubic.point(t);
      const auto [dx, dy] = cubic.derivative(t);
      result.push_back({p.x, p.y, dx, dy});
    }
  } else {
    const double dx = to.x - from.x, dy = to.y - from.y;
    for (int j = 1; j < sampleSegments; ++j) {
      const double t = static_cast<double>(j) / sampleSegments;
      result.push_back({from.x + dx * t, from.y + dy * t, dx, dy});
    }
  }
  return result;
}

ChainEdgeGeometry edgeGeometry(const ChainNode& from, const ChainNode& to, bool directed, const ChainRoute& route,
                               const ChainGeometryOptions& options) {
  const double inset = directed ? options.directedEndInset : 0;
  const double r = options.nodeRadius;
  ChainEdgeGeometry geometry;
  if (UnicodeText::canonicallyEqual(from.id, to.id)) {
    const ChainSelfLoop loop = ChainSelfLoop::make(from, route, inset, r);
    geometry.kind = "arc";
    geometry.start = loop.start;
    geometry.end = loop.end;
    geometry.center = loop.center;
    geometry.radius = loop.radius;
    // The loop measures its own angles in its mirrored frame, so the start angle is taken again
    // from the points in graph space; the sweep changes sign for the same reason.
    geometry.startAngle = std::atan2(loop.start.y - loop.center.y, loop.start.x - loop.center.x);
    geometry.sweepAngle = -loop.arcAngle;
  } else if (isCurved(route)) {
    const ChainCubic cubic = ChainCubic::forRoute(from, to, route);
    const double t0 = cubic.exitParameter(from.x, from.y, r, 0, 1);
    const double t1 = cubic.exitParameter(to.x, to.y, r + inset, 1, -1);
    // The part left after the cut at t0 runs from 0 to 1 again, so t1 is rescaled to it: with t0 =
    // 0.2 and t1 = 0.8 the second cut is at 0.75.
    const ChainCubic piece = cubic.split(t0).second.split((t1 - t0) / (1 - t0)).first;
    geometry.kind = "cubic";
    geometry.start = piece.start;
    geometry.c1 = piece.c1;
    geometry.c2 = piece.c2;
    geometry.end = piece.end;
  } else {
    const double dx = to.x - from.x, dy = to.y - from.y;
    double length = std::hypot(dx, dy);
    // Nodes at the same position have no direction; a length of 1 avoids 0 / 0 and puts both ends
    // at the node's centre.
    if (length == 0) length = 1;
    const double ux = dx / length, uy = dy / length;
    geometry.kind = "line";
    geometry.start = {from.x + r * ux, from.y + r * uy};
    // For nodes at x = 0 and x = 2 with r = 0.33 and inset = 0.08, the line runs from 0.33 to
    // 1.59.
    geometry.end = {to.x - (r + inset) * ux, to.y - (r + inset) * uy};
  }
  return geometry;
}

std::pair<double, double> direction(double degrees) {
  const double radians = degrees * std::numbers::pi / 180;
  return {std::cos(radians), std::sin(radians)};
}

std::pair<double, double> linePoint(double x0, double y0, double x1, double y1, double t) {
  return {x0 + (x1 - x0) * t, y0 + (y1 - y0) * t};
}

}  // namespace ChainRoutes
