/*
 * Checks how a graph is read from JSON, how it orders its vertices and adjacency lists, and how it
 * is written back. Each graph here is parsed by read, and refusal wraps read to turn a thrown
 * message into a string. Vertices and edges are addressed by their position in the input, while
 * vertex_order and the adjacency lists are sorted by name, so the expected numbers are input
 * positions in sorted order.
 */
#include "graph.hpp"

#include <gtest/gtest.h>

#include "errors.hpp"
#include "support.hpp"

namespace Vannic::graph_test {
namespace {

using Support::Edge;
using Support::Node;

// The parse result is not examined before of_json, so the text has to be well-formed JSON for a
// refusal to concern the graph.
Graph::t read(const std::string& text) {
  Json::Document d;
  d.Parse(text.c_str());
  return Graph::of_json(d);
}

// An accepted graph gives an empty string, which matches none of the expected messages. An
// exception of another type is not caught here and fails the test.
std::string refusal(const std::string& text) {
  try {
    read(text);
  } catch (const Invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(Graph, RefusesEveryDefectWithItsMessage) {
  struct Case { std::string graph; const char* message; };
  // Two valid nodes without the enclosing braces, so that the edge cases get past the reading of
  // nodes.
  const std::string ab = R"("nodes":[{"id":"a","name":"a"},{"id":"b","name":"b"}])";
  // Cases with several defects pin the order of the checks. A node that is the number 7 is refused
  // for its name, not its id; an edge that is a bare string is refused for its weight; and with
  // both endpoints unknown, y is reported, so "to" is looked up before "from".
  const Case cases[] = {
      {R"({"nodes":[],"edges":[]})", "mode must be directed or undirected"},
      {R"({"mode":"mixed","nodes":[],"edges":[]})", "mode must be directed or undirected"},
      {R"({"mode":"directed","edges":[]})", "nodes must be an array"},
      {R"({"mode":"directed","nodes":[7],"edges":[]})", "name must be a string"},
      {R"({"mode":"directed","nodes":[{"name":"x"}],"edges":[]})", "id must be a string"},
      {R"({"mode":"directed","nodes":[{"name":"x","id":""}],"edges":[]})", "IDs must be nonempty"},
      {R"({"mode":"directed","nodes":[{"name":"x","id":"a"},{"name":"y","id":"a"}],"edges":[]})", "duplicate vertex ID: a"},
      // All nodes are read before any edge.
      {R"({"mode":"directed","nodes":[{"id":"a"}],"edges":7})", "name must be a string"},
      {R"({"mode":"directed",)" + ab + "}", "edges must be an array"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"a","to":"b","weight":3}]})", "weight must be a string"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":["x"]})", "weight must be a string"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"a","to":"b","weight":"abc"}]})",
       "edge weight must be an exact numeric value"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"a","to":"b","weight":"1/0"}]})", "edge weight must be finite"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"a","to":"b","weight":"inf"}]})", "edge weight must be finite"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"a","weight":"1"}]})", "to must be a string"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","to":"b","weight":"1"}]})", "from must be a string"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"from":"a","to":"b","weight":"1"}]})", "id must be a string"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"","from":"a","to":"b","weight":"1"}]})", "IDs must be nonempty"},
      {R"({"mode":"directed",)" + ab +
           R"(,"edges":[{"id":"e","from":"a","to":"b","weight":"1"},{"id":"e","from":"a","to":"b","weight":"1"}]})",
       "duplicate edge ID: e"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"x","to":"y","weight":"1"}]})", "unknown edge endpoint: y"},
      {R"({"mode":"directed",)" + ab + R"(,"edges":[{"id":"e","from":"x","to":"b","weight":"1"}]})", "unknown edge endpoint: x"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.graph), c.message) << c.graph;
}

