/*
 * Sends graphs to the breadth-first search as JSON requests and checks the trace, the echoed input
 * and the result as exact text. A vertex is discovered, enqueued, dequeued and finished in that
 * order, with its edges examined between the last two steps. A search breaks this off once the
 * target has been enqueued, so the tests also pin which vertices count as finished and which as
 * frontier at that moment.
 */
#include "search/bfs.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace Vannic::bfs_test {
namespace {

using Support::edge_event;
using Support::examine;
using Support::q;
using Support::stop;
using Support::vertex_event;

// The same text is sent as the request's graph and expected back unchanged in the run's input, so
// it must match the form the response writes.
const std::string path_abc =
    Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}});

Json::Document bfs(const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request("traversal.bfs", R"("graph":)" + graph + "," + arguments));
}

// Unlike the Bellman-Ford events, the distance is a plain number, and the details sit in a nested
// vertex object, hence the two closing braces.
std::string discover(const char* v, int d, const char* parent = nullptr, const char* edge = nullptr) {
  return std::string(R"({"kind":"discover","vertex":{"vertexId":")") + v + R"(","distance":)" + std::to_string(d) +
         R"(,"parentVertexId":)" + q(parent) + R"(,"parentEdgeId":)" + q(edge) + "}}";
}

TEST(Bfs, TracesATraversalOfAPath) {
  const auto response = bfs(path_abc, R"("mode":"traversal","startId":"a")");
  const Json::Value& run = Support::value(response);
  // Each undirected edge is examined from both ends. The second look, such as e1 from b to a,
  // finds a vertex already discovered, so no discover or enqueue event follows it.
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{discover("a", 0), vertex_event("enqueue", "a"), vertex_event("dequeue", "a"),
                                      examine("e1", "a", "b"), discover("b", 1, "a", "e1"), vertex_event("enqueue", "b"),
                                      vertex_event("finish-vertex", "a"), vertex_event("dequeue", "b"), examine("e1", "b", "a"),
                                      examine("e2", "b", "c"), discover("c", 2, "b", "e2"), vertex_event("enqueue", "c"),
                                      vertex_event("finish-vertex", "b"), vertex_event("dequeue", "c"), examine("e2", "c", "b"),
                                      vertex_event("finish-vertex", "c"), stop("exhausted")}));
  EXPECT_EQ(Support::text(*Json::member(run, "algorithm")), R"("traversal.bfs")");
  EXPECT_EQ(Support::text(*Json::member(run, "input")),
            R"({"graph":)" + path_abc + R"(,"parameters":{"startId":"a","mode":"traversal"}})");
  const Json::Value& result = *Json::member(run, "result");
  EXPECT_EQ(Support::text(result),
            R"({"startId":"a","mode":"traversal","targetId":null,"discoveries":[)"
                R"({"vertexId":"a","distance":0,"parentVertexId":null,"parentEdgeId":null},)"
                R"({"vertexId":"b","distance":1,"parentVertexId":"a","parentEdgeId":"e1"},)"
                R"({"vertexId":"c","distance":2,"parentVertexId":"b","parentEdgeId":"e2"}],)"
                R"("finishedVertexIds":["a","b","c"],"frontierVertexIds":[],"found":null,"path":null})");
}

TEST(Bfs, SearchStopsWhenTheTargetIsDiscovered) {
  struct Case { std::string graph, start, target, result_tail; std::size_t events; };
  // From a to c the run ends right after c is enqueued, at 13 events with the stop. b has been
  // dequeued but not finished by then, so it is in neither list. When start and target are the
  // same, discover, enqueue and stop make 3 events and nothing is dequeued. In the directed case a
  // has no outgoing edge, so no examine event appears among the 5.
  const Case cases[] = {
      {path_abc, "a", "c",
       R"("finishedVertexIds":["a"],"frontierVertexIds":["c"],"found":true,"path":{"vertexIds":["a","b","c"],"edgeIds":["e1","e2"]}})", 13},
      {path_abc, "b", "b", R"("finishedVertexIds":[],"frontierVertexIds":["b"],"found":true,"path":{"vertexIds":["b"],"edgeIds":[]}})", 3},
      // Against edge direction nothing is reached.
      {Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "b", "a", "1"}}), "a", "b",
       R"("finishedVertexIds":["a"],"frontierVertexIds":[],"found":false,"path":null})", 5},
  };
  for (const Case& c : cases) {
    const auto response = bfs(c.graph, R"("mode":"search","targetId":")" + c.target + R"(","startId":")" + c.start + "\"");
  const Json::Value& run = Support::value(response);
    std::string result = Support::text(*Json::member(run, "result"));
    EXPECT_EQ(result.substr(result.find("\"finishedVertexIds\"")), c.result_tail) << c.start << c.target;
    auto events = Support::trace(run);
    EXPECT_EQ(events.size(), c.events);
    // The expected stop reason is read from the expected result, so each case states its outcome
    // once.
    EXPECT_EQ(events.back(), stop(c.result_tail.find("\"found\":true") != std::string::npos ? "target-found" : "exhausted"));
    // The parameters come back with startId first, although the request gives mode and targetId
    // before it.
    EXPECT_EQ(Support::text(*Json::member(*Json::member(run, "input"), "parameters")),
              R"({"startId":")" + c.start + R"(","mode":"search","targetId":")" + c.target + "\"}");
  }
}

TEST(Bfs, WalksNeighboursByNameThenEdgePosition) {
  // Self-loop and parallel edges at s; neighbours x, y both named "n" come in edge order.
  const std::string g = Support::graph("directed", {{"s"}, {"y", "n"}, {"x", "n"}},
                                       {{"e0", "s", "y", "1"}, {"e1", "s", "s", "1"}, {"e2", "s", "x", "1"}, {"e3", "s", "y", "1"}});
  const auto response = bfs(g, R"("mode":"traversal","startId":"s")");
  const Json::Value& run = Support::value(response);
  auto events = Support::trace(run);
  // Events 0 to 2 discover, enqueue and dequeue s. Edges to the two vertices named "n" then come
  // in edge order e0, e2, e3, which visits y, x and y again and so follows neither ids nor
  // grouping by vertex. The self-loop e1 comes last because "s" sorts after "n".
  EXPECT_EQ(events[3], examine("e0", "s", "y"));
  EXPECT_EQ(events[4], discover("y", 1, "s", "e0"));
  EXPECT_EQ(events[6], examine("e2", "s", "x"));
  // e3 is examined although e0 already discovered y; the next event is another examine, so the
  // parallel edge adds nothing to the queue.
  EXPECT_EQ(events[9], examine("e3", "s", "y"));
  EXPECT_EQ(events[10], examine("e1", "s", "s"));
  EXPECT_EQ(events[11], vertex_event("finish-vertex", "s"));
}

TEST(Bfs, RefusesUnknownVertices) {
  EXPECT_EQ(Support::failure_message(bfs(path_abc, R"("mode":"traversal","startId":"z")")), "unknown BFS start vertex: z");
  // Both ids are unknown here and the start is the one reported, which fixes the order of the two
  // checks.
  EXPECT_EQ(Support::failure_message(bfs(path_abc, R"("mode":"search","targetId":"q","startId":"z")")), "unknown BFS start vertex: z");
  EXPECT_EQ(Support::failure_message(bfs(path_abc, R"("mode":"search","targetId":"q","startId":"a")")), "unknown BFS target vertex: q");
}

}  // namespace
}  // namespace Vannic::bfs_test
