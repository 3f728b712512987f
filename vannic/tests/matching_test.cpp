// Hopcroft-Karp bipartite matching.
#include <gtest/gtest.h>

#include <set>

#include "matching/hopcroft_karp.hpp"
#include "structure_support.hpp"

namespace Vannic::matching_test {
namespace {

using Structure_support::at;
using Structure_support::strings;
using Support::vertex_event;

// Both id lists and the graph are spliced in as raw JSON, so callers pass complete text such as
// ["b","a"] and can choose an order that differs from the vertex order. Callers keep the returned
// document in a variable while they use references taken from it.
Json::Document matching(const std::string& graph, const std::string& left, const std::string& right) {
  return Support::answer(Support::request("matching.hopcroft-karp",
                                          R"("graph":)" + graph + R"(,"leftVertexIds":)" + left + R"(,"rightVertexIds":)" + right));
}

// The two levels go in without quotes, so a caller can pass either a number or null: level("a",
// "null", "0") is a vertex being reached, level("c", "0", "null") one whose level is cleared
// again.
std::string level(const char* v, const char* before, const char* after) {
  return std::string(R"({"kind":"level","vertexId":")") + v + R"(","before":)" + before + R"(,"after":)" + after + "}";
}

// A run with nothing to match still opens phase 0. Its level search ends with a null shortest
// length, which leads straight to stop, with no end-phase event in between.
TEST(HopcroftKarp, GraphsWithoutEdgesOrVertices) {
  const auto empty = matching(Support::graph("undirected", {}, {}), "[]", "[]");
  EXPECT_EQ(Support::trace(Support::value(empty)),
            (std::vector<std::string>{R"({"kind":"begin-phase","phaseIndex":0})", R"({"kind":"end-levels","shortestLength":null})", R"({"kind":"stop"})"}));

  // The request lists the sides out of order; parameters and phases use the vertex order.
  const auto bare = matching(Support::graph("undirected", {{"b"}, {"a"}, {"c"}}, {}), R"(["b","a"])", R"(["c"])");
  const Json::Value& run = Support::value(bare);
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{R"({"kind":"begin-phase","phaseIndex":0})", level("a", "null", "0"), vertex_event("enqueue", "a"),
                                      level("b", "null", "0"), vertex_event("enqueue", "b"), vertex_event("dequeue", "a"), vertex_event("dequeue", "b"),
                                      R"({"kind":"end-levels","shortestLength":null})", R"({"kind":"stop"})"}));
  // The request gave the left side as b, a; the reported parameters give a, b.
  EXPECT_EQ(Support::text(at(run, {"input", "parameters"})), R"({"leftVertexIds":["a","b"],"rightVertexIds":["c"]})");
  EXPECT_EQ(Support::text(at(run, {"result"})), R"({"matchingSize":0,"pairs":[],"unmatchedVertexIds":["a","b","c"]})");
}

// Vertex c has b as its only neighbour, while a can take b or d. Phase 0 matches a with b through
// e1, which blocks c, so the full matching of size 2 is reached only if phase 1 moves a over to d.
TEST(HopcroftKarp, ReroutesAMatchAlongAThreeEdgePath) {
  const auto response = matching(Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}},
                                                {{"e1", "a", "b", "1"}, {"e2", "c", "b", "1"}, {"e3", "a", "d", "1"}}),
                                 R"(["a","c"])", R"(["b","d"])");
  const Json::Value& run = Support::value(response);
  std::vector<std::string> augments, dead_ends;
  // Filtering by substring keeps the test to the two kinds of event it is about, so the other
  // level and queue events can stay out of the expectation.
  for (const auto& e : Support::trace(run)) {
    if (e.find(R"("kind":"augment")") != std::string::npos) augments.push_back(e);
    if (e.find(R"("after":null)") != std::string::npos) dead_ends.push_back(e);
  }
  // The path's edges alternate between unmatched and matched. For c, b, a, d the middle edge e1 is
  // removed while e2 and e3 are added, so three edges change the matching by 2 - 1 = 1 pair.
  EXPECT_EQ(augments, (std::vector<std::string>{
                          R"({"kind":"augment","vertexIds":["a","b"],"edgeIds":["e1"],"removedEdgeIds":[],"addedEdgeIds":["e1"]})",
                          R"({"kind":"augment","vertexIds":["c","b","a","d"],"edgeIds":["e2","e1","e3"],"removedEdgeIds":["e1"],"addedEdgeIds":["e2","e3"]})"}));
  // In phase 0, c finds b already used: a dead end.
  EXPECT_EQ(dead_ends, std::vector<std::string>{level("c", "0", "null")});
  // The pairs come in the order of the left vertices, a before c, although e2 comes before e3 in
  // the graph.
  EXPECT_EQ(Support::text(at(run, {"result"})),
            R"({"matchingSize":2,"pairs":[{"leftId":"a","rightId":"d","edgeId":"e3"},{"leftId":"c","rightId":"b","edgeId":"e2"}],"unmatchedVertexIds":[]})");
  const auto events = Support::trace(run);
  // Counting exact event texts shows that each of the two phases ended once and found one path, so
  // the two augmentations did not happen in a single phase.
  EXPECT_EQ(std::count(events.begin(), events.end(), R"({"kind":"end-phase","phaseIndex":0,"augmentationCount":1})"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), R"({"kind":"end-phase","phaseIndex":1,"augmentationCount":1})"), 1);
  // The run ends through one more level search that finds no free right vertex; just before stop
  // comes its null length.
  EXPECT_EQ(events[events.size() - 2], R"({"kind":"end-levels","shortestLength":null})");
}

