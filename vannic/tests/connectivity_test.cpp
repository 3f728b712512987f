// Bridges and articulation points, strongly connected components.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "connectivity/bridges_articulation.hpp"
#include "connectivity/tarjan.hpp"
#include "structure_support.hpp"

namespace Vannic::connectivity_test {
namespace {

using Structure_support::at;
using Structure_support::strings;
using Support::examine;
using Support::vertex_event;

// The graph text is spliced in raw as the request's single member, so it must already be valid
// JSON, such as the output of Support::graph.
Json::Document answer(const char* operation, const std::string& graph) {
  return Support::answer(Support::request(operation, R"("graph":)" + graph));
}

// Serves as both the input and the expected echo in the path test, so the reported input has to
// match this text character for character.
const std::string path_abc = Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}});

// One index fills both index and lowLink, because a vertex has reached nothing earlier when it is
// first found. The quotes around the vertex id are written here, while parent and edge leave
// theirs to Support::q. Keys must stay in this order, since events are compared as text.
std::string discover(const char* v, int index, const char* parent = nullptr, const char* edge = nullptr) {
  const std::string i = std::to_string(index);
  return std::string(R"({"kind":"discover","vertex":{"vertexId":")") + v + R"(","index":)" + i + R"(,"lowLink":)" + i +
         R"(,"parentVertexId":)" + Support::q(parent) + R"(,"parentEdgeId":)" + Support::q(edge) + "}}";
}
// Expected when a child meets the edge it was entered by. The match is on that edge, not on the
// parent vertex: a second edge to the same parent is expected as a back-edge further down.
std::string skip(const char* e, const char* v) { return std::string(R"({"kind":"skip-parent-edge","edgeId":")") + e + R"(","vertexId":")" + v + "\"}"; }
// The verdict is passed in instead of being worked out from pi and cl, so the expected text
// doesn't repeat the rule under test. With pi 1 and cl 2 the child can't reach its parent without
// this edge, which makes it a bridge.
std::string check_bridge(const char* e, const char* p, const char* c, int pi, int cl, bool bridge) {
  return std::string(R"({"kind":"check-bridge","edgeId":")") + e + R"(","parentVertexId":")" + p + R"(","childVertexId":")" + c +
         R"(","parentIndex":)" + std::to_string(pi) + R"(,"childLowLink":)" + std::to_string(cl) + R"(,"isBridge":)" +
         (bridge ? "true" : "false") + "}";
}
// Shared by both algorithms: the bridge tests use the reasons back-edge and child-return, the
// Tarjan test uses stack-edge.
std::string low_link(const char* v, int before, int after, const char* e, const char* via, const char* reason) {
  return std::string(R"({"kind":"update-low-link","vertexId":")") + v + R"(","before":)" + std::to_string(before) + R"(,"after":)" +
         std::to_string(after) + R"(,"edgeId":")" + e + R"(","viaVertexId":")" + via + R"(","reason":")" + reason + "\"}";
}

