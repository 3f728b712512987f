/*
 * Pins the exact result of moving a distribution forward a number of steps, and which solver
 * produced it. Hand-worked rational values are compared for equality, while the diagnostics are
 * read for the planned and the executed solver separately, since a plan may be dropped below its
 * crossover. The comparing mode then sets the dedicated result against a generic reference on the
 * same input.
 */
#include "analysis/evolution.hpp"

#include <gtest/gtest.h>

#include "chain_families.hpp"
#include "fixtures.hpp"

namespace evolution_test {
namespace {

using fixtures::chain;
using fixtures::vec;
using Query_planner::solver;

TEST(Evolution, TwoStateChain) {
  auto ctx = Structural_context::create(chain(fixtures::rows({{"1/2", "1/2"}, {"1/4", "3/4"}})));
  // One step takes (1, 0) to (1/2, 1/2); the second gives 1/4 + 1/8 = 3/8 and 1/4 + 3/8 = 5/8.
  // Zero steps must hand back the start unchanged.
  EXPECT_EQ(Evolution::evolve_dispatch_with_context(std::nullopt, ctx, vec({"1", "0"}), 2).value.value(), vec({"3/8", "5/8"}));
  EXPECT_EQ(Evolution::evolve_dispatch_with_context(std::nullopt, ctx, vec({"1", "0"}), 0).value.value(), vec({"1", "0"}));
  // The first sums to 5/6. The second does sum to one but has one entry for two rows, so its
  // length is the only reason to refuse it.
  struct { std::vector<Exact_rational::t> v; const char* message; } refused[] = {
      {vec({"1/2", "1/3"}), "Distribution must be nonnegative and sum exactly to one."},
      {vec({"1"}), "Distribution must contain one exact rational probability per matrix row."}};
  for (const auto& r : refused) {
    auto out = Evolution::evolve_dispatch_with_context(std::nullopt, ctx, r.v, 1);
    ASSERT_FALSE(out.value.ok());
    EXPECT_EQ(out.value.error(), r.message);
  }
}

TEST(Evolution, PointMassOnTheSquareTakesTheShellChainAtCrossover) {
  // State 0's neighbours are 1 and 2; 3 is opposite.
  struct Case { long steps; std::vector<Exact_rational::t> expected; solver executed; };
  // State 0 holds 1/4 + 2^-(t+1): 3/8 at t = 2 and 513/2048 at t = 10. The crossover here falls
  // between 9 and 10 steps.
  std::vector<Case> cases = {
      {1, vec({"1/2", "1/4", "1/4", "0"}), solver::Generic},
      {2, vec({"3/8", "1/4", "1/4", "1/8"}), solver::Generic},
      {9, vec({"257/1024", "1/4", "1/4", "255/1024"}), solver::Generic},
      {10, vec({"513/2048", "1/4", "1/4", "511/2048"}), solver::Hypercube_point_mass_evolution},
  };
  for (const auto& c : cases) {
    auto out = Evolution::evolve_dispatch_with_context(std::nullopt, families::cube_context(2, "1/2"), vec({"1", "0", "0", "0"}), c.steps);
    ASSERT_TRUE(out.value.ok()) << c.steps;
    EXPECT_EQ(out.value.value(), c.expected) << c.steps;
    EXPECT_EQ(out.diag.planned_solver, solver::Hypercube_point_mass_evolution);
    EXPECT_EQ(out.diag.executed_solver, c.executed) << c.steps;
  }
  // Both paths agree from every start on the 3-cube, forced below crossover as well.
  for (int start = 0; start < 8; ++start) {
    std::vector<Exact_rational::t> v(8, fixtures::q("0"));
    v[start] = fixtures::q("1");
    auto out = Evolution::evolve_dispatch(Query_planner::mode::Compare_with_generic, std::nullopt,
                                          families::cube_context(3, "1/3"), v, 5);
    EXPECT_EQ(out.diag.executed_solver, solver::Hypercube_point_mass_evolution);
    ASSERT_TRUE(out.reference);
    EXPECT_EQ(out.value.value(), out.reference->value()) << start;
  }
}

TEST(Evolution, SpreadStartPlansGenericWithoutRequests) {
  auto out = Evolution::evolve_dispatch_with_context(std::nullopt, families::cube_context(2, "1/2"),
                                                     vec({"1/2", "1/2", "0", "0"}), 1);
  // Two states share the start mass, so the point-mass solver does not apply, and the empty trace
  // shows that no structural search was recorded.
  EXPECT_EQ(out.diag.fallback_reason, Query_planner::reason::Query_contract_not_met);
  EXPECT_TRUE(out.diag.trace.entries.empty());
  // 0 and 1 are neighbours; 2 neighbours 0, 3 neighbours 1.
  EXPECT_EQ(out.value.value(), vec({"3/8", "3/8", "1/8", "1/8"}));
}

}  // namespace
}  // namespace evolution_test
