/*
 * Runs the shortest-path.floyd-warshall operation on small graphs and compares its event trace and
 * its result with exact JSON text. The helpers at the top each write one kind of event in the
 * expected key order, so that a test can give a whole run as a vector of strings. A run seeds the
 * distance table, checks the diagonal, then makes one pass for each intermediate vertex with a
 * diagonal check after it, and closes with a stop event. The last test also calls the algorithm's
 * own functions, to check the limit on trace size.
 */
#include "shortest_path/floyd_warshall.hpp"

#include <gtest/gtest.h>

#include "errors.hpp"
#include "support.hpp"

namespace Vannic::floyd_warshall_test {
namespace {

using Support::edge_event;
using Support::examine;
using Support::q;
using Support::vertex_event;

// The graph text goes in unquoted as the value of "graph", so it has to be a complete JSON object,
// such as Support::graph builds.
Json::Document floyd_warshall(const std::string& graph) {
  return Support::answer(Support::request("shortest-path.floyd-warshall", R"("graph":)" + graph));
}

// Only the distance goes through q, because a pair with no path yet has a null one. The ids are
// set between quotes without escaping, so test ids must not contain quotes or backslashes.
std::string initialize(const char* from, const char* to, const char* d) {
  return std::string(R"({"kind":"initialize","fromId":")") + from + R"(","toId":")" + to + R"(","distance":)" + q(d) + "}";
}
// One event kind serves two steps. When an edge is seeded, edge is set and via, left and right are
// null; in a pass, via, left and right are set and edge is null. The fields are filled by position
// and are nearly all strings, so two swapped neighbours still compile.
struct Consider {
  const char *from, *to, *via, *edge, *left, *right, *before, *candidate, *after, *first;
  bool improved;
  std::string json() const {
    return std::string(R"({"kind":"consider","fromId":")") + from + R"(","toId":")" + to + R"(","viaId":)" + q(via) +
           R"(,"edgeId":)" + q(edge) + R"(,"leftDistance":)" + q(left) + R"(,"rightDistance":)" + q(right) + R"(,"before":)" +
           q(before) + R"(,"candidate":)" + q(candidate) + R"(,"after":)" + q(after) + R"(,"firstEdgeId":)" + q(first) +
           R"(,"improved":)" + (improved ? "true" : "false") + "}";
  }
};
// The distance is quoted directly, not passed through q, so it must not be null. A diagonal entry
// starts at 0 and therefore has a number at each check.
std::string diagonal(const char* v, const char* d, bool negative) {
  return std::string(R"({"kind":"check-diagonal","vertexId":")") + v + R"(","distance":")" + d + R"(","negative":)" +
         (negative ? "true" : "false") + "}";
}
std::string pass(const char* kind, const char* v) { return std::string(R"({"kind":")") + kind + R"(","vertexId":")" + v + "\"}"; }
const std::string plain_stop = R"({"kind":"stop"})";

TEST(FloydWarshall, OneVertexWithoutEdges) {
  // The single pass still runs: 0 + 0 = 0 is not below the 0 already held, so nothing improves and
  // the first edge stays null. The diagonal is checked twice, before the pass and after it.
  const auto response = floyd_warshall(Support::graph("directed", {{"v"}}, {}));
  const Json::Value& run = Support::value(response);
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{initialize("v", "v", "0"), diagonal("v", "0", false), pass("begin-intermediate", "v"),
                                      Consider{"v", "v", "v", nullptr, "0", "0", "0", "0", "0", nullptr, false}.json(),
                                      pass("end-intermediate", "v"), diagonal("v", "0", false), plain_stop}));
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"outcome":"complete","negativeCycleWitnessVertexIds":[],"distanceTableFinal":true,)"
            R"("pairs":[{"fromId":"v","toId":"v","distance":"0","path":{"vertexIds":["v"],"edgeIds":[]}}]})");
  EXPECT_EQ(Support::text(*Json::member(*Json::member(run, "input"), "parameters")), "{}");
}

TEST(FloydWarshall, NoVertices) {
  const auto response = floyd_warshall(Support::graph("undirected", {}, {}));
  EXPECT_EQ(Support::trace(Support::value(response)), std::vector<std::string>{plain_stop});
  EXPECT_EQ(Support::text(*Json::member(Support::value(response), "result")),
            R"({"outcome":"complete","negativeCycleWitnessVertexIds":[],"distanceTableFinal":true,"pairs":[]})");
}

TEST(FloydWarshall, SeedsParallelEdgesAndKeepsTheFirstOfEqualOnes) {
  const auto response = floyd_warshall(Support::graph("directed", {{"u"}, {"v"}}, {{"p", "u", "v", "3"}, {"r", "u", "v", "3"}}));
  auto events = Support::trace(Support::value(response));
  // Two vertices give 2 × 2 = 4 initialisations at indexes 0 to 3, so the seeds begin at index 4.
  // Edge p finds no distance and sets 3; edge r then offers 3 against 3, which is no improvement,
  // so p stays the first edge.
  EXPECT_EQ(events[4], (Consider{"u", "v", nullptr, "p", nullptr, nullptr, nullptr, "3", "3", "p", true}.json()));
  EXPECT_EQ(events[5], (Consider{"u", "v", nullptr, "r", nullptr, nullptr, "3", "3", "3", "p", false}.json()));
  std::string result = Support::text(*Json::member(Support::value(response), "result"));
  EXPECT_NE(result.find(R"({"fromId":"u","toId":"v","distance":"3","path":{"vertexIds":["u","v"],"edgeIds":["p"]}})"), std::string::npos);
  EXPECT_NE(result.find(R"({"fromId":"v","toId":"u","distance":null,"path":null})"), std::string::npos);
}

TEST(FloydWarshall, NegativeSelfLoopStopsBeforeAnyPass) {
  const auto response = floyd_warshall(Support::graph("directed", {{"b"}, {"a"}}, {{"l", "a", "a", "-1"}, {"e", "b", "a", "2"}}));
  const Json::Value& run = Support::value(response);
  // The loop's -1 beats the 0 on a's diagonal, so the first check finds the cycle and no
  // begin-intermediate follows. Initialisations keep the input order b, a, while the diagonal
  // checks take a before b.
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{initialize("b", "b", "0"), initialize("b", "a", nullptr), initialize("a", "b", nullptr),
                                      initialize("a", "a", "0"),
                                      Consider{"a", "a", nullptr, "l", nullptr, nullptr, "0", "-1", "-1", "l", true}.json(),
                                      Consider{"b", "a", nullptr, "e", nullptr, nullptr, nullptr, "2", "2", "e", true}.json(),
                                      diagonal("a", "-1", true), diagonal("b", "0", false),
                                      R"({"kind":"negative-cycle-detected","witnessVertexIds":["a"]})", plain_stop}));
  // Distances are still reported as they stood at the stop, but each path is null, even for b to a
  // with its distance of 2, because the table is not final.
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"outcome":"negative-cycle","negativeCycleWitnessVertexIds":["a"],"distanceTableFinal":false,"pairs":[)"
            R"({"fromId":"b","toId":"b","distance":"0","path":null},{"fromId":"b","toId":"a","distance":"2","path":null},)"
            R"({"fromId":"a","toId":"b","distance":null,"path":null},{"fromId":"a","toId":"a","distance":"-1","path":null}]})");
}

