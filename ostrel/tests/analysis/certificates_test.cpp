// Structural certificates: each family's proof, its validation of supplied evidence, and the
// certificate set.

#include <gtest/gtest.h>

#include <stdexcept>

#include "analysis/certificate_set.hpp"
#include "analysis/family_walk_certificate.hpp"
#include "analysis/hypercube_walk_certificate.hpp"
#include "fixtures.hpp"

namespace Structural_certificate::certificates_test {
namespace {

using namespace fixtures;
using Labels = std::vector<std::pair<std::string, std::string>>;

const auto line3 = undirected(3, {{0, 1}, {1, 2}});
const auto triangle = undirected(3, {{0, 1}, {1, 2}, {2, 0}});
const auto square = undirected(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});

// The two-state chain pins the arrays by hand: the flow up from state 0 is the flow back down, so
// pi0 * 1 = pi1 * 1/2, which with a total of 1 gives 1/3 and 2/3. The first position has no lower
// step and the last no upper step, so those entries are 0.
TEST(BirthDeathCertificate, ProvedFromTheSupport) {
  auto c = prove_birth_death(chain(rows({{"0", "1"}, {"1/2", "1/2"}})));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->order, (std::vector<int>{0, 1}));
  EXPECT_EQ(c->position, (std::vector<int>{0, 1}));
  EXPECT_EQ(c->toward_upper, vec({"1", "0"}));
  EXPECT_EQ(c->toward_lower, vec({"0", "1/2"}));
  EXPECT_EQ(c->holding, vec({"0", "1/2"}));
  EXPECT_EQ(c->stationary, vec({"1/3", "2/3"}));
  // The irreducible form is derived from the proved certificate alone, without the chain, and
  // carries the same stationary vector.
  auto irreducible = irreducible_birth_death(*c);
  ASSERT_TRUE(irreducible);
  EXPECT_EQ(irreducible->stationary, vec({"1/3", "2/3"}));

  // The order starts at the smaller index whatever the ids; a middle self loop is holding.
  auto middle_loop = chain(ids({"c", "b", "a"}), rows({{"0", "1", "0"}, {"1/4", "1/2", "1/4"}, {"0", "1", "0"}}));
  // Balance gives each end a quarter of the middle state's mass, so weights 1/4, 1, 1/4 over their
  // sum 3/2 become 1/6, 2/3, 1/6.
  auto proved = prove_birth_death(middle_loop);
  ASSERT_TRUE(proved);
  EXPECT_EQ(proved->order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(proved->holding, vec({"0", "1/2", "0"}));
  EXPECT_EQ(proved->stationary, vec({"1/6", "2/3", "1/6"}));

  // The reverse order validates with mirrored arrays.
  auto mirrored = validate_birth_death_order(middle_loop, {2, 1, 0});
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->position, (std::vector<int>{2, 1, 0}));
  // These arrays are indexed by position in the order, not by state. Position 2 holds state 0,
  // whose only move goes to position 1, so toward_lower ends in 1; indexed by state it would start
  // with 1.
  EXPECT_EQ(mirrored->toward_lower, vec({"0", "1/4", "1"}));
  EXPECT_EQ(mirrored->toward_upper, vec({"1", "1/4", "0"}));
  EXPECT_EQ(mirrored->stationary, proved->stationary);
}

