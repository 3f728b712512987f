/*
 * Runs the rules that pick a solver for each kind of query. A planner opens one discovery, turns
 * away requests whose preconditions fail, then asks the context for certificates in a fixed order.
 * The first certificate that fits settles the solver, and a size test then decides only whether
 * that solver is worth running by default. If none fits, the plan is generic with a reason. Either
 * way the discovery is finished and moved into the plan, so a planner must return straight after
 * that.
 */
#include "analysis/query_planner.hpp"

#include <array>
#include <variant>

#include "analysis/family_walk_certificate.hpp"

namespace Query_planner {

namespace ctxn = Structural_context;

namespace {

// Indexed by the numeric value of `query`, so both lists must keep the same order. A list shorter
// than the array size would leave null pointers, which cannot be turned into a std::string.
constexpr std::array<const char*, 10> query_names = {
    "structure_stationary", "expected_visits", "hitting",        "splitting",    "kemeny",
    "mixing_time",          "mixing_profile",  "evolution",      "spectral_gap", "conductance"};

// Same order as `solver`; inserting an entry in one place only would shift the names that follow.
constexpr std::array<const char*, 25> solver_names = {
    "generic",
    "stationary_return_visits",
    "hypercube_stationary",
    "deterministic_permutation_stationary",
    "irreducible_birth_death_stationary",
    "reversible_random_walk_stationary",
    "deterministic_permutation_passage",
    "birth_death_tridiagonal",
    "hypercube_single_target_hitting",
    "hypercube_singleton_splitting",
    "deterministic_cycle_kemeny",
    "rank_one_refresh_mixing_time",
    "star_mixing_time",
    "cycle_mixing_time",
    "birth_death_candidate_mixing_time",
    "hypercube_mixing_time",
    "hypercube_mixing_profile",
    "hypercube_point_mass_evolution",
    "hypercube_spectral_gap",
    "hypercube_conductance",
    "complete_graph_conductance",
    "star_conductance",
    "cycle_conductance",
    "deterministic_cycle_conductance",
    "birth_death_conductance"};

// Same order as `reason`.
constexpr std::array<const char*, 7> reason_names = {
    "no_applicable_certificate",   "checkpoint_callback_required", "query_contract_not_met",
    "forced_generic_mode",         "below_crossover_threshold",    "specialized_solver_rejected",
    "context_chain_mismatch"};

// One planning run: a fresh discovery, finished once with the deciding rule's flag.
class planning {
 public:
  // The query is stored here and stamped on the resulting plan, so the rules below need not repeat
  // it.
  planning(const ctxn::t& ctx, query q) : ctx_(ctx), trace_(ctxn::begin_discovery(ctx)), query_(q) {}

  // Handed to each certificate request, so that one run works on a single discovery.
  ctxn::discovery* trace() { return &trace_; }
  const ctxn::t& context() const { return ctx_; }
  int n() const { return ctxn::state_count(ctx_); }

  // Ends the run with a family solver. When crossover is false the plan still names s, so a mode
  // that ignores the threshold can execute it.
  plan solver_if(solver s, bool crossover, bool early) {
    auto finished = ctxn::finish_discovery(trace_, early);
    return crossover ? specialized(std::move(finished), query_, s)
                     : below_crossover(std::move(finished), query_, s);
  }
  plan fallback(reason r, bool early) { return generic(ctxn::finish_discovery(trace_, early), query_, r); }

