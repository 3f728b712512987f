#pragma once
// Tidies the polyline drawing of fixed-vertex routing with every vertex kept in place: edges go
// back to their input lines where those are clear, polylines are shortened by cutting corners,
// corners are rounded, routes are replaced by shorter circular arcs, and smooth curves are
// fitted to routes that still hold straight pieces. Every stage keeps the drawing untangled.

#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Route_refinement {

// The refined drawing. A stage that leaves the drawing tangled is a broken invariant (Failure).
Drawing::t refine(const Graph::t& graph, const Drawing::t& input, const Drawing::t& routed);

// Line (p0, p1), Line (p1, p2), ... between consecutive points.
std::vector<Drawing::geometry> lines(const std::vector<Drawing::point>& points);
// The polyline points of a geometry: both ends of its first primitive segment, then the end of
// every further one.
std::vector<Drawing::point> points(const Drawing::geometry& g);

}  // namespace Vannic::Route_refinement
