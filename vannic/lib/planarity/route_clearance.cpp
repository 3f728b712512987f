/*
 * Finds the radii in one pass over the drawn edges, keeping for each vertex the smallest distance
 * above the tolerance to an edge end attached to it; positions are first indexed by ID.
 */
#include "planarity/route_clearance.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"

namespace Vannic::Route_clearance {

std::vector<double> glyph_radii(double tolerance, const Graph::t& graph, const Drawing::t& drawing) {
  // Keys are views into the drawing's own IDs, valid while the drawing lives.
  std::unordered_map<std::string_view, Drawing::point> position;
  for (const auto& [id, p] : drawing.positions) position[id] = p;
  auto at = [&](int vertex) {
    auto found = position.find(graph.vertex_id(vertex));
    if (found == position.end()) throw Invalid_argument("Unknown drawing vertex");
    return found->second;
  };
  std::vector<double> radii(static_cast<std::size_t>(graph.vertex_count()), std::numeric_limits<double>::infinity());
  for (const auto& [id, g] : drawing.edges) {
    const auto index = graph.edge_index(id);
    if (!index) throw Invalid_argument("option is None");
    const Graph::Edge& edge = graph.edge(*index);
    const std::pair<int, Drawing::point> ends[] = {{edge.from, Drawing_geometry::start_point(g)},
                                                  {edge.to, Drawing_geometry::end_point(g)}};
    for (const auto& [vertex, end] : ends) {
      const double d = Drawing_geometry::distance(at(vertex), end);
      auto& radius = radii[static_cast<std::size_t>(vertex)];
      // Both ends of a self-loop count for its one vertex. With tolerance 0.1 and ends at
      // distances 0, 5 and 4, the radius becomes 4.
      if (d > tolerance) radius = std::min(radius, d);
    }
  }
  return radii;
}

}  // namespace Vannic::Route_clearance
