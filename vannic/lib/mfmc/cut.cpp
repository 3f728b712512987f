/*
 * Splits a graph's vertices by their marks. The shorter of_side first collects the edges whose
 * ends are marked differently, then hands over to the longer one.
 */
#include "mfmc/cut.hpp"

namespace Vannic::Cut {

t of_side(const Graph::t& graph, const std::vector<bool>& side, Exact::t value) {
  std::vector<int> edges;
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (side[static_cast<std::size_t>(graph.edge(e).from)] != side[static_cast<std::size_t>(graph.edge(e).to)]) edges.push_back(e);
  }
  return of_side(graph, side, std::move(value), std::move(edges));
}

t of_side(const Graph::t& graph, const std::vector<bool>& side, Exact::t value, std::vector<int> edges) {
  t cut;
  cut.value = std::move(value);
  cut.edges = std::move(edges);
  const std::vector<int>& order = graph.vertex_order();
  if (order.empty()) return cut;
  const bool first_side = side[static_cast<std::size_t>(order.front())];
  // The mark itself does not decide which side is first: with vertex order 2, 0, 1 and only 0
  // marked, first is 2, 1 and second is 0.
  for (int v : order) (side[static_cast<std::size_t>(v)] == first_side ? cut.first : cut.second).push_back(v);
  return cut;
}

Json::Value to_json(const Graph::t& graph, const t& cut, Json::Allocator& allocator) {
  return Json::build(allocator, [&](Json::Document& document) { write(document, graph, cut); });
}

}  // namespace Vannic::Cut