TEST(BridgesArticulation, TracesThePathABC) {
  const auto response = answer("connectivity.bridges-articulation", path_abc);
  const Json::Value& run = Support::value(response);
  // The order is part of the check: a child's exit comes first, then the bridge check on its tree
  // edge, then the separation check on its parent. For b and c the low link 2 exceeds index 1, so
  // e2 is a bridge and b an articulation point. The root a gets no separation check; it is judged
  // by its child count after its own exit, and one child isn't enough.
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{
                discover("a", 0), vertex_event("enter-dfs", "a"), examine("e1", "a", "b"), discover("b", 1, "a", "e1"),
                vertex_event("enter-dfs", "b"), examine("e1", "b", "a"), skip("e1", "b"), examine("e2", "b", "c"),
                discover("c", 2, "b", "e2"), vertex_event("enter-dfs", "c"), examine("e2", "c", "b"), skip("e2", "c"),
                vertex_event("exit-dfs", "c"), check_bridge("e2", "b", "c", 1, 2, true),
                R"({"kind":"check-articulation","reason":"child-separation","vertexId":"b","childVertexId":"c","edgeId":"e2","vertexIndex":1,"childLowLink":2,"isArticulation":true})",
                vertex_event("exit-dfs", "b"), check_bridge("e1", "a", "b", 0, 1, true), vertex_event("exit-dfs", "a"),
                R"({"kind":"check-articulation","reason":"root-children","vertexId":"a","childCount":1,"isArticulation":false})",
                R"({"kind":"stop"})"}));
  EXPECT_EQ(Support::text(at(run, {"input"})), R"({"graph":)" + path_abc + R"(,"parameters":{}})");
  // The trace settles e2 before e1, yet the result lists e1 first: bridges come in graph edge
  // order, not in the order they are found.
  EXPECT_EQ(Support::text(at(run, {"result"})),
            R"({"bridgeEdgeIds":["e1","e2"],"articulationVertexIds":["b"],"vertices":[)"
            R"({"vertexId":"a","index":0,"lowLink":0,"parentVertexId":null,"parentEdgeId":null},)"
            R"({"vertexId":"b","index":1,"lowLink":1,"parentVertexId":"a","parentEdgeId":"e1"},)"
            R"({"vertexId":"c","index":2,"lowLink":2,"parentVertexId":"b","parentEdgeId":"e2"}]})");
}

TEST(BridgesArticulation, CyclesAndParallelEdgesKeepEdgesFromBeingBridges) {
  // An empty lowering list means the low-link events aren't compared, whereas empty bridges or
  // articulation lists mean that none may be reported.
  struct Case { std::string graph; std::vector<std::string> lowering, bridges, articulation; };
  // In the triangle, c drops from 2 to 0 through e3 and b from 1 to 0 on return, so no child's low
  // link exceeds its parent's index. With two parallel edges, b skips e1 but still uses e2. In the
  // bow tie, c has index 2 and the second triangle gets no lower than 2: that is enough to make c
  // an articulation point (2 >= 2) but not to make a bridge (2 > 2 fails).
  const Case cases[] = {
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}, {"e3", "c", "a", "1"}}),
       {low_link("c", 2, 0, "e3", "a", "back-edge"), low_link("b", 1, 0, "e2", "c", "child-return")}, {}, {}},
      {Support::graph("undirected", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}, {"e2", "a", "b", "1"}}),
       {low_link("b", 1, 0, "e2", "a", "back-edge")}, {}, {}},
      // A bow tie: c joins two triangles; a self-loop at a changes nothing.
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}},
                      {{"1", "a", "b", "1"}, {"2", "b", "c", "1"}, {"3", "c", "a", "1"}, {"4", "c", "d", "1"}, {"5", "d", "e", "1"},
                       {"6", "e", "c", "1"}, {"7", "a", "a", "1"}}),
       {}, {}, {"c"}},
      // The root with two tree children.
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "b", "a", "1"}, {"e2", "a", "c", "1"}}), {}, {"e1", "e2"}, {"a"}},
  };
  for (const Case& c : cases) {
    const auto response = answer("connectivity.bridges-articulation", c.graph);
    const Json::Value& run = Support::value(response);
    std::vector<std::string> lowering;
    // Matching on the event kind as a substring works because the bridge and articulation events
    // spell their field childLowLink, without hyphens.
    for (const auto& e : Support::trace(run)) {
      if (e.find("update-low-link") != std::string::npos) lowering.push_back(e);
    }
    if (!c.lowering.empty()) {
      EXPECT_EQ(lowering, c.lowering) << c.graph;
    }
    EXPECT_EQ(strings(at(run, {"result", "bridgeEdgeIds"})), c.bridges) << c.graph;
    EXPECT_EQ(strings(at(run, {"result", "articulationVertexIds"})), c.articulation) << c.graph;
  }
}

// An empty graph is a valid input that yields empty lists and a trace of one stop event. The
// directed graph is refused even though it has no edges.
TEST(BridgesArticulation, EmptyGraphAndDirectedRefusal) {
  const auto empty = answer("connectivity.bridges-articulation", Support::graph("undirected", {}, {}));
  EXPECT_EQ(Support::text(at(Support::value(empty), {"result"})), R"({"bridgeEdgeIds":[],"articulationVertexIds":[],"vertices":[]})");
  EXPECT_EQ(Support::trace(Support::value(empty)), std::vector<std::string>{R"({"kind":"stop"})"});
  EXPECT_EQ(Support::failure_message(answer("connectivity.bridges-articulation", Support::graph("directed", {{"a"}}, {}))),
            "Bridges/articulation points require an undirected graph");
}

