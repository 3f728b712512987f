/*
 * Finds, exactly and state by state, the chance of meeting one set before another. Both shorter
 * entry points lead to analyze_dispatch_with_context, which obtains a plan and gives
 * Query_planner::run two closures: the generic linear solve and the dedicated solver the plan
 * names. All solvers follow one output convention, a value per state in index order with one on A
 * ∖ B and zero on B, so their results are interchangeable. A dedicated solver that cannot answer
 * returns an error through decline, while generic throws.
 */
#include "analysis/splitting.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "analysis/hypercube_quotient.hpp"
#include "foundation/invalid_argument.hpp"

namespace Splitting {

namespace {

result decline(const char* why) { return Result::error(std::string(why)); }

std::vector<bool> mask(std::size_t n, const Passage::indices& states) {
  std::vector<bool> m(n, false);
  for (int s : states) m[static_cast<std::size_t>(s)] = true;
  return m;
}

// The sets as the computation reads them: A ∖ B, B, and the states that can reach A ∖ B
// without passing through B (A ∖ B excluded).
struct regions {
  std::vector<bool> in_a;
  std::vector<bool> in_b;
  std::vector<bool> open;
  Passage::indices open_states;  // ascending
};

regions regions_of(const Validated_chain::t& chain, const Passage::indices& a, const Passage::indices& b) {
  const std::size_t n = Validated_chain::state_count(chain);
  regions r{mask(n, {}), mask(n, b), mask(n, {}), {}};
  std::vector<std::size_t> a_only;
  for (int s : a) {
    // B wins an overlap, which is why in_b is filled before this loop: with a = {1, 2} and b = {2,
    // 5}, only state 1 enters in_a and seeds the search.
    if (r.in_b[static_cast<std::size_t>(s)]) continue;
    r.in_a[static_cast<std::size_t>(s)] = true;
    a_only.push_back(static_cast<std::size_t>(s));
  }
  if (a_only.empty()) return r;
  // States that cannot reach A ∖ B must stay out of the unknowns: an absorbing state outside both
  // sets would give the equation x = x and a singular system. From every open state the walk can
  // leave the open set, so the restricted system has one solution.
  const auto reach = Topology::reverse_reachable(&r.in_b, Validated_chain::topology(chain), a_only);
  for (std::size_t i = 0; i < n; ++i) {
    if (reach[i] && !r.in_a[i]) {
      r.open[i] = true;
      r.open_states.push_back(static_cast<int>(i));
    }
  }
  return r;
}

// For an open state i, x_i is the one-step probability into A ∖ B plus Σ P[i][j]·x_j over the open
// j; all other states count as zero. One open state that moves to A with 1/4, to B with 1/4 and
// stays with 1/2 gives x = 1/4 + x/2, so x = 1/2.
result generic(const Exact_linear_system::checkpoint_callback& checkpoint, const Validated_chain::t& chain,
               const Passage::indices& a, const Passage::indices& b) {
  const regions r = regions_of(chain, a, b);
  values out(r.in_a.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (r.in_a[i]) out[i] = Exact_rational::one();
  }
  if (r.open_states.empty()) return out;
  const auto& p = Passage::transitions(chain);
  std::vector<Exact_rational::t> rhs;
  for (int i : r.open_states) {
    Exact_rational::t into_a;
    for (std::size_t j = 0; j < out.size(); ++j) {
      if (r.in_a[j]) into_a += p[static_cast<std::size_t>(i)][j];
    }
    rhs.push_back(into_a);
  }
  auto x = Passage::solve_on(checkpoint, p, r.open_states, rhs);
  if (!x) throw Invalid_argument("Splitting.analyze: singular system");
  for (std::size_t k = 0; k < r.open_states.size(); ++k) out[static_cast<std::size_t>(r.open_states[k])] = (*x)[k];
  return out;
}

// With one state on each side, the walk on the d-cube lumps into the classes (i, j) of
// `Hypercube_quotient::two_boundary_class`; a is the class (0, 0), b the class (m, 0).
result hypercube_singletons(const Structural_context::t& context, const Passage::indices& a,
                            const Passage::indices& b) {
  const auto certificate = Structural_context::cached_hypercube_walk(context);
  if (!certificate) return decline("no hypercube walk certificate");
  if (a.size() != 1 || b.size() != 1 || a.front() == b.front()) return decline("not two distinct states");
  const auto labels = Passage::hypercube_labels(*certificate);
  if (!labels) return decline("unlabelled state");
  const int d = certificate->hypercube.dimension;
  const std::string& la = (*labels)[static_cast<std::size_t>(a.front())];
  const std::string& lb = (*labels)[static_cast<std::size_t>(b.front())];
  const auto m = Hypercube_quotient::hamming_distance(la, lb);
  if (!m || *m < 1 || *m > d) return decline("mislabelled state");
  const auto kernel = Hypercube_quotient::two_boundary_kernel(d, *m, certificate->holding);
  const auto& k = kernel;
  // Class (i, j) is flattened to i·width + j. For d = 5 and m = 2 the width is 4, so a is class 0,
  // b is class 8 and (1, 3) is class 7.
  const int width = d - *m + 1;
  const auto at_a = 0;
  const auto at_b = *m * width;
  Passage::indices unknown;
  std::vector<Exact_rational::t> rhs;
  for (int c = 0; c < static_cast<int>(k.order()); ++c) {
    // Both boundary values are known. Leaving b's class out of the unknowns and out of rhs is what
    // fixes it at zero.
    if (c == at_a || c == at_b) continue;
    unknown.push_back(c);
    rhs.push_back(k[static_cast<std::size_t>(c)][at_a]);
  }
  const auto y = Passage::solve_on({}, k, unknown, rhs);
  if (!y) return decline("singular quotient system");
  values by_class(k.order());
  by_class[at_a] = Exact_rational::one();
  for (std::size_t u = 0; u < unknown.size(); ++u) by_class[static_cast<std::size_t>(unknown[u])] = (*y)[u];
  values out;
  out.reserve(labels->size());
  for (const auto& label : *labels) {
    const auto c = Hypercube_quotient::two_boundary_class(la, lb, label);
    if (!c) return decline("state outside the quotient");
    out.push_back(by_class[static_cast<std::size_t>(c->first * width + c->second)]);
  }
  return out;
}

// The path from a state is fixed, so the first marked state on it decides between one and zero; a
// cycle with no marked state gives zero. On 0 → 1 → 2 → 3 → 0 with a = {1} and b = {3}, state 0
// meets 1 first and gets one, while state 2 meets 3 first and gets zero.
result permutation_cycles(const Structural_context::t& context, const Passage::indices& a,
                          const Passage::indices& b) {
  const auto certificate = Structural_context::cached_deterministic_permutation(context);
  if (!certificate) return decline("no permutation certificate");
  const std::size_t n = certificate->successor.size();
  const auto in_b = mask(n, b);
  auto in_a = mask(n, a);
  for (std::size_t i = 0; i < n; ++i) in_a[i] = in_a[i] && !in_b[i];
  std::vector<bool> marked(n);
  for (std::size_t i = 0; i < n; ++i) marked[i] = in_a[i] || in_b[i];
  values out;
  for (const auto& met : Passage::first_marked_on_cycle(*certificate, marked)) {
    out.push_back(met && in_a[static_cast<std::size_t>(met->state)] ? Exact_rational::one() : Exact_rational::zero());
  }
  return out;
}

result birth_death(const Structural_context::t& context, const Passage::indices& a, const Passage::indices& b) {
  const auto certificate = Structural_context::cached_birth_death(context);
  if (!certificate) return decline("no birth-death certificate");
  const regions r = regions_of(Structural_context::chain(context), a, b);
  // Unlike in generic, rhs holds the boundary values themselves, not one-step probabilities;
  // r.open tells the solve which states are unknown.
  values rhs(r.in_a.size());
  for (std::size_t i = 0; i < rhs.size(); ++i) {
    if (r.in_a[i]) rhs[i] = Exact_rational::one();
  }
  auto x = Passage::birth_death_solve(*certificate, r.open, rhs);
  if (!x) return decline("zero pivot");
  return std::move(*x);
}

}  // namespace

Query_planner::outcome<result> analyze_dispatch_with_context(Query_planner::mode m,
                                                             const Structural_context::t& context,
                                                             const Passage::indices& a, const Passage::indices& b,
                                                             const Exact_linear_system::checkpoint_callback& checkpoint) {
  // The search relies on b being ascending. Overlapping or empty sets are not rejected here, only
  // reported to the planner; generic still answers them, with zero everywhere when A ∖ B is empty.
  const bool disjoint = std::none_of(a.begin(), a.end(), [&](int s) { return std::binary_search(b.begin(), b.end(), s); });
  const bool contract_met = !a.empty() && !b.empty() && disjoint;
  const Query_planner::plan plan = Query_planner::plan_splitting(static_cast<bool>(checkpoint), contract_met,
                                                                 a.size() == 1 && b.size() == 1, context);
  const auto& chain = Structural_context::chain(context);
  // The closures capture locals and parameters by reference, so they must not outlive this call.
  return Query_planner::run<result>(m, plan, [&] { return generic(checkpoint, chain, a, b); },
                                    std::function<result()>([&]() -> result {
                                      switch (plan.chosen) {
                                        case Query_planner::solver::Hypercube_singleton_splitting:
                                          return hypercube_singletons(context, a, b);
                                        case Query_planner::solver::Deterministic_permutation_passage:
                                          return permutation_cycles(context, a, b);
                                        case Query_planner::solver::Birth_death_tridiagonal:
                                          return birth_death(context, a, b);
                                        default:
                                          return decline("no dedicated splitting solver");
                                      }
                                    }));
}

Query_planner::outcome<result> analyze_dispatch(Query_planner::mode m, const Validated_chain::t& chain,
                                                const Passage::indices& a, const Passage::indices& b) {
  // The context is new on each call, so certificates found for one query are not kept for the
  // next; repeated queries on one chain should share a context through
  // analyze_dispatch_with_context.
  return analyze_dispatch_with_context(m, Structural_context::create(chain), a, b);
}

values analyze(const Validated_chain::t& chain, const Passage::indices& a, const Passage::indices& b) {
  return analyze_dispatch(Query_planner::mode::Automatic, chain, a, b).value.value();
}

}  // namespace Splitting