// A birth-death order must list each state once and allow moves only between neighbouring
// positions. The first three chains admit no such order: a single state, a triangle, whose states
// are all joined to each other, and a star whose centre has three neighbours although a position
// has at most two.
TEST(BirthDeathCertificate, Rejections) {
  EXPECT_FALSE(prove_birth_death(chain(rows({{"1"}}))));
  EXPECT_FALSE(prove_birth_death(chain(walk_rows(triangle, "0"))));
  EXPECT_FALSE(prove_birth_death(chain(walk_rows(undirected(4, {{0, 1}, {0, 2}, {0, 3}}), "0"))));
  auto path = chain(walk_rows(line3, "0"));
  EXPECT_FALSE(validate_birth_death_order(path, {0, 2, 1}));  // 0 -> 1 skips a position
  // A supplied order is checked as a permutation too: this one is too short, and the next names
  // state 1 twice and leaves out state 2.
  EXPECT_FALSE(validate_birth_death_order(path, {0, 1}));
  EXPECT_FALSE(validate_birth_death_order(path, {0, 1, 1}));
  EXPECT_FALSE(validate_birth_death_order(chain(rows({{"1", "0"}, {"0", "1"}})), {0, 1}));  // not joined

  // Absorbing ends: joined one way only, so accepted but not irreducible.
  auto ruin = prove_birth_death(chain(rows({{"1", "0", "0"}, {"1/2", "0", "1/2"}, {"0", "0", "1"}})));
  ASSERT_TRUE(ruin);
  // With two absorbing ends the stationary distribution is not unique, so the field stays empty,
  // and the irreducible form is refused for the same certificate.
  EXPECT_FALSE(ruin->stationary);
  EXPECT_FALSE(irreducible_birth_death(*ruin));
}

