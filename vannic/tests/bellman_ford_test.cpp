/*
 * Sends hand-written graphs to the Bellman-Ford solver as JSON requests and compares the answers
 * with exact text. Small builders each spell out one trace event or one result vertex, so a test
 * lists events in the order it expects, and a moved member or a different scan order fails it. The
 * expected traces share one shape: the start gets distance 0, relaxation passes run until one
 * changes nothing or the vertices set the limit, a cycle-check pass follows, unbounded marks
 * spread, and a stop event closes. The last test calls the solver directly and compares its
 * streamed and whole output.
 */
#include "shortest_path/bellman_ford.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support.hpp"

namespace Vannic::bellman_ford_test {
namespace {

using Support::edge_event;
using Support::examine;
using Support::q;
using Support::vertex_event;

// The arguments text is a run of JSON members without braces or a leading comma, since the graph
// member and a comma are put in front of it.
Json::Document bellman_ford(const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request("shortest-path.bellman-ford", R"("graph":)" + graph + "," + arguments));
}

// Distances are JSON strings, not numbers. v and d are appended directly and must not be null; the
// start vertex passes nullptr for the three fields that go through q, and a first improvement does
// so for the previous distance.
std::string improve(const char* v, const char* d, const char* previous, const char* parent, const char* edge) {
  return std::string(R"({"kind":"improve-distance","vertexId":")") + v + R"(","distance":")" + d + R"(","previousDistance":)" +
         q(previous) + R"(,"parentVertexId":)" + q(parent) + R"(,"parentEdgeId":)" + q(edge) + "}";
}
// Numbers run on across phases: after relaxation passes 1 and 2 the cycle check is pass 3.
std::string begin(int n, const char* phase) {
  return R"({"kind":"begin-pass","number":)" + std::to_string(n) + R"(,"phase":")" + phase + "\"}";
}
// In a cycle-check pass, changed is true when an edge could still improve a distance, even though
// no improve-distance event is written there.
std::string end(int n, const char* phase, bool changed) {
  return R"({"kind":"end-pass","number":)" + std::to_string(n) + R"(,"phase":")" + phase + R"(","changed":)" +
         (changed ? "true" : "false") + "}";
}
std::string mark(const char* v) { return std::string(R"({"kind":"mark-unbounded","vertexId":")") + v + "\"}"; }
// Unreachable and unbounded vertices pass just an id and a status, so their distance and parent
// fields all come from null pointers.
std::string vertex(const char* v, const char* status, const char* d = nullptr, const char* parent = nullptr, const char* edge = nullptr) {
  return std::string(R"({"vertexId":")") + v + R"(","status":")" + status + R"(","distance":)" + q(d) + R"(,"parentVertexId":)" +
         q(parent) + R"(,"parentEdgeId":)" + q(edge) + "}";
}
// The closing event is the same whether or not a negative cycle was found.
const std::string plain_stop = R"({"kind":"stop"})";

TEST(BellmanFord, RelaxesUntilNothingChanges) {
  // a→b 4, a→c 2, c→b −1.
  const std::string g = Support::graph("directed", {{"a"}, {"b"}, {"c"}},
                                       {{"e1", "a", "b", "4"}, {"e2", "a", "c", "2"}, {"e3", "c", "b", "-1"}});
  const auto response = bellman_ford(g, R"("mode":"traversal","startId":"a")");
  const Json::Value& run = Support::value(response);
  // This is a std::initializer_list whose strings live as long as scan itself, so it can be
  // inserted twice below. It is the whole content of a pass that improves nothing.
  const auto scan = {examine("e1", "a", "b"), examine("e2", "a", "c"), examine("e3", "c", "b")};
  // Pass 1 finds b at 0 + 4 = 4 and c at 2, then e3 lowers b to 2 - 1 = 1 in the same pass,
  // because a new distance is used at once. That second improvement names 4 as the previous
  // distance and moves b's parent from a to c.
  std::vector<std::string> expected{improve("a", "0", nullptr, nullptr, nullptr),
                                    begin(1, "relaxation"),
                                    examine("e1", "a", "b"),
                                    improve("b", "4", nullptr, "a", "e1"),
                                    examine("e2", "a", "c"),
                                    improve("c", "2", nullptr, "a", "e2"),
                                    examine("e3", "c", "b"),
                                    improve("b", "1", "4", "c", "e3"),
                                    end(1, "relaxation", true),
                                    begin(2, "relaxation")};
  expected.insert(expected.end(), scan);
  expected.push_back(end(2, "relaxation", false));
  expected.push_back(begin(3, "cycle-check"));
  expected.insert(expected.end(), scan);
  expected.push_back(end(3, "cycle-check", false));
  expected.push_back(plain_stop);
  EXPECT_EQ(Support::trace(run), expected);
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"startId":"a","mode":"traversal","targetId":null,"vertices":[)" + vertex("a", "finite", "0") + "," +
                vertex("b", "finite", "1", "c", "e3") + "," + vertex("c", "finite", "2", "a", "e2") +
                R"(],"targetStatus":null,"path":null})");
}

TEST(BellmanFord, MarksEverythingBehindANegativeCycle) {
  // a→b 1, b→c −2, c→b 1, c→d 0.
  const std::string g = Support::graph("directed", {{"a"}, {"b"}, {"c"}, {"d"}},
                                       {{"e1", "a", "b", "1"}, {"e2", "b", "c", "-2"}, {"e3", "c", "b", "1"}, {"e4", "c", "d", "0"}});
  const auto response = bellman_ford(g, R"("mode":"search","targetId":"d","startId":"a")");
  const Json::Value& run = Support::value(response);
  auto events = Support::trace(run);
  // The tail is the last 13 events without the stop, so 12 in all. Pass 3 leaves b at -2, c at -3
  // and d at -3. In the check e2 offers c -2 - 2 = -4 and seeds it, while e3 offers b just -2 and
  // e4 offers d -3, which are no better. b and d are therefore marked afterwards, by following
  // edges out of c.
  std::vector<std::string> tail(events.end() - 13, events.end() - 1);
  EXPECT_EQ(tail, (std::vector<std::string>{begin(4, "cycle-check"), examine("e1", "a", "b"), examine("e2", "b", "c"),
                                            edge_event("negative-cycle-seed", "e2", "b", "c"), mark("c"), examine("e3", "c", "b"),
                                            examine("e4", "c", "d"), end(4, "cycle-check", true),
                                            edge_event("propagate-unbounded", "e3", "c", "b"), mark("b"),
                                            edge_event("propagate-unbounded", "e4", "c", "d"), mark("d")}));
  // Three relaxation passes, each of which changed something.
  for (int pass = 1; pass <= 3; ++pass) EXPECT_NE(std::find(events.begin(), events.end(), end(pass, "relaxation", true)), events.end());
  EXPECT_EQ(events.back(), plain_stop);
  // No edge leads back to a, so it keeps its finite distance 0 while everything the cycle reaches
  // loses its distance and parent.
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"startId":"a","mode":"search","targetId":"d","vertices":[)" + vertex("a", "finite", "0") + "," +
                vertex("b", "unbounded-below") + "," + vertex("c", "unbounded-below") + "," + vertex("d", "unbounded-below") +
                R"(],"targetStatus":"unbounded-below","path":null})");
}

