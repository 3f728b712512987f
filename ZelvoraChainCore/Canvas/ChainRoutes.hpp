#pragma once
// Route geometry and edge routing of the chain canvas, in graph space (y up). Route angles are
// degrees, arc angles radians. Everything here is pure.

#include <optional>
#include <utility>
#include <vector>

#include "Canvas/ChainCubic.hpp"
#include "Canvas/ChainEdgeGeometry.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Canvas/ChainSelfLoop.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainNode.hpp"

// A point of a route and the derivative of the route's parametrisation there.
struct ChainRouteSample {
  double x = 0;
  double y = 0;
  double tangentX = 0;
  double tangentY = 0;
  friend bool operator==(const ChainRouteSample&, const ChainRouteSample&) = default;
};

namespace ChainRoutes {

inline constexpr double referenceNodeRadius = 0.33;
inline constexpr double directedEndInset = 0.08;
inline constexpr int sampleSegments = 28;
inline constexpr double defaultLoopAngle = -90.0;

// The shape drawn for the edge: trimmed at both node circles, and at nodeRadius + inset at the
// target when `directed`.
ChainEdgeGeometry edgeGeometry(const ChainNode& from, const ChainNode& to, bool directed, const ChainRoute& route,
                               const ChainGeometryOptions& options);

// The 27 interior samples (t = j / 28) from the source end to the target end.
std::vector<ChainRouteSample> samples(const ChainNode& from, const ChainNode& to, const ChainRoute& route);

std::pair<double, double> direction(double degrees);
std::pair<double, double> linePoint(double x0, double y0, double x1, double y1, double t);

// A route for every edge id: straight preferences, polar arcs, reciprocal pairs, lanes of
// collinear edges, sides and detours around nodes, self-loop directions and straight flags, each
// pass seeing the routes of the passes before it. `strength` is the polar curve strength (0.55
// when absent or not finite, at most 1, at least 0).
ChainRouteMap routes(const ChainGraph& graph, std::optional<double> strength);
// The strength as `routes` reads it: none for a graph whose edges never follow a polar grid's
// circles, whatever is passed; otherwise the value the arcs bow by.
std::optional<double> strengthRead(const ChainGraph& graph, std::optional<double> strength);

}  // namespace ChainRoutes
