/*
 * Proves that a chain is a permutation of its states, and records the proof as lookup tables by
 * state. One entry point discovers the cycles by following successors; the other takes cycles from
 * the caller and checks each claimed step. Both rest on the same single-successor test and both
 * stop at the first state that breaks the claim, returning nothing. The tables are filled while
 * checking, so a returned certificate has no unset entry.
 */
#include "analysis/permutation_certificate.hpp"

#include <algorithm>

#include "analysis/certificate_checks.hpp"

namespace Structural_certificate {

namespace {

// The one successor of s when it is reached with probability 1; -1 otherwise.
int sole_successor(const Validated_chain::t& chain, int s) {
  const auto& successors = Topology::out_neighbors(Validated_chain::topology(chain), s);
  // A state with several successors, or none, cannot be deterministic. The -1 is never a state
  // index, so callers can test for a negative value or compare it with an expected state.
  if (successors.size() != 1) return -1;
  const int t = static_cast<int>(successors[0]);
  return Exact_rational::is_one(Exact_matrix::get(Validated_chain::matrix(chain), s, t)) ? t : -1;
}

}  // namespace

std::optional<deterministic_permutation_certificate> prove_deterministic_permutation(
    const Validated_chain::t& chain) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  std::vector<int> successor(n, -1), predecessor(n, -1);
  for (int i = 0; i < n; ++i) {
    const int j = sole_successor(chain, i);
    // A predecessor already set means two states share the successor j, so the map is not one to
    // one.
    if (j < 0 || predecessor[j] >= 0) return std::nullopt;
    successor[i] = j;
    predecessor[j] = i;
  }
  if (std::find(predecessor.begin(), predecessor.end(), -1) != predecessor.end()) return std::nullopt;
  std::vector<std::vector<int>> cycles;
  std::vector<int> cycle_index(n, -1), offset(n, -1);
  for (int start = 0; start < n; ++start) {
    // States already placed belong to a cycle found from a smaller start, which is why each cycle
    // begins at its smallest state.
    if (cycle_index[start] >= 0) continue;
    std::vector<int> cycle;
    int v = start;
    // The walk ends because the successors are now known to form a permutation, so the orbit must
    // come back to start. For successors 2, 1, 0 the cycles are {0, 2} and {1}, with cycle_index
    // 0, 1, 0 and offset 0, 0, 1.
    do {
      cycle_index[v] = static_cast<int>(cycles.size());
      offset[v] = static_cast<int>(cycle.size());
      cycle.push_back(v);
      v = successor[v];
    } while (v != start);
    cycles.push_back(std::move(cycle));
  }
  return deterministic_permutation_certificate{chain, std::move(successor), std::move(predecessor),
                                               std::move(cycles), std::move(cycle_index),
                                               std::move(offset)};
}

std::optional<deterministic_permutation_certificate> validate_deterministic_permutation_cycles(
    const Validated_chain::t& chain, const std::vector<std::vector<int>>& cycles) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  if (cycles.empty()) return std::nullopt;
  std::vector<int> all;
  for (const auto& cycle : cycles) {
    if (cycle.empty()) return std::nullopt;
    all.insert(all.end(), cycle.begin(), cycle.end());
  }
  // The listed states index the tables below, so the combined list is checked before any of them
  // is used.
  if (!index_permutation(n, all)) return std::nullopt;
  std::vector<int> successor(n, -1), predecessor(n, -1), cycle_index(n, -1), offset(n, -1);
  for (std::size_t ci = 0; ci < cycles.size(); ++ci) {
    const auto& cycle = cycles[ci];
    for (std::size_t k = 0; k < cycle.size(); ++k) {
      const int s = cycle[k];
      // The modulus closes the cycle: in {2, 0}, position 1 leads back to state 2. A one-state
      // cycle must therefore be a self loop.
      const int t = cycle[(k + 1) % cycle.size()];
      if (sole_successor(chain, s) != t || predecessor[t] >= 0) return std::nullopt;
      successor[s] = t;
      predecessor[t] = s;
      cycle_index[s] = static_cast<int>(ci);
      offset[s] = static_cast<int>(k);
    }
  }
  if (std::find(predecessor.begin(), predecessor.end(), -1) != predecessor.end()) return std::nullopt;
  return deterministic_permutation_certificate{chain, std::move(successor), std::move(predecessor),
                                               cycles, std::move(cycle_index), std::move(offset)};
}

}  // namespace Structural_certificate
