#include "mfmc/cut.hpp"

#include "path.hpp"

namespace Vannic::Cut {

t of_side(const Graph::t& graph, const std::vector<bool>& side, Exact::t value) {
  t cut;
  cut.value = std::move(value);
  const std::vector<int>& order = graph.vertex_order();
  if (order.empty()) return cut;
  const bool first_side = side[static_cast<std::size_t>(order.front())];
  auto on_first = [&](int v) { return side[static_cast<std::size_t>(v)] == first_side; };
  for (int v : order) (on_first(v) ? cut.first : cut.second).push_back(v);
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (on_first(graph.edge(e).from) != on_first(graph.edge(e).to)) cut.edges.push_back(e);
  }
  return cut;
}

Json::Value to_json(const Graph::t& graph, const t& cut, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("firstVertexIds", Path::vertex_ids_json(graph, cut.first, allocator))
      .add("secondVertexIds", Path::vertex_ids_json(graph, cut.second, allocator))
      .add("edgeIds", Path::edge_ids_json(graph, cut.edges, allocator))
      .add("value", Exact::to_string(cut.value))
      .take();
}

}  // namespace Vannic::Cut
