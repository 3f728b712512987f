#pragma once
// Recognition of well-known chain families ("archetypes") in a validated chain. Every test is
// exact and every match carries the evidence (orders, coordinates, parameters) from which the
// family can be rebuilt or checked. Choices that could depend on the order of the states (start
// vertices, coordinate order, sides, orientations) are made from the state-id order
// `compare_state_id`, so the evidence does not depend on how the chain lists its states.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "chain/state_id.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Validated_chain {
class t;
}

namespace Archetypes {

// The transition matrix, state order.
using Rows = Exact_matrix::t;
// For each state, an increasing list of state indices.
using Adjacency = std::vector<std::vector<int>>;

// The largest chain in which a hypercube is recognised.
inline constexpr int max_hypercube_states = 4096;

// ---- Evidence records -------------------------------------------------------------------

struct Hypercube {
  int dimension = 0;
  int origin = 0;                      // the smallest-id state, label all zeros
  std::vector<int> origin_neighbors;   // sorted by id; the k-th defines coordinate k
  std::vector<std::pair<std::string, std::string>> labels;  // (state id, label), id order
  int edge_count = 0;
  bool operator==(const Hypercube&) const = default;
};

struct Bipartition {
  std::vector<int> left;   // the smaller side (or the side holding the smallest id), by id
  std::vector<int> right;  // by id
  bool operator==(const Bipartition&) const = default;
};

struct Grid_coordinate {
  std::string state_id;
  int row = 0;
  int column = 0;
  bool operator==(const Grid_coordinate&) const = default;
};

struct Grid {
  int rows = 0;     // the shorter side
  int columns = 0;  // the longer side
  std::vector<Grid_coordinate> coordinates;  // id order
  bool operator==(const Grid&) const = default;
};

struct Random_walk {
  bool lazy = false;
  Exact_rational::t holding_probability;
  bool operator==(const Random_walk&) const = default;
};

struct Birth_death_step {
  std::string state_id;
  Exact_rational::t toward_lower;
  Exact_rational::t holding;
  Exact_rational::t toward_upper;
  bool operator==(const Birth_death_step&) const = default;
};

struct Birth_death {
  std::vector<int> state_order;  // from the end with the smaller id
  std::vector<Birth_death_step> steps;
  bool operator==(const Birth_death&) const = default;
};

// ---- Matches, in the order `recognize` tries them -----------------------------------------

using Classes = std::vector<std::vector<int>>;

struct Absorbing_structure {
  std::vector<int> absorbing_states;  // by id
  Classes closed_classes;
  bool operator==(const Absorbing_structure&) const = default;
};
struct Multiple_closed_classes {
  Classes closed_classes;
  bool operator==(const Multiple_closed_classes&) const = default;
};
struct Deterministic_permutation {
  std::vector<std::vector<int>> cycles;
  bool operator==(const Deterministic_permutation&) const = default;
};
struct Deterministic_cycle {
  std::vector<int> cycle;
  bool operator==(const Deterministic_cycle&) const = default;
};
struct Simple_random_walk {
  bool lazy = false;
  bool undirected = false;
  Exact_rational::t holding_probability;
  std::vector<int> outgoing_neighbor_counts;
  bool regular = false;
  bool operator==(const Simple_random_walk&) const = default;
};
struct Path_support {
  std::vector<int> path_order;
  bool operator==(const Path_support&) const = default;
};
struct Cycle_support {
  bool operator==(const Cycle_support&) const = default;
};
struct Complete_graph_support {
  bool operator==(const Complete_graph_support&) const = default;
};
struct Star_support {
  int center = 0;
  std::vector<int> leaves;  // state order
  bool operator==(const Star_support&) const = default;
};
struct Birth_death_chain {
  std::vector<int> state_order;
  std::vector<Birth_death_step> steps;
  bool operator==(const Birth_death_chain&) const = default;
};
struct Gamblers_ruin {
  std::vector<int> state_order;
  Exact_rational::t down_probability;
  Exact_rational::t up_probability;
  bool fair = false;
  bool operator==(const Gamblers_ruin&) const = default;
};
struct Hypercube_support {
  Hypercube hypercube;
  bool operator==(const Hypercube_support&) const = default;
};
struct Hypercube_random_walk {
  bool lazy = false;
  int dimension = 0;
  Exact_rational::t holding_probability;
  bool operator==(const Hypercube_random_walk&) const = default;
};
struct Half_lazy_hypercube_kernel {
  int dimension = 0;
  Exact_rational::t probability_per_coordinate_flip;
  bool operator==(const Half_lazy_hypercube_kernel&) const = default;
};
struct Consecutive_heads_waiting {
  int terminal = 0;
  int reset = 0;
  std::vector<int> progress_order;
  Exact_rational::t head_probability;
  Exact_rational::t tail_probability;
  bool fair = false;
  bool operator==(const Consecutive_heads_waiting&) const = default;
};
struct Complete_bipartite_support {
  Bipartition bipartition;
  bool operator==(const Complete_bipartite_support&) const = default;
};
struct Rectangular_grid_support {
  Grid grid;
  bool operator==(const Rectangular_grid_support&) const = default;
};

using match = std::variant<Absorbing_structure, Multiple_closed_classes, Deterministic_permutation,
                           Deterministic_cycle, Simple_random_walk, Path_support, Cycle_support,
                           Complete_graph_support, Star_support, Birth_death_chain, Gamblers_ruin,
                           Hypercube_support, Hypercube_random_walk, Half_lazy_hypercube_kernel,
                           Consecutive_heads_waiting, Complete_bipartite_support,
                           Rectangular_grid_support>;

// Every family the chain belongs to, in the order of the cases above.
std::vector<match> recognize(const Validated_chain::t& chain);

// ---- State-id order ------------------------------------------------------------------------

// The UTF-16 code units of a UTF-8 id, decoded leniently: a byte that starts no complete
// sequence stands for itself.
std::vector<std::uint16_t> utf16_units(std::string_view id);
// -1, 0 or 1: lexicographic order of the UTF-16 code units, a proper prefix first.
int compare_state_id(std::string_view a, std::string_view b);
inline int compare_state_id(const State_id::t& a, const State_id::t& b) {
  return compare_state_id(State_id::to_string(a), State_id::to_string(b));
}
// The chain's state ids as texts, in state order.
std::vector<std::string> state_id_texts(const Validated_chain::t& chain);
// The indices stably sorted by the id order of their ids.
std::vector<int> sorted_indices(const std::vector<std::string>& ids, std::vector<int> indices);
// Each id's place in the id order of them all, equal for ids that order as equals: the indices
// of any subset sorted stably by these places (`sorted_by_rank`) are that subset's
// `sorted_indices`, each sort then comparing two words instead of two texts.
std::vector<std::uint32_t> id_ranks(const std::vector<std::string>& ids);
std::vector<int> sorted_by_rank(const std::vector<std::uint32_t>& ranks, std::vector<int> indices);
// The states 0, 1, ..., n - 1.
std::vector<int> all_states(std::size_t n);

// ---- Support graphs and shared tests --------------------------------------------------------

Adjacency positive_adjacency(const Rows& rows, bool keep_self_loops);
Adjacency weak_adjacency(const Adjacency& a);
bool support_symmetric(const Adjacency& a);
// Every state reachable from state 0; false when there are no states.
bool connected(const Adjacency& a);
// Half the sum of the list lengths: the undirected edges of a symmetric support.
int edge_count(const Adjacency& a);
// The predicate on (index, element) for every element, each one tested.
template <class T, class Predicate>
bool array_for_alli(Predicate&& predicate, const std::vector<T>& values) {
  bool all = true;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!predicate(static_cast<int>(i), values[i])) all = false;
  }
  return all;
}
bool is_absorbing(const Rows& rows, int i);
// Closed communicating classes, each sorted by id, ordered by the id of their first member.
Classes closed_classes(const Validated_chain::t& chain, const std::vector<std::string>& ids);

