#pragma once
// The outline drawn around a set of states: a smooth region covering the chosen nodes, the edges
// between them and the space between connected chosen nodes, keeping clear of every other node,
// possibly with holes. Computed as the zero line of a field sampled on a grid.

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainPoint.hpp"

namespace ChainCutContours {

// Closed polygons (the last point joins the first) in canvas units; empty when there is nothing to
// outline. Without routes, the edges are routed here (one edge per endpoint pair when undirected).
std::vector<std::vector<ChainPoint>> contours(const ChainGraph& graph, const std::unordered_set<std::string>& nodeIDs,
                                              const std::optional<ChainRouteMap>& routes);

// SVG path data of the polygons, each smoothed by two passes of corner cutting, with y negated
// when `flip` is set: "M x y L x y … Z" per polygon, joined by blanks.
std::string svgPath(const std::vector<std::vector<ChainPoint>>& polygons, bool flip);

}  // namespace ChainCutContours