// The way through b costs 1 + 1 = 2 and beats the direct edge of 5. The six seeds in the count are
// the three edges offered once each way, and the total is 61 events.
TEST(FloydWarshall, FindsPathsThroughIntermediatesInBothDirections) {
  // Undirected a–b 1, b–c 1, a–c 5, and a zero-weight cycle is not negative.
  const auto response = floyd_warshall(
      Support::graph("undirected", {{"c"}, {"b"}, {"a"}}, {{"ab", "a", "b", "1"}, {"bc", "b", "c", "1"}, {"ac", "a", "c", "5"}}));
  const Json::Value& run = Support::value(response);
  std::string result = Support::text(*Json::member(run, "result"));
  EXPECT_NE(result.find(R"({"fromId":"c","toId":"a","distance":"2","path":{"vertexIds":["c","b","a"],"edgeIds":["bc","ab"]}})"),
            std::string::npos);
  EXPECT_NE(result.find(R"({"fromId":"a","toId":"c","distance":"2","path":{"vertexIds":["a","b","c"],"edgeIds":["ab","bc"]}})"),
            std::string::npos);
  // 9 initialisations, 6 seeds, a diagonal check, then per pass 9 considers between two markers and a check.
  EXPECT_EQ(Support::trace(run).size(), 9u + 6 + 3 + 3 * (1 + 9 + 1 + 3) + 1);
  // Going from a to b and back costs 1 - 1 = 0, and only a diagonal entry strictly below zero
  // counts as a negative cycle.
  const auto zero = floyd_warshall(Support::graph("directed", {{"a"}, {"b"}}, {{"x", "a", "b", "1"}, {"y", "b", "a", "-1"}}));
  EXPECT_NE(Support::text(Support::value(zero)).find(R"("outcome":"complete")"), std::string::npos);
  // An undirected negative edge is offered both ways: b→a→b is negative after the pass over a.
  const auto negative = floyd_warshall(Support::graph("undirected", {{"a"}, {"b"}}, {{"x", "a", "b", "-1"}}));
  // The pass over a brings b's diagonal to -1 + -1 = -2 while a's is still 0, so b alone is the
  // witness.
  EXPECT_NE(Support::text(Support::value(negative)).find(R"("outcome":"negative-cycle","negativeCycleWitnessVertexIds":["b"])"),
            std::string::npos);
}

