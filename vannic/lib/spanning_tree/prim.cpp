#include "spanning_tree/prim.hpp"

#include <algorithm>
#include <cstdint>
#include <queue>

#include "path.hpp"

namespace Vannic::Prim {

namespace {

// A frontier edge with its key in the edge order laid out beside it, so that the frontier
// compares integers and reads nothing through the graph.
struct Candidate {
  std::int64_t weight;
  int first_name, second_name;  // the ends' name ranks, smaller first
  int edge;
  int far;  // the end that was outside the tree when the edge became a candidate
};

struct Later {
  bool operator()(const Candidate& a, const Candidate& b) const {
    if (a.weight != b.weight) return a.weight > b.weight;
    if (a.first_name != b.first_name) return a.first_name > b.first_name;
    if (a.second_name != b.second_name) return a.second_name > b.second_name;
    return a.edge > b.edge;
  }
};

// What a candidate's key is made of: each edge's weight over the weights' common denominator
// and each vertex's name rank; when the weights have no common denominator in words, each
// edge's place in the sorted edge order instead, which is the whole key.
struct Keys {
  std::vector<std::int64_t> weights;
  std::vector<int> name_ranks;

  explicit Keys(const Graph::t& graph) {
    std::vector<Exact::Compact> values;
    values.reserve(static_cast<std::size_t>(graph.edge_count()));
    for (int e = 0; e < graph.edge_count(); ++e) values.push_back(Exact::Compact::of(graph.edge(e).weight));
    if (std::optional<Exact::Over_common_denominator> common = Exact::Over_common_denominator::of(values)) {
      weights = std::move(common->numerators);
      name_ranks = Mst::name_ranks(graph);
      return;
    }
    const std::vector<int> sorted = Mst::sorted_edges(graph);
    weights.resize(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) weights[static_cast<std::size_t>(sorted[i])] = static_cast<std::int64_t>(i);
    name_ranks.assign(static_cast<std::size_t>(graph.vertex_count()), 0);
  }

  void prefetch(int edge, int far) const {
    __builtin_prefetch(&weights[static_cast<std::size_t>(edge)]);
    __builtin_prefetch(&name_ranks[static_cast<std::size_t>(far)]);
  }
  Candidate of(int edge, int near, int far) const {
    const int a = name_ranks[static_cast<std::size_t>(near)], b = name_ranks[static_cast<std::size_t>(far)];
    return {weights[static_cast<std::size_t>(edge)], std::min(a, b), std::max(a, b), edge, far};
  }
};

// The tree grown from `start`, then from every vertex not yet reached, its events to `emit`;
// the selected edges in selection order.
template <class Emit>
std::vector<int> compute(const Graph::t& graph, int start, Emit&& emit) {
  std::vector<bool> in_tree(static_cast<std::size_t>(graph.vertex_count()), false);
  const Keys keys(graph);
  // Room for every edge at once (an edge becomes a candidate once at most).
  std::vector<Candidate> room;
  Huge_pages::reserve(room, static_cast<std::size_t>(graph.edge_count()));
  std::priority_queue<Candidate, std::vector<Candidate>, Later> frontier(Later{}, std::move(room));
  std::vector<int> selected;
  auto inside = [&](int v) { return in_tree[static_cast<std::size_t>(v)]; };

  auto visit = [&](int v) {
    in_tree[static_cast<std::size_t>(v)] = true;
    emit(Mst::Event::Visit_vertex{v});
    const std::span<const Graph::Adjacency> entries = graph.outgoing(v);
    // Each entry's key reads its edge's weight and its far end's rank, scattered over memory:
    // asked for together, the reads overlap instead of waiting one after another.
    for (const Graph::Adjacency& entry : entries) keys.prefetch(entry.edge, entry.neighbour);
    for (const Graph::Adjacency& entry : entries) {
      if (entry.neighbour == v) {
        emit(Mst::Event::Reject_edge{entry.edge, "self-loop"});
      } else if (!inside(entry.neighbour)) {
        frontier.push(keys.of(entry.edge, v, entry.neighbour));
        emit(Mst::Event::Candidate_edge{entry.edge, v, entry.neighbour});
      }
    }
  };
  auto component = [&](int s) {
    emit(Mst::Event::Start_component{s});
    visit(s);
    while (!frontier.empty()) {
      const Candidate candidate = frontier.top();
      frontier.pop();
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
