#pragma once
// The residual network of a directed graph whose exact edge weights are capacities: one flow
// per edge, a forward and a reverse arc per edge, and per vertex the arcs leaving it in a fixed
// order (target name, then edge position, then forward before reverse). Flows change only
// through `augment`, which checks the whole path before it changes anything.

#include <vector>

#include "exact.hpp"
#include "graph.hpp"

namespace Vannic::Residual_network {

enum class Direction { forward, reverse };

// Arcs are held once by their network; they are told apart by identity, so an arc with equal
// fields from anywhere else is not one of the network's.
struct Arc {
  int edge;
  Direction direction;
  int from, to;  // vertex positions
};

struct Update {
  int edge;
  Exact::t previous_flow, flow;
};

class t {
 public:
  // Refuses an undirected graph, then the first negative capacity.
  explicit t(const Graph::t& graph);
  t(const t&) = delete;
  t& operator=(const t&) = delete;

  const Graph::t& graph() const { return graph_; }
  const std::vector<const Arc*>& outgoing(int vertex) const { return outgoing_[static_cast<std::size_t>(vertex)]; }
  const Arc& forward(int edge) const { return forward_[static_cast<std::size_t>(edge)]; }
  const Arc& reverse(int edge) const { return reverse_[static_cast<std::size_t>(edge)]; }
  const Exact::t& flow(int edge) const { return flows_[static_cast<std::size_t>(edge)]; }

  // Capacity left on the arc: capacity − flow forward, flow in reverse.
  Exact::t capacity(const Arc& arc) const;
  // Pushes `amount` along a contiguous simple path of this network's arcs; one update per arc,
  // in path order. Every check runs before any flow changes.
  std::vector<Update> augment(const std::vector<const Arc*>& path, const Exact::t& amount);
  // Refuses an arc that is not this network's own.
  void require_arc(const Arc& arc) const;

 private:
  const Graph::t& graph_;
  std::vector<Exact::t> flows_;
  std::vector<Arc> forward_, reverse_;
  std::vector<std::vector<const Arc*>> outgoing_;
};

}  // namespace Vannic::Residual_network