TEST(FloydWarshall, RefusesOnlyTracesLongerThanAnAnswerMayHold) {
  // Every graph is answered unless its trace would pass the bound: a graph without negative
  // weights, whose every pass runs, is refused at once from its size; one whose passes a
  // negative cycle may cut short runs until its trace passes the bound.
  auto graph = [](int n, const char* weight) {
    // The graph is a directed chain v0, v1 and so on, with n - 1 edges of one weight. It has no
    // cycle, so even a negative weight cannot make a negative cycle.
    std::vector<Graph::Vertex> vertices;
    for (int i = 0; i < n; ++i) vertices.push_back({"v" + std::to_string(i), "v" + std::to_string(i)});
    std::vector<Graph::Edge_input> edges;
    for (int i = 0; i + 1 < n; ++i) edges.push_back({"e" + std::to_string(i), "v" + std::to_string(i), "v" + std::to_string(i + 1),
                       Exact::of_string(weight).value});
    return Graph::create(Graph::Mode::directed, vertices, edges);
  };
  const std::string refusal = "Floyd-Warshall supports traces of at most 4 GiB";
  EXPECT_EQ(Support::failure_message(floyd_warshall(Support::graph("directed", {}, {}))), "");
  const auto wide = graph(400, "1");
  // 400 vertices mean 400³ = 64 million consider events, which pass 4 GiB at 68 bytes each, less
  // than their key names alone take.
  EXPECT_GT(Floyd_warshall::least_trace_bytes(wide, true), Algorithm_run::max_trace_bytes);
  // With a negative weight the passes may stop early, but the n² initialisations are always
  // written: a graph too large for those alone is refused before its tables are made.
  const auto huge = graph(20000, "-1");
  // 20000² = 400 million initialisations need only 11 bytes each to pass 4 GiB.
  EXPECT_GT(Floyd_warshall::least_trace_bytes(huge, false), Algorithm_run::max_trace_bytes);
  Json::Document document;
  for (const auto* g : {&wide, &huge}) {
    try {
      Floyd_warshall::stream(*g, document.GetAllocator());
      // Reached only if stream returns, so a graph that is accepted by mistake fails the test.
      ADD_FAILURE() << "not refused";
    } catch (const Invalid_argument& e) {
      EXPECT_EQ(e.what(), refusal);
    }
  }
  // The least size is a true lower bound of the trace written; at the bound the run is refused.
  for (const char* weight : {"1", "-1", "5/3"}) {
    const auto small = graph(9, weight);
    Algorithm_run::Streamed streamed = Floyd_warshall::stream(small, document.GetAllocator());
    // Passing true, which counts all passes, is right for -1 too, since the chain lets no pass be
    // cut short.
    EXPECT_LE(Floyd_warshall::least_trace_bytes(small, true), streamed.trace_bytes) << weight;
    // The third argument replaces the default limit. One byte less than the size just measured
    // must be refused, which pins the limit exactly.
    EXPECT_THROW(Floyd_warshall::stream(small, document.GetAllocator(), streamed.trace_bytes - 1), Invalid_argument) << weight;
  }
}

}  // namespace
}  // namespace Vannic::floyd_warshall_test
