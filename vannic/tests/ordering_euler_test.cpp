// Kahn's topological order and Hierholzer's Euler circuits and trails.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "structure_support.hpp"

namespace Vannic::ordering_euler_test {
namespace {

using Structure_support::at;
using Structure_support::strings;
using Support::vertex_event;

// The ids are quoted while the two counts are written as plain numbers, matching the event's JSON
// exactly because traces are compared as text.
std::string decrement(const char* e, const char* from, const char* to, int before, int after) {
  return std::string(R"({"kind":"decrement-indegree","edgeId":")") + e + R"(","fromId":")" + from + R"(","toId":")" + to +
         R"(","before":)" + std::to_string(before) + R"(,"after":)" + std::to_string(after) + "}";
}

Json::Document kahn(const std::string& graph) { return Support::answer(Support::request("ordering.kahn", R"("graph":)" + graph)); }

// Vertices a and b start with indegree 0. Emitting a lowers c from 2 to 1, which is not enough;
// emitting b lowers it to 0, and only then does c enter the frontier. Emitting c frees d in the
// same way.
TEST(Kahn, TracesTheWorkedExample) {
  const auto response = kahn(Support::graph("directed", {{"a"}, {"b"}, {"c"}, {"d"}},
                                            {{"e1", "a", "c", "1"}, {"e2", "b", "c", "1"}, {"e3", "c", "d", "1"}}));
  const Json::Value& run = Support::value(response);
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{
                R"({"kind":"initialize-indegrees","indegrees":[{"vertexId":"a","indegree":0},{"vertexId":"b","indegree":0},{"vertexId":"c","indegree":2},{"vertexId":"d","indegree":1}]})",
                vertex_event("add-frontier", "a"), vertex_event("add-frontier", "b"), vertex_event("remove-frontier", "a"),
                vertex_event("emit-vertex", "a"), decrement("e1", "a", "c", 2, 1), vertex_event("remove-frontier", "b"),
                vertex_event("emit-vertex", "b"), decrement("e2", "b", "c", 1, 0), vertex_event("add-frontier", "c"),
                vertex_event("remove-frontier", "c"), vertex_event("emit-vertex", "c"), decrement("e3", "c", "d", 1, 0),
                vertex_event("add-frontier", "d"), vertex_event("remove-frontier", "d"), vertex_event("emit-vertex", "d"),
                R"({"kind":"stop","outcome":"complete"})"}));
  // These are the counts left at the end, so c and d show 0 here although the first event reports
  // them as 2 and 1.
  EXPECT_EQ(Support::text(at(run, {"result"})),
            R"({"outcome":"complete","vertexIds":["a","b","c","d"],"blockedVertexIds":[],"indegrees":[{"vertexId":"a","indegree":0},)"
            R"({"vertexId":"b","indegree":0},{"vertexId":"c","indegree":0},{"vertexId":"d","indegree":0}]})");
  EXPECT_EQ(Support::text(at(run, {"input", "parameters"})), "{}");
}

// The first two graphs complete and the last two block. In the a-b cycle each vertex waits for the
// other, so both keep indegree 1 while c is still emitted. A self-loop counts towards its own
// vertex, so v can never become ready.
TEST(Kahn, FrontierTakesTheSmallestNameAndCyclesBlock) {
  // The result is compared as text, so the order of its lists counts too: in the second case the
  // indegrees are listed by name, y (a), x (b), z (c), and not by id.
  struct Case { std::string graph; std::string result; };
  const Case cases[] = {
      {Support::graph("directed", {}, {}), R"({"outcome":"complete","vertexIds":[],"blockedVertexIds":[],"indegrees":[]})"},
      // x (named b) → y (named a); z (named c) waited longer but y leaves first.
      {Support::graph("directed", {{"x", "b"}, {"y", "a"}, {"z", "c"}}, {{"e", "x", "y", "1"}}),
       R"({"outcome":"complete","vertexIds":["x","y","z"],"blockedVertexIds":[],"indegrees":[{"vertexId":"y","indegree":0},{"vertexId":"x","indegree":0},{"vertexId":"z","indegree":0}]})"},
      {Support::graph("directed", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "a", "1"}}),
       R"({"outcome":"cycle-detected","vertexIds":["c"],"blockedVertexIds":["a","b"],"indegrees":[{"vertexId":"a","indegree":1},{"vertexId":"b","indegree":1},{"vertexId":"c","indegree":0}]})"},
      {Support::graph("directed", {{"v"}}, {{"loop", "v", "v", "1"}}),
       R"({"outcome":"cycle-detected","vertexIds":[],"blockedVertexIds":["v"],"indegrees":[{"vertexId":"v","indegree":1}]})"},
  };
  for (const Case& c : cases) {
    const auto response = kahn(c.graph);
    EXPECT_EQ(Support::text(at(Support::value(response), {"result"})), c.result);
  }
  // The mode is checked even when the graph is empty, where any order would otherwise be trivially
  // complete.
  EXPECT_EQ(Support::failure_message(kahn(Support::graph("undirected", {}, {}))), "Kahn requires a directed graph");
}

