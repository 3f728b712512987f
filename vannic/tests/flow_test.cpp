// The residual network and the maximum flows of Edmonds-Karp, Ford-Fulkerson and Dinic.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

#include "errors.hpp"
#include "mfmc/dinic.hpp"
#include "mfmc/flow_core.hpp"
#include "mfmc/residual_network.hpp"
#include "structure_support.hpp"

namespace Vannic::flow_test {
namespace {

using Structure_support::at;
using Structure_support::strings;

const std::string s_to_t = Support::graph("directed", {{"s"}, {"t"}}, {{"e", "s", "t", "2"}});

// Builds the text of one residual arc. Traces are compared as text, so the order of the keys here
// matters as much as their values. The defaults describe the forward arc of the one-edge graph,
// leaving just its residual capacity to give.
std::string arc(const char* residual, const char* direction = "forward", const char* from = "s", const char* to = "t", const char* edge = "e") {
  return std::string(R"({"edgeId":")") + edge + R"(","direction":")" + direction + R"(","fromId":")" + from + R"(","toId":")" + to +
         R"(","residualCapacity":")" + residual + "\"}";
}
std::string step(int search, const char* kind, const char* v) {
  return R"({"searchIndex":)" + std::to_string(search) + R"(,"kind":")" + kind + R"(","vertexId":")" + v + "\"}";
}
// The parent goes in unquoted, as it is either the word null for the root of a search or the text
// of a whole arc.
std::string discover(int search, const char* v, const std::string& parent) {
  return R"({"searchIndex":)" + std::to_string(search) + R"(,"kind":"discover","vertexId":")" + v + R"(","parentArc":)" + parent + "}";
}
std::string examine(int search, const std::string& a) { return R"({"searchIndex":)" + std::to_string(search) + R"(,"kind":"examine-arc","arc":)" + a + "}"; }
std::string search_start(int search, const char* strategy) {
  return R"({"kind":"search-start","searchIndex":)" + std::to_string(search) + R"(,"pathStrategy":")" + strategy + "\"}";
}
std::string search_stop(int search, const char* reason) {
  return R"({"searchIndex":)" + std::to_string(search) + R"(,"kind":"search-stop","reason":")" + reason + "\"}";
}
// Holds neither braces nor the kind, because the algorithms put different members around it: the
// Dinic trace adds a phase index in front.
const std::string augment_body = R"("path":[)" + arc("2") + R"(],"amount":"2","updates":[{"edgeId":"e","previousFlow":"0","flow":"2"}])";
// All three algorithms must arrive at this same text. The cut's capacity of 2 equals the flow's
// value, which is what shows the flow to be maximal.
const std::string s_to_t_result =
    R"({"sourceId":"s","sinkId":"t","value":"2","edgeFlows":[{"edgeId":"e","capacity":"2","flow":"2"}],)"
    R"("minCut":{"sourceVertexIds":["s"],"sinkVertexIds":["t"],"edgeIds":["e"],"capacity":"2"}})";

// The arguments are raw JSON members without braces, so a case can leave one out or change the
// order.
Json::Document flow(const char* operation, const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request(operation, R"("graph":)" + graph + "," + arguments));
}