 private:
  ctxn::t ctx_;
  ctxn::discovery trace_;
  query query_;
};

}  // namespace

// The cast is not range checked: the argument must be one of the named enumerators. The same holds
// for the two functions below.
std::string query_name(query q) { return query_names[static_cast<std::size_t>(q)]; }
std::string solver_name(solver s) { return solver_names[static_cast<std::size_t>(s)]; }
std::string reason_name(reason r) { return reason_names[static_cast<std::size_t>(r)]; }

// These three builders uphold the rule on `why`: it is empty here and set in the other two.
plan specialized(ctxn::finished_discovery trace, query q, solver s) {
  return plan{q, s, true, std::nullopt, std::move(trace)};
}
// Keeps the family solver as the chosen one but leaves `specialized` false, which sends automatic
// mode to the generic path.
plan below_crossover(ctxn::finished_discovery trace, query q, solver s) {
  return plan{q, s, false, reason::Below_crossover_threshold, std::move(trace)};
}
plan generic(ctxn::finished_discovery trace, query q, reason r) {
  return plan{q, solver::Generic, false, r, std::move(trace)};
}

// Copies the trace out of the plan, which stays usable afterwards.
diagnostics make_diagnostics(const plan& p, solver executed, std::optional<reason> fallback, bool compared) {
  return diagnostics{p.kind, p.chosen, executed, fallback, compared, p.trace};
}

// Four states or more pass at any horizon. With 2 states, horizon 0 fails and horizon 1 passes;
// one state never passes. The callback flag has no influence.
bool mixing_profile_crossover(int n, const mpz_class& horizon, bool /*has_callback*/) {
  return n >= 4 || (n >= 2 && horizon >= 1);
}

// With 4 states, 9 steps fail and 10 pass; from 16 states on the step count does not matter.
bool evolution_crossover(int n, const mpz_class& steps) { return n >= 16 || (n >= 4 && steps >= 10); }

// The first matching rule decides even when it is below its threshold: an irreducible birth-death
// chain of 3 states gets a below-crossover plan, and the random walk rule is not tried.
plan plan_structure_stationary(const ctxn::t& ctx) {
  planning p(ctx, query::Structure_stationary);
  const int n = p.n();
  if (ctxn::request_hypercube_walk(p.trace(), ctx)) return p.solver_if(solver::Hypercube_stationary, n >= 2, true);
  if (ctxn::request_deterministic_permutation(p.trace(), ctx)) {
    return p.solver_if(solver::Deterministic_permutation_stationary, n >= 4, true);
  }
  if (auto bd = ctxn::request_birth_death(p.trace(), ctx)) {
    // A reducible birth-death chain does not end the search; it goes on to the random walk rule.
    if (Structural_certificate::irreducible_birth_death(*bd)) {
      return p.solver_if(solver::Irreducible_birth_death_stationary, n >= 4, true);
    }
  }
  if (ctxn::request_reversible_random_walk(p.trace(), ctx)) {
    return p.solver_if(solver::Reversible_random_walk_stationary, n >= 4, false);
  }
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_expected_visits(bool contract_met, const ctxn::t& ctx) {
  if (!contract_met) {
    planning p(ctx, query::Expected_visits);
    return p.fallback(reason::Query_contract_not_met, true);
  }
  // Only the trace of this inner plan is used. Its solver, threshold verdict and reason are
  // dropped, so the result is specialised even when the stationary plan itself is generic.
  plan stationary = plan_structure_stationary(ctx);
  return specialized(std::move(stationary.trace), query::Expected_visits, solver::Stationary_return_visits);
}

plan plan_hitting(bool has_checkpoint, bool single_target, const ctxn::t& ctx) {
  planning p(ctx, query::Hitting);
  const int n = p.n();
  // Tested before any certificate is requested, so such a query costs no structural search.
  if (has_checkpoint) return p.fallback(reason::Checkpoint_callback_required, true);
  // With several targets the short circuit skips the hypercube request altogether.
  if (single_target && ctxn::request_hypercube_walk(p.trace(), ctx)) {
    return p.solver_if(solver::Hypercube_single_target_hitting, n >= 4, true);
  }
  if (ctxn::request_deterministic_permutation(p.trace(), ctx)) {
    return p.solver_if(solver::Deterministic_permutation_passage, n >= 8, true);
  }
  if (ctxn::request_birth_death(p.trace(), ctx)) return p.solver_if(solver::Birth_death_tridiagonal, n >= 16, false);
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_splitting(bool has_checkpoint, bool contract_met, bool singleton_sets, const ctxn::t& ctx) {
  planning p(ctx, query::Splitting);
  const int n = p.n();
  // The order fixes the reported reason: a query that has a checkpoint and also misses its
  // contract reports the checkpoint.
  if (has_checkpoint) return p.fallback(reason::Checkpoint_callback_required, true);
  if (!contract_met) return p.fallback(reason::Query_contract_not_met, true);
  // Availability is asked first, so the hypercube request is made only when the context offers
  // one.
  if (singleton_sets && ctxn::hypercube_available(ctx) && ctxn::request_hypercube_walk(p.trace(), ctx)) {
    return p.solver_if(solver::Hypercube_singleton_splitting, n >= 8, true);
  }
  if (ctxn::request_deterministic_permutation(p.trace(), ctx)) {
    return p.solver_if(solver::Deterministic_permutation_passage, n >= 8, true);
  }
  if (ctxn::request_birth_death(p.trace(), ctx)) return p.solver_if(solver::Birth_death_tridiagonal, n >= 16, false);
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_kemeny(const Validated_chain::t& chain, const ctxn::t& ctx) {
  planning p(ctx, query::Kemeny);
  // The certificates come from the context, so for a different chain they would prove nothing
  // about the one being queried.
  if (!ctxn::uses_chain(ctx, chain)) return p.fallback(reason::Context_chain_mismatch, true);
  auto permutation = ctxn::request_deterministic_permutation(p.trace(), ctx);
  // One cycle means the permutation passes through all states, so the chain is irreducible. With
  // two or more cycles some states never reach others, and the generic path takes over.
  if (permutation && permutation->cycles.size() == 1) {
    return p.solver_if(solver::Deterministic_cycle_kemeny, p.n() >= 4, false);
  }
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_mixing_time(const Validated_chain::t& chain, const ctxn::t& ctx) {
  planning p(ctx, query::Mixing_time);
  const int n = p.n();
  if (!ctxn::uses_chain(ctx, chain)) return p.fallback(reason::Context_chain_mismatch, true);
  // Rank-one refresh goes first, so a chain that also fits a later family gets this solver.
  if (ctxn::request_rank_one_refresh(p.trace(), ctx)) return p.solver_if(solver::Rank_one_refresh_mixing_time, n >= 3, true);
  if (ctxn::request_hypercube_walk(p.trace(), ctx)) return p.solver_if(solver::Hypercube_mixing_time, n >= 4, false);
  // A walk that is neither a star nor a cycle falls through to the birth-death rule, which a walk
  // along a path can still meet.
  if (auto walk = ctxn::request_reversible_random_walk(p.trace(), ctx)) {
    if (Structural_certificate::random_walk_star(*walk)) return p.solver_if(solver::Star_mixing_time, n >= 8, false);
    if (Structural_certificate::random_walk_cycle_order(*walk)) {
      return p.solver_if(solver::Cycle_mixing_time, n >= 6, false);
    }
  }
  if (ctxn::request_birth_death(p.trace(), ctx)) {
    return p.solver_if(solver::Birth_death_candidate_mixing_time, n >= 8, false);
  }
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_mixing_profile(const Validated_chain::t& chain, const mpz_class& horizon, bool has_callback,
                         const ctxn::t& ctx) {
  planning p(ctx, query::Mixing_profile);
  if (!ctxn::uses_chain(ctx, chain)) return p.fallback(reason::Context_chain_mismatch, true);
  if (!ctxn::hypercube_available(ctx)) return p.fallback(reason::No_applicable_certificate, true);
  if (ctxn::request_hypercube_walk(p.trace(), ctx)) {
    return p.solver_if(solver::Hypercube_mixing_profile, mixing_profile_crossover(p.n(), horizon, has_callback),
                       false);
  }
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_evolution(bool point_mass, const mpz_class& steps, const ctxn::t& ctx) {
  planning p(ctx, query::Evolution);
  // The hypercube solver handles a point-mass start, so any other start is turned away before the
  // search.
  if (!point_mass) return p.fallback(reason::Query_contract_not_met, true);
  if (ctxn::request_hypercube_walk(p.trace(), ctx)) {
    return p.solver_if(solver::Hypercube_point_mass_evolution, evolution_crossover(p.n(), steps), false);
  }
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_spectral_gap(const Validated_chain::t& chain, const ctxn::t& ctx) {
  planning p(ctx, query::Spectral_gap);
  if (!ctxn::uses_chain(ctx, chain)) return p.fallback(reason::Context_chain_mismatch, true);
  if (!ctxn::hypercube_available(ctx)) return p.fallback(reason::No_applicable_certificate, true);
  if (ctxn::request_hypercube_walk(p.trace(), ctx)) return p.solver_if(solver::Hypercube_spectral_gap, p.n() >= 2, false);
  return p.fallback(reason::No_applicable_certificate, false);
}

plan plan_conductance(const Validated_chain::t& chain, const ctxn::t& ctx) {
  planning p(ctx, query::Conductance);
  if (!ctxn::uses_chain(ctx, chain)) return p.fallback(reason::Context_chain_mismatch, true);
  auto structure = ctxn::request_conductance_structure(p.trace(), std::nullopt, ctx);
  // A structure may be found without a family; that case ends in the generic plan too.
  if (structure && structure->family) {
    // The family's alternative index is added to the first conductance solver, so the alternatives
    // must follow the enum order: index 0 gives Hypercube_conductance and index 2 gives
    // Star_conductance.
    auto s = static_cast<solver>(static_cast<int>(solver::Hypercube_conductance) +
                                 static_cast<int>(structure->family->index()));
    // No size threshold applies here: a recognised family is always planned as specialised.
    return p.solver_if(s, true, false);
  }
  return p.fallback(reason::No_applicable_certificate, false);
}

}  // namespace Query_planner
