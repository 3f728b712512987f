// State-id order, support graphs, support shapes and weight patterns of the archetypes.

#include <gtest/gtest.h>

#include "analysis/archetypes.hpp"
#include "fixtures.hpp"

namespace archetypes_shapes_test {
namespace {

using namespace fixtures;
using Archetypes::Adjacency;

// The recognisers called below take the matrix itself, so no Validated_chain is built here and
// each table is written directly as Rows.
Exact_matrix::t matrix(const Rows& p) { return Exact_matrix::t::adopt(p); }

// Ids are ordered by UTF-16 code units, which differs from byte order. U+1F600 starts with byte
// 0xF0 and U+E000 with 0xEE, so bytes would put U+E000 first, while the units 0xD83D and 0xE000
// put it last.
TEST(ArchetypesStateIdOrder, ComparesUtf16CodeUnits) {
  struct Case {
    // Raw bytes rather than State_id values, so that malformed UTF-8 can be written into the
    // table.
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"B", "a", -1},                      // 0x42 before 0x61
      {"a", "ab", -1},                     // a proper prefix first
      {"ab", "a", 1},
      {"a", "a", 0},
      {"\U0001F600", "\uE000", -1},        // high surrogate 0xD83D before 0xE000
      {"\uFFFF", "\U0001F600", 1},
      {"\xC3", "\u00C3", 0},               // a lead byte without continuation stands for itself
      {"\x80z", "\u0080z", 0},             // a stray continuation byte too
      {"\xF8", "\u00F8", 0},
      {"\xC3\xA9", "\u00E9", 0},           // well-formed two-byte sequence
  };
  for (const auto& c : cases) {
    // The comparison is for equality, so the result must be exactly -1, 0 or 1; a positive or
    // negative number of another size fails.
    EXPECT_EQ(Archetypes::compare_state_id(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
  // The State_id overload must order ids as the string overload does.
  EXPECT_EQ(Archetypes::compare_state_id(State_id::of_string_exn("B"), State_id::of_string_exn("a")), -1);
  // 0x1F600 - 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give 0xD83D, and its
  // lower ten, 0x200, added to 0xDC00 give 0xDE00.
  EXPECT_EQ(Archetypes::utf16_units("\U0001F600"), (std::vector<std::uint16_t>{0xD83D, 0xDE00}));
  // "B" comes first, then "a", then the two equal ids "b", which stay in the order they were
  // given, index 0 before index 3.
  EXPECT_EQ(Archetypes::sorted_indices(ids({"b", "B", "a", "b"}), {0, 1, 2, 3}),
            (std::vector<int>{1, 2, 0, 3}));
}

TEST(ArchetypesSupport, GraphsFromRows) {
  auto p = rows({{"1/2", "1/2", "0"}, {"0", "0", "1"}, {"1/3", "1/3", "1/3"}});
  // With false the diagonal is left out: row 0 holds with 1/2, yet lists only 1, and row 2 drops
  // itself. With true, on the next line, both loops appear.
  EXPECT_EQ(Archetypes::positive_adjacency(matrix(p), false), (Adjacency{{1}, {2}, {0, 1}}));
  EXPECT_EQ(Archetypes::positive_adjacency(matrix(p), true), (Adjacency{{0, 1}, {2}, {0, 1, 2}}));
  auto a = Archetypes::positive_adjacency(matrix(p), false);
  // The moves 0 → 1, 1 → 2, 2 → 0 and 2 → 1 lose their direction, which joins all three pairs.
  // Lists stay ascending and the pair moving both ways is entered once.
  EXPECT_EQ(Archetypes::weak_adjacency(a), (Adjacency{{1, 2}, {0, 2}, {0, 1}}));
  // The support has 0 → 1 but no 1 → 0. Taking the weak graph adds the missing direction, so the
  // next check holds.
  EXPECT_FALSE(Archetypes::support_symmetric(a));
  EXPECT_TRUE(Archetypes::support_symmetric(Archetypes::weak_adjacency(a)));
  EXPECT_TRUE(Archetypes::connected(a));
  // A graph without vertices counts as not connected, so callers get false for it rather than a
  // vacuous true.
  EXPECT_FALSE(Archetypes::connected(Adjacency{}));
  EXPECT_FALSE(Archetypes::connected(Adjacency{{}, {}}));
  // An undirected edge stands in the lists of both its ends, but it counts once: three here, not
  // six.
  EXPECT_EQ(Archetypes::edge_count(undirected(4, {{0, 1}, {1, 2}, {2, 3}})), 3);
  EXPECT_TRUE(Archetypes::is_absorbing(matrix(rows({{"1", "0"}, {"1/2", "1/2"}})), 0));
  // State 1 can stay where it is, but only with probability 1/2; absorbing needs the whole row's
  // weight on the diagonal.
  EXPECT_FALSE(Archetypes::is_absorbing(matrix(rows({{"1", "0"}, {"1/2", "1/2"}})), 1));
  // Entries are distances from vertex 0, and -1 marks a vertex that cannot be reached, here the
  // isolated vertex 3.
  EXPECT_EQ(Archetypes::bfs(undirected(4, {{0, 1}, {1, 2}}), 0), (std::vector<int>{0, 1, 2, -1}));
  int visited = 0;
  // The predicate already fails at the first element, where index and value are both 0. Stopping
  // there would leave visited at 1, so the count shows that it runs for the remaining elements
  // too.
  EXPECT_FALSE(Archetypes::array_for_alli(
      [&](int i, int v) { ++visited; return i != v; }, std::vector<int>{0, 5, 6}));
  EXPECT_EQ(visited, 3);  // no early exit
}

// A path can be read from either end, so the ids of the two ends decide the direction and the
// result does not depend on how the states are numbered.
TEST(ArchetypesShapes, PathOrderStartsAtSmallerIdEnd) {
  auto pair = undirected(2, {{0, 1}});
  EXPECT_EQ(Archetypes::infer_path(pair, ids({"a", "b"})), (std::vector<int>{0, 1}));
  // The same graph with the names exchanged: "a" is now vertex 1, so the order turns round.
  EXPECT_EQ(Archetypes::infer_path(pair, ids({"b", "a"})), (std::vector<int>{1, 0}));
  auto line = undirected(4, {{0, 2}, {2, 1}, {1, 3}});
  // The line is 0 - 2 - 1 - 3 and its ends are named "x" and "w". "w" is smaller, so the walk
  // starts at vertex 3. The ids of inner vertices play no part.
  EXPECT_EQ(Archetypes::infer_path(line, ids({"x", "y", "z", "w"})), (std::vector<int>{3, 1, 2, 0}));
  // A lone vertex is a path of length zero, but not when its list contains itself, as the next
  // line shows: the caller has to pass an adjacency without loops.
  EXPECT_EQ(Archetypes::infer_path(Adjacency{{}}, ids({"a"})), (std::vector<int>{0}));
  EXPECT_FALSE(Archetypes::infer_path(Adjacency{{0}}, ids({"a"})));
  // A cycle has no end to start from, though every vertex has a degree allowed on a path.
  EXPECT_FALSE(Archetypes::infer_path(undirected(3, {{0, 1}, {1, 2}, {2, 0}}), numbered_ids(3)));
  EXPECT_FALSE(Archetypes::infer_path(undirected(4, {{0, 1}, {0, 2}, {0, 3}}), numbered_ids(4)));
  // Two separate edges have only vertices of degree one, so a check of degrees alone would not
  // reject them; the walk from one end has to reach every vertex.
  EXPECT_FALSE(Archetypes::infer_path(undirected(4, {{0, 1}, {2, 3}}), numbered_ids(4)));
}

TEST(ArchetypesShapes, HypercubeLabels) {
  // Two states: origin "0" at the smaller id.
  auto two = Archetypes::recognize_hypercube(undirected(2, {{0, 1}}), ids({"b", "a"}));
  // ASSERT rather than EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(two);
  EXPECT_EQ(two->dimension, 1);
  EXPECT_EQ(two->origin, 1);
  // Labels are listed by id, not by vertex, so "a" at vertex 1 comes first.
  EXPECT_EQ(two->labels, (std::vector<std::pair<std::string, std::string>>{{"a", "0"}, {"b", "1"}}));
  EXPECT_EQ(two->edge_count, 1);

  // The 4-cycle a-b-c-d: origin a, coordinate 0 from b, coordinate 1 from d.
  auto square = Archetypes::recognize_hypercube(undirected(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}),
                                                ids({"a", "b", "c", "d"}));
  ASSERT_TRUE(square);
  EXPECT_EQ(square->dimension, 2);
  // The origin's neighbours are ordered by id, and a neighbour's place in this list is the
  // coordinate it stands for: b is 0 and d is 1.
  EXPECT_EQ(square->origin_neighbors, (std::vector<int>{1, 3}));
  // Character k of a label is coordinate k, so b reads "10" and d reads "01". c is next to both
  // and has both bits set.
  EXPECT_EQ(square->labels, (std::vector<std::pair<std::string, std::string>>{
                                {"a", "00"}, {"b", "10"}, {"c", "11"}, {"d", "01"}}));
  EXPECT_EQ(square->edge_count, 4);

  auto cube = Archetypes::recognize_hypercube(hypercube_graph(3), numbered_ids(8));
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->dimension, 3);
  // Vertex 5 is 4 + 1, so it differs from the origin in the first and last coordinates and not in
  // the middle one.
  EXPECT_EQ(cube->labels[5], (std::pair<std::string, std::string>{"s00005", "101"}));
  // Eight vertices of degree 3 make 24 list entries, two for each edge.
  EXPECT_EQ(cube->edge_count, 12);

  auto largest = Archetypes::recognize_hypercube(hypercube_graph(12), numbered_ids(4096));
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->dimension, 12);
  // Dimension 12 with 4096 states is accepted and dimension 13 is not: the refusal comes from the
  // size, not from the shape.
  EXPECT_FALSE(Archetypes::recognize_hypercube(hypercube_graph(13), numbered_ids(8192)));