// ---- Support shapes --------------------------------------------------------------------------

std::optional<std::vector<int>> infer_path(const Adjacency& a, const std::vector<std::string>& ids);
// Breadth-first distances, -1 for unreached states.
std::vector<int> bfs(const Adjacency& a, int source);
std::optional<Hypercube> recognize_hypercube(const Adjacency& a,
                                             const std::vector<std::string>& ids);
std::optional<Bipartition> recognize_complete_bipartite_support(
    const Adjacency& a, const std::vector<std::string>& ids);
std::optional<Grid> recognize_rectangular_grid_support(const Adjacency& a,
                                                       const std::vector<std::string>& ids);

// ---- Weight patterns -------------------------------------------------------------------------

std::optional<std::vector<std::vector<int>>> deterministic_permutation(
    const Rows& rows, const std::vector<std::string>& ids);
std::optional<Random_walk> random_walk(const Rows& rows, const Adjacency& a);
std::optional<Birth_death> birth_death(const Rows& rows, const Adjacency& w,
                                       const std::vector<std::string>& ids);
// (down, up), for a birth-death order.
std::optional<std::pair<Exact_rational::t, Exact_rational::t>> gamblers_ruin(
    const Rows& rows, const std::vector<int>& state_order);
std::optional<Consecutive_heads_waiting> consecutive_heads(const Rows& rows,
                                                           const std::vector<int>& absorbing);

}  // namespace Archetypes
