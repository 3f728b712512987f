/*
 * Computes expected visits per state during an excursion that ends on entering a target set, and
 * visit totals over a fixed number of steps. The planner chooses between a ratio of stationary
 * masses, used for a return to the start, and a general route that searches the graph, sets aside
 * states visited forever and solves a linear system for the rest. The search must precede the
 * solve, because it decides which states become unknowns.
 */
#include "analysis/visits.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "analysis/passage_distributions.hpp"
#include "analysis/structure.hpp"
#include "foundation/invalid_argument.hpp"

namespace Visits {

namespace {

result decline(const char* why) { return Result::error(std::string(why)); }

// V_j = π_j / π_s on the closed class of a recurrent start, 0 elsewhere.
result stationary_return(const Structural_context::t& context, int start) {
  const auto structure = Structure::analyze_dispatch_with_context(context, Query_planner::mode::Automatic);
  if (!structure.value) return decline("structure unavailable");
  const Structure::t& s = structure.value.value();
  // Only a closed class qualifies: from a transient start the return is not certain, and the ratio
  // of masses would not describe the excursion.
  const auto home = std::find_if(s.classes.begin(), s.classes.end(), [&](const auto& c) {
    return c.closed && std::find(c.indices.begin(), c.indices.end(), start) != c.indices.end();
  });
  if (home == s.classes.end()) return decline("transient start");
  const auto pi = Structure::class_stationary_for_indices(s, home->indices);
  if (!pi) return decline("no class distribution");
  const Exact_rational::t& at_start = (*pi)[static_cast<std::size_t>(start)];
  // This test also guarantees that the division below has a nonzero divisor, so its result can be
  // dereferenced.
  if (Exact_rational::is_zero(at_start)) return decline("start without stationary mass");
  // States outside the class cannot be reached from it, so their zero is final.
  values out(pi->size(), Passage::Finite{Exact_rational::zero()});
  for (int j : home->indices) {
    // With masses 1/4, 1/2, 1/4 and the first state as start, the visits are 1, 2, 1; their sum 4
    // is the mean return time.
    out[static_cast<std::size_t>(j)] = Passage::Finite{*Exact_rational::div((*pi)[static_cast<std::size_t>(j)], at_start)};
  }
  return out;
}

// The unknowns w are expected visits at positive times before a target is entered: first-step
// probability plus the flow from other finite states. If the start stays put with 1/2 and
// otherwise hits the target, w = 1/2 + w/2 gives 1, and the visit at time zero makes it 2.
result generic(const Exact_linear_system::checkpoint_callback& checkpoint, const Validated_chain::t& chain, int start,
               const Passage::indices& targets) {
  const std::size_t n = Validated_chain::state_count(chain);
  const auto& p = Passage::transitions(chain);
  const Topology::t& topology = Validated_chain::topology(chain);
  std::vector<bool> in_targets(n, false);
  for (int a : targets) in_targets[static_cast<std::size_t>(a)] = true;

  // The states met after the first step and before the targets.
  std::vector<bool> met(n, false);
  std::deque<std::size_t> queue;
  // The search is seeded with the successors, not the start, so the start counts as met only if it
  // can be re-entered. A start that is itself a target is still expanded here, since only entries
  // at positive times end the excursion.
  for (std::size_t k : Topology::out_neighbors(topology, static_cast<std::size_t>(start))) {
    if (!in_targets[k] && !met[k]) {
      met[k] = true;
      queue.push_back(k);
    }
  }
  while (!queue.empty()) {
    const std::size_t u = queue.front();
    queue.pop_front();
    for (std::size_t k : Topology::out_neighbors(topology, u)) {
      // Targets are never queued, so states reachable only through a target stay unmet and keep
      // zero visits.
      if (!in_targets[k] && !met[k]) {
        met[k] = true;
        queue.push_back(k);
      }
    }
  }
  // Met states of a closed class without targets are visited forever once entered.
  std::vector<bool> unbounded(n, false);
  for (const auto& closed : Topology::closed_components(topology)) {
    // From any member of a closed class holding a target, the chain reaches that target with
    // probability one, so visits there stay finite.
    if (std::any_of(closed.begin(), closed.end(), [&](std::size_t i) { return in_targets[i]; })) continue;
    for (std::size_t i : closed) unbounded[i] = met[i];
  }
  Passage::indices finite;
  std::vector<Exact_rational::t> first_step;
  for (std::size_t j = 0; j < n; ++j) {
    // Unbounded states must stay out of the system: on a closed class with no exit it would be
    // singular. Dropping them changes no other equation, because nothing flows back out of a
    // closed class.
    if (!met[j] || unbounded[j]) continue;
    finite.push_back(static_cast<int>(j));
    first_step.push_back(p[static_cast<std::size_t>(start)][j]);
  }
  auto w = Passage::solve_on(checkpoint, p, finite, first_step, true);
  if (!w) throw Invalid_argument("Visits.analyze: singular system");

  values out(n, Passage::Finite{Exact_rational::zero()});
  out[static_cast<std::size_t>(start)] = Passage::Finite{Exact_rational::one()};
  for (std::size_t j = 0; j < n; ++j) {
    // Runs after the start is set to one, so a start that is revisited forever ends up infinite.
    if (unbounded[j]) out[j] = Passage::Infinite{Passage::reason::Visits_unbounded};
  }
  for (std::size_t r = 0; r < finite.size(); ++r) {
    const auto j = static_cast<std::size_t>(finite[r]);
    // This assignment replaces the earlier value, so the start's visit at time zero has to be
    // added again.
    out[j] = Passage::Finite{(j == static_cast<std::size_t>(start) ? Exact_rational::one() : Exact_rational::zero()) +
                             (*w)[r]};
  }
  return out;
}

}  // namespace

Query_planner::outcome<result> analyze_dispatch_with_context(Query_planner::mode m,
                                                             const Structural_context::t& context, int start,
                                                             const Passage::indices& targets,
                                                             const Exact_linear_system::checkpoint_callback& checkpoint) {
  const bool return_only = targets.size() == 1 && targets.front() == start;
  const Query_planner::plan plan = Query_planner::plan_expected_visits(return_only, context);
  const auto& chain = Structural_context::chain(context);
  return Query_planner::run<result>(m, plan, [&] { return generic(checkpoint, chain, start, targets); },
                                    std::function<result()>([&]() -> result {
                                      // Any other chosen solver is declined, so the stationary
                                      // ratio is never applied to a different kind of query.
                                      if (plan.chosen != Query_planner::solver::Stationary_return_visits) {
                                        return decline("no dedicated visits solver");
                                      }
                                      return stationary_return(context, start);
                                    }));
}

Query_planner::outcome<result> analyze_dispatch(Query_planner::mode m, const Validated_chain::t& chain, int start,
                                                const Passage::indices& targets) {
  return analyze_dispatch_with_context(m, Structural_context::create(chain), start, targets);
}

values analyze(const Validated_chain::t& chain, int start, const Passage::indices& targets) {
  return analyze_dispatch(Query_planner::mode::Automatic, chain, start, targets).value.value();
}

std::vector<Exact_rational::t> counts(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& v,
                                      long steps) {
  const auto p = Passage_distributions::integer_transitions(chain);
  Passage_distributions::budget spent;
  Passage_distributions::walk w(p, v, spent);
  for (long t = 0; t < steps; ++t) {
    // The step is skipped at t = 0 so that the starting distribution itself is counted: 3 steps
    // accumulate times 0, 1 and 2 with two moves.
    if (t > 0) w.step();
    w.accumulate();
  }
  return w.sum();
}

}  // namespace Visits
