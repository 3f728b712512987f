#pragma once
// The directed-graph view of a chain: successors wherever a transition probability is
// nonzero, strongly connected components (communicating classes), closed classes, backward
// reachability and periods. States are the indices 0..n−1 of the chain's state order.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chain/state_id.hpp"
#include "foundation/result.hpp"

namespace Topology {

using state_list = std::vector<std::size_t>;
using adjacency_lists = std::vector<state_list>;

// One list of states per state, held one after another: a large chain's successors cost a word
// an edge, not a vector each.
class state_lists {
 public:
  state_lists() = default;
  explicit state_lists(const adjacency_lists& lists);
  // The lists of `starts` (n + 1 ascending offsets into `items`, the first 0) and `items`.
  state_lists(std::vector<std::size_t> starts, std::vector<std::size_t> items);
  std::size_t size() const { return starts_.size() - 1; }
  std::span<const std::size_t> operator[](std::size_t v) const {
    return {items_.data() + starts_[v], items_.data() + starts_[v + 1]};
  }
  adjacency_lists copy() const;
  bool operator==(const state_lists&) const = default;

 private:
  std::vector<std::size_t> starts_{0};
  std::vector<std::size_t> items_;
};

class t {
 public:
  // See `of_adjacency`.
  explicit t(const adjacency_lists& adjacency);
  explicit t(state_lists successors);

  const state_lists& successors() const { return successors_; }
  const state_lists& predecessors() const { return predecessors_; }
  const std::vector<state_list>& component_list() const { return components_; }
  const std::vector<std::size_t>& component_of() const { return component_of_; }
  const std::vector<state_list>& closed_list() const { return closed_; }

 private:
  state_lists successors_;
  state_lists predecessors_;
  std::vector<state_list> components_;
  std::vector<std::size_t> component_of_;
  std::vector<state_list> closed_;
};

// Successor indices must lie in 0..n−1 (std::out_of_range otherwise).
t of_adjacency(const adjacency_lists& adjacency);
// Tarjan's algorithm over an explicit frame stack, components in completion order (a
// reverse topological order of the condensation), members in popping order.
std::vector<state_list> strongly_connected_components(const adjacency_lists& adjacency);

adjacency_lists adjacency(const t& topology);
std::size_t state_count(const t& topology);
// std::out_of_range outside the states.
std::span<const std::size_t> out_neighbors(const t& topology, std::size_t v);
adjacency_lists reverse_adjacency(const t& topology);
std::vector<state_list> components(const t& topology);
std::vector<std::size_t> component_by_state(const t& topology);
std::vector<state_list> closed_components(const t& topology);
bool component_is_closed(const t& topology, std::span<const std::size_t> component);
bool component_is_closed_from(const adjacency_lists& adjacency,
                              std::span<const std::size_t> component);
// States from which a target is reachable without passing through a blocked state.
std::vector<bool> reverse_reachable(const std::vector<bool>* blocked, const t& topology,
                                    std::span<const std::size_t> targets);
long gcd(long a, long b);
// Nothing for an empty class or one without an internal edge.
std::optional<long> communicating_class_period(const t& topology,
                                               std::span<const std::size_t> members);
// The chain indices of the requested ids, ascending and distinct.
Result::t<state_list> normalize_state_ids(std::span<const State_id::t> state_ids,
                                          std::span<const std::string> requested);
adjacency_lists copy_adjacency(const adjacency_lists& adjacency);

}  // namespace Topology