// Proving finds the cycles from the chain, starting each at its smallest state here, while
// validation keeps the rotation of the cycles it is given. offset is a state's place within its
// cycle and cycle_index says which cycle holds it, so both depend on how the cycles are written.
TEST(PermutationCertificate, ProveAndValidate) {
  auto identity = prove_deterministic_permutation(chain(rows({{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}})));
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->cycles, (std::vector<std::vector<int>>{{0}, {1}, {2}}));
  EXPECT_EQ(identity->offset, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(identity->cycle_count(), 3u);

  auto rotation = chain(rows({{"0", "0", "1"}, {"1", "0", "0"}, {"0", "1", "0"}}));  // 0 -> 2 -> 1 -> 0
  auto proved = prove_deterministic_permutation(rotation);
  ASSERT_TRUE(proved);
  EXPECT_EQ(proved->cycles, (std::vector<std::vector<int>>{{0, 2, 1}}));
  EXPECT_EQ(proved->successor, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(proved->predecessor, (std::vector<int>{1, 2, 0}));
  // The same cycle started at state 1 is accepted as written. Its offsets follow that start: state
  // 1 is at 0, state 0 at 1 and state 2 at 2.
  auto supplied = validate_deterministic_permutation_cycles(rotation, {{1, 0, 2}});
  ASSERT_TRUE(supplied);
  EXPECT_EQ(supplied->cycles, (std::vector<std::vector<int>>{{1, 0, 2}}));
  EXPECT_EQ(supplied->offset, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(supplied->cycle_index, (std::vector<int>{0, 0, 0}));

  struct Case {
    const char* name;
    std::vector<std::vector<int>> cycles;
  };
  // A valid list has no empty cycle, covers each state exactly once and follows the chain's own
  // moves. {0, 1, 2} covers all the states but fails because state 0 moves to 2, not to 1.
  const Case bad[] = {{"no cycle", {}},           {"empty cycle", {{0, 2, 1}, {}}},
                      {"missing state", {{0, 2}}}, {"repeated state", {{0, 2, 1, 0}}},
                      {"wrong direction", {{0, 1, 2}}}, {"fixed points", {{0}, {1}, {2}}}};
  for (const auto& b : bad) {
    EXPECT_FALSE(validate_deterministic_permutation_cycles(rotation, b.cycles)) << b.name;
  }
  EXPECT_FALSE(prove_deterministic_permutation(chain(rows({{"0", "1/2", "1/2"}, {"1", "0", "0"}, {"1", "0", "0"}}))));
  EXPECT_FALSE(prove_deterministic_permutation(chain(rows({{"1/2", "1/2"}, {"1", "0"}}))));
  // Both rows are deterministic, yet both lead to state 1, so nothing leads to state 0 and the map
  // is not a permutation. The two chains before it fail earlier, on rows that split their
  // probability.
  EXPECT_FALSE(prove_deterministic_permutation(chain(rows({{"0", "1"}, {"0", "1"}}))));
}

// The certificate describes a walk that holds with one common probability and otherwise picks a
// neighbour uniformly on a connected undirected graph. Its stationary mass is proportional to
// degree, whatever the holding probability.
TEST(RandomWalkCertificate, ProveAndValidate) {
  auto cycle = prove_reversible_random_walk(chain(walk_rows(square, "0")));
  ASSERT_TRUE(cycle);
  EXPECT_EQ(cycle->regular_degree, 2);
  EXPECT_EQ(cycle->stationary, vec({"1/4", "1/4", "1/4", "1/4"}));
  // The lists are compared element by element, so the order of the neighbours within each list
  // matters as well as the edges.
  EXPECT_EQ(cycle->neighbors, square);
  EXPECT_EQ(cycle->movement, q("1"));

  auto lazy_path = prove_reversible_random_walk(chain(walk_rows(line3, "1/2")));
  ASSERT_TRUE(lazy_path);
  EXPECT_EQ(lazy_path->degrees, (std::vector<int>{1, 2, 1}));
  // Degrees 1, 2, 1 sum to 4, giving 1/4, 1/2, 1/4. Since they differ, regular_degree stays empty.
  EXPECT_EQ(lazy_path->stationary, vec({"1/4", "1/2", "1/4"}));
  EXPECT_FALSE(lazy_path->regular_degree);
  EXPECT_EQ(lazy_path->holding, q("1/2"));

  auto unequal = walk_rows(triangle, "1/2");
  // Row 1 still moves uniformly to its neighbours, but it holds with 1/3 where the others hold
  // with 1/2. That isolates the common holding probability as the reason for refusal.
  unequal[1] = vec({"1/3", "1/3", "1/3"});
  auto two_triangles = walk_rows(undirected(6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}), "0");
  struct Case {
    const char* name;
    Rows p;
  };
  // Each row here breaks one condition. In the one-way case each state moves uniformly over its
  // own targets, but 0 reaches 1 while 1 never returns to 0, so the support is not an undirected
  // graph.
  const Case rejected[] = {
      {"unequal holding", unequal},
      {"one-way edge", rows({{"0", "1/2", "1/2"}, {"0", "0", "1"}, {"1/2", "1/2", "0"}})},
      {"two components", two_triangles},
      {"one state", rows({{"1"}})},
  };
  for (const auto& r : rejected) EXPECT_FALSE(prove_reversible_random_walk(chain(r.p))) << r.name;

  auto lazy = chain(walk_rows(triangle, "1/2"));
  EXPECT_TRUE(validate_reversible_random_walk_holding(lazy, q("1/2")));
  // The chain holds with 1/2. One wrong value lies inside the range and the other two lie at or
  // beyond its edge, so refusal covers both a plain mismatch and values that cannot describe a
  // moving walk.
  for (const char* h : {"1", "-1/2", "1/3"}) {
    EXPECT_FALSE(validate_reversible_random_walk_holding(lazy, q(h))) << h;
  }
}

// Such a chain keeps its state with weight r and otherwise draws a fresh one from pi, so P = r I +
// (1 - r) 1 pi. Within a column, the entries off the diagonal must therefore be equal.
TEST(RankOneRefreshCertificate, Cases) {
  auto same_rows = prove_rank_one_refresh(chain(rows({{"1/6", "1/3", "1/2"}, {"1/6", "1/3", "1/2"}, {"1/6", "1/3", "1/2"}})));
  ASSERT_TRUE(same_rows);
  EXPECT_EQ(same_rows->retention, q("0"));
  EXPECT_EQ(same_rows->stationary, vec({"1/6", "1/3", "1/2"}));

  // Off the diagonal the columns hold 1/12, 1/6 and 1/4, which sum to 1/2 = 1 - r. Dividing by
  // that sum gives pi = 1/6, 1/3, 1/2, and the first diagonal entry checks as 1/2 + 1/12 = 7/12.
  auto lazy = prove_rank_one_refresh(chain(rows({{"7/12", "1/6", "1/4"}, {"1/12", "2/3", "1/4"}, {"1/12", "1/6", "3/4"}})));
  ASSERT_TRUE(lazy);
  EXPECT_EQ(lazy->retention, q("1/2"));
  EXPECT_EQ(lazy->stationary, vec({"1/6", "1/3", "1/2"}));

  auto flip = prove_rank_one_refresh(chain(rows({{"0", "1"}, {"1", "0"}})));
  ASSERT_TRUE(flip);
  // Retention may be negative: with r = -1 the off-diagonal entries are 2 * 1/2 = 1 and the
  // diagonal ones -1 + 1 = 0.
  EXPECT_EQ(flip->retention, q("-1"));
  EXPECT_EQ(flip->stationary, vec({"1/2", "1/2"}));

  // Column 0 holds 1/4 and 0 off the diagonal, so no single pi explains all the rows. In the
  // identity, two lines down, the off-diagonal entries sum to zero and leave nothing to divide by.
  EXPECT_FALSE(prove_rank_one_refresh(chain(rows({{"1/2", "1/2", "0"}, {"1/4", "1/2", "1/4"}, {"0", "1/2", "1/2"}}))));
  EXPECT_FALSE(prove_rank_one_refresh(chain(rows({{"1"}}))));
  EXPECT_FALSE(prove_rank_one_refresh(chain(rows({{"1", "0"}, {"0", "1"}}))));  // s = 0
}

// Each label pair maps a state id to its vertex written in bits. A valid labelling gives each
// state one distinct word of the right length, and joins two states exactly when their words
// differ in one place.
TEST(HypercubeWalkCertificate, LabelChecks) {
  // The 4-cycle 00 -> 01 -> 11 -> 10 -> 00, states named by their labels.
  auto cycle = chain(ids({"00", "01", "11", "10"}), walk_rows(square, "0"));
  // Only the dimension and the labels are filled in. The record below is accepted with no origin
  // neighbours and an edge count of 0, though the 4-cycle has four edges, so validation does not
  // rest on those fields.
  auto cube = [](int d, Labels labels) { return Archetypes::Hypercube{d, 0, {}, std::move(labels), 0}; };
  const Labels good = {{"00", "00"}, {"01", "01"}, {"11", "11"}, {"10", "10"}};
  EXPECT_TRUE(validate_hypercube(cycle, cube(2, good), q("0")));
  auto certificate = validate_hypercube_walk(cycle, cube(2, good), q("0"));
  ASSERT_TRUE(certificate);
  EXPECT_EQ(certificate->hypercube.labels, good);

  struct Case {
    const char* name;
    int d;
    Labels labels;
    const char* h;
  };
  // The first case has well-formed, distinct labels and fails on adjacency alone: neighbours 01
  // and 11 are labelled 01 and 10, which differ in two places. The later cases break the labels
  // themselves, then the dimension, then the holding probability.
  const Case rejected[] = {
      {"labels in cycle order", 2, {{"00", "00"}, {"01", "01"}, {"11", "10"}, {"10", "11"}}, "0"},
      {"bad character", 2, {{"00", "00"}, {"01", "0x"}, {"11", "11"}, {"10", "10"}}, "0"},
      {"wrong length", 2, {{"00", "00"}, {"01", "011"}, {"11", "11"}, {"10", "10"}}, "0"},
      {"one state twice", 2, {{"00", "00"}, {"00", "01"}, {"11", "11"}, {"10", "10"}}, "0"},
      {"unknown state", 2, {{"00", "00"}, {"zz", "01"}, {"11", "11"}, {"10", "10"}}, "0"},
      {"label twice", 2, {{"00", "00"}, {"01", "11"}, {"11", "11"}, {"10", "10"}}, "0"},
      {"too few labels", 2, {{"00", "00"}, {"01", "01"}, {"11", "11"}}, "0"},
      {"wrong dimension", 3, good, "0"},
      {"dimension 62", 62, good, "0"},
      {"holding 1", 2, good, "1"},
      {"holding differs", 2, good, "1/2"},
  };
  for (const auto& r : rejected) {
    EXPECT_FALSE(validate_hypercube_walk(cycle, cube(r.d, r.labels), q(r.h))) << r.name;
  }
  // Ids need not look like bit words: a and b map to 0 and 1, the smallest cube that is accepted.
  // A single state would be a cube of dimension 0, and that is refused.
  auto two = chain(ids({"a", "b"}), rows({{"1/2", "1/2"}, {"1/2", "1/2"}}));
  EXPECT_TRUE(validate_hypercube(two, cube(1, {{"a", "0"}, {"b", "1"}}), q("1/2")));
  EXPECT_FALSE(validate_hypercube(chain(ids({"a"}), rows({{"1"}})), cube(0, {{"a", ""}}), q("0")));
}

TEST(ConductanceCertificate, FamilyFromMatches) {
  struct Case {
    const char* name;
    Rows p;
    std::optional<conductance_family> expected;
  };
  // Several chains fit more than one family, so the expected value also fixes which one wins. The
  // path of three is a star before it is a birth-death chain, the triangle is a complete graph
  // before it is a cycle, and the flip is a hypercube before the others. The second chain cannot
  // be a star walk because its holding probabilities differ.
  const Case cases[] = {
      {"uniform walk on a path of three is a star", walk_rows(line3, "1/3"),
       Conductance_star{1, {0, 2}, q("1/3")}},
      {"non-uniform birth-death", rows({{"1/2", "1/2", "0"}, {"1/3", "1/3", "1/3"}, {"0", "1/4", "3/4"}}),
       Conductance_birth_death{{0, 1, 2}}},
      {"triangle walk", walk_rows(triangle, "0"), Conductance_complete_graph{q("0")}},
      {"five-cycle walk", walk_rows(undirected(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}), "1/5"),
       Conductance_cycle{{0, 1, 2, 3, 4}, q("1/5")}},
      {"flip chain", rows({{"0", "1"}, {"1", "0"}}),
       Conductance_hypercube{{1, 0, {1}, {{"s00000", "0"}, {"s00001", "1"}}, 1}, q("0")}},
      {"directed three-cycle", rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}}),
       Conductance_deterministic_cycle{{0, 1, 2}}},
      {"one state", rows({{"1"}}), Conductance_deterministic_cycle{{0}}},
      {"no family", rows({{"0", "1/2", "1/2"}, {"1/3", "0", "2/3"}, {"1/4", "3/4", "0"}}), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prove_conductance_structure(chain(c.p)).family, c.expected) << c.name;
  }

  // A walk dimension that disagrees with the support's dimension gives no hypercube family.
  auto flip = chain(rows({{"0", "1"}, {"1", "0"}}));
  // The support match says dimension 1 and the walk match says 2. No other match is passed, so an
  // empty result can only come from refusing that pair.
  const std::vector<Archetypes::match> mismatched = {
      Archetypes::Hypercube_support{{1, 0, {1}, {{"s00000", "0"}, {"s00001", "1"}}, 1}},
      Archetypes::Hypercube_random_walk{false, 2, q("0")},
  };
  EXPECT_FALSE(conductance_family_from_matches(flip, mismatched));
}