TEST(Flow, AugmentingPathTracesOnOneEdge) {
  const auto ek = flow("flow.edmonds-karp", s_to_t, R"("sourceId":"s","sinkId":"t")");
  // Search 0 reaches t over the arc with residual 2 and stops as soon as t has been enqueued,
  // without dequeuing it. After the augmentation search 1 sees the same arc at 0, finishes s and
  // runs dry, and that exhausted search ends the run.
  EXPECT_EQ(Support::trace(Support::value(ek)),
            (std::vector<std::string>{search_start(0, "bfs"), discover(0, "s", "null"), step(0, "enqueue", "s"), step(0, "dequeue", "s"),
                                      examine(0, arc("2")), discover(0, "t", arc("2")), step(0, "enqueue", "t"), search_stop(0, "sink-found"),
                                      R"({"kind":"augment",)" + augment_body + "}", search_start(1, "bfs"), discover(1, "s", "null"),
                                      step(1, "enqueue", "s"), step(1, "dequeue", "s"), examine(1, arc("0")), step(1, "finish-vertex", "s"),
                                      search_stop(1, "exhausted"), R"({"kind":"stop"})"}));
  EXPECT_EQ(Support::text(at(Support::value(ek), {"result"})), s_to_t_result);
  EXPECT_EQ(Support::text(at(Support::value(ek), {"input", "parameters"})), R"({"sourceId":"s","sinkId":"t"})");

  const auto ff = flow("flow.ford-fulkerson", s_to_t, R"("pathStrategy":"dfs","sourceId":"s","sinkId":"t")");
  // Depth-first search uses push and pop in place of enqueue and dequeue. In the search that
  // fails, s is finished before it is popped; in the one that succeeds, nothing is popped, as
  // reaching t ends it.
  EXPECT_EQ(Support::trace(Support::value(ff)),
            (std::vector<std::string>{search_start(0, "dfs"), discover(0, "s", "null"), step(0, "push", "s"), examine(0, arc("2")),
                                      discover(0, "t", arc("2")), step(0, "push", "t"), search_stop(0, "sink-found"),
                                      R"({"kind":"augment",)" + augment_body + "}", search_start(1, "dfs"), discover(1, "s", "null"),
                                      step(1, "push", "s"), examine(1, arc("0")), step(1, "finish-vertex", "s"), step(1, "pop", "s"),
                                      search_stop(1, "exhausted"), R"({"kind":"stop"})"}));
  EXPECT_EQ(Support::text(at(Support::value(ff), {"result"})), s_to_t_result);
  EXPECT_EQ(Support::text(at(Support::value(ff), {"algorithm"})), R"("flow.ford-fulkerson")");
  // The request named the strategy first, yet it is echoed last: the parameters are written in a
  // fixed order, not in the order they came.
  EXPECT_EQ(Support::text(at(Support::value(ff), {"input", "parameters"})), R"({"sourceId":"s","sinkId":"t","pathStrategy":"dfs"})");
}

// The stage is levels or blocking. An arc is reported whether or not it can be used, and the
// eligible flag tells the two apart.
std::string dinic_examine(int phase, const char* stage, bool eligible, const std::string& a) {
  return R"({"phaseIndex":)" + std::to_string(phase) + R"(,"stage":")" + stage + R"(","eligible":)" + (eligible ? "true" : "false") +
         R"(,"kind":"examine-arc","arc":)" + a + "}";
}
std::string level(int phase, const char* v, int l) {
  return R"({"kind":"level","phaseIndex":)" + std::to_string(phase) + R"(,"vertexId":")" + v + R"(","level":)" + std::to_string(l) + "}";
}

TEST(Flow, DinicTraceOnOneEdge) {
  using Support::vertex_event;
  const auto response = flow("flow.dinic", s_to_t, R"("sourceId":"s","sinkId":"t")");
  // Phase 0 puts s on level 0 and t on level 1. Unlike the searches above, it goes on to dequeue t
  // and examines the reverse arc, which has residual 0 and is not eligible. The blocking stage
  // augments by 2, unwinds the stack and starts again from s, where the arc is now used up. Phase
  // 1 cannot reach t, so the run stops.
  EXPECT_EQ(Support::trace(Support::value(response)),
            (std::vector<std::string>{
                R"({"kind":"begin-phase","phaseIndex":0})", level(0, "s", 0), vertex_event("enqueue", "s"), vertex_event("dequeue", "s"),
                dinic_examine(0, "levels", true, arc("2")), level(0, "t", 1), vertex_event("enqueue", "t"), vertex_event("dequeue", "t"),
                dinic_examine(0, "levels", false, arc("0", "reverse", "t", "s")), R"({"kind":"end-levels","phaseIndex":0,"sinkReachable":true})",
                vertex_event("push", "s"), dinic_examine(0, "blocking", true, arc("2")), vertex_event("push", "t"),
                R"({"phaseIndex":0,"kind":"augment",)" + augment_body + "}", vertex_event("pop", "t"), vertex_event("pop", "s"),
                vertex_event("push", "s"), dinic_examine(0, "blocking", false, arc("0")), vertex_event("pop", "s"),
                R"({"kind":"end-blocking","phaseIndex":0})", R"({"kind":"begin-phase","phaseIndex":1})", level(1, "s", 0),
                vertex_event("enqueue", "s"), vertex_event("dequeue", "s"), dinic_examine(1, "levels", false, arc("0")),
                R"({"kind":"end-levels","phaseIndex":1,"sinkReachable":false})", R"({"kind":"stop"})"}));
  EXPECT_EQ(Support::text(at(Support::value(response), {"result"})), s_to_t_result);
  EXPECT_EQ(Support::text(at(Support::value(response), {"algorithm"})), R"("flow.dinic")");
}

