#include "spanning_tree/kruskal.hpp"

#include <algorithm>
#include <numeric>

#include "disjoint_set.hpp"

namespace Vannic::Kruskal {

Mst::Run run(const Graph::t& graph) {
  Mst::require_undirected(graph);
  Disjoint_set::t forest(graph.vertex_count());
  const std::vector<int> edges = Mst::sorted_edges(graph);
  std::vector<int> selected;
  std::vector<Mst::Event_t> trace;
  for (int e : edges) {
    trace.push_back(Mst::Event::Consider_edge{e});
    const Graph::Edge& edge = graph.edge(e);
    if (edge.from == edge.to) {
      trace.push_back(Mst::Event::Reject_edge{e, "self-loop"});
    } else if (forest.unite(edge.from, edge.to)) {
      selected.push_back(e);
      trace.push_back(Mst::Event::Accept_edge{e});
    } else {
      trace.push_back(Mst::Event::Reject_edge{e, "cycle"});
    }
  }
  trace.push_back(Mst::Event::Stop{});
  return Mst::result(graph, Mst::Kind::kruskal, std::nullopt, std::move(selected), std::move(trace));
}

}  // namespace Vannic::Kruskal