// Several requests break more than one rule, so the expected message also fixes which check comes
// first. A bad right list is reported before a missing left list, a directed graph before the
// unknown q, a repeated a before the unknown q, and the unknown q before the uncovered vertices.
// In the last case the edge a-a stays on the left side and so does not cross.
TEST(HopcroftKarp, Refusals) {
  const std::string g = Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "b", "1"}});
  // The members text is the raw JSON that follows the graph in the request, which lets a case
  // leave out a list or give it the wrong type.
  struct Case { std::string graph, members; const char* message; };
  const Case cases[] = {
      {g, R"("leftVertexIds":7)", "rightVertexIds must be an array"},
      {g, R"("rightVertexIds":["b",1])", "rightVertexIds must contain strings"},
      {g, R"("rightVertexIds":["b"])", "leftVertexIds must be an array"},
      {Support::graph("directed", {{"a"}}, {}), R"("rightVertexIds":["q"],"leftVertexIds":[])", "Hopcroft-Karp requires an undirected graph"},
      {g, R"("rightVertexIds":["q"],"leftVertexIds":["a","a"])", "Hopcroft-Karp partitions must contain each vertex exactly once"},
      {g, R"("rightVertexIds":["a"],"leftVertexIds":["a"])", "Hopcroft-Karp partitions must contain each vertex exactly once"},
      {g, R"("rightVertexIds":["q"],"leftVertexIds":[])", "unknown partition vertex: q"},
      {g, R"("rightVertexIds":[],"leftVertexIds":["a"])", "Hopcroft-Karp partitions must cover every vertex"},
      {Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "a", "1"}}), R"("rightVertexIds":["b"],"leftVertexIds":["a"])",
       "Hopcroft-Karp edges must cross the bipartition"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Support::failure_message(Support::answer(Support::request("matching.hopcroft-karp", R"("graph":)" + c.graph + "," + c.members))),
              c.message)
        << c.members;
  }
}

