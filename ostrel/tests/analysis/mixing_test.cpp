/*
 * Checks when a chain comes within a given distance of its stationary law, and what that distance
 * is step by step. The search is tested first on plain comparison rules, then through the full
 * dispatch, where fakes registered as accelerators count questions and releases and a guard puts
 * the former registration back. A table runs the same chains in the automatic, comparing and
 * forced generic modes, so that a change of solver cannot change an answer unnoticed. The rest
 * covers chains that do not mix, searches that reach the step limit and numbers that outgrow the
 * exact size bound.
 */
#include "analysis/mixing.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/exact_size_limit.hpp"

#include "example_chains.hpp"
#include "fixtures.hpp"

namespace mixing_test {
namespace {

using fixtures::q;
using Mixing::progress_value;
using Query_planner::mode;
using Query_planner::solver;
using status = Mixing::mixing_time::status;

// Restores whatever accelerator was registered before the test.
struct registry_guard {
  // Initialised before the constructor body runs, so the old factory is saved before the registry
  // is emptied.
  Mixing::accelerator_factory saved = Mixing::generic_accelerator();
  registry_guard() { Mixing::register_generic_accelerator({}); }
  // A fake's factory holds the raw address of the fake. Replacing it here, also when an assertion
  // or exception leaves the test early, keeps a later test from calling a dead object.
  ~registry_guard() { Mixing::register_generic_accelerator(saved); }
};

std::vector<progress_value> doubling(std::initializer_list<int> steps) {
  std::vector<progress_value> out;
  for (int t : steps) out.push_back({false, t});
  return out;
}

TEST(MixingSearch, ReportsDoublingThenNarrowing) {
  struct Case {
    const char* name;
    std::function<int(int)> compare;
    std::optional<int> found;
    std::vector<progress_value> reports;
    int comparisons;
  };
  // Doubling fails up to 16 and succeeds at 32, leaving 17 to 32 open. A report without a step
  // opens the narrowing, then midpoints follow: 24 and 20 succeed, 18 fails, 19 succeeds, which
  // makes 7 + 4 = 11 comparisons.
  auto narrowing = doubling({0, 1, 2, 4, 8, 16, 32});
  narrowing.push_back({true, std::nullopt});
  for (int t : {24, 20, 18, 19}) narrowing.push_back({true, t});
  // When doubling fails at 1 and succeeds at 2, no step lies between, so no narrowing report
  // appears. After 512 the next probe is 999 rather than 1024, and a failure there ends the search
  // with no result.
  const std::vector<Case> cases = {
      {"found at 2 while doubling", [](int t) { return t >= 2 ? -1 : 1; }, 2, doubling({0, 1, 2}), 3},
      {"equality counts", [](int t) { return t >= 1 ? 0 : 1; }, 1, doubling({0, 1}), 2},
      {"narrowed to 19", [](int t) { return t >= 19 ? -1 : 1; }, 19, narrowing, 11},
      {"never", [](int) { return 1; }, std::nullopt,
       doubling({0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 999}), 12},
      {"at once", [](int) { return -1; }, 0, doubling({0}), 1},
      {"the last step", [](int t) { return t >= 999 ? 0 : 1; }, 999, [] {
         auto r = doubling({0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 999});
         r.push_back({true, std::nullopt});
         // All nine midpoints fail, from (512 + 999)/2 = 755, rounded down, up to 998, so the
         // answer stays 999 after 12 + 9 = 21 comparisons.
         for (int t : {755, 877, 938, 968, 983, 991, 995, 997, 998}) r.push_back({true, t});
         return r;
       }(), 21},
  };
  for (const auto& c : cases) {
    std::vector<progress_value> seen;
    int comparisons = 0;
    auto found = Mixing::threshold_search(
        [&](int t) {
          ++comparisons;
          return c.compare(t);
        },
        [&](const progress_value& v) { seen.push_back(v); });
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(seen, c.reports) << c.name;
    EXPECT_EQ(comparisons, c.comparisons) << c.name;
  }
}

// A fake accelerator that counts what it is asked and answers from a rule.
struct fake {
  int worst_case = 0;
  int from_state = 0;
  int releases = 0;
  // By default each question is declined, so the caller has to settle it with exact arithmetic.
  std::function<std::optional<int>(long)> answer = [](long) { return std::nullopt; };

