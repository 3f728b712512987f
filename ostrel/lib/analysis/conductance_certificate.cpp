/*
 * Decides which closed-form conductance family a chain belongs to, and checks exactly whether a
 * proposed family fits. In one direction, recognised archetypes are collected into facts and
 * combined by priority into a family, which is stored beside the chain. In the other, a family
 * that is already filled in goes to its own validator, which compares the chain's support and
 * probabilities with the family's definition. The cycle walk links the two, since a recognised
 * cycle support still needs its states put in order.
 */
#include "analysis/conductance_certificate.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "analysis/certificate_checks.hpp"
#include "analysis/hypercube_walk_certificate.hpp"

namespace Structural_certificate {

namespace {

using Q = Exact_rational::t;

// Merges several lambdas into one visitor. A lambda for an exact type is preferred over a generic
// one, so a catch-all can stand beside them.
template <class... F>
struct overloaded : F... {
  using F::operator()...;
};

std::vector<int> sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Every state holds with h and puts `move` on each of its neighbours.
bool uniform_moves(const Validated_chain::t& chain, int s, const Q& h, const Q& move) {
  // Looks at the single state s and at the neighbours it happens to have; a state without
  // neighbours passes if its holding matches. Callers must therefore check the neighbour set
  // themselves.
  const auto& p = Validated_chain::matrix(chain);
  if (p[s][s] != h) return false;
  for (int j : off_diagonal_neighbors(chain, s)) {
    if (p[s][j] != move) return false;
  }
  return true;
}

}  // namespace

std::optional<conductance_family> conductance_family_from_matches(
    const Validated_chain::t& chain, const std::vector<Archetypes::match>& matches) {
  // Most families need facts from two different matches, which can come in any order, so
  // everything is collected before anything is decided.
  std::optional<Archetypes::Hypercube> cube;
  std::optional<std::pair<int, Q>> cube_walk;
  std::optional<Q> undirected_walk;
  bool complete = false;
  std::optional<Archetypes::Star_support> star;
  bool cycle_support = false;
  std::optional<std::vector<int>> deterministic_cycle;
  std::optional<std::vector<int>> birth_death_order;
  for (const auto& m : matches) {
    std::visit(overloaded{
                   [&](const Archetypes::Hypercube_support& c) { cube = c.hypercube; },
                   [&](const Archetypes::Hypercube_random_walk& w) {
                     cube_walk = std::pair{w.dimension, w.holding_probability};
                   },
                   [&](const Archetypes::Simple_random_walk& w) {
                     // A directed walk is ignored, because the complete graph, star and cycle
                     // formulas are for undirected walks.
                     if (w.undirected) undirected_walk = w.holding_probability;
                   },
                   [&](const Archetypes::Complete_graph_support&) { complete = true; },
                   [&](const Archetypes::Star_support& s) { star = s; },
                   [&](const Archetypes::Cycle_support&) { cycle_support = true; },
                   [&](const Archetypes::Deterministic_cycle& c) { deterministic_cycle = c.cycle; },
                   [&](const Archetypes::Birth_death_chain& b) { birth_death_order = b.state_order; },
                   [](const auto&) {},
               },
               m);
  }
  // The support and the walk are separate matches and must agree on the dimension. The order of
  // these tests matters because families overlap: a 4-cycle is also a 2-dimensional cube, a
  // triangle is both complete and a cycle, and a three-state star is also a path. The first that
  // applies gives the family its name and its form of catalogue.
  if (cube && cube_walk && cube->dimension == cube_walk->first) {
    return Conductance_hypercube{*cube, cube_walk->second};
  }
  if (undirected_walk && complete) return Conductance_complete_graph{*undirected_walk};
  if (undirected_walk && star) return Conductance_star{star->center, star->leaves, *undirected_walk};
  // The match does not supply the order of the states, so it is worked out here; a
  // std::runtime_error from that walk passes on to the caller.
  if (undirected_walk && cycle_support) return Conductance_cycle{cycle_order(chain), *undirected_walk};
  if (deterministic_cycle) return Conductance_deterministic_cycle{*deterministic_cycle};
  if (birth_death_order) return Conductance_birth_death{*birth_death_order};
  return std::nullopt;
}

conductance_structure conductance_structure_from_matches(const Validated_chain::t& chain,
                                                         const std::vector<Archetypes::match>& matches) {
  return {chain, conductance_family_from_matches(chain, matches)};
}

conductance_structure prove_conductance_structure(const Validated_chain::t& chain) {
  return conductance_structure_from_matches(chain, Archetypes::recognize(chain));
}

std::vector<int> cycle_order(const Validated_chain::t& chain) {
  const std::size_t n = Validated_chain::state_count(chain);
  const auto ids = Archetypes::state_id_texts(chain);
  std::vector<int> all(n);
  for (std::size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
  // Starting from the smallest id and turning toward the smaller neighbour fixes one of the 2n
  // ways to write the cycle. If a is joined to c and d, and b to c and d, the order is a, c, b, d.
  const int start = Archetypes::sorted_indices(ids, all).front();
  const auto around = Archetypes::sorted_indices(ids, off_diagonal_neighbors(chain, start));
  // Without this test, front() on an empty list would be undefined.
  if (around.empty()) throw std::runtime_error("Structural_certificate.cycle_order: not a cycle");
  std::vector<int> order{start, around.front()};
  const auto& topology = Validated_chain::topology(chain);
  const auto& p = Validated_chain::matrix(chain);
  int previous = start;
  int current = around.front();
  while (order.size() < n) {
    int next = -1;
    for (std::size_t target : Topology::out_neighbors(topology, current)) {
      const int j = static_cast<int>(target);
      // Skips holding, the state just left and targets of probability zero. Without the test
      // against previous, the walk could bounce between two states.
      if (j != current && j != previous && !Exact_rational::is_zero(p[current][j])) {
        next = j;
        break;
      }
    }
    // A dead end before all n places are filled.
    if (next < 0) throw std::runtime_error("Structural_certificate.cycle_order: not a cycle");
    order.push_back(next);
    previous = current;
    current = next;
  }
  return order;
}

bool validate_complete_graph(const Validated_chain::t& chain, const Q& h) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  if (n < 2) return false;
  // The probability that each of the n - 1 neighbours must receive; when there is none for this h,
  // the family is rejected.
  const auto move = expected_movement(h, n - 1);
  if (!move) return false;
  for (int s = 0; s < n; ++s) {
    // uniform_moves does not notice a missing neighbour, so the count is checked first: with 4
    // states, each needs 3.
    if (static_cast<int>(off_diagonal_neighbors(chain, s).size()) != n - 1) return false;
    if (!uniform_moves(chain, s, h, *move)) return false;
  }
  return true;
}

bool validate_star(const Validated_chain::t& chain, int center, const std::vector<int>& leaves,
                   const Q& h) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  // With two states the centre and the leaf could not be told apart. The range test on the centre
  // also comes before its use as an index.
  if (n < 3 || center < 0 || center >= n) return false;
  std::vector<int> states{center};
  states.insert(states.end(), leaves.begin(), leaves.end());
  // The centre and leaves together must list each state once; the lookups below use them as
  // indices.
  if (!index_permutation(n, states)) return false;
  // The centre spreads its movement over n - 1 leaves, while a leaf sends all of its movement to
  // the centre, hence two different probabilities.
  const auto to_center = expected_movement(h, n - 1);
  const auto to_leaf = expected_movement(h, 1);
  if (!to_center || !to_leaf) return false;
  if (!uniform_moves(chain, center, h, *to_center)) return false;
  // The leaves may be supplied in any order, so both sides are sorted before they are compared.
  if (sorted(off_diagonal_neighbors(chain, center)) != sorted(leaves)) return false;
  for (int leaf : leaves) {
    // Exactly one neighbour is allowed, so a link between two leaves fails here.
    if (off_diagonal_neighbors(chain, leaf) != std::vector<int>{center}) return false;
    if (!uniform_moves(chain, leaf, h, *to_leaf)) return false;
  }
  return true;
}