// The expected size comes from trying every subset of edges, which shares no logic with the phases
// under test. With at most 10 edges that is at most 1024 subsets a round.
TEST(HopcroftKarp, MatchingSizeAgreesWithEnumerationOnRandomGraphs) {
  std::mt19937 rng(133);
  for (int round = 0; round < 200; ++round) {
    const int left = std::uniform_int_distribution<int>(0, 4)(rng), right = std::uniform_int_distribution<int>(0, 4)(rng);
    // An empty side allows no edges, and m must then be 0, because the draws of the ends below
    // would have the invalid range 0 to -1.
    const int m = left && right ? std::uniform_int_distribution<int>(0, 10)(rng) : 0;
    std::vector<Support::Node> nodes;
    std::string left_ids = "[", right_ids = "[";
    // The ids below left go to the left list and the rest to the right one, with a comma before
    // all but the first id of each. The names run a, c, e, b, d and then repeat, so name order
    // differs from id order and some names are shared.
    for (int i = 0; i < left + right; ++i) {
      nodes.push_back({"v" + std::to_string(i), std::string(1, static_cast<char>('a' + (i * 7) % 5))});
      (i < left ? left_ids : right_ids) += (((i < left ? i : i - left) > 0) ? ",\"" : "\"") + nodes.back().id + "\"";
    }
    left_ids += "]";
    right_ids += "]";
    std::vector<Support::Edge> edges;
    std::vector<std::pair<int, int>> ends;
    for (int e = 0; e < m; ++e) {
      // Right vertices are numbered from left upwards. Every odd edge is then turned round, so the
      // side of an end cannot be read from whether it is the from or the to end. Parallel edges
      // can occur.
      int a = std::uniform_int_distribution<int>(0, left - 1)(rng), b = left + std::uniform_int_distribution<int>(0, right - 1)(rng);
      if (e % 2) std::swap(a, b);
      ends.push_back({a, b});
      edges.push_back({"e" + std::to_string(e), "v" + std::to_string(a), "v" + std::to_string(b), "1"});
    }
    std::size_t best = 0;
    // Bit e of the mask selects edge e. With m at 0 the loop still runs once, for the empty
    // subset, and best stays 0.
    for (unsigned mask = 0; mask < (1u << m); ++mask) {
      std::set<int> covered;
      std::size_t size = 0;
      bool disjoint = true;
      for (int e = 0; e < m && disjoint; ++e) {
        if (!(mask >> e & 1u)) continue;
        // An insert fails when the vertex is already covered, which ends the inner loop; the size
        // counted so far is then ignored.
        disjoint = covered.insert(ends[static_cast<std::size_t>(e)].first).second && covered.insert(ends[static_cast<std::size_t>(e)].second).second;
        ++size;
      }
      if (disjoint) best = std::max(best, size);
    }
    const std::string graph = Support::graph("undirected", nodes, edges);
    const auto response = matching(graph, left_ids, right_ids);
    const Json::Value& result = at(Support::value(response), {"result"});
    EXPECT_EQ(at(result, {"matchingSize"}).GetUint(), best) << graph;
    std::set<std::string> covered;
    for (const auto& pair : at(result, {"pairs"}).GetArray()) {
      // Edge ids were numbered in the order they were pushed, so the number in the id is also the
      // index into edges.
      const auto e = static_cast<std::size_t>(Structure_support::index_of(at(pair, {"edgeId"}).GetString()));
      const std::string l = at(pair, {"leftId"}).GetString(), r = at(pair, {"rightId"}).GetString();
      EXPECT_TRUE(covered.insert(l).second && covered.insert(r).second) << graph;
      // The ends are compared as sets because the odd edges run from right to left.
      const std::set<std::string> pair_ends{l, r}, edge_ends{edges[e].from, edges[e].to};
      EXPECT_EQ(pair_ends, edge_ends) << graph;
    }
    // Each pair covers two vertices, so 7 vertices with 3 pairs must leave exactly 1 unmatched.
    EXPECT_EQ(at(result, {"unmatchedVertexIds"}).Size() + 2 * best, nodes.size()) << graph;
  }
}

// The trace passes over the edges twice a phase, so it is written as the run makes it, under one
// bound, in the same bytes as the run kept whole (several phases, augmenting paths rerouted).
TEST(HopcroftKarp, StreamedRunsWriteTheWholeRunsTraceUnderTheBound) {
  std::mt19937 rng(7);
  std::vector<Graph::Vertex> vertices;
  std::vector<std::string> left, right;
  const int side = 30;
  for (int i = 0; i < 2 * side; ++i) {
    vertices.push_back({"v" + std::to_string(i), "n" + std::to_string(std::uniform_int_distribution<int>(0, 99)(rng))});
    (i < side ? left : right).push_back(vertices.back().id);
  }
  std::vector<Graph::Edge_input> edges;
  for (int e = 0; e < 90; ++e)
    edges.push_back({"e" + std::to_string(e), left[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, side - 1)(rng))],
                     right[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, side - 1)(rng))], 1});
  const auto graph = Graph::create(Graph::Mode::undirected, vertices, edges);
  Json::Document document;
  const std::string whole = Json::to_string(Hopcroft_karp::to_json(Hopcroft_karp::run(graph, left, right), document.GetAllocator()));
  const Algorithm_run::Streamed streamed = Hopcroft_karp::stream(graph, left, right, document.GetAllocator());
  EXPECT_EQ(Support::written(streamed), whole);
  // This guards the sample itself: index 2 is a third phase, so the byte comparison above covers a
  // run of several phases.
  EXPECT_NE(whole.find(R"("kind":"begin-phase","phaseIndex":2)"), std::string::npos);
  const std::uint64_t bytes = streamed.trace_bytes;
  // The limit is captured by value because the inner lambda is called after the outer call has
  // returned; the graph, the sides and the document outlive both and are captured by reference.
  auto limited = [&](std::uint64_t limit) { return [&, limit] { Hopcroft_karp::stream(graph, left, right, document.GetAllocator(), limit); }; };
  EXPECT_EQ(Support::refusal(limited(bytes)), "");
  // The bound is inclusive: exactly the trace's size passes and one byte less is refused. The
  // message text stays the same whatever limit is passed.
  EXPECT_EQ(Support::refusal(limited(bytes - 1)), "Hopcroft-Karp supports traces of at most 4 GiB");
  // With an empty right side its 30 vertices belong to no partition, so streaming refuses the same
  // input that a request would.
  EXPECT_EQ(Support::refusal([&] { Hopcroft_karp::stream(graph, left, {}, document.GetAllocator()); }),
            "Hopcroft-Karp partitions must cover every vertex");
}

}  // namespace
}  // namespace Vannic::matching_test