  // The closures capture this, so the fake has to stay in place and outlive its registration. The
  // factory may be called more than once; the counters then add up over all accelerators it made.
  Mixing::accelerator_factory factory() {
    return [this](const Exact_matrix::rows&, const std::vector<Exact_rational::t>&, const Exact_rational::t&) {
      return std::optional<Mixing::accelerator>(Mixing::accelerator{
          [this](const mpz_class& t, const Exact_matrix::progress_callback&) {
            // Counted before answering, so a rule that reads the counters already sees the current
            // question.
            ++worst_case;
            return answer(t.get_si());
          },
          [this](const mpz_class& t, std::size_t, const Exact_matrix::progress_callback&) {
            ++from_state;
            return answer(t.get_si());
          },
          [this] { ++releases; }});
    };
  }
};

Mixing::mixing_time finite(int t) { return {status::Finite, t, {}}; }

TEST(MixingAccelerator, UsedWhenItAnswersAndReleasedOnce) {
  registry_guard guard;
  const auto ctx = [] { return Structural_context::create(examples::c2()); };
  // Declining comparisons: every answer is exact (C2 at 1/10 mixes at 2), released once.
  fake declining;
  Mixing::register_generic_accelerator(declining.factory());
  // The distances of C2 are 2/3, 1/6 and 1/24: steps 0 and 1 exceed 1/10 and step 2 does not,
  // which makes the three worst-case questions counted below.
  EXPECT_EQ(Mixing::time_dispatch_with_context(ctx(), q("1/10")).value.value(), finite(2));
  EXPECT_EQ(declining.worst_case, 3);
  EXPECT_EQ(declining.releases, 1);
  // Its answers are taken as they come, even a wrong one: this one claims t = 5.
  fake answering;
  // Doubling fails through 4 and succeeds at 8, then the midpoints 6 and 5 succeed, so the search
  // lands on 5.
  answering.answer = [](long t) { return std::optional<int>(t >= 5 ? -1 : 1); };
  Mixing::register_generic_accelerator(answering.factory());
  EXPECT_EQ(Mixing::time_dispatch_with_context(ctx(), q("1/10")).value.value(), finite(5));
  EXPECT_EQ(answering.releases, 1);
  EXPECT_EQ(declining.worst_case, 3);  // replaced by the later registration
  // A factory that answers nothing leaves nothing to release.
  Mixing::register_generic_accelerator(
      [](const Exact_matrix::rows&, const std::vector<Exact_rational::t>&, const Exact_rational::t&) {
        return std::optional<Mixing::accelerator>();
      });
  EXPECT_EQ(Mixing::time_dispatch_with_context(ctx(), q("1/10")).value.value(), finite(2));
  Mixing::register_generic_accelerator({});
  EXPECT_EQ(Mixing::time_dispatch_with_context(ctx(), q("1/10")).value.value(), finite(2));
}

TEST(MixingAccelerator, ReleasedWhenTheSearchFails) {
  registry_guard guard;
  fake record;
  Mixing::register_generic_accelerator(record.factory());
  EXPECT_THROW(Mixing::time_dispatch_with_context(Structural_context::create(examples::c2()), q("1/10"),
                                                  [](const progress_value& v) {
                                                    // The exception leaves the search midway, and the
                                                    // accelerator has to be released on that path too.
                                                    if (v.step == 1) throw std::runtime_error("cancelled");
                                                  }),
               std::runtime_error);
  EXPECT_EQ(record.releases, 1);
  // The birth-death shortcut asks the end rows, then certifies with one worst-case comparison.
  fake ends;
  Mixing::register_generic_accelerator(ends.factory());
  EXPECT_EQ(Mixing::time_dispatch_with_context(Structural_context::create(examples::lazy_path(8)), q("1/4"))
                .value.value(),
            finite(19));
  // A search that ends at 19 takes 11 comparisons, as in the narrowed case above, and each one
  // asks both ends of the path.
  EXPECT_EQ(ends.from_state, 2 * 11);
  EXPECT_EQ(ends.worst_case, 1);
  EXPECT_EQ(ends.releases, 1);
  // A shortcut that declines (the ends answer 3, the worst case disagrees) releases too, then
  // the generic search starts over from step 0 with its own accelerator.
  fake wrong_ends;
  // The claim of 3 holds only while no worst-case question has been asked. The certifying question
  // raises worst_case first and so gets no answer, and the exact distance refutes the candidate;
  // from then on each question is declined.
  wrong_ends.answer = [&wrong_ends](long t) -> std::optional<int> {
    if (wrong_ends.worst_case == 0 && wrong_ends.from_state > 0) return t >= 3 ? -1 : 1;
    return std::nullopt;
  };
  Mixing::register_generic_accelerator(wrong_ends.factory());
  std::vector<progress_value> seen;
  auto out = Mixing::time_dispatch_with_context(Structural_context::create(examples::lazy_path(8)), q("1/4"),
                                                [&](const progress_value& v) { seen.push_back(v); });
  EXPECT_EQ(out.value.value(), finite(19));
  EXPECT_EQ(out.diagnostics->executed_solver, solver::Generic);
  EXPECT_EQ(out.diagnostics->fallback_reason, Query_planner::reason::Specialized_solver_rejected);
  EXPECT_EQ(wrong_ends.releases, 2);
  EXPECT_EQ(seen.front(), (progress_value{false, 0}));
  // Both searches report to the same callback, so step 0 of the doubling phase shows up twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), progress_value{false, 0}), 2);
}

struct time_case {
  const char* name;
  // A function rather than a context, so that each mode starts from a fresh one and no proof
  // cached by an earlier run can sway the plan.
  std::function<Structural_context::t()> context;
  const char* epsilon;
  Mixing::mixing_time expected;
  solver planned;
  solver executed;  // in the automatic mode
};

std::vector<time_case> time_table() {
  using O = Mixing::obstruction;
  auto plain = [](Validated_chain::t (*make)()) { return [make] { return Structural_context::create(make()); }; };
  auto hinted = [](Validated_chain::t (*make)(), Structural_context::options (*hint)()) {
    return [make, hint] { return Structural_context::create(make(), hint()); };
  };
  auto of = [](Validated_chain::t c) { return [c] { return Structural_context::create(c); }; };
  const Mixing::mixing_time periodic{status::Does_not_mix, 0, {{O::kind::Periodic_closed_class, 2}}};
  // The expected times follow from the distances: K3 has 2/3 · (1/2)^t, so 1/3 at step 1 is too
  // far and 1/6 at step 2 is enough. C2 at 1/6 and Q2 at 1/4 meet their thresholds exactly at step
  // 1, where equality counts. Where the two solvers of a row differ, the automatic mode sets the
  // planned one aside.
  return {
      {"K3", plain(examples::k3), "1/4", finite(2), solver::Rank_one_refresh_mixing_time,
       solver::Rank_one_refresh_mixing_time},
      {"C2 1/4", plain(examples::c2), "1/4", finite(1), solver::Rank_one_refresh_mixing_time, solver::Generic},
      {"C2 1/6", plain(examples::c2), "1/6", finite(1), solver::Rank_one_refresh_mixing_time, solver::Generic},
      {"C2 1/10", plain(examples::c2), "1/10", finite(2), solver::Rank_one_refresh_mixing_time, solver::Generic},
      {"Q2 hinted", hinted(examples::q2, examples::q2_hint), "1/4", finite(1), solver::Hypercube_mixing_time,
       solver::Hypercube_mixing_time},
      {"Q3 hinted", hinted(examples::q3, examples::q3_hint), "1/4", finite(2), solver::Hypercube_mixing_time,
       solver::Hypercube_mixing_time},
      {"Q2", plain(examples::q2), "1/4", finite(1), solver::Cycle_mixing_time, solver::Generic},
      {"lazy 6-cycle", of(examples::lazy_cycle(6)), "1/4", finite(4), solver::Cycle_mixing_time,
       solver::Cycle_mixing_time},
      {"lazy 7-cycle", of(examples::lazy_cycle(7)), "1/4", finite(5), solver::Cycle_mixing_time,
       solver::Cycle_mixing_time},
      {"lazy star 1/4", of(examples::lazy_star(7)), "1/4", finite(2), solver::Star_mixing_time,
       solver::Star_mixing_time},
      {"lazy star 1/10", of(examples::lazy_star(7)), "1/10", finite(4), solver::Star_mixing_time,
       solver::Star_mixing_time},
      {"lazy path", of(examples::lazy_path(8)), "1/4", finite(19), solver::Birth_death_candidate_mixing_time,
       solver::Birth_death_candidate_mixing_time},
      {"one state", plain(examples::one_state), "1/2", finite(0), solver::Generic, solver::Generic},
  };
}

TEST(MixingTime, ExamplesAgreeWithTheGenericSearchInEveryMode) {
  registry_guard guard;
  for (const auto& c : time_table()) {
    auto automatic = Mixing::time_dispatch_with_context(c.context(), q(c.epsilon));
    EXPECT_EQ(automatic.value.value(), c.expected) << c.name;
    ASSERT_TRUE(automatic.diagnostics) << c.name;
    EXPECT_EQ(automatic.diagnostics->planned_solver, c.planned) << c.name;
    EXPECT_EQ(automatic.diagnostics->executed_solver, c.executed) << c.name;
    // The comparing mode runs the planned solver even where the automatic mode went generic, as
    // for C2.
    auto compared = Mixing::time_dispatch_with_context(c.context(), q(c.epsilon), {}, mode::Compare_with_generic);
    EXPECT_EQ(compared.value.value(), c.expected) << c.name;
    if (c.planned != solver::Generic) {
      // The dedicated solver answered and the generic search agreed.
      EXPECT_EQ(compared.diagnostics->executed_solver, c.planned) << c.name;
      ASSERT_TRUE(compared.reference) << c.name;
      EXPECT_EQ(compared.reference->value(), c.expected) << c.name;
    }
    auto forced = Mixing::time_dispatch_with_context(c.context(), q(c.epsilon), {}, mode::Forced_generic);
    EXPECT_EQ(forced.value.value(), c.expected) << c.name;
  }
}

TEST(MixingTime, ObstructionsComeBeforeAnyPlan) {
  using O = Mixing::obstruction;
  struct Case { const char* name; Validated_chain::t chain; std::vector<O> obstructions; bool unique; };
  // Two closed classes, one of period 2 and one of period 3.
  auto mixed = fixtures::chain(fixtures::rows({{"0", "1", "0", "0", "0"},
                                               {"1", "0", "0", "0", "0"},
                                               {"0", "0", "0", "1", "0"},
                                               {"0", "0", "0", "0", "1"},
                                               {"0", "0", "1", "0", "0"}}));
  // The number is a count of closed classes for the first kind and a period for the second, and
  // the count is listed before the periods. GR has two absorbing states, which have period 1, so
  // only the count is reported.
  const std::vector<Case> cases = {
      {"FL", examples::fl(), {{O::kind::Periodic_closed_class, 2}}, true},
      {"RT", examples::rt(), {{O::kind::Periodic_closed_class, 2}}, true},
      {"GR", examples::gr(), {{O::kind::Multiple_closed_classes, 2}}, false},
      {"two cycles", mixed,
       {{O::kind::Multiple_closed_classes, 2}, {O::kind::Periodic_closed_class, 2}, {O::kind::Periodic_closed_class, 3}},
       false},
  };
  for (const auto& c : cases) {
    auto out = Mixing::time_dispatch_with_context(Structural_context::create(c.chain), q("1/4"));
    EXPECT_EQ(out.value.value(), (Mixing::mixing_time{status::Does_not_mix, 0, c.obstructions})) << c.name;
    // Absent diagnostics show that the answer came before any solver was chosen. The stationary
    // law is still given when just one closed class exists, as for FL, which has a law but does
    // not settle to it.
    EXPECT_FALSE(out.diagnostics) << c.name;
    EXPECT_EQ(out.stationary.has_value(), c.unique) << c.name;
  }
}

TEST(MixingTime, LongCycleSearchedOnItsClassChain) {
  // 186 classes: the class chain's 999th power would pass the exact size bound, its law does not.
  auto out = Mixing::time_dispatch_with_context(Structural_context::create(examples::lazy_cycle(370)), q("1/4"));
  EXPECT_EQ(out.value.value().what, status::Not_found_within_limit);
  EXPECT_EQ(out.diagnostics->executed_solver, solver::Cycle_mixing_time);
}

TEST(MixingTime, ChainThatMixesTooSlowly) {
  // Moving across with 1/1000 only: d(999) = (499/500)^999 / 2 ≈ 0.068 > 1/20.
  auto slow = fixtures::chain(fixtures::rows({{"999/1000", "1/1000"}, {"1/1000", "999/1000"}}));
  auto out = Mixing::time_dispatch_with_context(Structural_context::create(slow), q("1/20"));
  EXPECT_EQ(out.value.value().what, status::Not_found_within_limit);
}

TEST(MixingProfile, DistancesStepByStep) {
  registry_guard guard;
  struct Case {
    const char* name;
    Structural_context::t context;
    int horizon;
    std::vector<Exact_rational::t> distances;
    solver executed;
  };
  // The first value is 1 minus the smallest stationary weight, 13/14 for a leaf of the star, and
  // C2 then shrinks by 1/4 a step: 2/3, 1/6, 1/24, 1/96. FL stays at 1/2, since a profile, unlike
  // a mixing time, is also given for a periodic chain.
  const std::vector<Case> cases = {
      {"C2", Structural_context::create(examples::c2()), 3, fixtures::vec({"2/3", "1/6", "1/24", "1/96"}), solver::Generic},
      {"Q2 hinted", Structural_context::create(examples::q2(), examples::q2_hint()), 3,
       fixtures::vec({"3/4", "1/4", "1/8", "1/16"}), solver::Hypercube_mixing_profile},
      {"Q2", Structural_context::create(examples::q2()), 3, fixtures::vec({"3/4", "1/4", "1/8", "1/16"}), solver::Generic},
      {"Q3 hinted", Structural_context::create(examples::q3(), examples::q3_hint()), 2,
       fixtures::vec({"7/8", "1/2", "11/54"}), solver::Hypercube_mixing_profile},
      {"FL", Structural_context::create(examples::fl()), 2, fixtures::vec({"1/2", "1/2", "1/2"}), solver::Generic},
      {"lazy 6-cycle", Structural_context::create(examples::lazy_cycle(6)), 4,
       fixtures::vec({"5/6", "1/2", "3/8", "9/32", "27/128"}), solver::Generic},
      {"lazy star", Structural_context::create(examples::lazy_star(7)), 4,
       fixtures::vec({"13/14", "3/7", "3/14", "3/28", "3/56"}), solver::Generic},
  };
  for (const auto& c : cases) {
    std::vector<progress_value> seen;
    auto out = Mixing::profile_dispatch_with_context(c.context, c.horizon,
                                                     [&](const progress_value& v) { seen.push_back(v); });
    EXPECT_EQ(out.value.value(), c.distances) << c.name;
    EXPECT_EQ(out.diagnostics->executed_solver, c.executed) << c.name;
    std::vector<progress_value> expected;
    // The horizon is included, so horizon 3 gives four distances and four reports.
    for (int t = 0; t <= c.horizon; ++t) expected.push_back({false, t});
    EXPECT_EQ(seen, expected) << c.name;
  }
  // The end rows of the lazy path around its mixing time.
  auto path = Mixing::profile_dispatch_with_context(Structural_context::create(examples::lazy_path(8)), 19);
  // About 0.2573 at step 18 and 0.2446 at step 19, so 1/4 is first passed at 19, the time the
  // search tests expect.
  EXPECT_EQ(path.value.value()[18], q("8841708911/34359738368"));
  EXPECT_EQ(path.value.value()[19], q("33617142909/137438953472"));

  auto plain = Mixing::profile_dispatch_with_context(Structural_context::create(examples::c2()), 3);
  EXPECT_EQ(plain.diagnostics->fallback_reason, Query_planner::reason::No_applicable_certificate);
  EXPECT_TRUE(plain.diagnostics->trace.entries.empty());
  EXPECT_EQ(Mixing::profile_dispatch_with_context(Structural_context::create(examples::gr()), 2).value.error(),
            Mixing::failure::Multiple_closed_classes);
  // A two-state hypercube walk: below crossover at horizon 0, dedicated from horizon 1.
  for (int horizon : {0, 1}) {
    auto out = Mixing::profile_dispatch_with_context(families::cube_context(1, "1/2"), horizon);
    EXPECT_EQ(out.diagnostics->executed_solver, horizon == 0 ? solver::Generic : solver::Hypercube_mixing_profile);
    EXPECT_EQ(out.value.value().back(), horizon == 0 ? q("1/2") : q("0"));
  }
}

}  // namespace

namespace {

// n states creeping around a cycle with probability 2^-bits per step.
Validated_chain::t creeping_cycle(int n, unsigned long bits) {
  mpz_class power = 1;
  power <<= bits;
  const std::string creep = "1/" + power.get_str();
  const std::string stay = mpz_class(power - 1).get_str() + "/" + power.get_str();
  fixtures::Rows p(static_cast<std::size_t>(n), std::vector<Exact_rational::t>(static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) {
    p[i][i] = q(stay);
    // Added to the entry rather than assigned, so that with n = 1, where the next state is the
    // state itself, the row still sums to one.
    p[i][(i + 1) % n] = p[i][(i + 1) % n] + q(creep);
  }
  return fixtures::chain(p);
}

TEST(MixingProfile, RowsThatOutgrowTheExactSizeBoundStop) {
  struct Case { const char* name; Validated_chain::t chain; int horizon; };
  // After t steps an entry's denominator has about bits · t bits. For the two states the last
  // distance alone needs about 3.6 million bits, but the sixty together need 60000 · (1 + … + 60),
  // about 110 million.
  const std::vector<Case> cases = {
      // Every step adds 100000 bits to a growing number of entries.
      {"twenty states", creeping_cycle(20, 100000), 999},
      // Four entries stay well inside the bound, but each distance is about as large as an
      // entry, and sixty of them are not.
      {"the distances of two states", creeping_cycle(2, 60000), 60},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Mixing::profile_dispatch_with_context(Structural_context::create(c.chain), c.horizon),
                 Exact_size_limit::exceeded)
        << c.name;
  }
}

}  // namespace
}  // namespace mixing_test
