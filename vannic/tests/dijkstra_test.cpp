/*
 * Shortest-path runs are checked at two levels: through JSON requests whose traces and results are
 * compared as exact text, and through direct calls on a built graph where exact distances can be
 * sorted and compared. Small graphs pin down event order, early stopping, ties and refusals.
 * Larger weights check that distances stay exact beyond 64-bit integers, and streamed output is
 * set against the whole document, for A* as well.
 */
#include "shortest_path/dijkstra.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shortest_path/a_star.hpp"
#include "support.hpp"

namespace Vannic::dijkstra_test {
namespace {

using Support::edge_event;
using Support::examine;
using Support::q;
using Support::stop;
using Support::vertex_event;

// a→b 2, a→c 5, b→c 1/2 (written 10/20).
const std::string abc = Support::graph("directed", {{"a"}, {"b"}, {"c"}},
                                       {{"e1", "a", "b", "2"}, {"e2", "a", "c", "5"}, {"e3", "b", "c", "10/20"}});

// The arguments are raw JSON members without braces, joined to the graph by a comma, so they must
// not be empty.
Json::Document dijkstra(const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request("shortest-path.dijkstra", R"("graph":)" + graph + "," + arguments));
}


// Shared by the event builders and the expected results, since a vertex record has the same text
// in both places. Distances are passed in canonical form, such as 5/2, because the comparison is
// textual.
std::string record(const char* v, const char* d, bool finalized, const char* parent = nullptr, const char* edge = nullptr) {
  return std::string(R"({"vertexId":")") + v + R"(","distance":")" + d + R"(","finalized":)" + (finalized ? "true" : "false") +
         R"(,"parentVertexId":)" + q(parent) + R"(,"parentEdgeId":)" + q(edge) + "}";
}
// The record is marked not finalized, as a distance may still drop until its vertex is settled. A
// null previous distance means that the vertex had none before.
std::string improve(const char* v, const char* d, const char* parent, const char* edge, const char* previous) {
  return R"({"kind":"improve-distance","vertex":)" + record(v, d, false, parent, edge) + R"(,"previousDistance":)" + q(previous) + "}";
}
// Differs from an improvement in its true flag and in having no previous distance.
std::string finalize(const char* v, const char* d, const char* parent = nullptr, const char* edge = nullptr) {
  return R"({"kind":"finalize","vertex":)" + record(v, d, true, parent, edge) + "}";
}

TEST(Dijkstra, TracesATraversal) {
  const auto response = dijkstra(abc, R"("mode":"traversal","startId":"a")");
  const Json::Value& run = Support::value(response);
  // The start vertex gets its own improvement to 0. Vertex c is first reached by e2 at 5, then
  // improved once b is settled at 2, because 2 + 1/2 = 5/2; its parent and edge change with the
  // distance.
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{improve("a", "0", nullptr, nullptr, nullptr), finalize("a", "0"), examine("e1", "a", "b"),
                                      improve("b", "2", "a", "e1", nullptr), examine("e2", "a", "c"),
                                      improve("c", "5", "a", "e2", nullptr), finalize("b", "2", "a", "e1"), examine("e3", "b", "c"),
                                      improve("c", "5/2", "b", "e3", "5"), finalize("c", "5/2", "b", "e3"), stop("exhausted")}));
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"startId":"a","mode":"traversal","targetId":null,"distances":[)" + record("a", "0", true) + "," +
                record("b", "2", true, "a", "e1") + "," + record("c", "5/2", true, "b", "e3") +
                R"(],"finalizedVertexIds":["a","b","c"],"found":null,"path":null})");
  // The input repeats the graph with canonical weights.
  EXPECT_NE(Support::text(*Json::member(run, "input")).find(R"("weight":"1/2")"), std::string::npos);
}