TEST(ConductanceCertificate, CycleOrderAndChecks) {
  auto named = chain(ids({"b", "a", "d", "c"}), walk_rows(square, "0"));
  // The order starts at state 1 because its id "a" sorts first, not because of its index. It then
  // goes on to state 0, whose id and index are both smaller than those of the other neighbour,
  // state 2.
  EXPECT_EQ(cycle_order(named), (std::vector<int>{1, 0, 3, 2}));
  // A chain that is not a cycle raises an exception here, whereas the validators return an empty
  // result.
  EXPECT_THROW(cycle_order(chain(rows({{"1", "0"}, {"0", "1"}}))), std::runtime_error);

  auto star = chain(walk_rows(undirected(4, {{2, 0}, {2, 1}, {2, 3}}), "0"));
  // Leaves may come in any order, but they must be exactly the states other than the centre. The
  // next check lists the centre as a leaf and drops state 3, and the one after names a centre with
  // a single neighbour.
  EXPECT_TRUE(validate_star(star, 2, {3, 0, 1}, q("0")));
  EXPECT_FALSE(validate_star(star, 2, {2, 0, 1}, q("0")));
  EXPECT_FALSE(validate_star(star, 0, {1, 2, 3}, q("0")));
  // The added edge joins leaves 0 and 1. The centre still reaches every leaf, so the refusal shows
  // that leaves are checked against each other as well.
  auto extra = chain(walk_rows(undirected(4, {{2, 0}, {2, 1}, {2, 3}, {0, 1}}), "0"));
  EXPECT_FALSE(validate_star(extra, 2, {0, 1, 3}, q("0")));

  auto walk_on_triangle = chain(walk_rows(triangle, "1/4"));
  // On three states every ordering runs round the triangle, so all of these must pass. The same
  // chain also passes as a complete graph below.
  for (auto order : {std::vector<int>{0, 1, 2}, {2, 1, 0}, {1, 0, 2}}) {
    EXPECT_TRUE(validate_cycle(walk_on_triangle, order, q("1/4")));
  }
  EXPECT_FALSE(validate_cycle(walk_on_triangle, {0, 1, 2}, q("0")));
  EXPECT_TRUE(validate_complete_graph(walk_on_triangle, q("1/4")));
  EXPECT_FALSE(validate_complete_graph(chain(walk_rows(line3, "0")), q("0")));

  auto rotation = chain(rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}}));
  // A deterministic cycle may be written from any start but only in the direction of the moves: 1
  // -> 2 -> 0 -> 1 holds, while 0 -> 2 is not a move.
  EXPECT_TRUE(validate_deterministic_cycle(rotation, {1, 2, 0}));
  EXPECT_FALSE(validate_deterministic_cycle(rotation, {0, 2, 1}));

  // State 0 moves up to 1 but 1 never moves back. The conductance family needs both directions
  // between neighbouring positions, unlike prove_birth_death, which accepts absorbing ends.
  auto one_way = chain(rows({{"1/2", "1/2", "0"}, {"0", "1/2", "1/2"}, {"0", "1/2", "1/2"}}));
  EXPECT_FALSE(validate_conductance_birth_death(one_way, {0, 1, 2}));
  auto both_ways = chain(walk_rows(line3, "0"));
  EXPECT_TRUE(validate_conductance_birth_death(both_ways, {2, 1, 0}));
  EXPECT_FALSE(validate_conductance_birth_death(both_ways, {1, 0, 2}));

  // This entry point takes any family and checks the evidence it carries. The same order passes as
  // birth-death and fails as a cycle, because the closing step from 2 to 0 is missing.
  EXPECT_TRUE(validate_conductance_family(both_ways, Conductance_birth_death{{0, 1, 2}}));
  EXPECT_FALSE(validate_conductance_family(both_ways, Conductance_cycle{{0, 1, 2}, q("0")}));
}

