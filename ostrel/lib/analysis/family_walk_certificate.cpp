/*
 * Names the graph family of a reversible random walk by trying recognisers in a fixed order and
 * returning the first match. The star and cycle tests use only the walk's degrees and neighbour
 * lists, while the later recognisers also take the state ids.
 */
#include "analysis/family_walk_certificate.hpp"

#include <algorithm>
#include <string>

#include "analysis/archetypes.hpp"
#include "analysis/birth_death_certificate.hpp"

namespace Structural_certificate {

std::optional<std::pair<int, std::vector<int>>> random_walk_star(
    const reversible_random_walk_certificate& walk) {
  const int n = static_cast<int>(walk.degrees.size());
  // With two states n − 1 equals 1, and centre and leaf could not be told apart.
  if (n < 3) return std::nullopt;
  std::vector<int> centers, leaves;
  for (int s = 0; s < n; ++s) {
    if (walk.degrees[s] == n - 1) {
      centers.push_back(s);
    } else if (walk.degrees[s] == 1) {
      leaves.push_back(s);
    } else {
      return std::nullopt;
    }
  }
  if (centers.size() != 1 || static_cast<int>(leaves.size()) != n - 1) return std::nullopt;
  return std::pair{centers[0], leaves};
}

std::optional<std::vector<int>> random_walk_cycle_order(const reversible_random_walk_certificate& walk) {
  const int n = static_cast<int>(walk.degrees.size());
  if (n < 3) return std::nullopt;
  for (int d : walk.degrees) {
    if (d != 2) return std::nullopt;
  }
  std::vector<int> order(n);
  order[0] = 0;
  int previous = 0;
  int current = std::min(walk.neighbors[0][0], walk.neighbors[0][1]);
  int k = 1;
  for (; k < n && current != 0; ++k) {
    order[k] = current;
    const auto& around = walk.neighbors[current];
    // Step to the neighbour the walk did not come from.
    const int next = around[0] != previous ? around[0] : around[1];
    previous = current;
    current = next;
  }
  // Degree 2 everywhere also holds for separate cycles: two triangles return to state 0 with k =
  // 3, not 6, and are refused.
  if (k != n || current != 0) return std::nullopt;
  return order;
}

std::optional<family_walk_certificate> prove_family_walk(const Validated_chain::t& chain) {
  const auto walk = prove_reversible_random_walk(chain);
  if (!walk) return std::nullopt;
  const int n = static_cast<int>(walk->degrees.size());
  auto make = [&](walk_family family) {
    return family_walk_certificate{chain, std::move(family), walk->holding};
  };
  // Order settles graphs that fit several families. A triangle is reported as complete, not as a
  // cycle; a 4-cycle as a cycle, not as K(2, 2), a 2×2 grid or a 2-cube; a star never reaches the
  // bipartite test as K(1, n − 1).
  if (weak_path_order(chain)) return make(Walk_path{n});
  if (std::all_of(walk->degrees.begin(), walk->degrees.end(), [&](int d) { return d == n - 1; })) {
    return make(Walk_complete_graph{n});
  }
  if (random_walk_star(*walk)) return make(Walk_star{n});
  if (random_walk_cycle_order(*walk)) return make(Walk_cycle{n});
  const auto ids = Archetypes::state_id_texts(chain);
  if (auto sides = Archetypes::recognize_complete_bipartite_support(walk->neighbors, ids)) {
    return make(Walk_complete_bipartite{static_cast<int>(sides->left.size()),
                                        static_cast<int>(sides->right.size())});
  }
  if (auto grid = Archetypes::recognize_rectangular_grid_support(walk->neighbors, ids)) {
    return make(Walk_grid{grid->rows, grid->columns});
  }
  if (auto cube = Archetypes::recognize_hypercube(walk->neighbors, ids)) {
    return make(Walk_hypercube{cube->dimension});
  }
  return std::nullopt;
}

}  // namespace Structural_certificate
