/*
 * Walks the edges in the order fixed by Mst::sorted_edges and keeps each one that the disjoint set
 * can still unite, emitting a consider event and then one accept or reject per edge, so m edges
 * make 2m + 1 events with the stop. Both entry points refuse a directed graph before handing this
 * walk to the shared Mst code.
 */
#include "spanning_tree/kruskal.hpp"

#include <algorithm>
#include <numeric>

#include "disjoint_set.hpp"

namespace Vannic::Kruskal {

namespace {

// Every edge in the edge order, its events to `emit`; the selected edges in selection order.
template <class Emit>
std::vector<int> compute(const Graph::t& graph, Emit&& emit) {
  Disjoint_set::t forest(graph.vertex_count());
  const std::vector<int> edges = Mst::sorted_edges(graph);
  std::vector<int> selected;
  for (int e : edges) {
    emit(Mst::Event::Consider_edge{e});
    const Graph::Edge& edge = graph.edge(e);
    // Tested before unite, which would also refuse a loop and have it reported as a "cycle".
    if (edge.from == edge.to) {
      emit(Mst::Event::Reject_edge{e, "self-loop"});
    } else if (forest.unite(edge.from, edge.to)) {
      selected.push_back(e);
      emit(Mst::Event::Accept_edge{e});
    } else {
      emit(Mst::Event::Reject_edge{e, "cycle"});
    }
  }
  emit(Mst::Event::Stop{});
  return selected;
}

}  // namespace

Mst::Run run(const Graph::t& graph) {
  Mst::require_undirected(graph);
  return Mst::run(graph, Mst::Kind::kruskal, std::nullopt, [&](auto&& emit) { return compute(graph, emit); });
}

Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit) {
  Mst::require_undirected(graph);
  return Mst::stream(
      graph, Mst::Kind::kruskal, std::nullopt, [&graph](const Algorithm_run::Emit<Mst::Event_t>& emit) { return compute(graph, emit); },
      allocator, limit);
}

}  // namespace Vannic::Kruskal
