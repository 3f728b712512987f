/*
 * Keeps one exact flow per edge of a directed graph and derives residual capacities from it on
 * demand. Construction makes a forward and a reverse arc for each edge and sorts pointers to them
 * into a list per tail vertex. Augmenting takes a path of those same arcs, checks it whole, then
 * changes the flows.
 */
#include "mfmc/residual_network.hpp"

#include <algorithm>

#include "errors.hpp"

namespace Vannic::Residual_network {

t::t(const Graph::t& graph) : graph_(graph) {
  if (!graph.directed()) throw Invalid_argument("Flow algorithms require a directed graph");
  const int m = graph.edge_count();
  for (int e = 0; e < m; ++e) {
    if (graph.edge(e).weight < 0) throw Invalid_argument("Flow capacities must be nonnegative; negative edge: " + graph.edge_id(e));
  }
  forward_.reserve(static_cast<std::size_t>(m));
  reverse_.reserve(static_cast<std::size_t>(m));
  outgoing_.resize(static_cast<std::size_t>(graph.vertex_count()));
  for (int e = 0; e < m; ++e) {
    const Graph::Edge& edge = graph.edge(e);
    forward_.push_back({e, Direction::forward, edge.from, edge.to});
    reverse_.push_back({e, Direction::reverse, edge.to, edge.from});
  }
  // The lists point into the two arc vectors, so they are filled only once those have stopped
  // growing.
  for (int e = 0; e < m; ++e) {
    outgoing_[static_cast<std::size_t>(forward(e).from)].push_back(&forward(e));
    outgoing_[static_cast<std::size_t>(reverse(e).from)].push_back(&reverse(e));
  }
  auto before = [&](const Arc* a, const Arc* b) {
    const std::string& x = graph.vertex(a->to).name;
    const std::string& y = graph.vertex(b->to).name;
    if (x != y) return x < y;
    if (a->edge != b->edge) return a->edge < b->edge;
    // Reached only for a self-loop, whose two arcs leave and enter the same vertex.
    return a->direction == Direction::forward && b->direction == Direction::reverse;
  };
  for (auto& arcs : outgoing_) std::sort(arcs.begin(), arcs.end(), before);
  flows_.assign(static_cast<std::size_t>(m), Exact::t(0));
}

void t::require_arc(const Arc& arc) const {
  // Identity is by address, so an equal copy of an arc is refused; the range test comes first to
  // guard the lookup.
  const bool known = arc.edge >= 0 && arc.edge < graph_.edge_count() &&
                     &arc == &(arc.direction == Direction::forward ? forward(arc.edge) : reverse(arc.edge));
  if (!known) throw Invalid_argument("residual arc does not belong to this network");
}

Exact::t t::capacity(const Arc& arc) const {
  require_arc(arc);
  // With weight 5 and flow 3, the forward arc has 2 left and the reverse arc can undo 3.
  if (arc.direction == Direction::reverse) return flow(arc.edge);
  return graph_.edge(arc.edge).weight - flow(arc.edge);
}

std::vector<Update> t::augment(const std::vector<const Arc*>& path, const Exact::t& amount) {
  if (amount <= 0) throw Invalid_argument("augmentation amount must be finite and positive");
  if (path.empty()) throw Invalid_argument("augmentation path must be nonempty");
  require_arc(*path.front());
  std::vector<bool> visited(static_cast<std::size_t>(graph_.vertex_count()), false);
  int current = path.front()->from;
  visited[static_cast<std::size_t>(current)] = true;
  // Nothing changes until every arc has passed, so a refused path leaves the flows intact. A
  // simple path uses an edge at most once, which keeps each capacity test valid for the second
  // loop.
  for (const Arc* arc : path) {
    require_arc(*arc);
    if (arc->from != current) throw Invalid_argument("augmentation path is not contiguous");
    if (visited[static_cast<std::size_t>(arc->to)]) throw Invalid_argument("augmentation path must be simple");
    if (amount > capacity(*arc)) throw Invalid_argument("augmentation exceeds residual capacity");
    visited[static_cast<std::size_t>(arc->to)] = true;
    current = arc->to;
  }
  std::vector<Update> updates;
  updates.reserve(path.size());
  for (const Arc* arc : path) {
    Exact::t& flow = flows_[static_cast<std::size_t>(arc->edge)];
    // Copied before the change because `flow` is a reference: pushing 2 over a reverse arc at flow
    // 3 records 3, then 1.
    Exact::t previous = flow;
    if (arc->direction == Direction::forward) {
      flow += amount;
    } else {
      flow -= amount;
    }
    updates.push_back({arc->edge, std::move(previous), flow});
  }
  return updates;
}

}  // namespace Vannic::Residual_network