  // Three-regular on eight vertices but not a cube: the Moebius ladder.
  auto ladder = undirected(8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0},
                               {0, 4}, {1, 5}, {2, 6}, {3, 7}});
  // The ladder matches the cube in vertex count, degree and its 12 edges, but 0 - 1 - 2 - 3 - 4 -
  // 0 is a cycle of five, which a cube cannot contain. Counting alone is therefore not enough to
  // recognise a cube.
  EXPECT_FALSE(Archetypes::recognize_hypercube(ladder, numbered_ids(8)));
  EXPECT_FALSE(Archetypes::recognize_hypercube(undirected(3, {{0, 1}, {1, 2}}), numbered_ids(3)));
  // The edge 0 → 1 has no way back, and recognition needs symmetric lists.
  EXPECT_FALSE(Archetypes::recognize_hypercube(Adjacency{{1}, {}}, numbered_ids(2)));
}

// The smaller side goes left, and with equal sizes the side holding the smallest id does. In the
// star the centre "b" is on the left although leaf "a" has the smaller id. Within a side vertices
// follow their ids, so the leaves a, c, d come out as 3, 1, 0.
TEST(ArchetypesShapes, CompleteBipartiteSides) {
  struct Case {
    const char* name;
    Adjacency a;
    std::vector<std::string> ids;
    // Empty when the graph must be refused: the five-cycle has no two-colouring, the path of four
    // has one but lacks the edge 0 - 3, and a single state cannot fill two sides.
    std::optional<Archetypes::Bipartition> expected;
  };
  const Case cases[] = {
      {"pair", undirected(2, {{0, 1}}), ids({"b", "a"}), Archetypes::Bipartition{{1}, {0}}},
      {"star with three leaves", undirected(4, {{2, 0}, {2, 1}, {2, 3}}), ids({"d", "c", "b", "a"}),
       Archetypes::Bipartition{{2}, {3, 1, 0}}},
      {"equal sides keep the smallest id on the left", undirected(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}),
       ids({"b", "a", "d", "c"}), Archetypes::Bipartition{{1, 3}, {0, 2}}},
      {"K2,3", undirected(5, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}}), numbered_ids(5),
       Archetypes::Bipartition{{0, 1}, {2, 3, 4}}},
      {"odd cycle", undirected(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}), numbered_ids(5), {}},
      {"path of four", undirected(4, {{0, 1}, {1, 2}, {2, 3}}), numbered_ids(4), {}},
      {"one state", Adjacency{{}}, numbered_ids(1), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Archetypes::recognize_complete_bipartite_support(c.a, c.ids), c.expected) << c.name;
  }
}

