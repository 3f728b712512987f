#include "spanning_tree/prim.hpp"

#include <cstdint>
#include <span>
#include <vector>

#include "path.hpp"
#include "rank_queue.hpp"

namespace Vannic::Prim {

namespace {

// The tree grown from `start`, then from every vertex not yet reached, its events to `emit`;
// the selected edges in selection order. The frontier holds each candidate as its edge's place
// in the edge order (an edge becomes a candidate once at most, so places are distinct): the
// smallest place is the next edge to consider, and no key is compared.
template <class Emit>
std::vector<int> compute(const Graph::t& graph, int start, Emit&& emit) {
  const auto m = static_cast<std::size_t>(graph.edge_count());
  std::vector<bool> in_tree(static_cast<std::size_t>(graph.vertex_count()), false);
  std::vector<int> place;
  {
    const std::vector<int> order = Mst::sorted_edges(graph);
    Huge_pages::reserve(place, m);
    place.resize(m);
    for (std::size_t i = 0; i < m; ++i) place[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  }
  // A candidate's edge and the end that was outside the tree when it became one, by place.
  struct Candidate {
    int edge;
    int far;
  };
  std::vector<Candidate> candidates;
  Huge_pages::reserve(candidates, m);
  candidates.resize(m);
  Rank_queue::t frontier(graph.edge_count());
  std::vector<int> selected;
  auto inside = [&](int v) { return in_tree[static_cast<std::size_t>(v)]; };

  auto visit = [&](int v) {
    in_tree[static_cast<std::size_t>(v)] = true;
    emit(Mst::Event::Visit_vertex{v});
    const std::span<const Graph::Adjacency> entries = graph.outgoing(v);
    // Each entry's place is scattered over memory: asked for together, the reads overlap
    // instead of waiting one after another.
    for (const Graph::Adjacency& entry : entries) __builtin_prefetch(&place[static_cast<std::size_t>(entry.edge)]);
    for (const Graph::Adjacency& entry : entries) {
      if (entry.neighbour == v) {
        emit(Mst::Event::Reject_edge{entry.edge, "self-loop"});
      } else if (!inside(entry.neighbour)) {
        const int p = place[static_cast<std::size_t>(entry.edge)];
        candidates[static_cast<std::size_t>(p)] = {entry.edge, entry.neighbour};
        frontier.push(p);
        emit(Mst::Event::Candidate_edge{entry.edge, v, entry.neighbour});
      }
    }
  };
  auto component = [&](int s) {
    emit(Mst::Event::Start_component{s});
    visit(s);
    while (!frontier.empty()) {
      const Candidate candidate = candidates[static_cast<std::size_t>(frontier.pop())];
      emit(Mst::Event::Consider_edge{candidate.edge});
      // Its near end is in the tree since it became a candidate.
      if (inside(candidate.far)) {
        emit(Mst::Event::Reject_edge{candidate.edge, "cycle"});
        continue;
      }
      selected.push_back(candidate.edge);
      emit(Mst::Event::Accept_edge{candidate.edge});
      visit(candidate.far);
    }
    emit(Mst::Event::Finish_component{s});
  };

  component(start);
  for (int v : graph.vertex_order()) {
    if (!inside(v)) component(v);
  }
  emit(Mst::Event::Stop{});
  return selected;
}

int checked_start(const Graph::t& graph, const std::string& start_id) {
  Mst::require_undirected(graph);
  return Path::resolve(graph, start_id, "Prim", "start");
}

}  // namespace

Mst::Run run(const Graph::t& graph, const std::string& start_id) {
  const int start = checked_start(graph, start_id);
  // An event for each list entry as its vertex is visited, two for each edge that became a
  // candidate (from its first visited end only) as it is considered, three for a vertex
  // visited and starting and finishing a component, and the stop.
  const std::size_t longest_trace =
      graph.outgoing_entry_count() + 2 * static_cast<std::size_t>(graph.edge_count()) + 3 * static_cast<std::size_t>(graph.vertex_count()) + 1;
  return Mst::run(graph, Mst::Kind::prim, start_id, [&](auto&& emit) { return compute(graph, start, emit); }, longest_trace);
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, Json::Allocator& allocator, std::uint64_t limit) {
  const int start = checked_start(graph, start_id);
  return Mst::stream(
      graph, Mst::Kind::prim, start_id,
      [&graph, start](const Algorithm_run::Emit<Mst::Event_t>& emit) { return compute(graph, start, emit); }, allocator,
      limit);
}

}  // namespace Vannic::Prim