TEST(Flow, DinicSaturatesParallelEdgesInEdgeOrder) {
  const auto response = flow("flow.dinic", Support::graph("directed", {{"s"}, {"t"}}, {{"a", "s", "t", "1"}, {"b", "s", "t", "2"}}),
                             R"("sourceId":"s","sinkId":"t")");
  std::vector<std::string> amounts;
  for (const auto& e : at(Support::value(response), {"trace"}).GetArray()) {
    // Each entry joins the quoted ID of the path's first edge to the quoted amount, such as "a"
    // followed by "1". The first edge is enough because every path here is a single edge.
    if (Support::text(at(e, {"kind"})) == R"("augment")") amounts.push_back(Support::text(at(e, {"path"})[0]["edgeId"]) + Support::text(at(e, {"amount"})));
  }
  // Edge a is filled with 1 before b is filled with 2, both within the order of the edge list, and
  // together they give the value 3.
  EXPECT_EQ(amounts, (std::vector<std::string>{R"("a""1")", R"("b""2")"}));
  EXPECT_EQ(Support::text(at(Support::value(response), {"result", "value"})), R"("3")");
}

TEST(Flow, ReverseArcsLowerFlowAndTiesFollowTargetNames) {
  // The first path s→a→b→t blocks both others; the second search must cancel a→b. Vertex
  // names sort unlike identifiers, so the outgoing order is by name.
  const std::string g = Support::graph("directed", {{"s", "0"}, {"a", "1"}, {"b", "2"}, {"t", "9"}},
                                       {{"sa", "s", "a", "1"}, {"sb", "s", "b", "1"}, {"ab", "a", "b", "1"}, {"at", "a", "t", "1"}, {"bt", "b", "t", "1"}});
  const auto response = flow("flow.ford-fulkerson", g, R"("pathStrategy":"bfs","sourceId":"s","sinkId":"t")");
  const Json::Value& run = Support::value(response);
  EXPECT_EQ(Support::text(at(run, {"result", "value"})), R"("2")");
  std::vector<std::string> updates;
  for (const auto& e : at(run, {"trace"}).GetArray()) {
    if (Support::text(at(e, {"kind"})) == R"("augment")") updates.push_back(Support::text(at(e, {"updates"})));
  }
  ASSERT_EQ(updates.size(), 2u);
  // Breadth-first search finds the two short paths s→a→t and s→b→t, so the edge a→b stays unused
  // and no flow has to be taken back.
  EXPECT_EQ(updates[0], R"([{"edgeId":"sa","previousFlow":"0","flow":"1"},{"edgeId":"at","previousFlow":"0","flow":"1"}])");
  EXPECT_EQ(updates[1], R"([{"edgeId":"sb","previousFlow":"0","flow":"1"},{"edgeId":"bt","previousFlow":"0","flow":"1"}])");

  const auto dfs = flow("flow.ford-fulkerson", g, R"("pathStrategy":"dfs","sourceId":"s","sinkId":"t")");
  updates.clear();
  for (const auto& e : at(Support::value(dfs), {"trace"}).GetArray()) {
    if (Support::text(at(e, {"kind"})) == R"("augment")") updates.push_back(Support::text(at(e, {"updates"})));
  }
  ASSERT_EQ(updates.size(), 2u);
  // By name the order is s, a, b, t ("0", "1", "2", "9"), so at a the search tries b before t and
  // goes the long way. Ordered by identifier, s would come after a and b instead.
  EXPECT_EQ(updates[0], R"([{"edgeId":"sa","previousFlow":"0","flow":"1"},{"edgeId":"ab","previousFlow":"0","flow":"1"},{"edgeId":"bt","previousFlow":"0","flow":"1"}])");
  // At b the arc to t is full and the reverse arc leads back to a. Using it lowers the flow on a→b
  // from 1 to 0 and frees the way to t, so the value rises to 2 although one edge loses flow.
  EXPECT_EQ(updates[1], R"([{"edgeId":"sb","previousFlow":"0","flow":"1"},{"edgeId":"ab","previousFlow":"1","flow":"0"},{"edgeId":"at","previousFlow":"0","flow":"1"}])");
}

