#pragma once
// Makes a tangled drawing of a simple, connected planar graph crossing-free without moving a
// vertex: every edge becomes a polyline. A crossing-free straight-line grid layout, scaled onto
// the area of the fixed positions, is carried onto those positions by three shears in a rotated
// frame. A shear moves every point along one axis by a piecewise-linear function of the other
// coordinate; being a bijection of the plane it keeps the picture free of crossings, and each
// straight edge bends where it crosses a breakpoint of the function.

#include <utility>
#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"
#include "planarity/planarity.hpp"

namespace Vannic::Fixed_vertex_routing {

// Refuses an empty, non-simple or disconnected graph (Invalid_argument).
void require_simple_connected(const Graph::t& graph);

// The input drawing when it is already untangled, else a drawing with the same positions and
// every edge, in edge index order, a Path of Line segments.
Drawing::t generate(const Graph::t& graph, const Planarity::embedding& embedding, const Drawing::t& drawing);

enum class axis { X, Y };
// (t, offset) pairs sorted by t; a piecewise-linear function, constant beyond its ends.
using breakpoints = std::vector<std::pair<double, double>>;

double function_value(const breakpoints& f, double t);
// The points whose distance to the last kept point exceeds the tolerance; the last point is
// always kept, in place of its predecessor when they are too close.
std::vector<Drawing::point> compact(double tolerance, const std::vector<Drawing::point>& points);
// The image of a polyline under the shear, with a bend wherever a segment crosses a breakpoint.
std::vector<Drawing::point> shear(axis along, const breakpoints& f, const std::vector<Drawing::point>& points);

// A rotated frame: forward(p) = (c·x + s·y, −s·x + c·y), backward its inverse.
struct frame {
  double c = 1, s = 0;
  Drawing::point forward(const Drawing::point& p) const { return {c * p.x + s * p.y, -s * p.x + c * p.y}; }
  Drawing::point backward(const Drawing::point& q) const { return {c * q.x - s * q.y, s * q.x + c * q.y}; }
};
// The frame, among n(n − 1) + 1 directions, whose first axis best separates both point sets;
// "Fixed routing could not resolve distinct projected positions" when none separates them.
frame chart(const std::vector<Drawing::point>& layout, const std::vector<Drawing::point>& fixed);

}  // namespace Vannic::Fixed_vertex_routing
