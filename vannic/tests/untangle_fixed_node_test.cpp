// Fixed-node untangling: the cascade of routers with every vertex kept where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/planarity.hpp"
#include "planarity/untangle_fixed_node.hpp"
#include "planarity_graphs.hpp"
#include "support/drawing_builders.hpp"

namespace Vannic::untangle_fixed_node_test {
namespace {

using Drawing_builders::Cubic;
using Drawing_builders::geometry;
using Drawing_builders::point;
using Drawing_builders::path;
using Drawing_builders::straight;
using Planarity_graphs::make;

// Reads the embedding without checking that there is one, so callers must pass a planar graph.
Planarity::embedding embedding_of(const Graph::t& graph) { return *Planarity::run(graph).result.embedding; }

// Covers both sides of one rule: the limits on loops, repeated edges and components apply to a
// tangled drawing, while an untangled one is returned before they matter. That is why the graphs
// in the refusal table all contain the crossing pair a–b and c–d.
TEST(UntangleFixedNode, RefusalsComeInTheirOrder) {
  // a–b and c–d cross; the extra edges make each graph break one rule.
  const std::vector<point> crossing{{0, 0}, {10, 10}, {0, 10}, {10, 0}};
  const auto with_loop = make({"a", "b", "c", "d"}, {{0, 1}, {2, 3}, {1, 2}, {3, 3}});
  // The last two edges join b and c in opposite directions, so direction does not make them
  // distinct.
  const auto parallel = make({"a", "b", "c", "d"}, {{0, 1}, {2, 3}, {1, 2}, {2, 1}});
  const auto apart = make({"a", "b", "c", "d"}, {{0, 1}, {2, 3}});
  const auto connected = make({"a", "b", "c", "d"}, {{0, 1}, {2, 3}, {1, 2}});
  // Drops the position of d, the last vertex. In the table the same omission is also combined with
  // a loop, to show that the missing position is reported first.
  auto missing = straight(connected, crossing);
  missing.positions.pop_back();
  // Swapping the two entries of b alone would change nothing, as two entries have only one cyclic
  // order. The second swap exchanges an entry of b with one of c, so both vertices list an edge
  // end that is not theirs.
  auto wrong = embedding_of(connected);
  std::swap(wrong[1][0], wrong[1][1]);
  std::swap(wrong[1][0], wrong[2][0]);

  struct Case {
    const char* name;
    const Graph::t& graph;
    Drawing::t drawing;
    Planarity::embedding embedding;
    const char* message;
  };
  const Case cases[] = {
      {"a missing position comes first", with_loop, [&] { auto d = straight(with_loop, crossing); d.positions.pop_back(); return d; }(),
       embedding_of(with_loop), "Drawing must contain every vertex"},
      {"loop", with_loop, straight(with_loop, crossing), embedding_of(with_loop), "Fixed routing currently requires simple connections"},
      {"parallel edges", parallel, straight(parallel, crossing), embedding_of(parallel),
       "Fixed routing currently requires simple connections"},
      {"two components", apart, straight(apart, crossing), embedding_of(apart), "Fixed routing currently requires connected graphs"},
      {"missing vertex", connected, missing, embedding_of(connected), "Drawing must contain every vertex"},
      {"unverified embedding", connected, straight(connected, crossing), wrong, "Fixed routing requires a verified planar embedding"},
  };
  for (const Case& c : cases) {
    try {
      // Reaching the next line means that nothing was thrown, which is recorded as a failure under
      // the case's name; the remaining cases still run.
      Untangle_fixed_node::generate(c.graph, c.embedding, c.drawing);
      ADD_FAILURE() << c.name;
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }

  // An untangled drawing comes back as it is, whatever the graph.
  const auto untangled = straight(parallel, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // Drawn straight, the two b–c edges would lie on top of each other. The second becomes a curve
  // bulging to the right of x = 10, as far as 11.5, so the drawing is untangled although the graph
  // has parallel edges.
  auto twin = untangled;
  twin.edges[3].second = geometry{Drawing::Cubic{{10, 10}, {12, 8}, {12, 2}, {10, 0}}};
  const auto kept = Untangle_fixed_node::generate(parallel, embedding_of(parallel), twin);
  EXPECT_TRUE(kept.unchanged);
  // Equality covers the geometry too: the curve must come back as the same cubic.
  EXPECT_EQ(kept.drawing, twin);
  // Two components are refused when tangled, but these two parallel lines do not touch, so the
  // drawing is accepted.
  const auto lonely = Untangle_fixed_node::generate(apart, embedding_of(apart), straight(apart, {{0, 0}, {1, 0}, {0, 5}, {1, 5}}));
  EXPECT_TRUE(lonely.unchanged);
}

TEST(UntangleFixedNode, UntanglesLongPaths) {
  // A path around a circle with its second and third vertices swapped, so that its first edge
  // crosses its third: of 65 and 130 edges, past any size a bound could name, and only one edge
  // is redrawn.
  for (const int edges : {65, 130}) {
    SCOPED_TRACE(edges);
    Planarity_graphs::edge_list path_edges;
    std::vector<point> at;
    for (int v = 0; v <= edges; ++v) {
      // There are edges + 1 vertices on edges + 2 equal slots, so one slot stays empty between the
      // last vertex and the first. With 65 edges, 66 vertices use slots 0 to 65 of 67.
      const double angle = 2 * std::numbers::pi * v / (edges + 2);
      at.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
      if (v < edges) path_edges.emplace_back(v, v + 1);
    }
    // After the swap the first edge runs from slot 0 to slot 2 and the third from slot 1 to slot
    // 3. Those two chords cross, and the other edges stay clear.
    std::swap(at[1], at[2]);
    const auto graph = make(edges + 1, path_edges);
    const auto drawing = straight(graph, at);
    ASSERT_FALSE(Drawing_validity::is_untangled(graph, drawing));
    const auto result = Untangle_fixed_node::generate(graph, embedding_of(graph), drawing);
    EXPECT_FALSE(result.unchanged);
    EXPECT_EQ(result.drawing.positions, drawing.positions);
    EXPECT_TRUE(Drawing_validity::is_untangled(graph, result.drawing));
    int redrawn = 0;
    // Compares edges by index, so it also relies on the result keeping their order.
    for (std::size_t k = 0; k < drawing.edges.size(); ++k) redrawn += result.drawing.edges[k] != drawing.edges[k];
    EXPECT_EQ(redrawn, 1);
  }
}

// a–b and c–d are the diagonals of the square and meet at (5, 5). The loop at the end starts at
// edge 1, leaving a–b as the only edge allowed to change.
TEST(UntangleFixedNode, KeepsTheNodesOfACrossingFourCycle) {
  const auto graph = make({"a", "b", "c", "d"}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  const auto drawing = straight(graph, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const auto result = Untangle_fixed_node::generate(graph, embedding_of(graph), drawing);
  EXPECT_FALSE(result.unchanged);
  EXPECT_EQ(result.drawing.positions, drawing.positions);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, result.drawing));
  for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(result.drawing.edges[k], drawing.edges[k]) << "only a–b is redrawn";
}

// Small random tangled drawings: whichever router answers, the result is untangled and no vertex
// moves. Kept small: every router measures curves at 1e-9 of the drawing's size.
TEST(UntangleFixedNode, UntanglesSmallRandomDrawings) {
  // The engine's sequence is fixed by the standard but that of the distributions is not, so
  // another standard library may draw other graphs. The final check therefore asks for a minimum,
  // not an exact count.
  std::mt19937_64 random(1217);
  int tangled = 0;
  for (int round = 0; round < 12 && tangled < 8; ++round) {
    const int n = std::uniform_int_distribution<int>(4, 6)(random);
    Planarity_graphs::edge_list edges;
    // Joining each vertex to an earlier one gives a spanning tree, so the graph is connected as
    // the router requires.
    for (int v = 1; v < n; ++v) edges.emplace_back(std::uniform_int_distribution<int>(0, v - 1)(random), v);
    for (int extra = 0; extra < 2; ++extra) {
      const int a = std::uniform_int_distribution<int>(0, n - 1)(random), b = std::uniform_int_distribution<int>(0, n - 1)(random);
      const auto found = std::find_if(edges.begin(), edges.end(), [&](const auto& e) {
        return (e.first == a && e.second == b) || (e.first == b && e.second == a);
      });
      // Loops and repeats are dropped because the router refuses them. At most 5 + 2 = 7 edges
      // remain, fewer than the 9 of K3,3 or the 10 of K5, so the graph is planar and embedding_of
      // has an embedding to return.
      if (a != b && found == edges.end()) edges.emplace_back(a, b);
    }
    const auto graph = make(n, edges);
    std::vector<point> at;
    while (static_cast<int>(at.size()) < n) {
      const point p{static_cast<double>(std::uniform_int_distribution<int>(0, 12)(random)),
                    static_cast<double>(std::uniform_int_distribution<int>(0, 12)(random))};
      // Points must be distinct: two vertices on one spot could not be separated while positions
      // are kept.
      if (std::find(at.begin(), at.end(), p) == at.end()) at.push_back(p);
    }
    const auto drawing = straight(graph, at);
    if (Drawing_validity::is_untangled(graph, drawing)) continue;
    ++tangled;
    const auto result = Untangle_fixed_node::generate(graph, embedding_of(graph), drawing);
    EXPECT_FALSE(result.unchanged);
    EXPECT_EQ(result.drawing.positions, drawing.positions) << "round " << round;
    EXPECT_TRUE(Drawing_validity::is_untangled(graph, result.drawing)) << "round " << round;
  }
  // Rounds whose drawing is already untangled are skipped, so without this the test could pass
  // having checked almost nothing.
  EXPECT_GE(tangled, 4);
}

}  // namespace
}  // namespace Vannic::untangle_fixed_node_test
