/*
 * Separates deciding from computing: a planner returns a `plan`, and `run` turns that plan, a mode
 * and the caller's functions into an `outcome`. The plan carries the family solver even when it is
 * judged too small to pay off, which lets the mode overrule that judgement later. Diagnostics copy
 * the query, planned solver and trace from the plan and add what was really executed, so the
 * planned and executed solvers can differ.
 */
#pragma once
// Chooses, for one query on one chain, between a family's specialised solver and the generic
// exact path, and records why. Planning asks the chain's structural context for certificates
// (first applicable rule decides); `run` executes the plan with the two implementations the
// caller hands in, falling back to the generic path whenever the specialised one declines.

#include <gmpxx.h>

#include <functional>
#include <optional>
#include <string>

#include "analysis/structural_context.hpp"
#include "chain/validated_chain.hpp"

namespace Query_planner {

// The numeric values index the name table in the source file, so a new entry needs a name at the
// same position.
enum class query {
  Structure_stationary,
  Expected_visits,
  Hitting,
  Splitting,
  Kemeny,
  Mixing_time,
  Mixing_profile,
  Evolution,
  Spectral_gap,
  Conductance,
};

// Besides indexing the names, the order carries meaning at the end: the conductance solvers must
// stay consecutive, starting with the hypercube, because the planner computes them by offset.
enum class solver {
  Generic,
  Stationary_return_visits,
  Hypercube_stationary,
  Deterministic_permutation_stationary,
  Irreducible_birth_death_stationary,
  Reversible_random_walk_stationary,
  Deterministic_permutation_passage,
  Birth_death_tridiagonal,
  Hypercube_single_target_hitting,
  Hypercube_singleton_splitting,
  Deterministic_cycle_kemeny,
  Rank_one_refresh_mixing_time,
  Star_mixing_time,
  Cycle_mixing_time,
  Birth_death_candidate_mixing_time,
  Hypercube_mixing_time,
  Hypercube_mixing_profile,
  Hypercube_point_mass_evolution,
  Hypercube_spectral_gap,
  Hypercube_conductance,
  Complete_graph_conductance,
  Star_conductance,
  Cycle_conductance,
  Deterministic_cycle_conductance,
  Birth_death_conductance,
};

// Forced_generic_mode and Specialized_solver_rejected are set by `run`; the others come from
// planning.
enum class reason {
  No_applicable_certificate,
  Checkpoint_callback_required,
  Query_contract_not_met,
  Forced_generic_mode,
  Below_crossover_threshold,
  Specialized_solver_rejected,
  Context_chain_mismatch,
};

std::string query_name(query q);
std::string solver_name(solver s);
std::string reason_name(reason r);

struct plan {
  query kind;
  // Generic when no rule applied; otherwise the family solver, also below the threshold.
  solver chosen;
  // False for a generic plan and for one below the threshold; `chosen` tells the two apart.
  bool specialized = false;
  std::optional<reason> why;  // absent exactly when specialized
  Structural_context::finished_discovery trace;
  bool operator==(const plan&) const = default;
};

plan specialized(Structural_context::finished_discovery trace, query q, solver s);
plan below_crossover(Structural_context::finished_discovery trace, query q, solver s);
plan generic(Structural_context::finished_discovery trace, query q, reason r);
inline solver planned_solver(const plan& p) { return p.chosen; }

// Automatic obeys the threshold and Forced_specialized ignores it. Neither forced nor compared
// execution can conjure a solver: a plan whose choice is Generic runs generically in every mode.
enum class mode { Automatic, Forced_generic, Forced_specialized, Compare_with_generic };

struct diagnostics {
  query kind;
  solver planned_solver;
  solver executed_solver;
  // Empty when the specialised value was returned.
  std::optional<reason> fallback_reason;
  // Stays true when the specialised solver was absent or declined; the reference is then a copy of
  // the returned value.
  bool compared_with_generic = false;
  Structural_context::finished_discovery trace;
  bool operator==(const diagnostics&) const = default;
};

diagnostics make_diagnostics(const plan& p, solver executed, std::optional<reason> fallback, bool compared);

template <class V>
struct outcome {
  V value;
  diagnostics diag;
  std::optional<V> reference;  // the generic value, when compared with it
};

bool mixing_profile_crossover(int n, const mpz_class& horizon, bool has_callback = false);
bool evolution_crossover(int n, const mpz_class& steps);

plan plan_structure_stationary(const Structural_context::t& ctx);
plan plan_expected_visits(bool contract_met, const Structural_context::t& ctx);
plan plan_hitting(bool has_checkpoint, bool single_target, const Structural_context::t& ctx);
plan plan_splitting(bool has_checkpoint, bool contract_met, bool singleton_sets,
                    const Structural_context::t& ctx);
plan plan_kemeny(const Validated_chain::t& chain, const Structural_context::t& ctx);
plan plan_mixing_time(const Validated_chain::t& chain, const Structural_context::t& ctx);
plan plan_mixing_profile(const Validated_chain::t& chain, const mpz_class& horizon, bool has_callback,
                         const Structural_context::t& ctx);
plan plan_evolution(bool point_mass, const mpz_class& steps, const Structural_context::t& ctx);
plan plan_spectral_gap(const Validated_chain::t& chain, const Structural_context::t& ctx);
plan plan_conductance(const Validated_chain::t& chain, const Structural_context::t& ctx);

// V is a result type with `ok()`. A specialised error means the solver declines; it is never
// returned, the generic value takes its place. Each function is called at most once.
template <class V>
outcome<V> run(mode m, const plan& p, const std::function<V()>& generic_fn,
               const std::optional<std::function<V()>>& specialized_fn = std::nullopt) {
  auto with = [&](V value, solver executed, std::optional<reason> fallback, bool compared,
                  std::optional<V> reference) {
    return outcome<V>{std::move(value), make_diagnostics(p, executed, fallback, compared), std::move(reference)};
  };
  if (m == mode::Forced_generic) return with(generic_fn(), solver::Generic, reason::Forced_generic_mode, false, {});
  // Comes before the comparison branch, so comparing on a generic plan yields no reference and
  // leaves the compared flag false.
  if (p.chosen == solver::Generic) return with(generic_fn(), solver::Generic, p.why, false, {});
  if (m == mode::Compare_with_generic) {
    if (!specialized_fn) {
      V g = generic_fn();
      // The value is moved into the outcome, so the reference needs its own copy made beforehand.
      V copy = g;
      return with(std::move(g), solver::Generic, reason::Specialized_solver_rejected, true, std::move(copy));
    }
    V r = (*specialized_fn)();
    // The generic function runs even if the specialised one declined, since its value is needed as
    // reference or as replacement.
    V g = generic_fn();
    // The two values are not compared here; the caller receives both and judges any difference.
    if (r.ok()) return with(std::move(r), p.chosen, std::nullopt, true, std::move(g));
    V copy = g;
    return with(std::move(g), solver::Generic, reason::Specialized_solver_rejected, true, std::move(copy));
  }
  // For a birth-death hitting plan with 10 states, below the threshold of 16, Automatic stops here
  // with Below_crossover_threshold, while Forced_specialized goes on to the tridiagonal solver.
  if (m == mode::Automatic && !p.specialized) return with(generic_fn(), solver::Generic, p.why, false, {});
  // A missing specialised function is reported the same way as one that declines.
  if (!specialized_fn) return with(generic_fn(), solver::Generic, reason::Specialized_solver_rejected, false, {});
  V r = (*specialized_fn)();
  if (r.ok()) return with(std::move(r), p.chosen, std::nullopt, false, {});
  return with(generic_fn(), solver::Generic, reason::Specialized_solver_rejected, false, {});
}

}  // namespace Query_planner