TEST(Flow, Refusals) {
  // Both b and c are negative, which shows that the refusal names the first one in edge order.
  const std::string g = Support::graph("directed", {{"s"}, {"t"}}, {{"a", "s", "t", "2"}, {"b", "s", "t", "-1"}, {"c", "s", "t", "-3"}});
  const std::string ok = s_to_t;
  const std::string undirected = Support::graph("undirected", {{"s"}, {"t"}}, {{"e", "s", "t", "-2"}});
  struct Case { const char* operation; std::string graph, arguments; const char* message; };
  // Several cases break more than one rule to pin down the order of the checks. The undirected
  // graph also has a negative capacity and is asked for unknown vertices, yet its mode is
  // reported; an unknown source is named before an unknown sink; and the strategy "greedy" is
  // refused before the absent sourceId is noticed.
  const Case cases[] = {
      {"flow.edmonds-karp", ok, R"("sourceId":"s")", "sinkId must be a string"},
      {"flow.edmonds-karp", ok, R"("sinkId":"t")", "sourceId must be a string"},
      {"flow.edmonds-karp", undirected, R"("sourceId":"x","sinkId":"y")", "Flow algorithms require a directed graph"},
      {"flow.edmonds-karp", g, R"("sourceId":"s","sinkId":"t")", "Flow capacities must be nonnegative; negative edge: b"},
      {"flow.edmonds-karp", ok, R"("sourceId":"x","sinkId":"y")", "unknown flow source vertex: x"},
      {"flow.edmonds-karp", ok, R"("sourceId":"s","sinkId":"y")", "unknown flow sink vertex: y"},
      {"flow.edmonds-karp", ok, R"("sourceId":"s","sinkId":"s")", "flow source and sink must be distinct"},
      {"flow.ford-fulkerson", ok, R"("sourceId":"s","sinkId":"t")", "pathStrategy must be a string"},
      {"flow.ford-fulkerson", ok, R"("pathStrategy":"greedy")", "Ford-Fulkerson pathStrategy must be bfs or dfs"},
      {"flow.ford-fulkerson", ok, R"("pathStrategy":"dfs","sourceId":"s")", "sinkId must be a string"},
      {"flow.ford-fulkerson", ok, R"("pathStrategy":"dfs","sourceId":"x","sinkId":"t")", "unknown flow source vertex: x"},
      {"flow.dinic", ok, R"("sourceId":"x","sinkId":"y")", "unknown flow vertex: x"},
      {"flow.dinic", ok, R"("sourceId":"s","sinkId":"y")", "unknown flow vertex: y"},
      {"flow.dinic", undirected, R"("sourceId":"s","sinkId":"t")", "Flow algorithms require a directed graph"},
      {"flow.dinic", ok, R"("sourceId":"t","sinkId":"t")", "flow source and sink must be distinct"},
  };
  for (const Case& c : cases) EXPECT_EQ(Support::failure_message(flow(c.operation, c.graph, c.arguments)), c.message) << c.operation << c.arguments;
}

