#pragma once
// Untangles a drawing of a small graph without moving a vertex: every edge keeps its present
// geometry or becomes a circular arc through its two ends, chosen from a sweep of bulges. A beam
// search with forward checking picks one route per edge so that no two routes touch except at
// shared ends, preferring kept geometries, then short and compact routes, under fixed budgets.

#include <optional>
#include <vector>

#include "drawing/drawing.hpp"
#include "drawing/drawing_geometry.hpp"
#include "graph.hpp"

namespace Vannic::Sweep_routing {

inline constexpr int edge_limit = 32;
inline constexpr int vertex_limit = 24;

// Raised when a search or refinement exceeds its work budget; caught inside this module.
struct Search_budget {};

struct context {
  const Graph::t* graph;
  const Drawing::t* drawing;
  std::vector<Drawing::point> position;  // by vertex index
  Drawing_geometry::box box;             // of all position points
  double scale;
  double tolerance;
  std::vector<double> glyph_radii;             // by vertex index, possibly +∞
  std::vector<const Drawing::geometry*> curves;  // by edge index, the edge's first curve
};

context make_context(const Graph::t& graph, const Drawing::t& drawing);

// Arc routes of the edge, one per kept bulge in ascending order, each a Path holding one Arc.
std::vector<Drawing::geometry> alternatives(bool preferred, const context& ctx, const Graph::Edge& edge);
// Whether the geometry keeps clear of every vertex: it may touch only its own ends, at their
// centres, and stays outside the glyph circle (enlarged when `preferred`) of every other vertex.
bool vertex_clear(bool preferred, const context& ctx, const Graph::Edge& edge, const Drawing::geometry& g);
// Whether two single-arc routes bulge to the same side of p → q; true for any other shapes.
bool same_side(const Drawing::point& p, const Drawing::point& q, const Drawing::geometry& g1, const Drawing::geometry& g2);
Drawing_geometry::box unite(const Drawing_geometry::box& a, const Drawing_geometry::box& b);
// Half perimeter: width plus height.
double perimeter(const Drawing_geometry::box& b);

// An untangled drawing, or nothing. With a reference drawing, an edge whose reference geometry is
// its present one keeps it, and every other edge takes an arc on its reference arc's side.
std::optional<Drawing::t> search(const Drawing::t* reference, const Graph::t& graph, const Drawing::t& drawing);
inline std::optional<Drawing::t> try_route(const Graph::t& graph, const Drawing::t& drawing) {
  return search(nullptr, graph, drawing);
}
// The routed drawing with the edges that differ from the input drawing re-chosen among their
// arcs where that makes the picture shorter and more compact while it stays untangled.
Drawing::t refine(const Graph::t& graph, const Drawing::t& input, const Drawing::t& routed);

}  // namespace Vannic::Sweep_routing
