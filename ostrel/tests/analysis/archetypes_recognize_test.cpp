// Archetype recognition on whole chains: which families match, in which order, with which
// evidence.

#include <gtest/gtest.h>

#include "analysis/archetypes.hpp"
#include "fixtures.hpp"

namespace Archetypes::archetypes_recognize_test {
namespace {

using namespace fixtures;

// Names each match by its variant index, so the names must stand in the order of the alternatives
// of `match`.
std::vector<std::string> kinds(const std::vector<match>& matches) {
  static const char* const names[] = {
      "absorbing-structure",     "multiple-closed-classes",   "deterministic-permutation",
      "deterministic-cycle",     "simple-random-walk",        "path-support",
      "cycle-support",           "complete-graph-support",    "star-support",
      "birth-death-chain",       "gamblers-ruin",             "hypercube-support",
      "hypercube-random-walk",   "half-lazy-hypercube-kernel", "consecutive-heads-waiting",
      "complete-bipartite-support", "rectangular-grid-support"};
  // Catches an alternative added or removed without its name, but not two names in swapped places.
  static_assert(std::size(names) == std::variant_size_v<match>);
  std::vector<std::string> out;
  for (const auto& m : matches) out.push_back(names[m.index()]);
  return out;
}

// A single state that keeps all its probability is absorbing, a permutation and a cycle of length
// one at once. The birth-death row holds the probabilities of moving down, staying and moving up:
// 0, 1, 0.
TEST(ArchetypesRecognize, OneStateChain) {
  auto matches = recognize(chain(ids({"x"}), rows({{"1"}})));
  const std::vector<match> expected = {
      Absorbing_structure{{0}, {{0}}},
      Deterministic_permutation{{{0}}},
      Deterministic_cycle{{0}},
      Birth_death_chain{{0}, {{"x", q("0"), q("1"), q("0")}}},
  };
  EXPECT_EQ(matches, expected);
}

// Two states that swap on each step fit many families: the one edge is a path, a complete graph, a
// 1-cube with labels "0" and "1", and K1,1. State a only moves up and b only moves down, hence 0,
// 0, 1 and 1, 0, 0.
TEST(ArchetypesRecognize, FlipChain) {
  auto matches = recognize(chain(ids({"a", "b"}), rows({{"0", "1"}, {"1", "0"}})));
  Hypercube cube{1, 0, {1}, {{"a", "0"}, {"b", "1"}}, 1};
  const std::vector<match> expected = {
      Deterministic_permutation{{{0, 1}}},
      Deterministic_cycle{{0, 1}},
      Simple_random_walk{false, true, q("0"), {1, 1}, true},
      Path_support{{0, 1}},
      Complete_graph_support{},
      Birth_death_chain{{0, 1}, {{"a", q("0"), q("0"), q("1")}, {"b", q("1"), q("0"), q("0")}}},
      Hypercube_support{cube},
      Hypercube_random_walk{false, 1, q("0")},
      Complete_bipartite_support{{{0}, {1}}},
  };
  EXPECT_EQ(matches, expected);
}

// Compares whole lists, so an extra match fails a case just as a missing or misplaced one does.
TEST(ArchetypesRecognize, MatchListsInOrder) {
  struct Case {
    const char* name;
    fixtures::Rows p;
    std::vector<std::string> expected;
  };
  // The second argument of `walk_rows` is the probability of staying. In "two heads" the states
  // act as the current streak: 0 goes to 1 or stays, 1 goes on to 2 or back to 0, and 2 is
  // absorbing. Moves reach only neighbours, so it is a birth-death chain as well.
  const Case cases[] = {
      {"three-state path walk", walk_rows(undirected(3, {{0, 1}, {1, 2}}), "0"),
       {"simple-random-walk", "path-support", "star-support", "birth-death-chain",
        "complete-bipartite-support"}},
      {"triangle walk", walk_rows(undirected(3, {{0, 1}, {1, 2}, {2, 0}}), "1/2"),
       {"simple-random-walk", "cycle-support", "complete-graph-support"}},
      {"one-way edges", rows({{"1/2", "1/2", "0"}, {"0", "1/2", "1/2"}, {"0", "0", "1"}}),
       {"absorbing-structure", "birth-death-chain"}},
      // A 4-cycle is a cycle, a 2-cube, K2,2 and a 2 x 2 grid.
      {"lazy square", walk_rows(undirected(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), "1/2"),
       {"simple-random-walk", "cycle-support", "hypercube-support", "hypercube-random-walk",
        "half-lazy-hypercube-kernel", "complete-bipartite-support", "rectangular-grid-support"}},
      {"gambler's ruin", rows({{"1", "0", "0"}, {"1/3", "0", "2/3"}, {"0", "0", "1"}}),
       {"absorbing-structure", "multiple-closed-classes", "birth-death-chain", "gamblers-ruin"}},
      {"two heads", rows({{"1/2", "1/2", "0"}, {"1/2", "0", "1/2"}, {"0", "0", "1"}}),
       {"absorbing-structure", "birth-death-chain", "consecutive-heads-waiting"}},
      {"identity", rows({{"1", "0"}, {"0", "1"}}),
       {"absorbing-structure", "multiple-closed-classes", "deterministic-permutation"}},
  };
  // The name is printed on failure, and the remaining cases still run.
  for (const auto& c : cases) EXPECT_EQ(kinds(recognize(chain(c.p))), c.expected) << c.name;
}

// The fixed positions rely on the match order; `std::get` throws when another family stands there,
// which fails the test.
TEST(ArchetypesRecognize, Evidence) {
  auto lazy_square = recognize(chain(walk_rows(undirected(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), "1/2")));
  // Half the probability stays and the other half is shared by two coordinate flips: 1/2 / 2 =
  // 1/4.
  EXPECT_EQ(std::get<Half_lazy_hypercube_kernel>(lazy_square[4]),
            (Half_lazy_hypercube_kernel{2, q("1/4")}));
  EXPECT_EQ(std::get<Simple_random_walk>(lazy_square[0]),
            (Simple_random_walk{true, true, q("1/2"), {2, 2, 2, 2}, true}));

  // Absorbing states and closed classes come in id order.
  auto absorbing = recognize(chain(ids({"b", "m", "a"}), rows({{"1", "0", "0"}, {"1/2", "0", "1/2"}, {"0", "0", "1"}})));
  // Results are state indexes, not ids: a has index 2 and b index 0, so id order reads 2, 0.
  EXPECT_EQ(std::get<Absorbing_structure>(absorbing[0]), (Absorbing_structure{{2, 0}, {{2}, {0}}}));
  EXPECT_EQ(std::get<Multiple_closed_classes>(absorbing[1]), (Multiple_closed_classes{{{2}, {0}}}));
  // The path could be read from either end; here it runs a, m, b.
  EXPECT_EQ(std::get<Birth_death_chain>(absorbing[2]).state_order, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(std::get<Gamblers_ruin>(absorbing[3]), (Gamblers_ruin{{2, 1, 0}, q("1/2"), q("1/2"), true}));

  // A directed walk is a random walk but not undirected nor regular.
  auto directed = recognize(chain(rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}})));
  // At position 2, because a directed 3-cycle first matches as a permutation and as a
  // deterministic cycle.
  EXPECT_EQ(std::get<Simple_random_walk>(directed[2]),
            (Simple_random_walk{false, false, q("0"), {1, 1, 1}, false}));

  // The centre is the last state, so a recognizer that assumed state 0 would fail. With three
  // leaves the graph is no path, unlike the three-state walk above, which is also a star.
  auto star = recognize(chain(walk_rows(undirected(4, {{3, 0}, {3, 1}, {3, 2}}), "0")));
  EXPECT_EQ(kinds(star), (std::vector<std::string>{"simple-random-walk", "star-support",
                                                   "complete-bipartite-support"}));
  EXPECT_EQ(std::get<Star_support>(star[1]), (Star_support{3, {0, 1, 2}}));

  auto grid = recognize(chain(walk_rows(grid_graph(2, 3), "0")));
  // The grid is the last alternative of `match`, so it closes the list.
  EXPECT_EQ(kinds(grid).back(), "rectangular-grid-support");
  EXPECT_EQ(std::get<Rectangular_grid_support>(grid.back()).grid.columns, 3);
}

}  // namespace
}  // namespace Archetypes::archetypes_recognize_test