TEST(Flow, LongRunsAreAnsweredAndOnlyTheirTraceTextIsBounded) {
  // A fan of unit paths s → m → t needs one search per path over a residual network as wide as
  // the fan, so its trace grows with the square of the request; depth-first paths can be as many
  // as the flow's value. Such runs are answered whole, their trace written while they run; only
  // a trace longer than an answer may hold is refused, before anything is written.
  std::vector<Graph::Vertex> vertices{{"s", "s"}, {"t", "t"}};
  std::vector<Graph::Edge_input> edges;
  // Each middle vertex carries one unit through two edges, so the maximum flow is 40 and every
  // augmenting path delivers exactly 1.
  for (int i = 0; i < 40; ++i) {
    const std::string m = "m" + std::to_string(i);
    vertices.push_back({m, m});
    edges.push_back({"a" + std::to_string(i), "s", m, 1});
    edges.push_back({"b" + std::to_string(i), m, "t", 1});
  }
  const auto fan = Graph::create(Graph::Mode::directed, vertices, edges);
  using Stream = std::function<Algorithm_run::Streamed(Json::Allocator&, std::uint64_t)>;
  struct Case {
    const char* algorithm;
    std::function<Json::Value(Json::Allocator&)> whole;  // the run kept whole, encoded
    Stream stream;
  };
  // The strategy is optional because Edmonds-Karp has none to choose; empty braces leave it unset.
  auto parameters = [](std::optional<Flow_core::Strategy> strategy) { return Flow_core::Parameters{"s", "t", strategy}; };
  const Case cases[] = {
      {"edmonds-karp", [&](Json::Allocator& a) { return Flow_core::to_json(Flow_core::run("flow.edmonds-karp", fan, parameters({})), a); },
       [&](Json::Allocator& a, std::uint64_t limit) { return Flow_core::stream("flow.edmonds-karp", fan, parameters({}), a, limit); }},
      {"ford-fulkerson dfs",
       [&](Json::Allocator& a) {
         return Flow_core::to_json(Flow_core::run("flow.ford-fulkerson", fan, parameters(Flow_core::Strategy::dfs)), a);
       },
       [&](Json::Allocator& a, std::uint64_t limit) {
         return Flow_core::stream("flow.ford-fulkerson", fan, parameters(Flow_core::Strategy::dfs), a, limit);
       }},
      {"dinic", [&](Json::Allocator& a) { return Dinic::to_json(Dinic::run(fan, "s", "t"), a); },
       [&](Json::Allocator& a, std::uint64_t limit) { return Dinic::stream(fan, "s", "t", a, limit); }},
  };
  for (const Case& c : cases) {
    Json::Document document;
    const std::string whole = Json::to_string(c.whole(document.GetAllocator()));
    Algorithm_run::Streamed streamed = c.stream(document.GetAllocator(), Algorithm_run::max_trace_bytes);
    // A streamed run must give byte for byte the text of the run that was kept whole, so the two
    // ways of writing it cannot drift apart.
    EXPECT_EQ(Support::written(streamed), whole) << c.algorithm;
    EXPECT_GT(streamed.events, 500u) << c.algorithm;

    const std::uint64_t bytes = streamed.trace_bytes;
    // The trace is the last member, so the search runs from the end. The 10 bytes taken off are
    // the 9 of the comma, key and colon plus the closing brace: for {"x":1,"trace":[]} that is 18
    // - 6 - 10 = 2, the length of the empty array.
    EXPECT_EQ(bytes, whole.size() - whole.rfind(R"(,"trace":)") - 10) << c.algorithm;  // the array, before the closing brace
    // The limit is captured by value because the returned callable outlives this lambda's
    // parameter.
    auto limited = [&](std::uint64_t limit) { return [&, limit] { c.stream(document.GetAllocator(), limit); }; };
    // The bound is inclusive: a trace of exactly the limit is accepted, and one byte less refuses
    // it. The message is a fixed text and names 4 GiB whatever limit was passed.
    EXPECT_EQ(Support::refusal(limited(bytes)), "") << c.algorithm;
    EXPECT_EQ(Support::refusal(limited(bytes - 1)), "flow runs support traces of at most 4 GiB") << c.algorithm;
  }
}