// The order is unique once ties are settled by name and then position, so the whole emitted
// sequence can be compared with a slow reference that rescans all vertices and edges for each
// step.
TEST(Kahn, EmitsExactlyWhenReadyOnRandomGraphs) {
  std::mt19937 rng(150);
  for (int round = 0; round < 300; ++round) {
    const auto g = Structure_support::random_graph(rng, {7, 9});
    // Reference: repeatedly emit the smallest (name, position) vertex whose remaining in-edges
    // all come from emitted vertices.
    const auto n = static_cast<std::size_t>(g.n);
    std::vector<bool> emitted(n, false);
    std::vector<std::string> expected;
    // Each pass emits one vertex or ends the loop, so it takes at most n + 1 passes. Whatever is
    // left unemitted lies on a cycle or behind one.
    for (bool progress = true; progress;) {
      progress = false;
      std::optional<std::size_t> best;
      for (std::size_t v = 0; v < n; ++v) {
        if (emitted[v]) continue;
        bool ready = true;
        // One in-edge from an unemitted vertex is enough to hold v back. For a self-loop both ends
        // are v, which is itself unemitted here, so such a vertex never becomes ready.
        for (auto [a, b] : g.ends) ready = ready && !(static_cast<std::size_t>(b) == v && !emitted[static_cast<std::size_t>(a)]);
        // The strict comparison keeps the earlier vertex when two names are equal, which gives the
        // tie-break by position.
        if (ready && (!best || g.nodes[v].name < g.nodes[*best].name)) best = v;
      }
      if (best) {
        emitted[*best] = true;
        expected.push_back(g.nodes[*best].id);
        progress = true;
      }
    }
    const auto response = kahn(g.text("directed"));
    const Json::Value& result = at(Support::value(response), {"result"});
    EXPECT_EQ(strings(at(result, {"vertexIds"})), expected) << g.text("directed");
    // Emitted and blocked vertices together must account for all n, so a vertex that stays behind
    // a cycle has to be reported and not dropped.
    EXPECT_EQ(at(result, {"blockedVertexIds"}).Size() + expected.size(), n);
  }
}

// The arguments are raw JSON members without a leading comma, which is added here. They cannot be
// empty, since the comma would then be left dangling.
Json::Document hierholzer(const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request("traversal.hierholzer", R"("graph":)" + graph + "," + arguments));
}

// The start vertex is reached by no edge, so via may be a null pointer. It goes through Support::q
// because a null pointer must not be appended to a std::string directly.
std::string walk(const char* kind, const char* v, const char* via) {
  return std::string(R"({"kind":")") + kind + R"(","vertexId":")" + v + R"(","viaEdgeId":)" + Support::q(via) + "}";
}

// The walk pushes a, b, c, a until no unused edge remains and then pops everything. The pops give
// the circuit backwards, a, c, b, a through e3, e2, e1, and the reported path is that order
// reversed.
TEST(Hierholzer, TracesTheTriangleCircuit) {
  const auto response = hierholzer(
      Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}, {"e3", "c", "a", "1"}}),
      R"("mode":"circuit")");
  const Json::Value& run = Support::value(response);
  // Each corner of the triangle is the from end of one edge and the to end of another, so one text
  // with 1 + 1 = 2 fits all three vertices.
  auto degree = [](const char* v) { return std::string(R"({"kind":"check-degree","vertexId":")") + v + R"(","inDegree":1,"outDegree":1,"degree":2})"; };
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{
                degree("a"), degree("b"), degree("c"),
                R"({"kind":"check-connectivity","edgeVertexIds":["a","b","c"],"reachableVertexIds":["a","b","c"],"connected":true})",
                R"({"kind":"check-start","startId":"a","valid":true})", walk("push", "a", nullptr),
                Support::edge_event("consume-edge", "e1", "a", "b"), walk("push", "b", "e1"), Support::edge_event("consume-edge", "e2", "b", "c"),
                walk("push", "c", "e2"), Support::edge_event("consume-edge", "e3", "c", "a"), walk("push", "a", "e3"), walk("pop", "a", "e3"),
                walk("pop", "c", "e2"), walk("pop", "b", "e1"), walk("pop", "a", nullptr),
                R"({"kind":"complete","path":{"vertexIds":["a","b","c","a"],"edgeIds":["e1","e2","e3"]}})", R"({"kind":"stop"})"}));
  EXPECT_EQ(Support::text(at(run, {"result"})),
            R"({"outcome":"found","path":{"vertexIds":["a","b","c","a"],"edgeIds":["e1","e2","e3"]},"reasons":[]})");
  // A request that leaves out startId is reported with an explicit null.
  EXPECT_EQ(Support::text(at(run, {"input", "parameters"})), R"({"mode":"circuit","startId":null})");
}