bool validate_cycle(const Validated_chain::t& chain, const std::vector<int>& order, const Q& h) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  // With two states the previous and next state would coincide, and the pair compared below would
  // hold a duplicate.
  if (n < 3 || !index_permutation(n, order)) return false;
  const auto move = expected_movement(h, 2);
  if (!move) return false;
  for (int k = 0; k < n; ++k) {
    const int s = order[k];
    const int next = order[(k + 1) % n];
    // Adding n keeps the remainder from going negative at the start: for n = 5 and k = 0 it gives
    // position 4.
    const int previous = order[(k + n - 1) % n];
    // The neighbour list is compared as it comes, so it has to be in ascending order. Since both
    // neighbours are tested as a pair, the order may run either way round.
    if (off_diagonal_neighbors(chain, s) != sorted({previous, next})) return false;
    if (!uniform_moves(chain, s, h, *move)) return false;
  }
  return true;
}

bool validate_deterministic_cycle(const Validated_chain::t& chain, const std::vector<int>& cycle) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  if (n < 2 || !index_permutation(n, cycle)) return false;
  const auto& topology = Validated_chain::topology(chain);
  const auto& p = Validated_chain::matrix(chain);
  for (int k = 0; k < n; ++k) {
    const int s = cycle[k];
    const int t = cycle[(k + 1) % n];
    const auto& successors = Topology::out_neighbors(topology, s);
    // A single successor is required, and it must be the next state in the list, so direction
    // matters: for 0 → 1 → 2 → 0, the list 0, 1, 2 passes and 0, 2, 1 fails.
    if (successors.size() != 1 || static_cast<int>(successors[0]) != t) return false;
    if (!Exact_rational::is_one(p[s][t])) return false;
  }
  return true;
}

