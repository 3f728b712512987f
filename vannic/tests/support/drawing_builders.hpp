#pragma once
// Builders of drawings for the planarity and routing tests: straight and multi-part routes, and
// the drawing of a graph with every edge a straight line.

#include <cstddef>
#include <utility>
#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Drawing_builders {

using Drawing::Arc;
using Drawing::Cubic;
using Drawing::geometry;
using Drawing::Line;
using Drawing::Path;
using Drawing::point;

inline geometry line(point a, point b) { return {Line{a, b}}; }
inline geometry path(std::vector<geometry> segments) { return {Path{std::move(segments)}}; }

// Every edge drawn as the straight line between its ends' positions.
inline Drawing::t straight(const Graph::t& graph, const std::vector<point>& at) {
  Drawing::t d;
  for (int v = 0; v < graph.vertex_count(); ++v) d.positions.emplace_back(graph.vertex_id(v), at[static_cast<std::size_t>(v)]);
  for (int e = 0; e < graph.edge_count(); ++e)
    d.edges.emplace_back(graph.edge_id(e), line(at[static_cast<std::size_t>(graph.edge(e).from)], at[static_cast<std::size_t>(graph.edge(e).to)]));
  return d;
}

}  // namespace Vannic::Drawing_builders