TEST(Dijkstra, SearchStopsOnceTheTargetIsSettled) {
  const auto response = dijkstra(abc, R"("mode":"search","targetId":"b","startId":"a")");
  const Json::Value& run = Support::value(response);
  auto events = Support::trace(run);
  // Stops the test on a wrong count, since the lines below index into the vector.
  ASSERT_EQ(events.size(), 8u);
  // The target counts as found when it is finalized, not when it is first reached: b already has
  // distance 2 at its improvement, but the run goes on to examine e2 first.
  EXPECT_EQ(events[6], finalize("b", "2", "a", "e1"));
  EXPECT_EQ(events[7], stop("target-found"));
  // Vertex c keeps its tentative 5 through e2 and stays unfinalized, because the run stops before
  // e3 is examined from b. A search result can therefore hold distances that are not yet shortest.
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"startId":"a","mode":"search","targetId":"b","distances":[)" + record("a", "0", true) + "," +
                record("b", "2", true, "a", "e1") + "," + record("c", "5", false, "a", "e2") +
                R"(],"finalizedVertexIds":["a","b"],"found":true,"path":{"vertexIds":["a","b"],"edgeIds":["e1"]}})");
}

TEST(Dijkstra, EdgeCases) {
  struct Case { std::string graph, arguments; std::vector<std::string> trace; std::string result_tail; };
  // A search for its own start still improves and finalizes that vertex before stopping. In the
  // second case c has no outgoing edges, so the run is exhausted right after settling it and found
  // is false, whereas a traversal reports null.
  const Case cases[] = {
      {abc, R"("mode":"search","targetId":"a","startId":"a")",
       {improve("a", "0", nullptr, nullptr, nullptr), finalize("a", "0"), stop("target-found")},
       R"("found":true,"path":{"vertexIds":["a"],"edgeIds":[]}})"},
      {abc, R"("mode":"search","targetId":"a","startId":"c")",
       {improve("c", "0", nullptr, nullptr, nullptr), finalize("c", "0"), stop("exhausted")}, R"("found":false,"path":null})"},
      // Equal distances settle in name order (y before z) whatever the discovery order; the second
      // of two equal parallel edges changes nothing; a self-loop at a settled vertex is examined.
      {Support::graph("directed", {{"s"}, {"z"}, {"y"}},
                      {{"p1", "s", "z", "0"}, {"p2", "s", "z", "0"}, {"l", "z", "z", "1"}, {"q", "s", "y", "0"}}),
       R"("mode":"traversal","startId":"s")",
       {improve("s", "0", nullptr, nullptr, nullptr), finalize("s", "0"), examine("q", "s", "y"),
        improve("y", "0", "s", "q", nullptr), examine("p1", "s", "z"), improve("z", "0", "s", "p1", nullptr),
        examine("p2", "s", "z"), finalize("y", "0", "s", "q"), finalize("z", "0", "s", "p1"), examine("l", "z", "z"),
        stop("exhausted")},
       R"("found":null,"path":null})"},
  };
  for (const Case& c : cases) {
    const auto response = dijkstra(c.graph, c.arguments);
  const Json::Value& run = Support::value(response);
    EXPECT_EQ(Support::trace(run), c.trace) << c.arguments;
    std::string result = Support::text(*Json::member(run, "result"));
    // The closing quote in the key keeps the match on `found` itself; the tail then covers both
    // the flag and the path.
    EXPECT_EQ(result.substr(result.find("\"found\"")), c.result_tail);
  }
}

// An integer, an unreduced fraction and a decimal must combine exactly: 2 + 0.5 gives 5/2, which
// beats the direct 10/2.
TEST(Dijkstra, WorksOnThreeVerticesWithMixedWeightForms) {
  // Weights "2", "10/2", "0.5": a→b 2, a→c 10/2, b→c 0.5.
  const std::string g = Support::graph("directed", {{"a"}, {"b"}, {"c"}},
                                       {{"e1", "a", "b", "2"}, {"e2", "a", "c", "10/2"}, {"e3", "b", "c", "0.5"}});
  const auto response = dijkstra(g, R"("mode":"search","targetId":"c","startId":"a")");
  const Json::Value& run = Support::value(response);
  std::string result = Support::text(*Json::member(run, "result"));
  for (const char* d : {R"("vertexId":"a","distance":"0")", R"("vertexId":"b","distance":"2")", R"("vertexId":"c","distance":"5/2")"})
    EXPECT_NE(result.find(d), std::string::npos) << d;
  EXPECT_EQ(Support::trace(run).back(), stop("target-found"));
}

