#pragma once
// Untangles a small drawing of straight edges without moving a vertex. It picks a set of edges
// to reroute that resolves every crossing and every edge through another vertex's glyph, then
// routes those edges one after another: as a single detour bulging to one side when one fits,
// else along the cheapest path through waypoints (channels around the glyphs, a ring around the
// drawing, points beside the curves already routed) turned into smooth curves. The normal pass
// keeps the plan that reroutes fewest edges at the lowest shape cost; when it finds none, an
// exhaustive pass tries more sets and routing orders and takes the first plan it completes.

#include <optional>
#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Channel_routing {

inline constexpr int edge_limit = 16;

// The normal pass, then the exhaustive pass when the normal one finds nothing.
std::optional<Drawing::t> try_route(const Graph::t& graph, const Drawing::t& drawing);
std::optional<Drawing::t> route_with(bool exhaustive, const Graph::t& graph, const Drawing::t& drawing);

// Points δ to either side of every curved primitive segment of g, at its start, middle and end.
std::vector<Drawing::point> offset_waypoints(double offset, const Drawing::geometry& g);

inline Drawing::point p(double x, double y) { return {x, y}; }
// The vector scaled to length 1; the zero vector gives (1, 0).
Drawing::point unit(const Drawing::point& v);

}  // namespace Vannic::Channel_routing
