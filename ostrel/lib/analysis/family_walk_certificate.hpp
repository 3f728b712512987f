#pragma once
// Which symmetric graph a reversible random walk lives on (path, cycle, star, complete graph,
// complete bipartite graph, rectangular grid or hypercube), with its size parameters, for the
// closed forms of the walk analyses.

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/random_walk_certificate.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_certificate {

struct Walk_path {
  int state_count = 0;
  bool operator==(const Walk_path&) const = default;
};
struct Walk_cycle {
  int state_count = 0;
  bool operator==(const Walk_cycle&) const = default;
};
struct Walk_star {
  int state_count = 0;
  bool operator==(const Walk_star&) const = default;
};
struct Walk_complete_graph {
  int state_count = 0;
  bool operator==(const Walk_complete_graph&) const = default;
};
struct Walk_complete_bipartite {
  int left_size = 0;
  int right_size = 0;
  bool operator==(const Walk_complete_bipartite&) const = default;
};
struct Walk_grid {
  int rows = 0;
  int columns = 0;
  bool operator==(const Walk_grid&) const = default;
};
struct Walk_hypercube {
  int dimension = 0;
  bool operator==(const Walk_hypercube&) const = default;
};

using walk_family = std::variant<Walk_path, Walk_cycle, Walk_star, Walk_complete_graph,
                                 Walk_complete_bipartite, Walk_grid, Walk_hypercube>;

struct family_walk_certificate {
  Validated_chain::t chain;
  walk_family family;
  Exact_rational::t holding;
};

// (centre, leaves in increasing order) when the walk's graph is a star on at least 3 states.
std::optional<std::pair<int, std::vector<int>>> random_walk_star(
    const reversible_random_walk_certificate& walk);
// Every state in cyclic order from state 0 toward its smaller neighbour, when the walk's graph
// is one cycle through at least 3 states.
std::optional<std::vector<int>> random_walk_cycle_order(const reversible_random_walk_certificate& walk);
std::optional<family_walk_certificate> prove_family_walk(const Validated_chain::t& chain);

}  // namespace Structural_certificate