TEST(ResidualNetwork, OutgoingOrderAndAugmentChecks) {
  using Residual_network::Direction;
  // The names differ from the identifiers on purpose: w is called "a" and v is called "ab", so by
  // name w comes before v.
  std::vector<Graph::Vertex> vertices{{"u", "u"}, {"v", "ab"}, {"w", "a"}};
  const auto graph = Graph::create(Graph::Mode::directed, vertices,
                                   {{"e0", "u", "v", 3}, {"e1", "v", "u", 1}, {"e2", "u", "w", 0}, {"e3", "w", "w", 1}});
  Residual_network::t network(graph);
  // Writes each arc as its edge ID with + for forward or - for reverse, in the order the network
  // gives them.
  auto describe = [&](int vertex) {
    std::string out;
    for (const auto* a : network.outgoing(vertex)) out += graph.edge_id(a->edge) + (a->direction == Direction::forward ? "+ " : "- ");
    return out;
  };
  EXPECT_EQ(describe(0), "e2+ e0+ e1- ");  // towards "a" before "ab"
  // Both arcs lead to u, so the edge order decides. At w the loop e3 supplies both of its arcs,
  // forward first, ahead of the arc to u. Arcs with no capacity left are listed too, as e2+ shows.
  EXPECT_EQ(describe(1), "e0- e1+ ");
  EXPECT_EQ(describe(2), "e3+ e3- e2- ");
  EXPECT_EQ(network.capacity(network.forward(2)), 0);

  // Gives the refusal's message, or an empty string when the augmentation went through. In that
  // case the network has really changed, so the refusals are all tried before the first valid
  // augmentation.
  auto message = [&](const std::vector<const Residual_network::Arc*>& path, Exact::t amount) {
    try {
      network.augment(path, amount);
    } catch (const Invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // An arc belongs to a network by its address and not by its contents: a copy with equal fields
  // is refused, and so is the same arc of a second network on the same graph.
  const Residual_network::Arc copy = network.forward(0);
  Residual_network::t other(graph);
  // The path is empty here as well, so this also shows that the amount is checked before the path.
  EXPECT_EQ(message({}, 0), "augmentation amount must be finite and positive");
  EXPECT_EQ(message({}, 1), "augmentation path must be nonempty");
  EXPECT_EQ(message({&copy}, 1), "residual arc does not belong to this network");
  EXPECT_EQ(message({&other.forward(0)}, 1), "residual arc does not belong to this network");
  // The first arc ends at v but the second starts at u. In the next case the arcs do join, u to v
  // and back to u, and it is the return to u that is refused.
  EXPECT_EQ(message({&network.forward(0), &network.forward(2)}, 1), "augmentation path is not contiguous");
  EXPECT_EQ(message({&network.forward(0), &network.forward(1)}, 1), "augmentation path must be simple");
  EXPECT_EQ(message({&network.forward(0)}, 4), "augmentation exceeds residual capacity");
  // All checks come before any update, so a refused augmentation leaves the flow at 0.
  EXPECT_EQ(network.flow(0), 0);  // nothing changed

  const auto updates = network.augment({&network.forward(0)}, 3);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].flow, 3);
  // The reverse arc's residual capacity is the flow already sent, 3 out of 3, and it is the most
  // that can be taken back.
  EXPECT_EQ(network.capacity(network.reverse(0)), 3);
  network.augment({&network.reverse(0)}, Exact::t(1, 2));
  // Sending 1/2 over the reverse arc lowers the flow from 3 to 5/2.
  EXPECT_EQ(network.flow(0), Exact::t(5, 2));
}

