/*
 * Computes expected hitting times of a target set, and commute times built from them. A planner
 * picks between the general linear solve and dedicated solvers for hypercubes, permutations and
 * birth-death chains; `Query_planner::run` receives the general solver and the chosen dedicated
 * one as callbacks. Dedicated solvers look up a cached certificate in the structural context and
 * decline with a message when their conditions fail. `commute` runs two such analyses, one per
 * direction.
 */
#include "analysis/hitting.hpp"

#include <functional>
#include <string>

#include "analysis/hypercube_quotient.hpp"
#include "foundation/exact_tridiagonal.hpp"

namespace Hitting {

namespace {

using Passage::target_class;

result decline(const char* why) { return Result::error(std::string(why)); }

// Targets at 0, the surely arriving states from their solution, the others infinite.
values from_classes(const std::vector<target_class>& classes,
                    const std::vector<std::optional<Exact_rational::t>>& sure) {
  values out;
  out.reserve(classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    switch (classes[i]) {
      case target_class::Target: out.emplace_back(Passage::Finite{Exact_rational::zero()}); break;
      // `sure` must hold a value for each Sure state; entries of the other classes are not read.
      case target_class::Sure: out.emplace_back(Passage::Finite{*sure[i]}); break;
      case target_class::Unreachable: out.emplace_back(Passage::Infinite{Passage::reason::Targets_unreachable}); break;
      case target_class::Avoidable: out.emplace_back(Passage::Infinite{Passage::reason::Targets_avoidable}); break;
    }
  }
  return out;
}

result generic(const Exact_linear_system::checkpoint_callback& checkpoint, const Validated_chain::t& chain,
               const Passage::indices& targets) {
  const auto classes = Passage::classify(chain, targets);
  // Each step costs 1, so the right-hand side is 1 for every state and the solution counts steps.
  return from_classes(classes, Passage::solve(checkpoint, chain, classes, [](int) { return Exact_rational::one(); }));
}

// Hitting one vertex of the d-cube depends on the Hamming distance k only; g_0 = 0 and
// (1 − h)·g_k − (1 − h)·k/d·g_{k−1} − (1 − h)·(d − k)/d·g_{k+1} = 1 for k = 1 … d.
result hypercube_single_target(const Structural_context::t& context, const Passage::indices& targets) {
  const auto certificate = Structural_context::cached_hypercube_walk(context);
  if (!certificate) return decline("no hypercube walk certificate");
  if (targets.size() != 1) return decline("not a single target");
  const auto labels = Passage::hypercube_labels(*certificate);
  if (!labels) return decline("unlabelled state");
  const int d = certificate->hypercube.dimension;
  const Exact_rational::t move = Exact_rational::one() - certificate->holding;
  const auto dz = static_cast<std::size_t>(d);
  std::vector<Exact_rational::t> lower(dz), diagonal(dz, move), upper(dz), rhs(dz, Exact_rational::one());
  for (int k = 1; k <= d; ++k) {
    const auto row = static_cast<std::size_t>(k - 1);
    // Row k − 1 holds the equation for g_k. In the first row `lower` multiplies g_0 = 0, and in
    // the last `upper` is 0 because d − k = 0, so neither end needs an unknown beyond the system.
    // With d = 2 and h = 0 the rows are g_1 − g_2/2 = 1 and g_2 − g_1 = 1, giving g_1 = 3 and g_2
    // = 4.
    lower[row] = -(move * Exact_rational::make_exn(k, d));
    upper[row] = -(move * Exact_rational::make_exn(d - k, d));
  }
  const auto g = Exact_tridiagonal::solve(lower, diagonal, upper, rhs);
  if (!g) return decline("singular shell system");
  const std::string& target_label = (*labels)[static_cast<std::size_t>(targets.front())];
  values out;
  out.reserve(labels->size());
  for (const auto& label : *labels) {
    const auto k = Hypercube_quotient::hamming_distance(label, target_label);
    if (!k || *k > d) return decline("mislabelled state");
    // g is stored from distance 1, so distance k is at index k − 1 and the target itself is
    // handled apart.
    out.emplace_back(Passage::Finite{*k == 0 ? Exact_rational::zero() : (*g)[static_cast<std::size_t>(*k - 1)]});
  }
  return out;
}

// A permutation moves without chance, so the expected time is the step count to the first marked
// state on the cycle. A cycle either holds a target or never meets one, which is why
// Targets_avoidable does not occur here.
result permutation_cycles(const Structural_context::t& context, const Passage::indices& targets) {
  const auto certificate = Structural_context::cached_deterministic_permutation(context);
  if (!certificate) return decline("no permutation certificate");
  std::vector<bool> marked(certificate->successor.size(), false);
  for (int a : targets) marked[static_cast<std::size_t>(a)] = true;
  values out;
  for (const auto& met : Passage::first_marked_on_cycle(*certificate, marked)) {
    if (met) out.emplace_back(Passage::Finite{Exact_rational::make_exn(met->steps, 1)});
    else out.emplace_back(Passage::Infinite{Passage::reason::Targets_unreachable});
  }
  return out;
}

result birth_death(const Structural_context::t& context, const Passage::indices& targets) {
  const auto certificate = Structural_context::cached_birth_death(context);
  if (!certificate) return decline("no birth-death certificate");
  const auto& chain = Structural_context::chain(context);
  // The same classification as the general solver, so zero and infinite values, with their
  // reasons, agree with it. Only Sure states become unknowns with right-hand side 1.
  const auto classes = Passage::classify(chain, targets);
  std::vector<bool> sure(classes.size());
  std::vector<Exact_rational::t> b(classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    sure[i] = classes[i] == target_class::Sure;
    if (sure[i]) b[i] = Exact_rational::one();
  }
  const auto x = Passage::birth_death_solve(*certificate, sure, b);
  if (!x) return decline("zero pivot");
  std::vector<std::optional<Exact_rational::t>> solution(classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (sure[i]) solution[i] = (*x)[i];
  }
  return from_classes(classes, solution);
}

}  // namespace

Query_planner::outcome<result> analyze_dispatch_with_context(Query_planner::mode m,
                                                             const Structural_context::t& context,
                                                             const Passage::indices& targets,
                                                             const Exact_linear_system::checkpoint_callback& checkpoint) {
  const Query_planner::plan plan =
      Query_planner::plan_hitting(static_cast<bool>(checkpoint), targets.size() == 1, context);
  const auto& chain = Structural_context::chain(context);
  // The callbacks hold references to `plan`, `chain` and the arguments, so they are valid only
  // while this call is running.
  return Query_planner::run<result>(m, plan, [&] { return generic(checkpoint, chain, targets); },
                                    std::function<result()>([&]() -> result {
                                      switch (plan.chosen) {
                                        case Query_planner::solver::Hypercube_single_target_hitting:
                                          return hypercube_single_target(context, targets);
                                        case Query_planner::solver::Deterministic_permutation_passage:
                                          return permutation_cycles(context, targets);
                                        case Query_planner::solver::Birth_death_tridiagonal:
                                          return birth_death(context, targets);
                                        default:
                                          return decline("no dedicated hitting solver");
                                      }
                                    }));
}

Query_planner::outcome<result> analyze_dispatch(Query_planner::mode m, const Validated_chain::t& chain,
                                                const Passage::indices& targets) {
  // Builds a new context for the call, so certificates cached in it are not shared with later
  // calls; the context overload suits repeated queries.
  return analyze_dispatch_with_context(m, Structural_context::create(chain), targets);
}

values analyze(const Validated_chain::t& chain, const Passage::indices& targets) {
  return analyze_dispatch(Query_planner::mode::Automatic, chain, targets).value.value();
}

// Time from i to j plus time from j to i: on the 2-cube walk without holding, neighbours give 3 +
// 3 = 6. Both analyses run even when i = j, since their outcomes are returned along with the
// value.
commute_time commute(Query_planner::mode m, const Structural_context::t& context, int i, int j) {
  auto forward = analyze_dispatch_with_context(m, context, {j});
  auto backward = analyze_dispatch_with_context(m, context, {i});
  if (i == j) return {Passage::Finite{Exact_rational::zero()}, std::move(forward), std::move(backward)};
  const Passage::value& there = forward.value.value()[static_cast<std::size_t>(i)];
  const Passage::value& back = backward.value.value()[static_cast<std::size_t>(j)];
  Passage::value value = Passage::Finite{Exact_rational::zero()};
  // If both directions are infinite, the reason of the forward one is kept.
  if (!Passage::is_finite(there)) value = there;
  else if (!Passage::is_finite(back)) value = back;
  else value = Passage::Finite{*Passage::finite_amount(there) + *Passage::finite_amount(back)};
  // `there` and `back` point into the outcomes moved here, so the value must be complete first.
  return {std::move(value), std::move(forward), std::move(backward)};
}

}  // namespace Hitting