TEST(Graph, AcceptsEmptyGraphsSharedIdsAndEmptyWeights) {
  Graph::t empty = read(R"({"mode":"undirected","nodes":[],"edges":[]})");
  EXPECT_EQ(empty.vertex_count(), 0);
  EXPECT_TRUE(empty.vertex_order().empty());
  // The vertex and its self-loop share the id "a", which is no duplicate because vertex ids and
  // edge ids are looked up separately.
  Graph::t g = read(Support::graph("directed", {{"a"}}, {{"a", "a", "a", ""}}));
  EXPECT_EQ(Exact::to_string(g.edge(0).weight), "0");
  EXPECT_EQ(g.edge_index("a"), 0);
  EXPECT_EQ(g.vertex_index("a"), 0);
}

TEST(Graph, OrdersVerticesAndAdjacencyByNameStably) {
  Graph::t g = read(Support::graph("directed", {{"p0", "b"}, {"p1", "a"}, {"p2", "a"}}, {}));
  // Names decide, not ids: p1 and p2 are both named "a" and keep their input order, then p0 named
  // "b" follows, giving 1, 2, 0.
  EXPECT_EQ(g.vertex_order(), (std::vector<int>{1, 2, 0}));

  // u's neighbours: v named "b" (two parallel edges) and w named "a"; x also named "a".
  Graph::t h = read(Support::graph("directed", {{"u", "z"}, {"v", "b"}, {"w", "a"}, {"x", "a"}},
                                {{"e0", "u", "v", "1"}, {"e1", "u", "x", "1"}, {"e2", "u", "w", "1"}, {"e3", "u", "v", "1"}}));
  std::vector<std::pair<int, int>> out;
  for (auto a : h.outgoing(0)) out.push_back({a.neighbour, a.edge});
  // Neighbours with equal names follow the input order of the edges, not of the vertices: x (3)
  // comes before w (2) because e1 was given before e2. The parallel edges e0 and e3 to v both stay
  // in the list.
  EXPECT_EQ(out, (std::vector<std::pair<int, int>>{{3, 1}, {2, 2}, {1, 0}, {1, 3}}));
}

TEST(Graph, ListsUndirectedEdgesAtBothEndsAndSelfLoopsOnce) {
  Graph::t g = read(Support::graph("undirected", {{"u"}, {"v"}}, {{"e0", "u", "v", "1"}, {"loop", "u", "u", "1"}}));
  // An undirected graph has the same edges in all three lists. This is an ASSERT because the next
  // check indexes into the list, which must not be empty.
  for (const auto& list : {g.outgoing(0), g.incoming(0), g.incident(0)}) ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(g.outgoing(0)[0].edge, 1);  // "u" sorts before "v"
  EXPECT_EQ(g.outgoing(1).size(), 1u);
  Graph::t d = read(Support::graph("directed", {{"u"}, {"v"}}, {{"e0", "u", "v", "1"}, {"loop", "u", "u", "1"}}));
  EXPECT_EQ(d.outgoing(1).size(), 0u);
  EXPECT_EQ(d.incoming(1).size(), 1u);
  EXPECT_EQ(d.incident(1).size(), 1u);
  EXPECT_EQ(d.outgoing(0).size(), 2u);
  // The directed loop both leaves and enters u, yet it is counted once: e0 and the loop make 2,
  // not 3.
  EXPECT_EQ(d.incident(0).size(), 2u);
}

TEST(Graph, WritesBackInInputOrderWithCanonicalWeights) {
  const std::string text =
      Support::graph("undirected", {{"b"}, {"a"}}, {{"e1", "b", "a", "6/4"}, {"e0", "a", "b", "0.5"}, {"e2", "a", "a", "-2/4"}});
  Graph::t g = read(text);
  Json::Document d;
  // Weights come back in lowest terms, so 6/4 becomes 3/2 and 0.5 becomes 1/2. The nodes stay b,
  // a, although sorting by name would put a first.
  EXPECT_EQ(Json::to_string(Graph::to_json(g, d.GetAllocator())),
            Support::graph("undirected", {{"b"}, {"a"}}, {{"e1", "b", "a", "3/2"}, {"e0", "a", "b", "1/2"}, {"e2", "a", "a", "-1/2"}}));
}

}  // namespace
}  // namespace Vannic::graph_test
