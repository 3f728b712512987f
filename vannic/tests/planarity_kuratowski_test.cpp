/*
 * Checks recognition and verification of Kuratowski subdivisions on small hand-made graphs. Edge
 * sets go into recognize as positions in a graph's edge list, and an optional obstruction comes
 * back, holding branch vertices, sides and paths. The tests compare these parts or damage a copy
 * of them before handing it to verify. Kuratowski::edges leads from an obstruction's paths back to
 * an ascending edge set, the form in which the tests give their input to recognize.
 */
#include <gtest/gtest.h>

#include "planarity/kuratowski.hpp"
#include "planarity_graphs.hpp"

namespace Vannic::planarity_kuratowski_test {
namespace {

using Planarity_graphs::edge_list;
using Planarity_graphs::make;
using Planarity_graphs::complete;
using Planarity_graphs::complete_bipartite;
using Kuratowski::kind;

// An edge is named by its position in the list, so ten edges give 0 to 9.
std::vector<int> all_edges(const edge_list& edges) {
  std::vector<int> out;
  for (int e = 0; e < static_cast<int>(edges.size()); ++e) out.push_back(e);
  return out;
}

TEST(Kuratowski, RecognizeAcceptsExactSubdivisionsOnly) {
  auto k5 = make(5, complete(5));
  auto k33 = make(6, complete_bipartite(3, 3));
  // K5 with edge 0-1 subdivided by vertex 5, plus a disjoint triangle on 6, 7, 8.
  edge_list subdivided = complete(5);
  // Edge 0 becomes 0-5 and the appended edge 10 is 5-1, so edges 0 to 10 are the subdivision and
  // 11 to 13 the triangle. The count must be taken before the triangle goes in, because
  // subdivision_only is cut off at it.
  subdivided[0] = {0, 5};
  subdivided.emplace_back(5, 1);
  const int subdivided_edges = static_cast<int>(subdivided.size());
  subdivided.insert(subdivided.end(), {{6, 7}, {7, 8}, {8, 6}});
  auto with_cycle = make(9, subdivided);
  // Triangular prism: six vertices of degree 3 that do not form K3,3.
  auto prism = make(6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}});
  auto k5_loop = make(5, [] { auto e = complete(5); e.emplace_back(0, 0); return e; }());

  struct Case {
    const char* name;
    // Refers to a graph declared above, which outlives the loop; the edge list is held by value.
    const Graph::t& graph;
    std::vector<int> edges;
    bool accepted;
  };
  std::vector<int> repeated = all_edges(complete(5));
  repeated.push_back(3);
  std::vector<int> out_of_range = all_edges(complete(5));
  // K5 has edges 0 to 9, so 10 is the first index past the end. In k5_loop the same index is valid
  // and names the self-loop.
  out_of_range.back() = 10;
  std::vector<int> subdivision_only;
  for (int e = 0; e < subdivided_edges; ++e) subdivision_only.push_back(e);
  std::vector<int> loop_included = all_edges(complete(5));
  loop_included.push_back(10);

  for (const auto& c : {Case{"K5", k5, all_edges(complete(5)), true},
                        Case{"K3,3", k33, all_edges(complete_bipartite(3, 3)), true},
                        Case{"repeated edge", k5, repeated, false},
                        Case{"edge index m", k5, out_of_range, false},
                        Case{"self-loop", k5_loop, loop_included, false},
                        Case{"subdivided K5", with_cycle, subdivision_only, true},
                        Case{"subdivision plus a disjoint cycle", with_cycle, all_edges(subdivided), false},
                        Case{"prism", prism, all_edges({{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}), false},
                        Case{"K5 minus an edge", k5, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false}}) {
    EXPECT_EQ(Kuratowski::recognize(c.graph, c.edges).has_value(), c.accepted) << c.name;
  }
}

TEST(Kuratowski, RecognizeDescribesBranchesPathsAndSides) {
  // K3,3 with the edge 0-3 subdivided by vertex 6; vertex names put 6 last.
  edge_list edges = complete_bipartite(3, 3);
  edges[0] = {0, 6};
  edges.emplace_back(6, 3);
  auto g = make(7, edges);
  auto o = Kuratowski::recognize(g, all_edges(edges));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->kind, kind::K33);
  EXPECT_EQ(o->branch_vertices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(o->first_part, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(o->second_part, (std::vector<int>{3, 4, 5}));
  ASSERT_EQ(o->paths.size(), 9u);
  // Edge 0 runs 0-6 and edge 9 runs 6-3, so this path has three vertices and two edges.
  EXPECT_EQ(o->paths[0], (Kuratowski::path{{0, 6, 3}, {0, 9}}));
  EXPECT_EQ(Kuratowski::edges(*o), all_edges(edges));
}

TEST(Kuratowski, VerifyIgnoresPathOrderButNotSides) {
  auto g = make(6, complete_bipartite(3, 3));
  auto o = *Kuratowski::recognize(g, all_edges(complete_bipartite(3, 3)));
  EXPECT_TRUE(Kuratowski::verify(g, o));

  auto reordered = o;
  std::reverse(reordered.paths.begin(), reordered.paths.end());
  for (auto& p : reordered.paths) {
    // Vertices and edges are turned round together, so that edge k of the path still joins its
    // vertices k and k+1.
    std::reverse(p.vertices.begin(), p.vertices.end());
    std::reverse(p.edges.begin(), p.edges.end());
  }
  EXPECT_TRUE(Kuratowski::verify(g, reordered));

  auto swapped = o;
  // The paths stay as they were, yet the obstruction is refused: which side comes first is part of
  // its form.
  std::swap(swapped.first_part, swapped.second_part);
  EXPECT_FALSE(Kuratowski::verify(g, swapped));

  auto out_of_range = o;
  // The graph has nine edges, so 99 names none of them, and the answer must be a plain false.
  out_of_range.paths[0].edges[0] = 99;
  EXPECT_FALSE(Kuratowski::verify(g, out_of_range));

  auto wrong_kind = o;
  wrong_kind.kind = kind::K5;
  EXPECT_FALSE(Kuratowski::verify(g, wrong_kind));
}

TEST(Kuratowski, EdgesAreAscendingAndUnique) {
  // Edges close together, across word boundaries, far apart, and out of range.
  const struct {
    std::vector<std::vector<int>> paths;
    std::vector<int> expected;
  } cases[] = {
      {{{7}, {3, 1}, {7}}, {1, 3, 7}},
      {{{64, 63, 0}, {127, 64}, {128}}, {0, 63, 64, 127, 128}},
      {{{5, 1000000}, {70, 5}}, {5, 70, 1000000}},
      {{{4, -3}, {4}}, {-3, 4}},
  };
  for (const auto& c : cases) {
    Kuratowski::obstruction o;
    // The vertex lists stay empty because the result depends on the edge indices alone. In the
    // first case 7 stands in two paths and comes out once.
    for (const auto& edges : c.paths) o.paths.push_back({{}, edges});
    EXPECT_EQ(Kuratowski::edges(o), c.expected);
  }
  // A second call starts from no marks.
  Kuratowski::obstruction o;
  o.paths = {{{}, {2}}};
  EXPECT_EQ(Kuratowski::edges(o), (std::vector<int>{2}));
}

}  // namespace
}  // namespace Vannic::planarity_kuratowski_test