// A grid fits its graph in several orientations. The table fixes one: no more rows than columns,
// and the smallest id at (0, 0).
TEST(ArchetypesShapes, GridShapes) {
  auto coordinate_of = [](const Archetypes::Grid& g, const std::string& id) {
    for (const auto& c : g.coordinates) {
      if (c.state_id == id) return std::pair{c.row, c.column};
    }
    // No cell has negative coordinates, so an id missing from the result fails the comparison
    // below instead of passing as some cell.
    return std::pair{-1, -1};
  };
  std::vector<std::string> reversed;
  // Vertex v gets the id numbered 5 - v, so the smallest id sits on the last vertex and the origin
  // must move to the opposite corner.
  for (int v = 5; v >= 0; --v) reversed.push_back(numbered_ids(6)[v]);

  struct Case {
    const char* name;
    Adjacency a;
    std::vector<std::string> ids;
    int rows, columns;
    std::string origin_id;  // at (0, 0)
    std::string probe_id;
    // A second fixed cell, since the origin alone does not settle the orientation. In the 3 x 2
    // case s00001 lies beside the origin in its row; after the turn it lies below it, at (1, 0).
    std::pair<int, int> probe;
  };
  const Case cases[] = {
      {"2 x 3", grid_graph(2, 3), numbered_ids(6), 2, 3, "s00000", "s00005", {1, 2}},
      {"2 x 3 named backwards", grid_graph(2, 3), reversed, 2, 3, "s00000", "s00005", {1, 2}},
      {"3 x 2 turned to 2 x 3", grid_graph(3, 2), numbered_ids(6), 2, 3, "s00000", "s00001", {1, 0}},
      {"3 x 3", grid_graph(3, 3), numbered_ids(9), 3, 3, "s00000", "s00004", {1, 1}},
  };
  for (const auto& c : cases) {
    auto g = Archetypes::recognize_rectangular_grid_support(c.a, c.ids);
    ASSERT_TRUE(g) << c.name;
    EXPECT_EQ(g->rows, c.rows) << c.name;
    EXPECT_EQ(g->columns, c.columns) << c.name;
    EXPECT_EQ(g->coordinates.size(), c.a.size()) << c.name;
    // Coordinates are sorted by id, so the smallest id is at the front whatever its vertex number.
    EXPECT_EQ(g->coordinates.front().state_id, c.origin_id) << c.name;  // id order
    EXPECT_EQ(coordinate_of(*g, c.origin_id), (std::pair{0, 0})) << c.name;
    EXPECT_EQ(coordinate_of(*g, c.probe_id), c.probe) << c.name;
  }
  auto square = Archetypes::recognize_rectangular_grid_support(
      undirected(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), numbered_ids(4));
  ASSERT_TRUE(square);
  // The four-cycle is the smallest grid accepted here, and its two sides are equal.
  EXPECT_EQ(std::pair(square->rows, square->columns), std::pair(2, 2));

  // A path would be a grid of one row, and that is refused: it belongs to the path recogniser
  // above.
  EXPECT_FALSE(Archetypes::recognize_rectangular_grid_support(undirected(4, {{0, 1}, {1, 2}, {2, 3}}),
                                                              numbered_ids(4)));
  // The six-cycle has the six vertices of a 2 x 3 grid but six edges where the grid has seven.
  EXPECT_FALSE(Archetypes::recognize_rectangular_grid_support(
      undirected(6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}), numbered_ids(6)));
  // All vertices of the cube have degree 3, so there is no corner of degree 2 to start from.
  EXPECT_FALSE(Archetypes::recognize_rectangular_grid_support(hypercube_graph(3), numbered_ids(8)));
}

