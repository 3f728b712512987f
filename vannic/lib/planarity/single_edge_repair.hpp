#pragma once
// The cheapest way out of a tangle: when a straight-line drawing is tangled because of one edge
// only, reroute that edge alone as one circular arc or as a rounded polyline around the
// drawing's frame, leaving every vertex and every other edge where it is.

#include <optional>
#include <string_view>

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Single_edge_repair {

// The graph without the edges of this ID, vertices and other edges in index order.
Graph::t retained_graph(const Graph::t& graph, std::string_view edge_id);

// An untangled drawing in which exactly one edge is redrawn, or nothing. Among the repairs an arc
// beats a polyline, then the shorter one (within 8 tolerances), then the smaller edge ID.
std::optional<Drawing::t> try_repair(const Graph::t& graph, const Drawing::t& drawing);

}  // namespace Vannic::Single_edge_repair
