/*
 * Compares the coalescence analysis with known exact results for particles that start on every
 * state and merge when they meet. A finite outcome gives the expected time to a single particle
 * and the number of occupied sets reached. Chains that can never merge give an obstruction, and a
 * search that grows too large gives an error instead of an outcome. Small chains are built here or
 * taken from the shared examples, then passed to analyze.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/coalescence.hpp"
#include "example_chains.hpp"
#include "fixtures.hpp"

namespace Coalescence::coalescence_test {
namespace {

using fixtures::q;

fixtures::Rows lazy_complete_rows(int n) {
  std::vector<std::vector<int>> adjacency(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j) adjacency[i].push_back(j);
  return fixtures::walk_rows(adjacency, "1/2");
}

// Every state but the last falls into the last, which holds or moves to the first with 1/2: the
// occupied sets span two words.
Validated_chain::t funnel(int n) {
  fixtures::Rows p(n, std::vector<Exact_rational::t>(n));
  for (int v = 0; v + 1 < n; ++v) p[v][n - 1] = q("1");
  // From the full set the next set is {last} or {first, last}, each with 1/2. The pair takes T = 1
  // + T/2 = 2 steps, so the full set takes 1 + 2/2 = 2, with three sets in all.
  p[n - 1][n - 1] = q("1/2");
  p[n - 1][0] = q("1/2");
  return fixtures::chain(p);
}

TEST(Coalescence, ExampleTable) {
  struct Case {
    const char* name;
    Validated_chain::t chain;
    outcome expected;
  };
  // In CO the states A and B drain into C -> D -> E -> C, so the obstruction reports the period 3
  // of the closed class and not the size of the chain.
  const std::vector<Case> cases = {
      {"C2", examples::c2(), finite{q("2"), 3}},
      {"BD3", examples::bd3(), finite{q("56/15"), 7}},
      {"K3", examples::k3(), finite{q("16/3"), 7}},
      {"Q2", examples::q2(), finite{q("322/45"), 15}},
      {"one state", examples::one_state(), finite{q("0"), 1}},
      {"funnel of 70", funnel(70), finite{q("2"), 3}},
      {"CO", fixtures::chain(fixtures::ids({"A", "B", "C", "D", "E"}),
                             fixtures::rows({{"0", "0", "1", "0", "0"},
                                             {"0", "0", "1", "0", "0"},
                                             {"0", "0", "0", "1", "0"},
                                             {"0", "0", "0", "0", "1"},
                                             {"0", "0", "1", "0", "0"}})),
       obstruction{periodic_closed_class{3}}},
      {"GR", examples::gr(), obstruction{multiple_closed_classes{2}}},
      {"FL", examples::fl(), obstruction{periodic_closed_class{2}}},
      {"Q3 without holding", families::cube_chain(3, "0"), obstruction{hypercube_parity{}}},
      {"4-cycle without holding", examples::deterministic_cycle(4), obstruction{periodic_closed_class{4}}},
  };
  for (const auto& c : cases) {
    auto out = analyze(c.chain);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out.value(), c.expected) << c.name;
  }
}

TEST(Coalescence, LimitsOfTheSetSearch) {
  // Fourteen states could occupy 2^14 - 1 = 16383 sets, and the search gives up with an error. Six
  // states give 2^6 - 1 = 63 and still succeed.
  EXPECT_EQ(analyze(fixtures::chain(lazy_complete_rows(14))).error(), failure::Equation_limit);
  // Every nonempty set of the 6 states.
  auto k6 = analyze(fixtures::chain(lazy_complete_rows(6)));
  ASSERT_TRUE(k6.ok());
  EXPECT_EQ(std::get<finite>(k6.value()).configuration_count, 63u);
}

TEST(Coalescence, DenominatorsBeyondMachineWords) {
  // Two particles merge with probability (1 − p)q + p(1 − q) at each step.
  const auto p = Exact_rational::make_exn(1, mpz_class(1) << 70);
  mpz_class three = 1;
  // 3^50 exceeds 2^64, as 2^70 does, so neither denominator fits a 64-bit word.
  for (int k = 0; k < 50; ++k) three *= 3;
  const auto r = Exact_rational::make_exn(1, three);
  const auto one = Exact_rational::one();
  const auto chain = fixtures::chain(fixtures::ids({"a", "b"}), {{one - p, p}, {r, one - r}});
  auto out = analyze(chain);
  ASSERT_TRUE(out.ok());
  // The particles meet when exactly one of them moves; if both move they swap places and stay
  // apart. The wait is therefore geometric, with mean 1 / merge.
  const auto merge = (one - p) * r + p * (one - r);
  EXPECT_EQ(std::get<finite>(out.value()).time, *Exact_rational::div(one, merge));
}

}  // namespace
}  // namespace Coalescence::coalescence_test