bool validate_conductance_birth_death(const Validated_chain::t& chain, const std::vector<int>& order) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  if (n < 2 || !index_permutation(n, order)) return false;
  // Inverts the order, so that each state knows its place: the order 2, 0, 1 gives positions 1, 2,
  // 0 for states 0, 1, 2.
  std::vector<int> position(n);
  for (int k = 0; k < n; ++k) position[order[k]] = k;
  for (int i = 0; i < n; ++i) {
    for (int j : off_diagonal_neighbors(chain, i)) {
      // Rules out jumps: a link may only join states at adjacent positions.
      if (std::abs(position[i] - position[j]) != 1) return false;
    }
  }
  const auto& p = Validated_chain::matrix(chain);
  for (int k = 0; k + 1 < n; ++k) {
    const int a = order[k], b = order[k + 1];
    // Each adjacent pair must be linked in both directions. The first loop alone would accept a
    // broken path, and this one alone would accept jumps. Holding and step probabilities are
    // otherwise free.
    if (Exact_rational::sign(p[a][b]) <= 0 || Exact_rational::sign(p[b][a]) <= 0) return false;
  }
  return true;
}

std::optional<conductance_structure> validate_conductance_family(const Validated_chain::t& chain,
                                                                 const conductance_family& family) {
  // There is no catch-all here, so a new family type does not compile until it has a validator.
  const bool valid = std::visit(
      overloaded{
          [&](const Conductance_hypercube& f) { return validate_hypercube(chain, f.hypercube, f.holding); },
          [&](const Conductance_complete_graph& f) { return validate_complete_graph(chain, f.holding); },
          [&](const Conductance_star& f) { return validate_star(chain, f.center, f.leaves, f.holding); },
          [&](const Conductance_cycle& f) { return validate_cycle(chain, f.order, f.holding); },
          [&](const Conductance_deterministic_cycle& f) {
            return validate_deterministic_cycle(chain, f.cycle);
          },
          [&](const Conductance_birth_death& f) { return validate_conductance_birth_death(chain, f.order); },
      },
      family);
  if (!valid) return std::nullopt;
  // Holds the family exactly as supplied, including the caller's order of leaves or states.
  return conductance_structure{chain, family};
}

}  // namespace Structural_certificate