TEST(ArchetypesPatterns, DeterministicPermutationCycles) {
  auto identity = rows({{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}});
  // A fixed point is a cycle of its own. Cycles are ordered by the id of their first state: a, b,
  // c are vertices 1, 2, 0.
  EXPECT_EQ(Archetypes::deterministic_permutation(matrix(identity), ids({"c", "a", "b"})),
            (std::vector<std::vector<int>>{{1}, {2}, {0}}));
  // c, a, b listed with a -> b -> c -> a: one cycle from a.
  auto three_cycle = rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}});
  EXPECT_EQ(Archetypes::deterministic_permutation(matrix(three_cycle), ids({"c", "a", "b"})),
            (std::vector<std::vector<int>>{{1, 2, 0}}));
  EXPECT_FALSE(Archetypes::deterministic_permutation(matrix(rows({{"1/2", "1/2"}, {"1", "0"}})), ids({"a", "b"})));
  // Both rows are deterministic, but they share successor 1 and nothing moves to 0, so the map is
  // not a permutation.
  EXPECT_FALSE(Archetypes::deterministic_permutation(matrix(rows({{"0", "1"}, {"0", "1"}})), ids({"a", "b"})));
}

// A walk qualifies when all states hold with the same probability and spread the rest evenly over
// their neighbours: in the lazy triangle (1 - 1/2) / 2 = 1/4 each.
TEST(ArchetypesPatterns, SimpleRandomWalk) {
  struct Case {
    const char* name;
    Rows p;
    // The first field is true for the triangle only. It is false for the one-way cycle and also
    // for the path, whose edges run both ways but with weights 1 and 1/2. The second field is the
    // common holding; a chain that never moves, like the identity, gives no result.
    std::optional<Archetypes::Random_walk> expected;
  };
  const Case cases[] = {
      {"lazy triangle", rows({{"1/2", "1/4", "1/4"}, {"1/4", "1/2", "1/4"}, {"1/4", "1/4", "1/2"}}),
       Archetypes::Random_walk{true, q("1/2")}},
      {"directed three-cycle", rows({{"0", "1", "0"}, {"0", "0", "1"}, {"1", "0", "0"}}),
       Archetypes::Random_walk{false, q("0")}},
      {"path, degrees 1 2 1", rows({{"0", "1", "0"}, {"1/2", "0", "1/2"}, {"0", "1", "0"}}),
       Archetypes::Random_walk{false, q("0")}},
      {"unequal holding", rows({{"1/2", "1/4", "1/4"}, {"1/3", "1/3", "1/3"}, {"1/4", "1/4", "1/2"}}), {}},
      {"uneven moves", rows({{"0", "1/3", "2/3"}, {"1/2", "0", "1/2"}, {"1/2", "1/2", "0"}}), {}},
      {"identity", rows({{"1", "0"}, {"0", "1"}}), {}},
  };
  for (const auto& c : cases) {
    // The adjacency is taken without loops, so a state's list counts its moves and holding does
    // not add to its degree.
    EXPECT_EQ(Archetypes::random_walk(matrix(c.p), Archetypes::positive_adjacency(matrix(c.p), false)), c.expected)
        << c.name;
  }
}