// A refusal is a normal answer here, with a null path and a list of reasons, and not a failure.
// The cases cover each reason alone, all of the undirected circuit's reasons together, and graphs
// that do have a walk.
TEST(Hierholzer, ChecksDegreesConnectivityAndStart) {
  // The degrees are 1, 2, 1. The odd vertices a and c rule out a circuit and are the only possible
  // ends of a trail, so starting at b is refused.
  const std::string path = Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}});
  // Here a has one more edge out than in and c one more in than out, so a trail can start at a
  // only.
  const std::string directed = Support::graph("directed", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}});
  // Every vertex has degree 2, so the degree check passes and the separation of the two parts is
  // the only reason to refuse.
  const std::string two_triangles =
      Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}},
                     {{"1", "a", "b", "1"}, {"2", "b", "c", "1"}, {"3", "c", "a", "1"}, {"4", "d", "e", "1"}, {"5", "e", "f", "1"}, {"6", "f", "d", "1"}});
  struct Case { std::string graph, arguments, result; };
  // With no edges the path is empty, or a single vertex if the graph has one. The directed fan
  // fails because a has two edges out and none in, a difference of 2; the star fails because all
  // four of its vertices are odd, with degrees 3, 1, 1, 1. A self-loop adds 2 to an undirected
  // degree, so in the loop case b has 3 and a has 1, which allows a trail from b.
  const Case cases[] = {
      {Support::graph("undirected", {}, {}), R"("mode":"trail")", R"({"outcome":"found","path":{"vertexIds":[],"edgeIds":[]},"reasons":[]})"},
      {Support::graph("directed", {{"z"}, {"y"}}, {}), R"("mode":"circuit")", R"({"outcome":"found","path":{"vertexIds":["y"],"edgeIds":[]},"reasons":[]})"},
      {path, R"("mode":"circuit")", R"({"outcome":"no-trail","path":null,"reasons":["a circuit requires even degree at every vertex"]})"},
      {path, R"("mode":"trail","startId":null)", R"({"outcome":"found","path":{"vertexIds":["a","b","c"],"edgeIds":["e1","e2"]},"reasons":[]})"},
      {path, R"("mode":"trail","startId":"c")", R"({"outcome":"found","path":{"vertexIds":["c","b","a"],"edgeIds":["e2","e1"]},"reasons":[]})"},
      {path, R"("mode":"trail","startId":"b")",
       R"({"outcome":"no-trail","path":null,"reasons":["start vertex is incompatible with an Eulerian traversal"]})"},
      {directed, R"("mode":"circuit")",
       R"({"outcome":"no-trail","path":null,"reasons":["a directed circuit requires equal in-degree and out-degree"]})"},
      {directed, R"("mode":"trail")", R"({"outcome":"found","path":{"vertexIds":["a","b","c"],"edgeIds":["e1","e2"]},"reasons":[]})"},
      {directed, R"("mode":"trail","startId":"b")",
       R"({"outcome":"no-trail","path":null,"reasons":["start vertex is incompatible with an Eulerian traversal"]})"},
      {Support::graph("directed", {{"a"}, {"b"}, {"c"}}, {{"1", "a", "b", "1"}, {"2", "a", "c", "1"}}), R"("mode":"trail")",
       R"({"outcome":"no-trail","path":null,"reasons":["a directed trail requires balanced degrees except one start and one end"]})"},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}}, {{"1", "a", "b", "1"}, {"2", "a", "c", "1"}, {"3", "a", "d", "1"}}),
       R"("mode":"trail")", R"({"outcome":"no-trail","path":null,"reasons":["a trail requires zero or two odd-degree vertices"]})"},
      {two_triangles, R"("mode":"circuit","startId":"d")",
       R"({"outcome":"no-trail","path":null,"reasons":["edge-bearing vertices are disconnected"]})"},
      // Disconnected, odd degrees and a start without edges: every reason, in recording order.
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}, {"x"}}, {{"1", "a", "b", "1"}, {"2", "c", "d", "1"}}),
       R"("mode":"circuit","startId":"x")",
       R"({"outcome":"no-trail","path":null,"reasons":["edge-bearing vertices are disconnected","a circuit requires even degree at every vertex","start vertex is incompatible with an Eulerian traversal"]})"},
      // Self-loops keep parity and balance and are consumed once.
      {Support::graph("undirected", {{"a"}, {"b"}}, {{"1", "a", "b", "1"}, {"2", "b", "b", "1"}}), R"("mode":"trail","startId":"b")",
       R"({"outcome":"found","path":{"vertexIds":["b","b","a"],"edgeIds":["2","1"]},"reasons":[]})"},
      {Support::graph("directed", {{"a"}}, {{"1", "a", "a", "1"}}), R"("mode":"circuit")",
       R"({"outcome":"found","path":{"vertexIds":["a","a"],"edgeIds":["1"]},"reasons":[]})"},
  };
  for (const Case& c : cases) {
    const auto response = hierholzer(c.graph, c.arguments);
    const Json::Value& run = Support::value(response);
    EXPECT_EQ(Support::text(at(run, {"result"})), c.result) << c.graph << c.arguments;
    const auto events = Support::trace(run);
    // The expectation for the trace is derived from the expected result: an event naming no-trail
    // must appear exactly when the result refuses, so found cases also prove its absence.
    const bool refused = c.result.find("no-trail") != std::string::npos;
    EXPECT_EQ(std::any_of(events.begin(), events.end(), [](const std::string& e) { return e.find("\"no-trail\"") != std::string::npos; }),
              refused);
  }
}