TEST(FamilyWalkCertificate, Families) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> graph;
    std::optional<walk_family> expected;
  };
  // Small graphs belong to several families, so the table fixes the choice: two states are a path
  // rather than a 1-cube, three in a line a path rather than a star, and the 4-cycle a cycle
  // rather than K2,2 or a 2-cube. The Moebius ladder has the 3-cube's 8 vertices of degree 3, but
  // its closed walk 0-1-2-3-4-0 has odd length, which no cube allows.
  const Case cases[] = {
      {"two states", undirected(2, {{0, 1}}), Walk_path{2}},
      {"line of three", line3, Walk_path{3}},
      {"triangle", triangle, Walk_complete_graph{3}},
      {"star", undirected(4, {{2, 0}, {2, 1}, {2, 3}}), Walk_star{4}},
      {"4-cycle", square, Walk_cycle{4}},
      {"K2,3", undirected(5, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}}), Walk_complete_bipartite{2, 3}},
      {"2 x 3 grid", grid_graph(2, 3), Walk_grid{2, 3}},
      {"3-cube", hypercube_graph(3), Walk_hypercube{3}},
      {"Moebius ladder", undirected(8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0},
                                        {0, 4}, {1, 5}, {2, 6}, {3, 7}}), {}},
  };
  for (const auto& c : cases) {
    auto proved = prove_family_walk(chain(walk_rows(c.graph, "1/3")));
    // Wrapping the family in an optional lets one comparison cover both the matches and the case
    // where nothing is expected.
    EXPECT_EQ(proved ? std::optional(proved->family) : std::nullopt, c.expected) << c.name;
    if (proved) {
      EXPECT_EQ(proved->holding, q("1/3")) << c.name;
    }
  }
  auto unequal = walk_rows(triangle, "1/2");
  unequal[0] = vec({"0", "1/2", "1/2"});
  EXPECT_FALSE(prove_family_walk(chain(unequal)));

  auto cycle = prove_reversible_random_walk(chain(walk_rows(undirected(4, {{0, 2}, {2, 1}, {1, 3}, {3, 0}}), "0")));
  ASSERT_TRUE(cycle);
  // The walk round the cycle starts at state 0 and goes first to its smaller neighbour, 2 rather
  // than 3, so the result does not follow index order.
  EXPECT_EQ(random_walk_cycle_order(*cycle), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_FALSE(random_walk_star(*cycle));
  auto star = prove_reversible_random_walk(chain(walk_rows(undirected(4, {{2, 0}, {2, 1}, {2, 3}}), "0")));
  ASSERT_TRUE(star);
  EXPECT_EQ(random_walk_star(*star), (std::pair{2, std::vector<int>{0, 1, 3}}));
  EXPECT_FALSE(random_walk_cycle_order(*star));
  // The edge 0-3 joins the two triangles, so the walk is connected and its own proof succeeds.
  // States 0 and 3 then have degree 3, and the cycle order must be refused on the graph's shape.
  auto two_cycles = prove_reversible_random_walk(
      chain(walk_rows(undirected(6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}}), "0")));
  ASSERT_TRUE(two_cycles);
  EXPECT_FALSE(random_walk_cycle_order(*two_cycles));
}