TEST(ArchetypesPatterns, BirthDeathOrderFollowsIds) {
  // The states move only one way, 0 → 1 → 2, and 2 holds. This is still accepted, because the
  // order is looked for in the weak graph.
  auto staircase = rows({{"0", "1", "0"}, {"0", "0", "1"}, {"0", "0", "1"}});
  auto w = Archetypes::weak_adjacency(Archetypes::positive_adjacency(matrix(staircase), false));
  using Step = Archetypes::Birth_death_step;
  auto forward = Archetypes::birth_death(matrix(staircase), w, ids({"a", "b", "c"}));
  ASSERT_TRUE(forward);
  EXPECT_EQ(forward->state_order, (std::vector<int>{0, 1, 2}));
  // After the id come the probabilities of moving down, holding and moving up. Naming the states
  // backwards, below, turns each up into a down.
  EXPECT_EQ(forward->steps, (std::vector<Step>{{"a", q("0"), q("0"), q("1")},
                                               {"b", q("0"), q("0"), q("1")},
                                               {"c", q("0"), q("1"), q("0")}}));
  auto backward = Archetypes::birth_death(matrix(staircase), w, ids({"c", "b", "a"}));
  ASSERT_TRUE(backward);
  EXPECT_EQ(backward->state_order, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(backward->steps, (std::vector<Step>{{"a", q("0"), q("1"), q("0")},
                                                {"b", q("1"), q("0"), q("0")},
                                                {"c", q("1"), q("0"), q("0")}}));
  // A single state has no neighbour in either direction, so all its weight is holding.
  auto one = Archetypes::birth_death(matrix(rows({{"1"}})), Adjacency{{}}, ids({"x"}));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->steps, (std::vector<Step>{{"x", q("0"), q("1"), q("0")}}));
  auto triangle = rows({{"0", "1/2", "1/2"}, {"1/2", "0", "1/2"}, {"1/2", "1/2", "0"}});
  EXPECT_FALSE(Archetypes::birth_death(
      matrix(triangle), Archetypes::weak_adjacency(Archetypes::positive_adjacency(matrix(triangle), false)),
      numbered_ids(3)));
}

