/*
 * Pins exact answers to passage questions on small chains: how states relate to a target set,
 * hitting and commute times, splitting probabilities, visit counts, and first-passage and return
 * laws. For most solver queries a chain goes, directly or inside a structural context, through a
 * dispatch call that returns values and a diagnosis. The texts helpers turn values into strings,
 * which are compared with literal lists in state order. The diagnosis is checked too, so a right
 * answer from an unexpected solver can still fail. The last tests cover a shared work budget and a
 * chain of 50,000 states.
 */
#include "analysis/passage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/hitting.hpp"
#include "analysis/passage_distributions.hpp"
#include "analysis/splitting.hpp"
#include "analysis/visits.hpp"
#include "foundation/exact_size_limit.hpp"
#include "fixtures.hpp"
#include "passage_examples.hpp"

namespace passage_test {
namespace {

namespace ex = passage_examples;
using fixtures::q;
using fixtures::vec;
using Passage::target_class;
using Query_planner::mode;
using Query_planner::reason;
using Query_planner::solver;

// "9", "inf:targets_avoidable": per-state values in one readable text each.
std::vector<std::string> texts(const std::vector<Passage::value>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) {
    if (auto amount = Passage::finite_amount(v)) out.push_back(Exact_rational::to_weight_text(*amount));
    else out.push_back("inf:" + Passage::reason_name(*Passage::infinite_reason(v)));
  }
  return out;
}

std::vector<std::string> texts(const std::vector<Exact_rational::t>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(Exact_rational::to_weight_text(v));
  return out;
}

using Strings = std::vector<std::string>;

TEST(Passage, ClassifiesStatesAgainstTheTargets) {
  const auto T = target_class::Target, S = target_class::Sure, U = target_class::Unreachable,
             A = target_class::Avoidable;
  // State 2 goes to the target 3 or to 0 with probability 1/2 each, and 0 leads into the absorbing
  // state 1. So 2 is Avoidable, while 0 and 1 are Unreachable.
  const auto leaky = fixtures::chain(fixtures::rows({{"0", "1", "0", "0"},
                                                     {"0", "1", "0", "0"},
                                                     {"1/2", "0", "0", "1/2"},
                                                     {"0", "0", "0", "1"}}));
  struct Case {
    const char* name;
    Validated_chain::t chain;
    Passage::indices targets;
    std::vector<target_class> expected;
  };
  // ES returns from C to A half of the time, yet each round has a new chance of 1/2 to end in T,
  // so its states are Sure and not Avoidable. An empty target set leaves both states of C2
  // Unreachable.
  for (const auto& c : {Case{"HT", ex::ht(), {3}, {S, S, S, T}}, Case{"ES", ex::es(), {3}, {S, S, S, T}},
                        Case{"GR", ex::gr(), {0}, {T, A, U}}, Case{"C2", ex::c2(), {}, {U, U}},
                        Case{"leak", leaky, {3}, {U, U, A, T}}}) {
    EXPECT_EQ(Passage::classify(c.chain, c.targets), c.expected) << c.name;
  }
}

TEST(Passage, AggregatesUnderAStartingDistribution) {
  using Passage::Finite;
  using Passage::Infinite;
  const std::vector<Passage::value> ht{Finite{q("9")}, Finite{q("8")}, Finite{q("5")}, Finite{q("0")}};
  EXPECT_EQ(Passage::aggregate(ht, vec({"1/2", "1/2", "0", "0"})), Passage::value(Finite{q("17/2")}));
  // An infinite value with positive weight makes the aggregate infinite, and avoidable beside
  // unreachable is reported as avoidable. With weight 0 it has no effect, so starting wholly in
  // state 0 gives 0.
  const std::vector<Passage::value> gr{Finite{q("0")}, Infinite{Passage::reason::Targets_avoidable},
                                       Infinite{Passage::reason::Targets_unreachable}};
  EXPECT_EQ(Passage::aggregate(gr, vec({"1/2", "1/2", "0"})),
            Passage::value(Infinite{Passage::reason::Targets_avoidable}));
  EXPECT_EQ(Passage::aggregate(gr, vec({"0", "1/2", "1/2"})),
            Passage::value(Infinite{Passage::reason::Targets_avoidable}));
  EXPECT_EQ(Passage::aggregate(gr, vec({"1", "0", "0"})), Passage::value(Finite{q("0")}));
}

TEST(Hitting, ExampleChains) {
  // planned is the solver chosen for the structure and executed the one that ran; they differ
  // where the planner falls back to the generic path.
  struct Case {
    const char* name;
    Structural_context::t context;
    Passage::indices targets;
    Strings expected;
    solver planned;
    solver executed;
  };
  const auto plain = [](const Validated_chain::t& c) { return Structural_context::create(c); };
  // For ES, h(C) = 1 + h(A)/2 and h(A) = 2 + h(C) give 4 and 6. On the cubes the time depends only
  // on the distance to the target: Q3 has 21/2 at indices with one bit set, 27/2 with two and 15
  // at index 7.
  const std::vector<Case> cases{
      {"HT", plain(ex::ht()), {3}, {"9", "8", "5", "0"}, solver::Birth_death_tridiagonal, solver::Generic},
      {"ES", plain(ex::es()), {3}, {"6", "5", "4", "0"}, solver::Generic, solver::Generic},
      {"GR", plain(ex::gr()), {0}, {"0", "inf:targets_avoidable", "inf:targets_unreachable"},
       solver::Birth_death_tridiagonal, solver::Generic},
      {"Q2", ex::q2_hinted(), {0}, {"0", "6", "8", "6"}, solver::Hypercube_single_target_hitting,
       solver::Hypercube_single_target_hitting},
      {"Q3", ex::q3_hinted(), {0}, {"0", "21/2", "21/2", "27/2", "21/2", "27/2", "27/2", "15"},
       solver::Hypercube_single_target_hitting, solver::Hypercube_single_target_hitting},
      {"DC4", plain(ex::dc4()), {2}, {"2", "1", "0", "3"}, solver::Deterministic_permutation_passage,
       solver::Generic},
      {"C2", plain(ex::c2()), {}, {"inf:targets_unreachable", "inf:targets_unreachable"},
       solver::Birth_death_tridiagonal, solver::Generic},
  };
  for (const auto& c : cases) {
    const auto run = Hitting::analyze_dispatch_with_context(mode::Automatic, c.context, c.targets);
    ASSERT_TRUE(run.value.ok()) << c.name;
    EXPECT_EQ(texts(run.value.value()), c.expected) << c.name;
    EXPECT_EQ(run.diag.planned_solver, c.planned) << c.name;
    EXPECT_EQ(run.diag.executed_solver, c.executed) << c.name;
  }
}

TEST(Hitting, PlanningTraceOfTheCardChain) {
  using Structural_context::family;
  using Structural_context::outcome;
  // The birth-death structure is proved, but Automatic still takes the generic path because the
  // problem lies below the crossover threshold.
  const auto run = Hitting::analyze_dispatch(mode::Automatic, ex::ht(), {3});
  EXPECT_EQ(run.diag.kind, Query_planner::query::Hitting);
  EXPECT_EQ(run.diag.fallback_reason, reason::Below_crossover_threshold);
  EXPECT_FALSE(run.diag.compared_with_generic);
  EXPECT_FALSE(run.diag.trace.early_decision);
  const std::vector<Structural_context::discovery_entry> entries{{family::Hypercube_walk, outcome::Negative_proof},
                                                                 {family::Deterministic_permutation, outcome::Negative_proof},
                                                                 {family::Birth_death, outcome::Positive_proof}};
  EXPECT_EQ(run.diag.trace.entries, entries);

  // Forced_specialized skips that fallback, and the dedicated solver must give the same four
  // values.
  const auto forced = Hitting::analyze_dispatch(mode::Forced_specialized, ex::ht(), {3});
  EXPECT_EQ(forced.diag.executed_solver, solver::Birth_death_tridiagonal);
  EXPECT_EQ(texts(forced.value.value()), (Strings{"9", "8", "5", "0"}));
}

TEST(Hitting, CheckpointKeepsTheGenericSolveAndSeesEveryPivot) {
  std::vector<std::string> phases;
  // A callback commits the run to the generic elimination, so no structure is examined: the trace
  // stays empty and reports an early decision. The three pivots match the three non-target states
  // of HT.
  const auto run = Hitting::analyze_dispatch_with_context(
      mode::Automatic, Structural_context::create(ex::ht()), {3},
      [&](const Exact_linear_system::checkpoint& c) { phases.push_back(c.phase); });
  EXPECT_EQ(phases, (Strings{"start", "pivot", "pivot", "pivot", "complete"}));
  EXPECT_EQ(run.diag.executed_solver, solver::Generic);
  EXPECT_EQ(run.diag.fallback_reason, reason::Checkpoint_callback_required);
  EXPECT_TRUE(run.diag.trace.entries.empty());
  EXPECT_TRUE(run.diag.trace.early_decision);
  EXPECT_EQ(texts(run.value.value()), (Strings{"9", "8", "5", "0"}));

  // A failure raised by the callback ends the analysis unchanged.
  struct Stop {};
  // Stop does not derive from std::exception, and EXPECT_THROW asks for this type, so a wrapped or
  // swallowed failure would be noticed.
  EXPECT_THROW(Hitting::analyze_dispatch_with_context(mode::Automatic, Structural_context::create(ex::ht()), {3},
                                                      [](const Exact_linear_system::checkpoint&) { throw Stop{}; }),
               Stop);
}

TEST(Hitting, CommuteTimes) {
  struct Case {
    const char* name;
    Validated_chain::t chain;
    int i, j;
    std::string expected;
  };
  // One infinite leg makes the commute infinite. HT gets from 0 to 3 in 9 steps on average but
  // cannot come back; in GR the forward leg already misses its target with positive probability.
  // Equal states give 0.
  for (const auto& c : {Case{"C2", ex::c2(), 0, 1, "6"}, Case{"HT", ex::ht(), 0, 3, "inf:targets_unreachable"},
                        Case{"same", ex::c2(), 0, 0, "0"}, Case{"GR", ex::gr(), 1, 0, "inf:targets_avoidable"}}) {
    const auto context = Structural_context::create(c.chain);
    const auto commute = Hitting::commute(mode::Automatic, context, c.i, c.j);
    EXPECT_EQ(texts(std::vector<Passage::value>{commute.value}).front(), c.expected) << c.name;
  }
  // One context serves both legs, which lets the backward run reuse the proof. The forward run
  // holds the times to state 1 and the backward run those to state 0, so the commute is 2 + 4 = 6.
  const auto context = Structural_context::create(ex::c2());
  const auto commute = Hitting::commute(mode::Automatic, context, 0, 1);
  EXPECT_EQ(texts(commute.forward.value.value()), (Strings{"2", "0"}));
  EXPECT_EQ(texts(commute.backward.value.value()), (Strings{"0", "4"}));
  // The second run reads the certificates the first one proved.
  EXPECT_EQ(commute.backward.diag.trace.entries.back().result, Structural_context::outcome::Positive_cache_hit);
}

TEST(Splitting, ExampleChains) {
  struct Case {
    const char* name;
    Structural_context::t context;
    Passage::indices a, b;
    Strings expected;
    solver planned;
    // An empty why means that the planned solver ran without a fallback.
    std::optional<reason> why;
  };
  const auto plain = [](const Validated_chain::t& c) { return Structural_context::create(c); };
  // Reads the label as a binary number, which is its position in the counting order of q3_ids:
  // "100" gives 4.
  const auto q3_index = [](const char* label) { return std::stoi(label, nullptr, 2); };
  // The values are the chances of reaching a before b. In G4, f(1) = 2/3 f(2) and f(2) = 1/3 f(1)
  // + 2/3 give 4/7 and 6/7. In Q3 neighbours, states that differ in the top bit mirror each other
  // and sum to 1, such as 9/14 and 5/14. In C2 overlap, state 1 lies in both sets and counts as
  // avoided, hence 0.
  const std::vector<Case> cases{
      {"GR", plain(ex::gr()), {2}, {0}, {"0", "1/2", "1"}, solver::Birth_death_tridiagonal,
       reason::Below_crossover_threshold},
      {"G4", plain(ex::g4()), {3}, {0}, {"0", "4/7", "6/7", "1"}, solver::Birth_death_tridiagonal,
       reason::Below_crossover_threshold},
      {"BD3", plain(ex::bd3()), {2}, {0}, {"0", "1/2", "1"}, solver::Birth_death_tridiagonal,
       reason::Below_crossover_threshold},
      {"HT", plain(ex::ht()), {3}, {0}, {"0", "1/3", "2/3", "1"}, solver::Birth_death_tridiagonal,
       reason::Below_crossover_threshold},
      {"Q2", ex::q2_hinted(), {0}, {1}, {"1", "0", "1/3", "2/3"}, solver::Hypercube_singleton_splitting,
       reason::Below_crossover_threshold},
      {"Q3 opposite", ex::q3_hinted(), {0}, {7}, {"1", "3/5", "3/5", "2/5", "3/5", "2/5", "2/5", "0"},
       solver::Hypercube_singleton_splitting, std::nullopt},
      {"Q3 neighbours", ex::q3_hinted(), {0}, {q3_index("100")},
       {"1", "9/14", "9/14", "4/7", "0", "5/14", "5/14", "3/7"}, solver::Hypercube_singleton_splitting,
       std::nullopt},
      {"C2 overlap", plain(ex::c2()), {0, 1}, {1}, {"1", "0"}, solver::Generic, reason::Query_contract_not_met},
      {"C2 empty A", plain(ex::c2()), {}, {1}, {"0", "0"}, solver::Generic, reason::Query_contract_not_met},
  };
  for (const auto& c : cases) {
    const auto run = Splitting::analyze_dispatch_with_context(mode::Automatic, c.context, c.a, c.b);
    ASSERT_TRUE(run.value.ok()) << c.name;
    EXPECT_EQ(texts(run.value.value()), c.expected) << c.name;
    EXPECT_EQ(run.diag.planned_solver, c.planned) << c.name;
    EXPECT_EQ(run.diag.fallback_reason, c.why) << c.name;
  }
}

TEST(Visits, ExcursionExamples) {
  struct Case {
    const char* name;
    Validated_chain::t chain;
    int start;
    Passage::indices targets;
    Strings expected;
    solver executed;
    std::optional<reason> why;
  };
  // Arriving at a target adds no visit, so the HT counts 3 + 4 + 2 make up its hitting time of 9.
  // The stationary solver needs the start to be the target; ratios of stationary weights then give
  // the counts, 1 and 2 for C2. GR return has that form, but the walk gets stuck in an outer
  // state, so the solver rejects it and the outer counts are unbounded.
  const std::vector<Case> cases{
      {"C2 return", ex::c2(), 0, {0}, {"1", "2"}, solver::Stationary_return_visits, std::nullopt},
      {"C2 to b", ex::c2(), 0, {1}, {"2", "0"}, solver::Generic, reason::Query_contract_not_met},
      {"HT", ex::ht(), 0, {3}, {"3", "4", "2", "0"}, solver::Generic, reason::Query_contract_not_met},
      {"GR to l", ex::gr(), 1, {0}, {"0", "1", "inf:visits_unbounded"}, solver::Generic,
       reason::Query_contract_not_met},
      {"GR return", ex::gr(), 1, {1}, {"inf:visits_unbounded", "1", "inf:visits_unbounded"}, solver::Generic,
       reason::Specialized_solver_rejected},
      {"RT return", ex::rt(), 2, {2}, {"2", "2", "1", "1"}, solver::Stationary_return_visits, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto run = Visits::analyze_dispatch(mode::Automatic, c.chain, c.start, c.targets);
    ASSERT_TRUE(run.value.ok()) << c.name;
    EXPECT_EQ(texts(run.value.value()), c.expected) << c.name;
    EXPECT_EQ(run.diag.executed_solver, c.executed) << c.name;
    EXPECT_EQ(run.diag.fallback_reason, c.why) << c.name;
  }
}

TEST(Visits, CountsOverAHorizon) {
  // A horizon of 3 counts times 0, 1 and 2. From state 0 of C2 the chance of being there is 1, 1/2
  // and 3/8, together 15/8, and state 1 gets the remaining 9/8. Horizon 0 does not even count the
  // start.
  EXPECT_EQ(texts(Visits::counts(ex::c2(), vec({"1", "0"}), 3)), (Strings{"15/8", "9/8"}));
  EXPECT_EQ(texts(Visits::counts(ex::c2(), vec({"1", "0"}), 0)), (Strings{"0", "0"}));
  EXPECT_EQ(texts(Visits::counts(ex::gr(), vec({"0", "1", "0"}), 4)), (Strings{"3/2", "1", "3/2"}));
}

TEST(PassageDistributions, FirstPassageAndReturnLaws) {
  struct Case {
    const char* name;
    Passage_distributions::law law;
    Strings probabilities;
    std::string tail;
  };
  using Passage_distributions::first_passage;
  using Passage_distributions::positive_return;
  // A first-passage law starts at time 0, so horizon 3 gives four entries and mass already on the
  // target counts at once. A return law starts at time 1, so horizon 0 gives none. The tail is the
  // mass still missing from 1: C2 a returns with 1/2, then 1/2 · 1/4 = 1/8, then 1/2 · 3/4 · 1/4 =
  // 3/32, which leaves 9/32.
  for (const auto& c : {
           Case{"C2 to b", first_passage(ex::c2(), {1}, vec({"1", "0"}), 3), {"0", "1/2", "1/4", "1/8"}, "1/8"},
           Case{"HT to C", first_passage(ex::ht(), {3}, vec({"1", "0", "0", "0"}), 3), {"0", "0", "0", "1/4"}, "3/4"},
           Case{"started on the target", first_passage(ex::c2(), {1}, vec({"1/3", "2/3"}), 0), {"2/3"}, "1/3"},
           Case{"no targets", first_passage(ex::c2(), {}, vec({"1", "0"}), 2), {"0", "0", "0"}, "1"},
           Case{"C2 a", positive_return(ex::c2(), 0, 3), {"1/2", "1/8", "3/32"}, "9/32"},
           Case{"C2 b", positive_return(ex::c2(), 1, 3), {"3/4", "1/8", "1/16"}, "1/16"},
           Case{"FL a", positive_return(ex::fl(), 0, 2), {"0", "1"}, "0"},
           Case{"horizon 0", positive_return(ex::c2(), 0, 0), {}, "1"},
       }) {
    EXPECT_EQ(texts(c.law.probabilities), c.probabilities) << c.name;
    EXPECT_EQ(Exact_rational::to_weight_text(c.law.tail), c.tail) << c.name;
  }
}

TEST(PassageDistributions, ReturnLawsOfSeveralStatesShareOneWorkBudget) {
  // t1 and t2 never return; both walks then spend the same work mixing x and y.
  const auto chain = fixtures::chain(fixtures::rows({{"0", "0", "1", "0"},
                                                     {"0", "0", "1", "0"},
                                                     {"0", "0", "1/3", "2/3"},
                                                     {"0", "0", "3/5", "2/5"}}));
  Passage_distributions::budget one;
  const auto alone = Passage_distributions::positive_returns(chain, {0}, 200, one);
  EXPECT_EQ(texts(alone.front().probabilities), Strings(200, "0"));
  ASSERT_GT(one.work, 0u);

  // The limit is inclusive: spending exactly max_work passes.
  Passage_distributions::budget just_enough{.max_work = one.work};
  EXPECT_NO_THROW(Passage_distributions::positive_returns(chain, {1}, 200, just_enough));
  // Work adds up across the listed states, so two walks that each cost the full limit must exceed
  // it.
  Passage_distributions::budget shared{.max_work = one.work};
  EXPECT_THROW(Passage_distributions::positive_returns(chain, {0, 1}, 200, shared), Exact_size_limit::exceeded);
}

TEST(PassageDistributions, LawsOfAChainTooLargeForASquareFormAreWalkedOverItsEdges) {
  // A 50,000-state cycle (forward 1/2, back 1/3, stay 1/6): an n × n integer form of its
  // transitions would take 40 GB.
  const std::size_t n = 50000;
  std::vector<fixtures::transition> transitions;
  for (std::size_t i = 0; i < n; ++i) {
    transitions.push_back({i, (i + 1) % n, fixtures::q("1/2")});
    // Adding n before subtracting 1 keeps the unsigned arithmetic from wrapping below zero; state
    // 0 steps back to 49999.
    transitions.push_back({i, (i + n - 1) % n, fixtures::q("1/3")});
    transitions.push_back({i, i, fixtures::q("1/6")});
  }
  const auto chain = fixtures::chain_of_transitions(fixtures::numbered_ids(static_cast<int>(n)), transitions);
  std::vector<Exact_rational::t> start(n);
  start[0] = Exact_rational::one();
  // State 1 is first reached at time 2 by staying and then moving forward, 1/6 · 1/2 = 1/12. At
  // time 3 the walk must be back at 0 after two steps, (1/36 + 1/6) · 1/2 = 7/72.
  const auto law = Passage_distributions::first_passage(chain, {1}, start, 3);
  EXPECT_EQ(texts(law.probabilities), (Strings{"0", "1/2", "1/12", "7/72"}));
  EXPECT_EQ(Exact_rational::to_weight_text(law.tail), "23/72");
  const auto visits = Visits::counts(chain, start, 2);
  // Times 0 and 1 are counted: state 0 gets 1 + 1/6 and state 1 gets 1/2. The last state gets 1/3
  // through the backward step from 0.
  EXPECT_EQ(texts(std::vector<Exact_rational::t>(visits.begin(), visits.begin() + 2)), (Strings{"7/6", "1/2"}));
  EXPECT_EQ(Exact_rational::to_weight_text(visits.back()), "1/3");
}

}  // namespace
}  // namespace passage_test
