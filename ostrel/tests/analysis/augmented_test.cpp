/*
 * Checks exact expected times for a walk to collect a set of items, from the linear solver up to
 * cover and edge cover times. Augmented works on pairs of a state and the items taken so far, with
 * a rule saying which item a start or a move takes; for Cover the items are states and for
 * Edge_cover they are edges. Expected values come from small tables, closed formulas and, for one
 * item, the separate Hitting analysis. Pair and term counts are checked as well, because the size
 * limits depend on them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "analysis/cover.hpp"
#include "analysis/edge_cover.hpp"
#include "analysis/expected_absorption.hpp"
#include "analysis/hitting.hpp"
#include "foundation/invalid_argument.hpp"
#include "example_chains.hpp"
#include "fixtures.hpp"

namespace augmented_test {
namespace {

using fixtures::q;
using Passage::Finite;
using Passage::Infinite;

// "7/2" for a finite value, "inf" for an infinite one with the expected reason.
std::vector<std::string> shown(const std::vector<Passage::value>& values, Passage::reason why) {
  std::vector<std::string> out;
  for (const auto& v : values) {
    // An infinite value with a reason other than `why` becomes "other reason", which no table
    // contains, so the comparison fails and shows it.
    if (auto amount = Passage::finite_amount(v)) out.push_back(Exact_rational::to_weight_text(*amount));
    else out.push_back(Passage::infinite_reason(v) == why ? "inf" : "other reason");
  }
  return out;
}

std::vector<std::vector<int>> complete_graph(int n) {
  std::vector<std::vector<int>> adjacency(n);
  // Loops are left out; where the walk is lazy, walk_rows gets the holding as its second argument.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j) adjacency[i].push_back(j);
  return adjacency;
}

TEST(ExpectedAbsorption, BlocksAndTheirSizeBound) {
  // 0 → 1 or the absorbing 3 with 1/2 each, 1 → 2, 2 → 0: one block of three nodes, the weight of
  // 0 → 3 written over a denominator beyond machine words.
  const mpz_class big = mpz_class(1) << 80;
  // Nodes are numbered in the order they are closed. Moves added before close_node belong to that
  // node, and its argument is the denominator of their weights, so 2^80 over 2 * 2^80 is 1/2.
  Expected_absorption::graph g;
  g.add_move(1, big);
  g.add_move(3, big);
  g.close_node(2 * big);
  g.add_move(2, 1);
  g.close_node(1);
  g.add_move(0, 1);
  g.close_node(1);
  // Node 3 is closed without moves: it is where the walk ends, and its expected time is zero.
  g.close_node(1);
  const std::vector<bool> all(4, true);
  const auto x = Expected_absorption::solve(g, all);
  ASSERT_TRUE(x);
  // x0 = 1 + x1/2, x1 = 1 + x2 and x2 = 1 + x0 give x0 = 2 + x0/2, so 4, and then x2 = 5 and x1 =
  // 6.
  EXPECT_EQ(*x, (std::vector<std::optional<Exact_rational::t>>{q("4"), q("6"), q("5"), q("0")}));
  // The three nodes of the cycle must be solved together, so a bound of two makes the solver
  // return nothing rather than a partial answer.
  EXPECT_FALSE(Expected_absorption::solve(g, all, 2));
  // Node 2 cannot be solved while 1 moves to it.
  EXPECT_THROW(Expected_absorption::solve(g, {true, true, false, true}), Invalid_argument);
}

// The walk that takes its one item on standing at `state`.
Augmented::rule item_at(int state) {
  // One item, numbered 0. The first function covers starting on the state, which makes the time
  // from there zero; the second covers arriving by a move and looks only at the destination.
  return {1, [state](int s) { return s == state ? std::optional<int>(0) : std::nullopt; },
          [state](int, int to) { return to == state ? std::optional<int>(0) : std::nullopt; }};
}

TEST(Augmented, OneItemGivesHittingTimes) {
  // State 0 is given twice as a start. Each start gets its value, but the pairs are shared and
  // their number stays at two.
  auto c2 = Augmented::expected_completion(examples::c2(), item_at(1), {0, 1, 0}, Passage::reason::Cover_not_certain);
  ASSERT_TRUE(c2.ok());
  EXPECT_EQ(shown(c2->values, Passage::reason::Cover_not_certain), (std::vector<std::string>{"2", "0", "2"}));
  EXPECT_EQ(c2->pair_count, 2u);

  // From l the item at r is never taken; from m the walk may fall to l.
  auto gr = Augmented::expected_completion(examples::gr(), item_at(2), {0, 1, 2}, Passage::reason::Cover_not_certain);
  ASSERT_TRUE(gr.ok());
  // From m the item is reached with positive probability, but not with certainty, and that is
  // enough to make the expected time infinite.
  EXPECT_EQ(shown(gr->values, Passage::reason::Cover_not_certain), (std::vector<std::string>{"inf", "inf", "0"}));
  EXPECT_EQ(gr->pair_count, 3u);
}

TEST(Augmented, OneItemAgreesWithHittingTimesOnRandomChains) {
  // Seeded random chains of 3 to 6 states with one to three moves per state, some absorbing.
  std::mt19937 random(16);
  for (int round = 0; round < 40; ++round) {
    const int n = 3 + static_cast<int>(random() % 4);
    fixtures::Rows p(n, std::vector<Exact_rational::t>(n));
    for (int v = 0; v < n; ++v) {
      std::vector<long> weight(n, 0);
      const int moves = 1 + static_cast<int>(random() % 3);
      // The same successor may be drawn more than once and its weights then add up. At least one
      // weight is positive, so the total below is never zero.
      for (int k = 0; k < moves; ++k) weight[random() % n] += 1 + static_cast<long>(random() % 4);
      long total = 0;
      for (long w : weight) total += w;
      for (int w = 0; w < n; ++w) p[v][w] = Exact_rational::make_exn(weight[w], total);
    }
    const auto chain = fixtures::chain(p);
    std::vector<int> starts(n);
    for (int v = 0; v < n; ++v) starts[v] = v;
    for (int target = 0; target < n; ++target) {
      auto collected = Augmented::expected_completion(chain, item_at(target), starts, Passage::reason::Cover_not_certain);
      ASSERT_TRUE(collected.ok());
      const auto hitting = Hitting::analyze(chain, {target});
      for (int v = 0; v < n; ++v) {
        // Infinite values are compared as empty amounts: both must be infinite, but the reasons
        // attached to them are not compared.
        EXPECT_EQ(Passage::finite_amount(collected->values[v]), Passage::finite_amount(hitting[v]))
            << "round " << round << ", state " << v << ", target " << target;
      }
    }
  }
}

// State v jumps uniformly to one of v … n − 1; the last state holds. One item, taken at the last
// state: n pairs, each alone in its block, and n(n + 1)/2 − 1 terms.
Validated_chain::t staircase(int n) {
  fixtures::Rows p(n, std::vector<Exact_rational::t>(n));
  // Row v has n - v equal entries starting at its own column, so the walk never goes back and the
  // last row holds with probability 1.
  for (int v = 0; v < n; ++v)
    for (int w = v; w < n; ++w) p[v][w] = Exact_rational::make_exn(1, n - v);
  return fixtures::chain(p);
}

TEST(Augmented, TermLimitStopsFewPairsWithManyMoves) {
  auto within = Augmented::expected_completion(staircase(361), item_at(360), {0}, Passage::reason::Cover_not_certain);
  ASSERT_TRUE(within.ok());
  // 361 * 362 / 2 - 1 = 65340. The last state contributes no term, since the item is taken there.
  EXPECT_EQ(within->term_count, 65340u);
  EXPECT_EQ(within->pair_count, 361u);
  // 1 + H_m from m states before the last.
  Exact_rational::t expected = Exact_rational::one();
  // From one state before the last, the walk holds or finishes with 1/2 each, which takes 2 = 1 +
  // H_1 steps; state 0 is 360 before the last.
  for (int k = 1; k <= 360; ++k) expected += Exact_rational::make_exn(1, k);
  EXPECT_EQ(Passage::finite_amount(within->values[0]), expected);

  auto over = Augmented::expected_completion(staircase(362), item_at(361), {0}, Passage::reason::Cover_not_certain);
  // One more state makes 65702 terms but only 362 pairs. The complete graph on ten states below is
  // accepted with 5120 pairs, so it is the number of terms that fails here.
  EXPECT_EQ(over.error(), Augmented::failure::Equation_limit);
}

TEST(Cover, ExampleTable) {
  struct Case {
    const char* name;
    Validated_chain::t chain;
    std::vector<std::string> times;
    // Zero means that the count is not compared. For K3 it is 12: three states, each with the four
    // sets of visited states that contain it.
    std::size_t pairs;
  };
  const std::vector<Case> cases = {
      {"C2", examples::c2(), {"2", "4"}, 4},
      {"BD3", examples::bd3(), {"8", "10", "8"}, 9},
      {"K3", examples::k3(), {"3", "3", "3"}, 12},
      {"Q2", examples::q2(), {"12", "12", "12", "12"}, 28},
      {"DC3", examples::deterministic_cycle(3), {"2", "2", "2"}, 9},
      {"RT", examples::rt(), {"5", "9/2", "3", "5"}, 18},
      {"HT", examples::ht(), {"9", "inf", "inf", "inf"}, 14},
      {"GR", examples::gr(), {"inf", "inf", "inf"}, 0},
      {"one state", examples::one_state(), {"0"}, 1},
  };
  for (const auto& c : cases) {
    auto out = Cover::analyze(c.chain);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(shown(out->values, Passage::reason::Cover_not_certain), c.times) << c.name;
    if (c.pairs) {
      EXPECT_EQ(out->pair_count, c.pairs) << c.name;
    }
  }
}

TEST(Cover, CompleteGraphsAndTheHypercubeAgainstTheLimits) {
  auto k10 = Augmented::expected_completion(fixtures::chain(fixtures::walk_rows(complete_graph(10), "1/2")),
                                            {10, [](int s) { return std::optional<int>(s); },
                                             [](int, int to) { return std::optional<int>(to); }},
                                            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Passage::reason::Cover_not_certain);
  ASSERT_TRUE(k10.ok());
  // Each of the ten states pairs with the 2^9 sets that contain it.
  EXPECT_EQ(k10->pair_count, 5120u);
  // The ten pairs with every item taken have no equation. The other 5110 have ten terms each, the
  // holding and nine moves.
  EXPECT_EQ(k10->term_count, 51100u);
  // Twice (n − 1)·H_(n − 1) for the lazy walk.
  for (const auto& v : k10->values) EXPECT_EQ(Passage::finite_amount(v), q("7129/140"));

  // Eleven states are refused for their number, with State_limit rather than the Equation_limit
  // met above.
  EXPECT_EQ(Cover::analyze(fixtures::chain(fixtures::walk_rows(complete_graph(11), "1/2"))).error(),
            Augmented::failure::State_limit);
  EXPECT_EQ(Cover::analyze(families::cube_chain(5, "1/2")).error(), Augmented::failure::State_limit);
}

TEST(Cover, DenominatorsBeyondMachineWords) {
  // Cover times of a two-state chain are the hitting times of the other state: 2^70 and 3^50.
  const mpz_class p = mpz_class(1) << 70;
  mpz_class three = 1;
  for (int k = 0; k < 50; ++k) three *= 3;
  // Leaving a state with probability 1/d takes d steps on average, and both values of d exceed 64
  // bits.
  const auto leave_a = Exact_rational::make_exn(1, p), leave_b = Exact_rational::make_exn(1, three);
  const auto chain = fixtures::chain(fixtures::ids({"a", "b"}), {{Exact_rational::one() - leave_a, leave_a},
                                                                 {leave_b, Exact_rational::one() - leave_b}});
  auto out = Cover::analyze(chain);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(Passage::finite_amount(out->values[0]), Exact_rational::of_integer(p));
  EXPECT_EQ(Passage::finite_amount(out->values[1]), Exact_rational::of_integer(three));
}

TEST(EdgeCover, ExampleTable) {
  using E = Edge_cover::edge;
  struct Case {
    const char* name;
    Validated_chain::t chain;
    // When true, loops are not among the edges to collect, but steps spent on them still count. In
    // C2 both edges then take 2 + 4 = 6 steps from either start.
    bool ignore_self_loops;
    std::vector<E> edges;
    // A start takes no edge. The cycle DC3 therefore needs 3 steps where covering its states
    // needed 2, and the single state needs 1 for its loop, or 0 when there is no edge to collect.
    std::vector<std::string> times;
    std::size_t pairs;
  };
  const std::vector<Case> cases = {
      {"FL", examples::fl(), false, {{0, 1}, {1, 0}}, {"2", "2"}, 6},
      {"C2 without loops", examples::c2(), true, {{0, 1}, {1, 0}}, {"6", "6"}, 6},
      {"C2", examples::c2(), false, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {"137/14", "317/28"}, 20},
      {"DC3", examples::deterministic_cycle(3), false, {{0, 1}, {1, 2}, {2, 0}}, {"3", "3", "3"}, 0},
      {"one state", examples::one_state(), false, {{0, 0}}, {"1"}, 0},
      {"one state without loops", examples::one_state(), true, {}, {"0"}, 1},
      {"GR", examples::gr(), false, {{0, 0}, {1, 0}, {1, 2}, {2, 2}}, {"inf", "inf", "inf"}, 0},
  };
  for (const auto& c : cases) {
    auto out = Edge_cover::analyze(c.chain, c.ignore_self_loops);
    ASSERT_TRUE(out.ok()) << c.name;
    // The edges are compared in order, by source and then by destination.
    EXPECT_EQ(out->edges, c.edges) << c.name;
    EXPECT_EQ(shown(out->values, Passage::reason::Edge_cover_not_certain), c.times) << c.name;
    if (c.pairs) {
      EXPECT_EQ(out->pair_count, c.pairs) << c.name;
    }
  }
}

}  // namespace
}  // namespace augmented_test