// The first pair sums to 2^63, one past the signed 64-bit maximum. In the last pair the sum is
// 2^63 − 1 and fits, although adding the numerators over 2 gives 2^64 − 2 before reduction.
TEST(Dijkstra, DistancesPastAMachineWordFromWeightsWithin) {
  // a→b→c: each weight fits in a machine word, over one common denominator too, while the
  // distance of c is just within or just past one.
  const std::pair<const char*, const char*> paths[] = {
      {"4611686018427387904", "4611686018427387904"},  // 2^62 + 2^62
      {"2305843009213693951", "2305843009213693952"},  // 2^62 − 1 in all
      {"2305843009213693952", "2305843009213693952"},
      {"4611686018427387903/3", "1/2"},                // over 6: a numerator of 2^63 + 1
      {"9223372036854775807/2", "9223372036854775807/2"},
  };
  for (const auto& [first, second] : paths) {
    const auto response = dijkstra(Support::graph("directed", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", first}, {"e2", "b", "c", second}}),
                                   R"("mode":"traversal","startId":"a")");
    // The expected value is summed with exact arithmetic outside the run and printed in the same
    // form as the response.
    const std::string sum = Exact::to_string(Exact::of_string(first).value + Exact::of_string(second).value);
    const std::string result = Support::text(*Json::member(Support::value(response), "result"));
    // Looks for the complete record of c, so the finalized flag, the parent b and the edge e2 are
    // checked along with the distance.
    EXPECT_NE(result.find(record("c", sum.c_str(), true, "b", "e2")), std::string::npos) << first << " + " << second << ": " << result;
  }
}

TEST(Dijkstra, SettlesInDistanceOrderWhateverTheLengthOfItsNumbers) {
  // A fan from s, then one more edge from each end: the settle order is the order of the exact
  // distances, ties by name, for distances that fit a machine word and for longer ones alike.
  const char* weights[] = {"9223372036854775807", "9223372036854775806", "9223372036854775808", "18446744073709551616/3",
                           "1/9223372036854775809", "3", "7/2", "1/9223372036854775807", "30000000000000000000000000",
                           "20000000000000000000000000/3", "5"};
  std::vector<Graph::Vertex> vertices{{"s", "s"}};
  std::vector<Graph::Edge_input> edges;
  for (std::size_t i = 0; i < std::size(weights); ++i) {
    const std::string v = "v" + std::to_string(i), w = "w" + std::to_string(i);
    // Odd-numbered v vertices share the name m while their ids stay distinct.
    vertices.push_back({v, i % 2 ? "m" : v});
    vertices.push_back({w, w});
    edges.push_back({"a" + std::to_string(i), "s", v, Exact::of_string(weights[i]).value});
    // The modulo wraps the choice of the second weight: w5 takes entry 8, and w8 takes entry (8 +
    // 3) % 11 = 0.
    edges.push_back({"b" + std::to_string(i), v, w, Exact::of_string(weights[(i + 3) % std::size(weights)]).value});
  }
  const auto graph = Graph::create(Graph::Mode::directed, vertices, edges);
  const auto run = Dijkstra::run(graph, "s", std::nullopt);
  std::vector<int> by_distance;
  for (const auto& d : run.result.distances) by_distance.push_back(d.vertex);
  const std::vector<int> rank = Dijkstra::ranks(graph);
  // Scans the records for a vertex index. The −1 fallback is not reached by the sort below, whose
  // indices were collected from these same records.
  auto distance_of = [&](int v) {
    for (const auto& d : run.result.distances)
      if (d.vertex == v) return run.result.distance(d);
    return Exact::t(-1);
  };
  // Sorts by exact distance first and uses the rank for equal distances, giving an order computed
  // independently of the run's queue.
  std::stable_sort(by_distance.begin(), by_distance.end(), [&](int a, int b) {
    const int c = cmp(distance_of(a), distance_of(b));
    return c != 0 ? c < 0 : rank[static_cast<std::size_t>(a)] < rank[static_cast<std::size_t>(b)];
  });
  EXPECT_EQ(run.result.finalized, by_distance);
  // Needed beside the order check: the sorted list comes from the run's own records, so a vertex
  // missing from both lists would go unnoticed there.
  EXPECT_EQ(run.result.finalized.size(), vertices.size());
}

TEST(Dijkstra, StreamedRunsWriteTheWholeDocumentAndRefusePastTheirBound) {
  // Distances in words and past them, a search that stops early, and A*'s records.
  std::vector<Graph::Vertex> vertices;
  std::vector<Graph::Edge_input> edges;
  // Names repeat after three vertices, so n0 belongs to both v0 and v3, while ids remain unique.
  for (int i = 0; i < 6; ++i) vertices.push_back({"v" + std::to_string(i), "n" + std::to_string(i % 3)});
  const Exact::t long_weight = Exact::of_string("9223372036854775807/3").value;
  // The a edges form a chain from v0 to v5, and the b edges go straight from v0 with weights 3, 7,
  // 11, 15 and 19. The chain is cheaper except at v3, where the long weight leaves the direct 11
  // as the shortest, so v4 ends at 13 and v5 at 31/2.
  for (int i = 0; i < 5; ++i) {
    edges.push_back({"a" + std::to_string(i), "v" + std::to_string(i), "v" + std::to_string(i + 1), i == 2 ? long_weight : Exact::t(i + 1, 2)});
    edges.push_back({"b" + std::to_string(i), "v0", "v" + std::to_string(i + 1), Exact::t(4 * i + 3)});
  }
  const auto graph = Graph::create(Graph::Mode::directed, vertices, edges);
  // A zero estimate for each vertex adds nothing to any distance, so the heuristic does not steer
  // A* towards v5.
  std::vector<A_star::Heuristic> zero;
  for (const Graph::Vertex& v : vertices) zero.push_back({v.id, Exact::of_string("0")});
  // Each case pairs a closure producing the whole document with one that streams the same run
  // under a byte limit, plus the refusal text expected past that limit. The closures capture the
  // graph and heuristic by reference, so they must be used while these locals live.
  const Support::Streamed_case cases[] = {
      {"traversal", [&](Json::Allocator& a) { return Json::to_string(Dijkstra::to_json(Dijkstra::run(graph, "v0", std::nullopt), a)); },
       [&](Json::Allocator& a, std::uint64_t limit) { return Dijkstra::stream(graph, "v0", std::nullopt, a, limit); },
       "Dijkstra supports traces of at most 4 GiB"},
      {"search", [&](Json::Allocator& a) { return Json::to_string(Dijkstra::to_json(Dijkstra::run(graph, "v0", "v3"), a)); },
       [&](Json::Allocator& a, std::uint64_t limit) { return Dijkstra::stream(graph, "v0", "v3", a, limit); },
       "Dijkstra supports traces of at most 4 GiB"},
      {"A*", [&](Json::Allocator& a) { return Json::to_string(A_star::to_json(A_star::run(graph, "v0", "v5", zero), a)); },
       [&](Json::Allocator& a, std::uint64_t limit) { return A_star::stream(graph, "v0", "v5", zero, a, limit); },
       "A* supports traces of at most 4 GiB"},
  };
  for (const Support::Streamed_case& c : cases) Support::expect_streamed_as_whole(c);
}

TEST(Dijkstra, Refusals) {
  struct Case { std::string graph, arguments, message; };
  // Zero is an accepted weight, so e1 raises no objection. Both e2 and e3 are negative, and the
  // message is expected to name e2, the first of them.
  const std::string negative = Support::graph("directed", {{"a"}, {"b"}, {"c"}},
                                              {{"e1", "a", "b", "0"}, {"e2", "c", "b", "-1/3"}, {"e3", "c", "a", "-1"}});
  // The unknown start in the first case would be refused too, so its message shows which check
  // comes first. The remaining cases have one defect each.
  const Case cases[] = {
      // Even an unreachable negative edge refuses the run, before identifiers are resolved.
      {negative, R"("mode":"traversal","startId":"zz")", "Dijkstra requires nonnegative weights; negative edge: e2"},
      {abc, R"("mode":"traversal","startId":"zz")", "unknown Dijkstra start vertex: zz"},
      {abc, R"("mode":"search","targetId":"zz","startId":"a")", "unknown Dijkstra target vertex: zz"},
      {abc, R"("mode":"fast","startId":"a")", "Dijkstra mode must be traversal or search"},
  };
  for (const Case& c : cases) EXPECT_EQ(Support::failure_message(dijkstra(c.graph, c.arguments)), c.message);
}

}  // namespace
}  // namespace Vannic::dijkstra_test
