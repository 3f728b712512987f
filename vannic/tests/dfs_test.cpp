/*
 * Requests to the `traversal.dfs` operation are built as JSON text, and the answers are compared
 * as exact strings, so field order and event order are both part of what is checked. Tests pass a
 * graph and raw argument members to one request helper, then read the trace and the result from
 * the response. Expected discover events come from a local builder and the other events from the
 * shared support builders.
 */
#include "search/dfs.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace Vannic::dfs_test {
namespace {

using Support::edge_event;
using Support::examine;
using Support::q;
using Support::stop;
using Support::vertex_event;

const std::string path_abc =
    Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}});

Json::Document dfs(const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request("traversal.dfs", R"("graph":)" + graph + "," + arguments));
}

// Must reproduce the serialized event byte for byte, key order included. The null defaults fit the
// start vertex, which has no parent.
std::string discover(const char* v, int depth, const char* parent = nullptr, const char* edge = nullptr) {
  return std::string(R"({"kind":"discover","vertex":{"vertexId":")") + v + R"(","depth":)" + std::to_string(depth) +
         R"(,"parentVertexId":)" + q(parent) + R"(,"parentEdgeId":)" + q(edge) + "}}";
}

TEST(Dfs, TracesATraversalOfAPath) {
  const auto response = dfs(path_abc, R"("mode":"traversal","startId":"a")");
  const Json::Value& run = Support::value(response);
  // In an undirected graph each edge is examined from both ends: e1 is seen again from b, but a is
  // already discovered, so nothing follows. Each vertex is discovered before its push and finished
  // before its pop.
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{discover("a", 0), vertex_event("push", "a"), examine("e1", "a", "b"), discover("b", 1, "a", "e1"),
                                      vertex_event("push", "b"), examine("e1", "b", "a"), examine("e2", "b", "c"),
                                      discover("c", 2, "b", "e2"), vertex_event("push", "c"), examine("e2", "c", "b"),
                                      vertex_event("finish-vertex", "c"), vertex_event("pop", "c"), vertex_event("finish-vertex", "b"),
                                      vertex_event("pop", "b"), vertex_event("finish-vertex", "a"), vertex_event("pop", "a"),
                                      stop("exhausted")}));
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"startId":"a","mode":"traversal","targetId":null,"discoveries":[)"
            R"({"vertexId":"a","depth":0,"parentVertexId":null,"parentEdgeId":null},)"
            R"({"vertexId":"b","depth":1,"parentVertexId":"a","parentEdgeId":"e1"},)"
            R"({"vertexId":"c","depth":2,"parentVertexId":"b","parentEdgeId":"e2"}],)"
            R"("finishedVertexIds":["c","b","a"],"stackVertexIds":[],"found":null,"path":null})");
  EXPECT_EQ(Support::text(*Json::member(run, "algorithm")), R"("traversal.dfs")");
}

TEST(Dfs, SearchesStopAtDiscovery) {
  struct Case { std::string graph, arguments; std::size_t events; std::string result_tail; };
  // The first search counts 10 events: three discover and push pairs, three examinations and the
  // stop. It ends with c still on the stack and nothing finished. The directed case also reaches
  // 10, but by finishing and popping b and a.
  const Case cases[] = {
      {path_abc, R"("mode":"search","targetId":"c","startId":"a")", 10,
       R"("finishedVertexIds":[],"stackVertexIds":["a","b","c"],"found":true,"path":{"vertexIds":["a","b","c"],"edgeIds":["e1","e2"]}})"},
      {path_abc, R"("mode":"search","targetId":"b","startId":"b")", 3,
       R"("finishedVertexIds":[],"stackVertexIds":["b"],"found":true,"path":{"vertexIds":["b"],"edgeIds":[]}})"},
      // c is reachable only against the edge direction.
      {Support::graph("directed", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "c", "b", "1"}}),
       R"("mode":"search","targetId":"c","startId":"a")", 10,
       R"("finishedVertexIds":["b","a"],"stackVertexIds":[],"found":false,"path":null})"},
  };
  for (const Case& c : cases) {
    const auto response = dfs(c.graph, c.arguments);
    const Json::Value& run = Support::value(response);
    std::string result = Support::text(*Json::member(run, "result"));
    // Compares from this key to the end; if the key were absent, `substr` would throw on `npos`.
    EXPECT_EQ(result.substr(result.find("\"finishedVertexIds\"")), c.result_tail) << c.arguments;
    EXPECT_EQ(Support::trace(run).size(), c.events) << c.arguments;
  }
}

TEST(Dfs, FinishesEachLeafOfAStarBeforeTheNext) {
  // Edges are listed z, x, y but the leaves are expected as x, y, z, so input order must not
  // decide the visit order.
  const std::string star = Support::graph("undirected", {{"s"}, {"z"}, {"x"}, {"y"}},
                                          {{"ez", "s", "z", "1"}, {"ex", "s", "x", "1"}, {"ey", "s", "y", "1"}});
  const auto response = dfs(star, R"("mode":"traversal","startId":"s")");
  std::vector<std::string> order;
  for (const auto& e : Support::trace(Support::value(response))) {
    // The prefix `{"kind":"` is 9 characters long, so the kind starts at offset 9.
    auto kind = e.substr(9, e.find('"', 9) - 9);
    // Skips the 11 characters of `vertexId":"` and takes one, which works because the ids here are
    // single letters. `parentVertexId` does not match, having a capital V.
    if (kind == "discover") order.push_back("d" + e.substr(e.find("vertexId") + 11, 1));
    if (kind == "pop") order.push_back("p" + e.substr(e.find("vertexId") + 11, 1));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ds", "dx", "px", "dy", "py", "dz", "pz", "ps"}));
}

TEST(Dfs, Refusals) {
  EXPECT_EQ(Support::failure_message(dfs(path_abc, R"("mode":"traversal","startId":"q")")), "unknown DFS start vertex: q");
  EXPECT_EQ(Support::failure_message(dfs(path_abc, R"("mode":"search","targetId":"q","startId":"a")")), "unknown DFS target vertex: q");
  EXPECT_EQ(Support::failure_message(dfs(path_abc, R"("mode":"deep","startId":"a")")), "DFS mode must be traversal or search");
}

}  // namespace
}  // namespace Vannic::dfs_test