// One chain can hold several certificates at once, and certify fills them independently. The flip
// satisfies every field checked here, while its conductance family is still a single choice, the
// hypercube of dimension 1.
TEST(CertificateSet, FlipAndOneState) {
  auto flip = certify(chain(rows({{"0", "1"}, {"1", "0"}})));
  EXPECT_EQ(flip.state_count, 2u);
  ASSERT_TRUE(flip.deterministic_permutation);
  EXPECT_EQ(flip.deterministic_permutation->cycles, (std::vector<std::vector<int>>{{0, 1}}));
  ASSERT_TRUE(flip.birth_death);
  EXPECT_EQ(flip.birth_death->order, (std::vector<int>{0, 1}));
  EXPECT_EQ(flip.birth_death->stationary, vec({"1/2", "1/2"}));
  ASSERT_TRUE(flip.reversible_random_walk);
  EXPECT_EQ(flip.reversible_random_walk->holding, q("0"));
  EXPECT_EQ(flip.reversible_random_walk->regular_degree, 1);
  ASSERT_TRUE(flip.rank_one_refresh);
  EXPECT_EQ(flip.rank_one_refresh->retention, q("-1"));
  ASSERT_TRUE(flip.conductance_structure.family);
  EXPECT_EQ(std::get<Conductance_hypercube>(*flip.conductance_structure.family).hypercube.dimension, 1);

  // A single state is a permutation with one fixed point, and that cycle is also its conductance
  // family. The birth-death, random walk and refresh certificates are refused, which matches their
  // own tests on one state.
  auto one = certify(chain(rows({{"1"}})));
  EXPECT_EQ(one.state_count, 1u);
  ASSERT_TRUE(one.deterministic_permutation);
  EXPECT_EQ(one.deterministic_permutation->cycles, (std::vector<std::vector<int>>{{0}}));
  EXPECT_FALSE(one.birth_death);
  EXPECT_FALSE(one.reversible_random_walk);
  EXPECT_FALSE(one.rank_one_refresh);
  EXPECT_EQ(one.conductance_structure.family, (std::optional<conductance_family>{Conductance_deterministic_cycle{{0}}}));
}

}  // namespace
}  // namespace Structural_certificate::certificates_test