// A missing mode gives the same message as an unknown one, and the mode is judged before startId,
// as the request with walk and 7 shows. Only a startId of the right type is looked up in the
// graph.
TEST(Hierholzer, Refusals) {
  const std::string g = Support::graph("undirected", {{"a"}}, {});
  struct Case { const char* arguments; const char* message; };
  const Case cases[] = {
      {R"("startId":"a")", "Hierholzer mode must be circuit or trail"},
      {R"("mode":"walk","startId":7)", "Hierholzer mode must be circuit or trail"},
      {R"("mode":"circuit","startId":7)", "Hierholzer startId must be a string or null"},
      {R"("mode":"trail","startId":"q")", "unknown Eulerian start vertex: q"},
  };
  for (const Case& c : cases) EXPECT_EQ(Support::failure_message(hierholzer(g, c.arguments)), c.message) << c.arguments;
}

// Many valid circuits may exist, so the test checks the properties of a circuit instead of one
// expected path: it uses each edge once, it ends where it starts, and each step follows its edge.
TEST(Hierholzer, CoversRandomClosedWalks) {
  std::mt19937 rng(123);
  for (int round = 0; round < 200; ++round) {
    // A random closed walk, its edges in shuffled input order, is Eulerian in both modes.
    const int n = std::uniform_int_distribution<int>(1, 6)(rng), length = std::uniform_int_distribution<int>(1, 10)(rng);
    std::vector<Support::Node> nodes;
    // The names repeat after three vertices, so v0 and v3 are both named a and ties between names
    // occur.
    for (int i = 0; i < n; ++i) nodes.push_back({"v" + std::to_string(i), std::string(1, static_cast<char>('a' + i % 3))});
    std::vector<Support::Edge> edges;
    int at_vertex = 0;
    for (int i = 0; i < length; ++i) {
      // The last step always returns to v0, which gives every vertex as many edges in as out. A
      // step may stay where it is, so self-loops occur; a walk of length 1 is a single loop at v0.
      const int next = i + 1 == length ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng);
      edges.push_back({"e" + std::to_string(i), "v" + std::to_string(at_vertex), "v" + std::to_string(next), "1"});
      at_vertex = next;
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    // The same edges serve both modes, since balanced directions also make every undirected degree
    // even.
    for (const char* mode : {"directed", "undirected"}) {
      const std::string graph = Support::graph(mode, nodes, edges);
      const auto response = hierholzer(graph, R"("mode":"circuit")");
      const Json::Value& path = at(Support::value(response), {"result", "path"});
      // A null path would make the reads below meaningless, so this stops the test instead of
      // recording the failure and going on.
      ASSERT_TRUE(path.IsObject()) << graph;
      const auto vertices = strings(at(path, {"vertexIds"})), used = strings(at(path, {"edgeIds"}));
      ASSERT_EQ(used.size(), edges.size());
      EXPECT_EQ(vertices.front(), vertices.back());
      std::set<std::string> distinct(used.begin(), used.end());
      // As many edges as the input has, with no id repeated, means that no edge is left out or
      // used twice.
      EXPECT_EQ(distinct.size(), used.size());
      for (std::size_t i = 0; i < used.size(); ++i) {
        // The shuffle separated an edge's number from its position, so it has to be found by id.
        const auto& e = *std::find_if(edges.begin(), edges.end(), [&](const Support::Edge& x) { return x.id == used[i]; });
        // Step i goes from vertex i to vertex i + 1. Against the edge's stored direction it is
        // allowed only in undirected mode.
        const bool forward = e.from == vertices[i] && e.to == vertices[i + 1];
        const bool backward = e.to == vertices[i] && e.from == vertices[i + 1];
        EXPECT_TRUE(forward || (std::string(mode) == "undirected" && backward)) << graph;
      }
    }
  }
}

}  // namespace
}  // namespace Vannic::ordering_euler_test