TEST(Flow, MaximumFlowEqualsTheLightestCutOnRandomGraphs) {
  std::mt19937 rng(140);
  for (int round = 0; round < 150; ++round) {
    auto g = Structure_support::random_graph(rng, {6, 10, true, 0, 4});
    // The source is v0 and the sink v1, so a smaller graph has no pair to run on.
    if (g.n < 2) continue;
    // Capacities with a common denominator 2 exercise exact arithmetic.
    for (auto& e : g.edges) e.weight += "/2";
    // Reference: the lightest cut over every vertex set holding v0 and not v1.
    long lightest = LONG_MAX;
    // Bit v of the mask says whether vertex v is on the source side. Trying every mask doubles the
    // work with each vertex, so this reference suits small graphs only.
    for (unsigned mask = 0; mask < (1u << g.n); ++mask) {
      if (!(mask & 1u) || (mask & 2u)) continue;
      long capacity = 0;
      for (std::size_t e = 0; e < g.ends.size(); ++e) {
        // Only edges from inside the set to outside count; edges coming back in and loops add
        // nothing. The sums use the whole numerators, which stay as they were when "/2" was added
        // to the text.
        if ((mask >> g.ends[e].first & 1u) && !(mask >> g.ends[e].second & 1u)) capacity += g.weights[e];
      }
      lightest = std::min(lightest, capacity);
    }
    // Puts a whole sum back over the common denominator 2. Reducing is needed since GMP compares
    // rationals in lowest terms: a sum of 6 becomes 3/1 rather than 6/2, and is then written as
    // "3".
    auto half = [](long x) {
      Exact::t q(x, 2);
      q.canonicalize();
      return q;
    };
    const Exact::t expected = half(lightest);
    const std::string graph = g.text("directed");
    const std::string ends = R"("sourceId":"v0","sinkId":"v1")";
    const Json::Document responses[] = {flow("flow.edmonds-karp", graph, ends),
                                        flow("flow.ford-fulkerson", graph, R"("pathStrategy":"bfs",)" + ends),
                                        flow("flow.ford-fulkerson", graph, R"("pathStrategy":"dfs",)" + ends), flow("flow.dinic", graph, ends)};
    for (const auto& response : responses) {
      const Json::Value& result = at(Support::value(response), {"result"});
      // The largest flow equals the smallest cut, so the value and the capacity of the reported
      // cut must both match the brute-force result.
      EXPECT_EQ(at(result, {"value"}).GetString(), Exact::to_string(expected)) << graph;
      EXPECT_EQ(at(result, {"minCut", "capacity"}).GetString(), Exact::to_string(expected)) << graph;
      // Capacity and conservation of the final flows.
      std::vector<Exact::t> balance(static_cast<std::size_t>(g.n));
      for (const auto& f : at(result, {"edgeFlows"}).GetArray()) {
        // The edge is found through its ID, so the check does not depend on the order of the
        // reported flows.
        const auto e = static_cast<std::size_t>(Structure_support::index_of(at(f, {"edgeId"}).GetString()));
        const Exact::t value = Exact::of_string(at(f, {"flow"}).GetString()).value;
        EXPECT_TRUE(value >= 0 && value <= half(g.weights[e])) << graph;
        // Flow leaves the tail and enters the head, so a loop cancels itself out.
        balance[static_cast<std::size_t>(g.ends[e].first)] -= value;
        balance[static_cast<std::size_t>(g.ends[e].second)] += value;
      }
      // Vertices from v2 on are neither source nor sink and must pass on all they receive. The
      // sink must gain the full value; the source's loss then follows, as all balances add up to
      // 0.
      for (int v = 2; v < g.n; ++v) EXPECT_EQ(balance[static_cast<std::size_t>(v)], 0) << graph;
      EXPECT_EQ(balance[1], expected) << graph;
    }
  }
}

}  // namespace
}  // namespace Vannic::flow_test