TEST(BellmanFord, EdgeCases) {
  struct Case { std::string graph, arguments; std::vector<std::string> trace; std::string result_tail; };
  // One vertex allows 1 - 1 = 0 relaxation passes, so in the first two cases the cycle check is
  // pass 1; the self-loop seeds there because 0 - 1 is below 0. In the third case three vertices
  // would allow two relaxation passes, but the first changes nothing and the check follows as pass
  // 2. Edges with an unreached source are still examined, y's before z's, though the vertices are
  // listed as given.
  const Case cases[] = {
      {Support::graph("directed", {{"a"}}, {{"l", "a", "a", "-1"}}), R"("mode":"traversal","startId":"a")",
       {improve("a", "0", nullptr, nullptr, nullptr), begin(1, "cycle-check"), examine("l", "a", "a"),
        edge_event("negative-cycle-seed", "l", "a", "a"), mark("a"), end(1, "cycle-check", true), plain_stop},
       R"("vertices":[)" + vertex("a", "unbounded-below") + R"(],"targetStatus":null,"path":null})"},
      {Support::graph("directed", {{"a"}}, {}), R"("mode":"search","targetId":"a","startId":"a")",
       {improve("a", "0", nullptr, nullptr, nullptr), begin(1, "cycle-check"), end(1, "cycle-check", false), plain_stop},
       R"("vertices":[)" + vertex("a", "finite", "0") + R"(],"targetStatus":"finite","path":{"vertexIds":["a"],"edgeIds":[]}})"},
      // A negative cycle the start cannot reach changes nothing; vertices come in input order.
      {Support::graph("directed", {{"z"}, {"a"}, {"y"}}, {{"e1", "z", "y", "-1"}, {"e2", "y", "z", "-1"}}),
       R"("mode":"search","targetId":"z","startId":"a")",
       {improve("a", "0", nullptr, nullptr, nullptr), begin(1, "relaxation"), examine("e2", "y", "z"), examine("e1", "z", "y"),
        end(1, "relaxation", false), begin(2, "cycle-check"), examine("e2", "y", "z"), examine("e1", "z", "y"),
        end(2, "cycle-check", false), plain_stop},
       R"("vertices":[)" + vertex("z", "unreachable") + "," + vertex("a", "finite", "0") + "," + vertex("y", "unreachable") +
           R"(],"targetStatus":"unreachable","path":null})"},
  };
  for (const Case& c : cases) {
    const auto response = bellman_ford(c.graph, c.arguments);
    const Json::Value& run = Support::value(response);
    EXPECT_EQ(Support::trace(run), c.trace) << c.graph;
    std::string result = Support::text(*Json::member(run, "result"));
    // Cutting at the vertices member drops the start, mode and target fields, which the earlier
    // tests compare in full.
    EXPECT_EQ(result.substr(result.find("\"vertices\"")), c.result_tail);
  }
}