TEST(BridgesArticulation, AgreeWithRemovalOnRandomGraphs) {
  // A fixed seed gives the engine the same sequence on each run, so a failing round can be
  // repeated.
  std::mt19937 rng(122);
  for (int round = 0; round < 300; ++round) {
    const auto g = Structure_support::random_graph(rng, {7, 9});
    const auto response = answer("connectivity.bridges-articulation", g.text("undirected"));
    const Json::Value& result = at(Support::value(response), {"result"});
    std::vector<int> component;
    // Passing -1 for the vertex and the edge removes nothing. This gives the baseline count and
    // also labels each vertex with its component.
    const int base = Structure_support::component_count(g, -1, -1, &component);
    std::vector<std::string> bridges, articulation;
    // By definition an edge is a bridge when leaving it out raises the number of components. The
    // list is built in edge order, which the reported bridges must match without sorting.
    for (std::size_t e = 0; e < g.ends.size(); ++e) {
      if (Structure_support::component_count(g, -1, static_cast<int>(e)) > base) bridges.push_back(g.edges[e].id);
    }
    // Removing an isolated vertex takes its whole component away, so its baseline is one lower:
    // with 3 components, 2 remain, and 2 > 2 keeps it off the list. Removing the middle of a
    // three-vertex path turns 1 component into 2, and 2 > 1 lists it.
    for (int v = 0; v < g.n; ++v) {
      const bool alone = std::count(component.begin(), component.end(), component[static_cast<std::size_t>(v)]) == 1;
      if (Structure_support::component_count(g, v, -1) > base - (alone ? 1 : 0)) articulation.push_back(g.nodes[static_cast<std::size_t>(v)].id);
    }
    // Only the set of articulation points is compared here, not its order. The sort is by text
    // while the expected list is in vertex order, so the two agree only if the generated ids sort
    // the way their indexes do.
    auto reported = strings(at(result, {"articulationVertexIds"}));
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(strings(at(result, {"bridgeEdgeIds"})), bridges) << g.text("undirected");
    EXPECT_EQ(reported, articulation) << g.text("undirected");
  }
}

TEST(Tarjan, TracesSmallGraphs) {
  const auto single = answer("connectivity.tarjan", Support::graph("directed", {{"a"}}, {}));
  // Tarjan's discover event holds its fields directly and has no parent, so the discover helper
  // can't be used. The root check follows the exit, when the low link is final; index 0 equal to
  // low link 0 makes a the root, and its component is popped.
  EXPECT_EQ(Support::trace(Support::value(single)),
            (std::vector<std::string>{R"({"kind":"discover","vertexId":"a","index":0,"lowLink":0})", vertex_event("enter-dfs", "a"),
                                      vertex_event("push-scc", "a"), vertex_event("exit-dfs", "a"),
                                      R"({"kind":"check-component-root","vertexId":"a","index":0,"lowLink":0,"isRoot":true})",
                                      vertex_event("pop-scc", "a"),
                                      R"({"kind":"emit-component","component":{"componentId":0,"vertexIds":["a"]}})", R"({"kind":"stop"})"}));

  // a→b→a with a self-loop on b: one stack-edge update, none on return to a, none for the loop.
  const auto cycle = answer("connectivity.tarjan",
                            Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "a", "1"}, {"e3", "b", "b", "1"}}));
  std::vector<std::string> lowering;
  for (const auto& e : Support::trace(Support::value(cycle))) {
    if (e.find("update-low-link") != std::string::npos) lowering.push_back(e);
  }
  EXPECT_EQ(lowering, std::vector<std::string>{low_link("b", 1, 0, "e2", "a", "stack-edge")});
  // Vertex b ends with low link 0 below its index 1, so it is not a root and stays on the stack
  // until a is checked. That puts both in component 0.
  EXPECT_EQ(Support::text(at(Support::value(cycle), {"result"})),
            R"({"vertices":[{"vertexId":"a","index":0,"lowLink":0,"componentId":0},{"vertexId":"b","index":1,"lowLink":0,"componentId":0}],)"
            R"("components":[{"componentId":0,"vertexIds":["a","b"]}]})");

  // Vertex b finishes first and becomes component 0, then a becomes 1. Numbers therefore run
  // against the edge direction.
  const auto chain = answer("connectivity.tarjan", Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}}));
  EXPECT_EQ(Support::text(at(Support::value(chain), {"result", "components"})),
            R"([{"componentId":0,"vertexIds":["b"]},{"componentId":1,"vertexIds":["a"]}])");
  EXPECT_EQ(Support::failure_message(answer("connectivity.tarjan", Support::graph("undirected", {}, {}))), "Tarjan requires a directed graph");
}