TEST(ArchetypesPatterns, GamblersRuin) {
  using Pair = std::pair<Exact_rational::t, Exact_rational::t>;
  struct Case {
    const char* name;
    Rows p;
    std::vector<int> order;
    // The pair holds the probabilities of a step towards the start and towards the end of the
    // order, common to all interior states. It is empty when an end does not absorb, an interior
    // state holds or differs from the others, or there is no interior at all.
    std::optional<Pair> expected;
  };
  const Case cases[] = {
      {"three states", rows({{"1", "0", "0"}, {"1/3", "0", "2/3"}, {"0", "0", "1"}}), {0, 1, 2},
       Pair{q("1/3"), q("2/3")}},
      {"four states", rows({{"1", "0", "0", "0"}, {"1/2", "0", "1/2", "0"}, {"0", "1/2", "0", "1/2"},
                            {"0", "0", "0", "1"}}),
       {0, 1, 2, 3}, Pair{q("1/2"), q("1/2")}},
      {"interior holding", rows({{"1", "0", "0"}, {"3/10", "1/10", "3/5"}, {"0", "0", "1"}}), {0, 1, 2}, {}},
      {"end not absorbing", rows({{"0", "1", "0"}, {"1/3", "0", "2/3"}, {"0", "0", "1"}}), {0, 1, 2}, {}},
      {"interiors differ", rows({{"1", "0", "0", "0"}, {"1/2", "0", "1/2", "0"}, {"0", "1/3", "0", "2/3"},
                                 {"0", "0", "0", "1"}}),
       {0, 1, 2, 3}, {}},
      {"two states", rows({{"1", "0"}, {"0", "1"}}), {0, 1}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Archetypes::gamblers_ruin(matrix(c.p), c.order), c.expected) << c.name;
  }
}

// State k of the run stands for k heads in a row: heads leads to the next state and tails back to
// the first, with the same two probabilities everywhere.
TEST(ArchetypesPatterns, ConsecutiveHeads) {
  auto two_heads = rows({{"1/2", "1/2", "0"}, {"1/2", "0", "1/2"}, {"0", "0", "1"}});
  auto found = Archetypes::consecutive_heads(matrix(two_heads), {2});
  ASSERT_TRUE(found);
  // The fields begin with the terminal, the state without heads, the run in order, and the
  // probabilities of heads and tails. The last field is true here and false for the next chain
  // although both terminals absorb, so it does not record absorption.
  EXPECT_EQ(*found, (Archetypes::Consecutive_heads_waiting{2, 0, {0, 1}, q("1/2"), q("1/2"), true}));

  // The terminal listed first, heads with probability 1/3.
  auto three_heads = rows({{"1", "0", "0", "0"},
                           {"0", "2/3", "1/3", "0"},
                           {"0", "2/3", "0", "1/3"},
                           {"1/3", "2/3", "0", "0"}});
  found = Archetypes::consecutive_heads(matrix(three_heads), {0});
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (Archetypes::Consecutive_heads_waiting{0, 1, {1, 2, 3}, q("1/3"), q("2/3"), false}));

  // Without a terminal in the list there is nothing to wait for, even in a matrix that matched
  // above.
  EXPECT_FALSE(Archetypes::consecutive_heads(matrix(two_heads), {}));
  // Waiting for a single head is not reported as a run.
  EXPECT_FALSE(Archetypes::consecutive_heads(matrix(rows({{"1/2", "1/2"}, {"0", "1"}})), {1}));
  auto tail_differs = rows({{"1/2", "1/2", "0"}, {"1/3", "0", "2/3"}, {"0", "0", "1"}});
  // Tails has probability 1/2 in state 0 but 1/3 in state 1, so no single coin drives the chain.
  EXPECT_FALSE(Archetypes::consecutive_heads(matrix(tail_differs), {2}));
}

}  // namespace
}  // namespace archetypes_shapes_test