// An undirected edge can be walked both ways, so a-b-a costs -2 and can be repeated without end. c
// is behind that cycle and becomes unbounded too, although its own edge costs 5.
TEST(BellmanFord, UndirectedNegativeEdgeIsUnboundedAtBothEnds) {
  const std::string g = Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "-1"}, {"e2", "b", "c", "5"}});
  const auto response = bellman_ford(g, R"("mode":"search","targetId":"c","startId":"a")");
  std::string result = Support::text(*Json::member(Support::value(response), "result"));
  EXPECT_EQ(result.substr(result.find("\"vertices\"")),
            R"("vertices":[)" + vertex("a", "unbounded-below") + "," + vertex("b", "unbounded-below") + "," +
                vertex("c", "unbounded-below") + R"(],"targetStatus":"unbounded-below","path":null})");
}

TEST(BellmanFord, Refusals) {
  const std::string g = Support::graph("directed", {{"a"}}, {});
  EXPECT_EQ(Support::failure_message(bellman_ford(g, R"("mode":"traversal","startId":"x")")), "unknown Bellman-Ford start vertex: x");
  EXPECT_EQ(Support::failure_message(bellman_ford(g, R"("mode":"search","targetId":"x","startId":"a")")),
            "unknown Bellman-Ford target vertex: x");
  EXPECT_EQ(Support::failure_message(bellman_ford(g, R"("mode":"all","startId":"a")")), "Bellman-Ford mode must be traversal or search");
}

// A path whose edges come against the name order takes a relaxation pass a vertex: its trace
// grows with vertices times edges, so it is written as the run makes it, under one bound, and
// the same bytes as the run kept whole; a negative cycle's marks are streamed the same.
TEST(BellmanFord, StreamedRunsWriteTheWholeRunsTraceUnderTheBound) {
  std::vector<Graph::Vertex> vertices;
  std::vector<Graph::Edge_input> edges;
  const int n = 40;
  // From v1 on the names fall as the index climbs: v1 is n99 and v39 is n61. A scan in name order
  // thus meets v2's edge before v1's, and has to come round again to carry the distance further.
  for (int i = 0; i < n; ++i) vertices.push_back({"v" + std::to_string(i), "n" + std::to_string(100 - i)});
  for (int i = n - 2; i >= 0; --i) edges.push_back({"e" + std::to_string(i), "v" + std::to_string(i), "v" + std::to_string(i + 1), 1});
  const auto path = Graph::create(Graph::Mode::directed, vertices, edges);
  // The ten edges from v20 to v30 cost 10, so this edge closes a cycle of 10 - 20 = -10. It is
  // added after path is built, and v39 lies behind the cycle.
  edges.push_back({"back", "v30", "v20", -20});
  const auto cycle = Graph::create(Graph::Mode::directed, vertices, edges);
  struct Case {
    const char* name;
    const Graph::t& graph;
    std::optional<std::string> target;
  };
  for (const Case& c : {Case{"path", path, std::nullopt}, Case{"path to v39", path, "v39"}, Case{"negative cycle", cycle, "v39"}}) {
    Json::Document document;
    const std::string whole = Json::to_string(Bellman_ford::to_json(Bellman_ford::run(c.graph, "v0", c.target), document.GetAllocator()));
    const Algorithm_run::Streamed streamed = Bellman_ford::stream(c.graph, "v0", c.target, document.GetAllocator());
    EXPECT_EQ(Support::written(streamed), whole) << c.name;
    // Forty passes over 39 edges give 1560 examine events and 80 begin and end events, which is
    // already above 40 * 40 = 1600. The braces accept the int product because n is a compile-time
    // constant.
    EXPECT_GT(streamed.events, std::size_t{n * n}) << c.name;
    const std::uint64_t bytes = streamed.trace_bytes;
    // limit is captured by copy because the inner lambda outlives the call that made it; c and
    // document are still alive when it runs.
    auto limited = [&](std::uint64_t limit) { return [&, limit] { Bellman_ford::stream(c.graph, "v0", c.target, document.GetAllocator(), limit); }; };
    // The bound is inclusive: a limit equal to the trace's size passes and one byte less is
    // refused. The refusal text names 4 GiB whatever limit was given.
    EXPECT_EQ(Support::refusal(limited(bytes)), "") << c.name;
    EXPECT_EQ(Support::refusal(limited(bytes - 1)), "Bellman-Ford supports traces of at most 4 GiB") << c.name;
  }
}

}  // namespace
}  // namespace Vannic::bellman_ford_test