TEST(Tarjan, AgreesWithTransitiveClosureOnRandomGraphs) {
  std::mt19937 rng(132);
  for (int round = 0; round < 300; ++round) {
    const auto g = Structure_support::random_graph(rng, {7, 11});
    const auto n = static_cast<std::size_t>(g.n);
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    // Each vertex reaches itself, so a vertex on no cycle still counts as being in its own
    // component when i equals j below.
    for (std::size_t v = 0; v < n; ++v) reach[v][v] = true;
    for (auto [a, b] : g.ends) reach[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
    // Warshall's closure needs k as the outermost loop: after step k, reach covers the paths whose
    // inner vertices are all among 0 to k. With edges 0→1 and 1→2, step k = 1 adds 0→2.
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
          if (reach[i][k] && reach[k][j]) reach[i][j] = true;

    const auto response = answer("connectivity.tarjan", g.text("directed"));
    // Rows are stored by the index recovered from the vertex id, so the check doesn't depend on
    // row order. A vertex with no row would keep -1.
    std::vector<int> id(n, -1);
    for (const auto& row : at(Support::value(response), {"result", "vertices"}).GetArray()) {
      id[static_cast<std::size_t>(Structure_support::index_of(at(row, {"vertexId"}).GetString()))] = at(row, {"componentId"}).GetInt();
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        // Two vertices share a strong component exactly when each reaches the other.
        const bool same = reach[i][j] && reach[j][i];
        EXPECT_EQ(id[i] == id[j], same) << g.text("directed");
        // A component is numbered before every component that reaches it.
        if (reach[i][j] && !same) {
          EXPECT_GT(id[i], id[j]) << g.text("directed");
        }
      }
    }
  }
}

TEST(Connectivity, LongPathsAndCyclesNeedNoDeepStack) {
  // A search that recursed once per vertex would nest 30000 calls here. Both algorithms are called
  // directly, so no JSON is built or parsed.
  const int n = 30000;
  std::vector<Graph::Vertex> vertices;
  std::vector<Graph::Edge_input> edges;
  for (int i = 0; i < n; ++i) {
    // The name takes one letter, five digits and the terminator, 7 of the 16 bytes.
    char name[16];
    std::snprintf(name, sizeof name, "v%05d", i);
    vertices.push_back({name, name});
    if (i > 0) edges.push_back({"e" + std::to_string(i), vertices[static_cast<std::size_t>(i - 1)].id, name, 1});
  }
  const auto path = Graph::create(Graph::Mode::undirected, vertices, edges);
  // No edge of a path has a way round it, so all 29999 are bridges.
  EXPECT_EQ(Bridges_articulation::run(path).result.bridges.size(), static_cast<std::size_t>(n - 1));
  // This edge from the last vertex to the first closes the path. Read as directed, the list is
  // then one cycle, and low link 0 has to travel back from the deepest vertex to the root to give
  // a single component.
  edges.push_back({"back", vertices.back().id, vertices.front().id, 1});
  const auto cycle = Graph::create(Graph::Mode::directed, vertices, edges);
  EXPECT_EQ(Tarjan::run(cycle).result.components.size(), 1u);
}

}  // namespace
}  // namespace Vannic::connectivity_test
