/*
 * Checks the planner on small exact chains: which solver each query gets, whether the chain is
 * large enough for it to be used, and which reason and discovery trace come with the plan. Tables
 * of deferred planner calls go through one checker, which builds each context only when its row is
 * reached. Rows tend to come in pairs one size apart, so that they pin both sides of a crossover.
 * The last tests hand ready-made plans to the runner and follow which solver functions it calls,
 * in what order, and what diagnostics it reports. A chain passed next to a context has to be the
 * context's own one, since an equal copy is refused.
 */
#include "analysis/query_planner.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chain_families.hpp"
#include "fixtures.hpp"
#include "foundation/result.hpp"

namespace Query_planner::query_planner_test {
namespace {

using Structural_context::family;
using Structural_context::outcome;
using fixtures::chain;
using fixtures::q;
using Entries = std::vector<Structural_context::discovery_entry>;

// The context gets no hint about its family, unlike the ones from cube_context. The chain lives
// inside the context, so a planner that needs both must fetch it with Structural_context::chain.
Structural_context::t plain(const fixtures::Rows& rows) { return Structural_context::create(chain(rows)); }

// No family at all: not a permutation, path, walk, refresh or hypercube.
fixtures::Rows unstructured() { return fixtures::rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1/2", "1/2", "0"}}); }

// State 0 is the hub: it moves to each of the n - 1 leaves with equal probability, and every leaf
// returns with probability 1. For n = 4 row 0 is 0, 1/3, 1/3, 1/3. A numerator of 1 is already in
// lowest terms, which is what of_canonical relies on.
fixtures::Rows star_walk(int n) {
  std::vector<std::pair<int, int>> edges;
  fixtures::Rows p(n, std::vector<Exact_rational::t>(n));
  for (int leaf = 1; leaf < n; ++leaf) {
    p[0][leaf] = Exact_rational::t::of_canonical(mpq_class(1, n - 1));
    p[leaf][0] = q("1");
  }
  return p;
}

// Each state stays with 1/2 and steps to either neighbour with 1/4. Needs n >= 3: the entries are
// assigned, not added, so with n = 2 both neighbours are the same cell and the row would sum to
// 3/4. Adding n before the modulo keeps the index non-negative: for i = 0 and n = 4 it gives 3.
fixtures::Rows lazy_cycle_walk(int n) {
  fixtures::Rows p(n, std::vector<Exact_rational::t>(n));
  for (int i = 0; i < n; ++i) {
    p[i][i] = q("1/2");
    p[i][(i + 1) % n] = q("1/4");
    p[i][(i + n - 1) % n] = q("1/4");
  }
  return p;
}

// One expected plan. The planner call is wrapped in a function so that the table can be written
// down without running it, and each row works on a context of its own.
struct Plan_case {
  std::string name;
  std::function<plan()> make;
  // Also set when the plan is below its crossover: the plan then still names the solver that would
  // fit, and only the next field tells that it is not to be used.
  solver expected;
  bool specialised;
  // Empty in exactly those rows where specialised is true; a plan that is not specialised has to
  // give a reason.
  std::optional<reason> why;
  bool early;
};

// Solvers are compared by name so that a mismatch prints readable text. The expectations are
// non-fatal, so one wrong row does not hide the ones after it.
void check(const std::vector<Plan_case>& cases) {
  for (const auto& c : cases) {
    plan p = c.make();
    EXPECT_EQ(solver_name(p.chosen), solver_name(c.expected)) << c.name;
    EXPECT_EQ(p.specialized, c.specialised) << c.name;
    EXPECT_EQ(p.why, c.why) << c.name;
    EXPECT_EQ(p.trace.early_decision, c.early) << c.name;
  }
}

// The two refusals differ in the solver they go with: below keeps the matching family's solver in
// the plan, while none goes with solver::Generic.
const auto below = reason::Below_crossover_threshold;
// This is a reason, not an empty optional; the tables write {} for "no reason".
const auto none = reason::No_applicable_certificate;

// Cycle, path and random walk all cross over between 3 and 4 states, while the hypercube is taken
// at 2 already. Sizes in the row names count states throughout these tables, so cube_context(2,
// ...) is the "4-cube". The decision is early for hypercube, permutation and path, but not for the
// random walk or when no family fits.
TEST(QueryPlanner, StructureStationaryRules) {
  check({
      {"2-state hypercube", [] { return plan_structure_stationary(families::cube_context(1, "0")); },
       solver::Hypercube_stationary, true, {}, true},
      {"3-cycle", [] { return plan_structure_stationary(plain(families::cycle_rows(3))); },
       solver::Deterministic_permutation_stationary, false, below, true},
      {"4-cycle", [] { return plan_structure_stationary(plain(families::cycle_rows(4))); },
       solver::Deterministic_permutation_stationary, true, {}, true},
      {"3-path", [] { return plan_structure_stationary(plain(families::path_rows(3))); },
       solver::Irreducible_birth_death_stationary, false, below, true},
      {"4-path", [] { return plan_structure_stationary(plain(families::path_rows(4))); },
       solver::Irreducible_birth_death_stationary, true, {}, true},
      {"triangle walk", [] { return plan_structure_stationary(plain(fixtures::walk_rows(fixtures::undirected(3, {{0, 1}, {1, 2}, {0, 2}}), "0"))); },
       solver::Reversible_random_walk_stationary, false, below, false},
      {"lazy 4-cycle walk", [] { return plan_structure_stationary(plain(lazy_cycle_walk(4))); },
       solver::Reversible_random_walk_stationary, true, {}, false},
      {"no family", [] { return plan_structure_stationary(plain(unstructured())); }, solver::Generic, false, none, false},
  });
  // The trace keeps the families in the order they were asked and stops at the first positive
  // proof, so nothing follows Birth_death here. The two negative entries before it show that a
  // failed family is recorded and not dropped.
  auto p = plan_structure_stationary(plain(families::path_rows(4)));
  EXPECT_EQ(p.trace.entries, (Entries{{family::Hypercube_walk, outcome::Negative_proof},
                                      {family::Deterministic_permutation, outcome::Negative_proof},
                                      {family::Birth_death, outcome::Positive_proof}}));
}

// The first argument says whether the query's contract holds. If it does not, the plan is refused
// before any family is examined, hence the empty trace.
TEST(QueryPlanner, ExpectedVisitsTakesTheStructurePlansTrace) {
  auto refused = plan_expected_visits(false, plain(unstructured()));
  EXPECT_EQ(refused.why, reason::Query_contract_not_met);
  EXPECT_TRUE(refused.trace.entries.empty());
  EXPECT_TRUE(refused.trace.early_decision);

  // A chain without any family still gets a specialised plan here, although
  // plan_structure_stationary answers Generic for the same rows.
  auto ctx = plain(unstructured());
  auto met = plan_expected_visits(true, ctx);
  EXPECT_EQ(met.chosen, solver::Stationary_return_visits);
  EXPECT_TRUE(met.specialized);
  EXPECT_EQ(met.kind, query::Expected_visits);
  // The right side comes from a second context built from the same rows, so the traces must agree
  // by content.
  EXPECT_EQ(met.trace, plan_structure_stationary(plain(unstructured())).trace);
}

// Hitting crosses over at 4 states for the hypercube, 8 for a permutation and 16 for a path;
// splitting needs 8 for the hypercube and also 16 for a path. A checkpoint callback forces Generic
// even on the 4-cube that is specialised without one. In the splitting row with a checkpoint the
// contract fails as well, which fixes the precedence: the checkpoint reason wins.
TEST(QueryPlanner, HittingAndSplittingCrossovers) {
  check({
      {"hitting with checkpoint", [] { return plan_hitting(true, true, families::cube_context(2, "0")); },
       solver::Generic, false, reason::Checkpoint_callback_required, true},
      {"hitting 2-cube single target", [] { return plan_hitting(false, true, families::cube_context(1, "0")); },
       solver::Hypercube_single_target_hitting, false, below, true},
      {"hitting 4-cube single target", [] { return plan_hitting(false, true, families::cube_context(2, "0")); },
       solver::Hypercube_single_target_hitting, true, {}, true},
      {"hitting 7-cycle", [] { return plan_hitting(false, false, plain(families::cycle_rows(7))); },
       solver::Deterministic_permutation_passage, false, below, true},
      {"hitting 8-cycle", [] { return plan_hitting(false, false, plain(families::cycle_rows(8))); },
       solver::Deterministic_permutation_passage, true, {}, true},
      {"hitting 15-path", [] { return plan_hitting(false, true, plain(families::path_rows(15))); },
       solver::Birth_death_tridiagonal, false, below, false},
      {"hitting 16-path", [] { return plan_hitting(false, true, plain(families::path_rows(16))); },
       solver::Birth_death_tridiagonal, true, {}, false},
      {"hitting no family", [] { return plan_hitting(false, true, plain(unstructured())); }, solver::Generic, false, none, false},
      {"splitting with checkpoint", [] { return plan_splitting(true, false, true, plain(unstructured())); },
       solver::Generic, false, reason::Checkpoint_callback_required, true},
      {"splitting contract not met", [] { return plan_splitting(false, false, true, plain(unstructured())); },
       solver::Generic, false, reason::Query_contract_not_met, true},
      {"splitting 4-cube singletons", [] { return plan_splitting(false, true, true, families::cube_context(2, "0")); },
       solver::Hypercube_singleton_splitting, false, below, true},
      {"splitting 8-cube singletons", [] { return plan_splitting(false, true, true, families::cube_context(3, "0")); },
       solver::Hypercube_singleton_splitting, true, {}, true},
      {"splitting 15-path", [] { return plan_splitting(false, true, true, plain(families::path_rows(15))); },
       solver::Birth_death_tridiagonal, false, below, false},
      {"splitting 16-path", [] { return plan_splitting(false, true, false, plain(families::path_rows(16))); },
       solver::Birth_death_tridiagonal, true, {}, false},
  });
  // The context carries a hypercube, yet nothing is recorded: the checkpoint refusal comes before
  // discovery.
  auto checkpoint = plan_hitting(true, true, families::cube_context(2, "0"));
  EXPECT_TRUE(checkpoint.trace.entries.empty());
  // Without a hint the hypercube is never requested for singleton splitting.
  auto path = plan_splitting(false, true, true, plain(families::path_rows(16)));
  // The structure plan, by contrast, lists Hypercube_walk with a negative proof for a path without
  // a hint.
  EXPECT_EQ(path.trace.entries, (Entries{{family::Deterministic_permutation, outcome::Negative_proof},
                                         {family::Birth_death, outcome::Positive_proof}}));
}

// These planners take the chain beside the context, and the helpers below always fetch it from
// that same context. Mixing time has a crossover per family: 3 states for a refresh, 6 for a cycle
// walk, 8 for a star or a path.
TEST(QueryPlanner, ChainQueriesCrossovers) {
  // Two separate swaps form a permutation that is not a single cycle. With 4 states it is as large
  // as the cycle that does get the Kemeny solver, so the refusal is due to the structure and not
  // to the size.
  auto swaps = fixtures::rows({{"0", "1", "0", "0"}, {"1", "0", "0", "0"}, {"0", "0", "0", "1"}, {"0", "0", "1", "0"}});
  // Captures planner and rows by value because the returned function runs later, inside check,
  // when the temporary rows passed in are gone.
  auto on_own = [](auto planner, const fixtures::Rows& rows) {
    return [planner, rows] {
      auto ctx = plain(rows);
      return planner(Structural_context::chain(ctx), ctx);
    };
  };
  // The wrappers give every planner the same two-argument shape, so on_own and cube can call any
  // of them.
  auto kemeny = [](const Validated_chain::t& c, const Structural_context::t& x) { return plan_kemeny(c, x); };
  auto mixing = [](const Validated_chain::t& c, const Structural_context::t& x) { return plan_mixing_time(c, x); };
  auto spectral = [](const Validated_chain::t& c, const Structural_context::t& x) { return plan_spectral_gap(c, x); };
  auto conductance = [](const Validated_chain::t& c, const Structural_context::t& x) { return plan_conductance(c, x); };
  auto cube = [](int d, auto planner) {
    return [d, planner] {
      auto ctx = families::cube_context(d, "1/2");
      return planner(Structural_context::chain(ctx), ctx);
    };
  };
  check({
      {"kemeny two cycles", on_own(kemeny, swaps), solver::Generic, false, none, false},
      {"kemeny 3-cycle", on_own(kemeny, families::cycle_rows(3)), solver::Deterministic_cycle_kemeny, false, below, false},
      {"kemeny 4-cycle", on_own(kemeny, families::cycle_rows(4)), solver::Deterministic_cycle_kemeny, true, {}, false},
      {"mixing 2-state refresh", on_own(mixing, fixtures::rows({{"1/2", "1/2"}, {"1/2", "1/2"}})),
       solver::Rank_one_refresh_mixing_time, false, below, true},
      {"mixing 3-state refresh", on_own(mixing, fixtures::rows({{"1/3", "1/3", "1/3"}, {"1/3", "1/3", "1/3"}, {"1/3", "1/3", "1/3"}})),
       solver::Rank_one_refresh_mixing_time, true, {}, true},
      {"mixing 4-cube", cube(2, mixing), solver::Hypercube_mixing_time, true, {}, false},
      {"mixing 7-star", on_own(mixing, star_walk(7)), solver::Star_mixing_time, false, below, false},
      {"mixing 8-star", on_own(mixing, star_walk(8)), solver::Star_mixing_time, true, {}, false},
      {"mixing 5-cycle walk", on_own(mixing, lazy_cycle_walk(5)), solver::Cycle_mixing_time, false, below, false},
      {"mixing 6-cycle walk", on_own(mixing, lazy_cycle_walk(6)), solver::Cycle_mixing_time, true, {}, false},
      {"mixing 7-path", on_own(mixing, families::path_rows(7)), solver::Birth_death_candidate_mixing_time, false, below, false},
      {"mixing 8-path", on_own(mixing, families::path_rows(8)), solver::Birth_death_candidate_mixing_time, true, {}, false},
      {"mixing no family", on_own(mixing, unstructured()), solver::Generic, false, none, false},
      {"spectral 2-cube", cube(1, spectral), solver::Hypercube_spectral_gap, true, {}, false},
      {"spectral without hint", on_own(spectral, families::path_rows(4)), solver::Generic, false, none, true},
      {"conductance deterministic cycle", on_own(conductance, families::cycle_rows(5)),
       solver::Deterministic_cycle_conductance, true, {}, false},
      {"conductance no family", on_own(conductance, unstructured()), solver::Generic, false, none, false},
  });
}

// Here the crossover depends on the number of states and on the horizon or step count. A 2-state
// profile needs a horizon of at least 1, while 4 states are enough at horizon 0. Evolution on 8
// states switches between 9 and 10 steps, 16 states need no steps at all, and 2 states stay below
// even after 1000.
TEST(QueryPlanner, ProfileAndEvolutionCrossoversInTwoVariables) {
  check({
      {"profile 2 states horizon 0", [] { auto x = families::cube_context(1, "0"); return plan_mixing_profile(Structural_context::chain(x), 0, false, x); },
       solver::Hypercube_mixing_profile, false, below, false},
      {"profile 2 states horizon 1", [] { auto x = families::cube_context(1, "0"); return plan_mixing_profile(Structural_context::chain(x), 1, true, x); },
       solver::Hypercube_mixing_profile, true, {}, false},
      {"profile 4 states horizon 0", [] { auto x = families::cube_context(2, "0"); return plan_mixing_profile(Structural_context::chain(x), 0, false, x); },
       solver::Hypercube_mixing_profile, true, {}, false},
      {"profile without hint", [] { auto x = plain(families::path_rows(4)); return plan_mixing_profile(Structural_context::chain(x), 5, false, x); },
       solver::Generic, false, none, true},
      {"evolution 8 states 9 steps", [] { return plan_evolution(true, 9, families::cube_context(3, "0")); },
       solver::Hypercube_point_mass_evolution, false, below, false},
      {"evolution 8 states 10 steps", [] { return plan_evolution(true, 10, families::cube_context(3, "0")); },
       solver::Hypercube_point_mass_evolution, true, {}, false},
      {"evolution 16 states 0 steps", [] { return plan_evolution(true, 0, families::cube_context(4, "0")); },
       solver::Hypercube_point_mass_evolution, true, {}, false},
      {"evolution 2 states 1000 steps", [] { return plan_evolution(true, 1000, families::cube_context(1, "0")); },
       solver::Hypercube_point_mass_evolution, false, below, false},
      {"evolution not a point mass", [] { return plan_evolution(false, 10, families::cube_context(3, "0")); },
       solver::Generic, false, reason::Query_contract_not_met, true},
      {"evolution without hint", [] { return plan_evolution(true, 10, plain(families::path_rows(4))); },
       solver::Generic, false, none, false},
  });
  // The same value is fed to both functions, as horizon for the one and step count for the other.
  // At 4 states, going from 9 to 10 flips evolution alone, and 15 against 16 states shows the size
  // at which evolution stops depending on the steps.
  struct { int n; long value; bool profile, evolution; } thresholds[] = {
      {1, 100, false, false}, {2, 0, false, false}, {2, 1, true, false}, {3, 0, false, false},
      {4, 0, true, false},    {4, 9, true, false},  {4, 10, true, true}, {15, 9, true, false}, {16, 0, true, true}};
  for (auto t : thresholds) {
    EXPECT_EQ(mixing_profile_crossover(t.n, t.value), t.profile) << t.n << " " << t.value;
    EXPECT_EQ(evolution_crossover(t.n, t.value), t.evolution) << t.n << " " << t.value;
  }
}

// The context is matched by the identity of its chain, not by its contents. The rows are those of
// a 4-cycle, for which plan_kemeny is specialised when given the context's own chain, so the
// separate object is the only cause of the refusal.
TEST(QueryPlanner, AnEqualButDistinctChainIsAMismatch) {
  auto ctx = plain(families::cycle_rows(4));
  auto twin = chain(families::cycle_rows(4));
  // Covers the five planners that take a chain and a context together.
  std::vector<plan> plans = {plan_kemeny(twin, ctx), plan_mixing_time(twin, ctx), plan_mixing_profile(twin, 3, false, ctx),
                             plan_spectral_gap(twin, ctx), plan_conductance(twin, ctx)};
  for (const auto& p : plans) {
    EXPECT_EQ(p.why, reason::Context_chain_mismatch) << query_name(p.kind);
    // The mismatch is found before any family is asked, so no evidence about one chain ends up in
    // a plan for another.
    EXPECT_TRUE(p.trace.entries.empty());
    EXPECT_TRUE(p.trace.early_decision);
  }
}

// The printed names are the enumerators in lower case; samples are taken from each of the three
// name functions.
TEST(QueryPlanner, Names) {
  EXPECT_EQ(query_name(query::Structure_stationary), "structure_stationary");
  EXPECT_EQ(query_name(query::Conductance), "conductance");
  EXPECT_EQ(solver_name(solver::Generic), "generic");
  EXPECT_EQ(solver_name(solver::Hypercube_point_mass_evolution), "hypercube_point_mass_evolution");
  EXPECT_EQ(solver_name(solver::Birth_death_conductance), "birth_death_conductance");
  EXPECT_EQ(reason_name(reason::No_applicable_certificate), "no_applicable_certificate");
  EXPECT_EQ(reason_name(reason::Context_chain_mismatch), "context_chain_mismatch");
}

// --- run ---

using Value = Result::t<int>;

// One call of run. The generic function returns 2 and the specialised one 1, so the expected value
// also tells whose answer came back.
struct Run_case {
  std::string name;
  mode m;
  plan p;
  // False leaves the optional function empty, whereas specialised_ok = false supplies one that
  // returns an error. Both end in the generic answer, but only the second leaves an "s" in calls.
  bool has_specialised;
  bool specialised_ok;
  std::string calls;  // s = specialised, g = generic, in call order
  int value;
  solver executed;
  std::optional<reason> why;
  bool compared;
  // The generic answer kept for comparison, expected exactly in the rows where compared is true.
  std::optional<int> reference;
};

// A generic plan runs the generic solver even when the mode forces the specialised one. A plan
// below its crossover does so only in automatic mode; forcing or comparing overrides the
// threshold. When the specialised solver is absent or returns an error, the generic answer is used
// and the reason is Specialized_solver_rejected.
TEST(QueryPlanner, RunFollowsModeAndPlan) {
  Structural_context::finished_discovery trace{{}, {}, false};
  const auto s = solver::Hypercube_spectral_gap;
  const plan special = specialized(trace, query::Spectral_gap, s);
  // Still has s as its chosen solver, which is why planned_solver and executed_solver differ when
  // automatic mode runs it.
  const plan under = below_crossover(trace, query::Spectral_gap, s);
  const plan plain_generic = generic(trace, query::Spectral_gap, none);
  const auto rejected = reason::Specialized_solver_rejected;
  std::vector<Run_case> cases = {
      {"generic plan compared", mode::Compare_with_generic, plain_generic, true, true, "g", 2, solver::Generic, none, false, {}},
      {"generic plan forced specialised", mode::Forced_specialized, plain_generic, true, true, "g", 2, solver::Generic, none, false, {}},
      {"below crossover automatic", mode::Automatic, under, true, true, "g", 2, solver::Generic, below, false, {}},
      {"below crossover forced", mode::Forced_specialized, under, true, true, "s", 1, s, {}, false, {}},
      {"compare ok", mode::Compare_with_generic, special, true, true, "sg", 1, s, {}, true, 2},
      {"compare on below crossover", mode::Compare_with_generic, under, true, true, "sg", 1, s, {}, true, 2},
      {"compare declined", mode::Compare_with_generic, special, true, false, "sg", 2, solver::Generic, rejected, true, 2},
      {"compare without specialised", mode::Compare_with_generic, special, false, true, "g", 2, solver::Generic, rejected, true, 2},
      {"forced generic", mode::Forced_generic, special, true, true, "g", 2, solver::Generic, reason::Forced_generic_mode, false, {}},
      {"automatic ok", mode::Automatic, special, true, true, "s", 1, s, {}, false, {}},
      {"automatic declined", mode::Automatic, special, true, false, "sg", 2, solver::Generic, rejected, false, {}},
      {"automatic without specialised", mode::Automatic, special, false, true, "g", 2, solver::Generic, rejected, false, {}},
  };
  for (const auto& c : cases) {
    std::string calls;
    std::function<Value()> gen = [&] { calls += 'g'; return Value(2); };
    std::optional<std::function<Value()>> spec;
    if (c.has_specialised) {
      // The letter is recorded before the outcome is decided, so a declined attempt shows up as
      // "sg" and not as "g".
      spec = [&, ok = c.specialised_ok]() -> Value {
        calls += 's';
        if (ok) return Value(1);
        return Result::error(std::string("declined"));
      };
    }
    auto out = run<Value>(c.m, c.p, gen, spec);
    EXPECT_EQ(calls, c.calls) << c.name;
    // Has to hold in the declined rows too, because the generic function takes over there. It is
    // fatal, since the next line reads the value.
    ASSERT_TRUE(out.value.ok()) << c.name;
    EXPECT_EQ(out.value.value(), c.value) << c.name;
    EXPECT_EQ(out.diag.planned_solver, c.p.chosen) << c.name;
    EXPECT_EQ(out.diag.executed_solver, c.executed) << c.name;
    EXPECT_EQ(out.diag.fallback_reason, c.why) << c.name;
    EXPECT_EQ(out.diag.compared_with_generic, c.compared) << c.name;
    // Presence is compared on its own first; the values are read only if both sides have one.
    EXPECT_EQ(out.reference.has_value(), c.reference.has_value()) << c.name;
    if (out.reference && c.reference) {
      EXPECT_EQ(out.reference->value(), *c.reference) << c.name;
    }
  }
}

// Nothing stands behind the generic solver, so its error reaches the caller unchanged. The trace
// is built with early_decision set, to show that run copies the plan's trace into the diagnostics.
TEST(QueryPlanner, GenericErrorsPassThrough) {
  Structural_context::finished_discovery trace{{}, {}, true};
  auto out = run<Value>(mode::Automatic, generic(trace, query::Hitting, none),
                        [] { return Value(Result::error(std::string("no answer"))); });
  ASSERT_FALSE(out.value.ok());
  EXPECT_EQ(out.value.error(), "no answer");
  EXPECT_TRUE(out.diag.trace.early_decision);
}

}  // namespace
}  // namespace Query_planner::query_planner_test
