/*
 * Splits the states by graph search, so that a linear system is posed only where it has one
 * solution, and then solves it exactly. `classify` comes first and its classes go to `solve`,
 * which numbers the Sure states, builds their right-hand side and calls `solve_on`; the results
 * return indexed by state. `aggregate` folds such values, once finite or infinite, into one under
 * starting masses. Where a permutation or birth-death certificate is at hand, walking the cycles
 * or eliminating along the order replaces the general solve. Nothing is kept between calls.
 */
#include "analysis/passage.hpp"

#include <unordered_map>

#include "analysis/archetypes.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/exact_tridiagonal.hpp"
#include "foundation/sparse_linear_system.hpp"
#include "foundation/invalid_argument.hpp"

namespace Passage {

std::string reason_name(reason r) {
  switch (r) {
    case reason::Targets_unreachable: return "targets_unreachable";
    case reason::Targets_avoidable: return "targets_avoidable";
    case reason::Transient_state: return "transient_state";
    case reason::Visits_unbounded: return "visits_unbounded";
    case reason::Cover_not_certain: return "cover_not_certain";
    case reason::Edge_cover_not_certain: return "edge_cover_not_certain";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler can warn
  // when a new reason lacks its text.
  return "targets_unreachable";
}

std::optional<Exact_rational::t> finite_amount(const value& v) {
  if (const auto* f = std::get_if<Finite>(&v)) return f->amount;
  return std::nullopt;
}

std::optional<reason> infinite_reason(const value& v) {
  if (const auto* i = std::get_if<Infinite>(&v)) return i->why;
  return std::nullopt;
}

// Two backward searches decide everything: from the targets, to find who can hit them, then from
// the states that cannot, to find who may get trapped. With moves 0 → 1 and 0 → 2, target 1 and 2
// absorbing, state 2 is trapped and 0 leaks to it, so 0 is Avoidable and 2 Unreachable. Transition
// weights play no part.
std::vector<target_class> classify(const Validated_chain::t& chain, const indices& targets) {
  const std::size_t n = Validated_chain::state_count(chain);
  if (targets.empty()) return std::vector<target_class>(n, target_class::Unreachable);
  const Topology::t& topology = Validated_chain::topology(chain);
  const std::vector<std::size_t> sources(targets.begin(), targets.end());
  const std::vector<bool> reach = Topology::reverse_reachable(nullptr, topology, sources);

  std::vector<bool> in_targets(n, false);
  for (int a : targets) in_targets[static_cast<std::size_t>(a)] = true;
  std::vector<std::size_t> trapped;
  for (std::size_t i = 0; i < n; ++i) {
    if (!reach[i]) trapped.push_back(i);
  }
  // The targets go into this search because a path that meets a trapped state only after a target
  // has already hit: with 0 → 1 → 2 and target 1, state 0 stays Sure.
  const std::vector<bool> leak =
      trapped.empty() ? std::vector<bool>(n, false) : Topology::reverse_reachable(&in_targets, topology, trapped);

  std::vector<target_class> classes(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The order of the tests matters: a trapped state moves only to trapped states, so it leaks
    // too and must be caught as Unreachable before Avoidable is tried.
    if (in_targets[i]) classes[i] = target_class::Target;
    else if (!reach[i]) classes[i] = target_class::Unreachable;
    else if (leak[i]) classes[i] = target_class::Avoidable;
    else classes[i] = target_class::Sure;
  }
  return classes;
}

// Goes sparse first when that looks worthwhile, otherwise or on no answer dense. Transitions that
// leave `states` are dropped, so the caller must put what they contribute into `b`. `states` must
// be distinct, since a repeated one would overwrite its position.
std::optional<std::vector<Exact_rational::t>> solve_on(const Exact_linear_system::checkpoint_callback& checkpoint,
                                                       const Exact_matrix::t& p, const indices& states,
                                                       std::span<const Exact_rational::t> b, bool transposed) {
  if (states.empty()) return std::vector<Exact_rational::t>{};
  const std::size_t m = states.size();
  // Position of each state among `states` (m for the others).
  std::vector<std::size_t> position(p.order(), m);
  for (std::size_t r = 0; r < m; ++r) position[static_cast<std::size_t>(states[r])] = r;
  // Calls f(r, c, P(states[r], states[c])) for the nonzero transitions within `states`.
  const auto each_transition = [&](const auto& f) {
    for (std::size_t r = 0; r < m; ++r) {
      for (const auto& e : p.nonzeros(static_cast<std::size_t>(states[r]))) {
        if (position[e.column] < m) f(r, position[e.column], *e.value);
      }
    }
  };
  // The identity fills all m diagonal places, so a self-loop adds no entry: two states that each
  // move to the other count 2 + 2 = 4, with or without holding.
  std::size_t entries = m;
  each_transition([&](std::size_t r, std::size_t c, const Exact_rational::t&) { entries += r != c; });
  // The sparse solver takes no checkpoint, so a caller who supplies one goes straight to the
  // backend that accepts it.
  if (!checkpoint && Sparse_linear_system::worth_trying(m, entries)) {
    // Row r of I − P over `states` (column r when transposed), diagonal included.
    std::vector<std::vector<Exact_matrix::term>> terms(m);
    // A self-loop adds a second term at the same place, and `sum_terms` merges them: holding 1/3
    // gives 1 and −1/3, hence 2/3.
    for (std::size_t r = 0; r < m; ++r) terms[r].emplace_back(r, Exact_rational::one());
    each_transition([&](std::size_t r, std::size_t c, const Exact_rational::t& weight) {
      if (transposed) terms[c].emplace_back(r, -weight);
      else terms[r].emplace_back(c, -weight);
    });
    // No answer here does not mean a singular system; the dense solve below decides that.
    if (auto x = Sparse_linear_system::solve_when_sparse(Exact_matrix::sum_terms(std::move(terms)), b)) return x;
  }
  Exact_linear_system::matrix a(m, Exact_linear_system::vector(m));
  for (std::size_t r = 0; r < m; ++r) a[r][r] = Exact_rational::one();
  each_transition([&](std::size_t r, std::size_t c, const Exact_rational::t& weight) {
    if (r == c) a[r][r] = Exact_rational::one() - weight;
    else (transposed ? a[c][r] : a[r][c]) = -weight;
  });
  auto solved = Exact_backend::solve_linear_system(checkpoint, a, b);
  auto* unique = std::get_if<Exact_linear_system::unique>(&solved);
  if (!unique) return std::nullopt;
  return std::move(unique->solution);
}

// A Sure state moves only to Sure states and targets, and has a path to a target, which is why the
// restricted system has one solution; `classes` must therefore come from `classify` on the same
// chain. The targets' share belongs in `rhs`. A state that holds with 1/2, hits with 1/2 and has
// rhs 1 gives x = 1 / (1 − 1/2) = 2.
std::vector<std::optional<Exact_rational::t>> solve(const Exact_linear_system::checkpoint_callback& checkpoint,
                                                    const Validated_chain::t& chain,
                                                    const std::vector<target_class>& classes,
                                                    const std::function<Exact_rational::t(int)>& rhs) {
  indices sure;
  std::vector<Exact_rational::t> b;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (classes[i] != target_class::Sure) continue;
    sure.push_back(static_cast<int>(i));
    b.push_back(rhs(static_cast<int>(i)));
  }
  std::vector<std::optional<Exact_rational::t>> out(classes.size());
  if (sure.empty()) return out;
  auto x = solve_on(checkpoint, transitions(chain), sure, b);
  if (!x) throw Invalid_argument("Passage.solve: singular system");
  for (std::size_t r = 0; r < sure.size(); ++r) out[static_cast<std::size_t>(sure[r])] = std::move((*x)[r]);
  return out;
}

// The masses are not normalised, so the result is an average only when they sum to 1. Entries
// beyond the shorter span are ignored.
value aggregate(std::span<const value> values, std::span<const Exact_rational::t> masses) {
  Exact_rational::t total;
  for (std::size_t i = 0; i < values.size() && i < masses.size(); ++i) {
    // Tested before the value, so that an infinite value without mass does no harm: masses 0 and 1
    // on an infinite value and 3 give 3.
    if (Exact_rational::is_zero(masses[i])) continue;
    if (const auto* infinite = std::get_if<Infinite>(&values[i])) return *infinite;
    total += masses[i] * std::get<Finite>(values[i]).amount;
  }
  return Finite{total};
}

std::vector<std::optional<met>> first_marked_on_cycle(
    const Structural_certificate::deterministic_permutation_certificate& certificate, const std::vector<bool>& marked) {
  std::vector<std::optional<met>> out(certificate.successor.size());
  for (const auto& cycle : certificate.cycles) {
    const int length = static_cast<int>(cycle.size());
    // Starting from a marked state means one pass is enough, because the nearest marked state
    // ahead is known from the first step on.
    int last = -1;
    for (int o = 0; o < length; ++o) {
      if (marked[static_cast<std::size_t>(cycle[static_cast<std::size_t>(o)])]) last = o;
    }
    if (last < 0) continue;
    // Backwards around the cycle from its last marked state, carrying the nearest one ahead.
    met ahead{0, cycle[static_cast<std::size_t>(last)]};
    for (int step = 0; step < length; ++step) {
      // Adding `length` keeps the index from going negative. In a cycle of 4 marked at offset 1,
      // the offsets visited are 1, 0, 3, 2, with 0, 1, 2, 3 steps.
      const int s = cycle[static_cast<std::size_t>((last - step + length) % length)];
      ahead = marked[static_cast<std::size_t>(s)] ? met{0, s} : met{ahead.steps + 1, ahead.state};
      out[static_cast<std::size_t>(s)] = ahead;
    }
  }
  return out;
}

std::optional<std::vector<Exact_rational::t>> birth_death_solve(
    const Structural_certificate::birth_death_certificate& certificate, const std::vector<bool>& moving,
    std::span<const Exact_rational::t> b) {
  const std::size_t n = certificate.order.size();
  // Every row starts as x = b, which is what a state that does not move keeps.
  std::vector<Exact_rational::t> lower(n), diagonal(n, Exact_rational::one()), upper(n), rhs(n);
  for (std::size_t p = 0; p < n; ++p) {
    const auto s = static_cast<std::size_t>(certificate.order[p]);
    rhs[p] = b[s];
    // With both ends fixed at 0 and 1, and a middle state moving 1/2 each way with b = 0, the
    // middle row gives x = 1/2.
    if (!moving[s]) continue;
    lower[p] = -certificate.toward_lower[p];
    diagonal[p] = Exact_rational::one() - certificate.holding[p];
    upper[p] = -certificate.toward_upper[p];
  }
  auto x = Exact_tridiagonal::solve(lower, diagonal, upper, rhs);
  if (!x) return std::nullopt;
  // The solver works by position in the order, so its values are put back under their state
  // indices.
  std::vector<Exact_rational::t> by_state(n);
  for (std::size_t p = 0; p < n; ++p) by_state[static_cast<std::size_t>(certificate.order[p])] = std::move((*x)[p]);
  return by_state;
}

// Labels are matched by the text of the state id, not by position, so the certificate may list
// them in another order than the chain.
std::optional<std::vector<std::string>> hypercube_labels(
    const Structural_certificate::hypercube_walk_certificate& certificate) {
  std::unordered_map<std::string, std::string> label_of;
  for (const auto& [id, label] : certificate.hypercube.labels) label_of.emplace(id, label);
  std::vector<std::string> labels;
  for (const auto& id : Archetypes::state_id_texts(certificate.chain)) {
    const auto found = label_of.find(id);
    if (found == label_of.end()) return std::nullopt;
    labels.push_back(found->second);
  }
  return labels;
}

}  // namespace Passage
