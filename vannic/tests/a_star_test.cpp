/*
 * Tests A* through whole JSON requests: the trace and result of a small search, searches that miss
 * the target or start on it, and the order in which bad requests are refused. The helpers at the
 * top build request members and expected trace events as text, and the tests compare them with the
 * response literally, so member order and number format count too.
 */
#include "shortest_path/a_star.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace Vannic::a_star_test {
namespace {

using Support::edge_event;
using Support::examine;
using Support::q;
using Support::stop;
using Support::vertex_event;

// a→b 1, b→c 1, a→c 3.
const std::string abc = Support::graph("directed", {{"a"}, {"b"}, {"c"}},
                                       {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}, {"e3", "a", "c", "3"}});

// Writes the pairs in the order given and keeps repeats, which the tests for reordering and for
// duplicates rely on. An empty list gives "heuristics":[].
std::string heuristics(std::initializer_list<std::pair<const char*, const char*>> estimates) {
  std::string out = R"("heuristics":[)";
  bool first = true;
  for (auto [v, h] : estimates) {
    out += std::string(first ? "" : ",") + R"({"vertexId":")" + v + R"(","estimate":")" + h + "\"}";
    first = false;
  }
  return out + "]";
}

// The arguments are raw JSON members without surrounding braces, so a test can leave one out or
// give it the wrong type.
Json::Document a_star(const std::string& graph, const std::string& arguments) {
  return Support::answer(Support::request("shortest-path.a-star", R"("graph":)" + graph + "," + arguments));
}

// One vertex as the trace and the result show it: g is the distance from the start, h the estimate
// and f their sum, so b with g 1 and h 1 has f 2. Parent and edge stay null for the start vertex.
std::string record(const char* v, const char* g, const char* h, const char* f, bool finalized, const char* parent = nullptr,
                   const char* edge = nullptr) {
  return std::string(R"({"vertexId":")") + v + R"(","g":")" + g + R"(","h":")" + h + R"(","f":")" + f + R"(","finalized":)" +
         (finalized ? "true" : "false") + R"(,"parentVertexId":)" + q(parent) + R"(,"parentEdgeId":)" + q(edge) + "}";
}
// The previous distance is null when the vertex is reached for the first time; otherwise it is the
// distance being replaced.
std::string improve(const std::string& record, const char* previous) {
  return R"({"kind":"improve-distance","vertex":)" + record + R"(,"previousDistance":)" + q(previous) + "}";
}
std::string finalize(const std::string& record) { return R"({"kind":"finalize","vertex":)" + record + "}"; }

TEST(AStar, TracesTheGuidedSearch) {
  // Heuristics listed out of order come back in vertex order.
  const auto response = a_star(abc, heuristics({{"c", "0"}, {"a", "2"}, {"b", "1"}}) + R"(,"targetId":"c","startId":"a")");
  const Json::Value& run = Support::value(response);
  // From a, edge e1 gives b f = 1 + 1 = 2 and e3 gives c f = 3 + 0 = 3, so b is finalized first.
  // Then e2 reaches c at 1 + 1 = 2, which replaces the 3 and moves c's parent from a to b. The
  // search stops once c is finalized.
  EXPECT_EQ(Support::trace(run),
            (std::vector<std::string>{improve(record("a", "0", "2", "2", false), nullptr), finalize(record("a", "0", "2", "2", true)),
                                      examine("e1", "a", "b"), improve(record("b", "1", "1", "2", false, "a", "e1"), nullptr),
                                      examine("e3", "a", "c"), improve(record("c", "3", "0", "3", false, "a", "e3"), nullptr),
                                      finalize(record("b", "1", "1", "2", true, "a", "e1")), examine("e2", "b", "c"),
                                      improve(record("c", "2", "0", "2", false, "b", "e2"), "3"),
                                      finalize(record("c", "2", "0", "2", true, "b", "e2")),
                                      R"({"kind":"stop","reason":"target-found"})"}));
  // The echoed parameters have a fixed member order, start before target before heuristics,
  // although the request gave them the other way round.
  EXPECT_EQ(Support::text(*Json::member(*Json::member(run, "input"), "parameters")),
            R"({"startId":"a","targetId":"c","heuristics":[{"vertexId":"a","estimate":"2"},{"vertexId":"b","estimate":"1"},)"
            R"({"vertexId":"c","estimate":"0"}]})");
  // The path follows the improved parents, a, b, c over e1 and e2 with length 2, not the direct
  // edge e3 of weight 3.
  EXPECT_EQ(Support::text(*Json::member(run, "result")),
            R"({"startId":"a","targetId":"c","distances":[)" + record("a", "0", "2", "2", true) + "," +
                record("b", "1", "1", "2", true, "a", "e1") + "," + record("c", "2", "0", "2", true, "b", "e2") +
                R"(],"finalizedVertexIds":["a","b","c"],"found":true,"path":{"vertexIds":["a","b","c"],"edgeIds":["e1","e2"]}})");
}

TEST(AStar, EndsWithoutTheTargetOrAtTheStart) {
  // The edges are directed and none leads into a, so from b the search finalizes b and c and then
  // has nothing left to examine.
  const auto unreachable = a_star(abc, heuristics({{"a", "0"}, {"b", "0"}, {"c", "0"}}) + R"(,"targetId":"a","startId":"b")");
  std::string result = Support::text(*Json::member(Support::value(unreachable), "result"));
  // Compares from this member to the end, leaving out the distances in front of it.
  EXPECT_EQ(result.substr(result.find("\"finalizedVertexIds\"")), R"("finalizedVertexIds":["b","c"],"found":false,"path":null})");
  // The estimate "0/5" has to count as zero, or the target's estimate would be refused.
  const auto same = a_star(abc, heuristics({{"a", "0"}, {"b", "0"}, {"c", "0/5"}}) + R"(,"targetId":"c","startId":"c")");
  // Three events: the start gets its distance, is finalized, and the search stops. No edge is
  // examined.
  EXPECT_EQ(Support::trace(Support::value(same)).size(), 3u);
  EXPECT_NE(Support::text(Support::value(same)).find(R"("path":{"vertexIds":["c"],"edgeIds":[]})"), std::string::npos);
}

// Many rows carry more than one fault, and the expected message names the one that must be found
// first. A start of xx with a target of yy, for example, is refused for the start.
TEST(AStar, RefusesInValidationOrder) {
  struct Case { std::string graph, arguments, message; };
  // A valid start and target, so that the rows using it can fail only over their heuristics.
  const std::string target_c = R"(,"targetId":"c","startId":"a")";
  // Has a negative weight and no vertex zz, which shows that weights are checked after the
  // estimates are parsed but before vertex names are looked up.
  const std::string negative = Support::graph("directed", {{"a"}, {"c"}}, {{"e1", "a", "c", "-1"}});
  // The estimates 0 and 2 fit the edge from u to v, as 0 is at most 1 + 2, but not from v to u, as
  // 2 exceeds 1 + 0. An undirected edge must be checked both ways.
  const std::string undirected = Support::graph("undirected", {{"u"}, {"v"}}, {{"e", "u", "v", "1"}});
  // An estimate may exceed neither the edge's weight plus the estimate at its other end: with a at
  // 3 and b at 1, e1 fails because 3 is more than 1 + 1, while e3 holds with 3 against 3 + 0. The
  // first rows write their heuristics by hand, since the helper can produce only well-formed
  // entries.
  const Case cases[] = {
      {abc, R"("heuristics":{},"targetId":"c","startId":"a")", "A* heuristics must be an array"},
      {abc, R"("heuristics":[7],"targetId":"c","startId":"a")", "estimate must be a string"},
      {abc, R"("heuristics":[{"estimate":"x","vertexId":"a"}],"targetId":"c","startId":"a")", "invalid A* heuristic estimate"},
      {abc, R"("heuristics":[{"estimate":"1"}],"targetId":"c","startId":"a")", "vertexId must be a string"},
      {abc, heuristics({}) + R"(,"startId":"a")", "targetId must be a string"},
      {abc, heuristics({}) + R"(,"targetId":"c")", "startId must be a string"},
      {negative, heuristics({{"zz", "x1"}}) + R"(,"targetId":"zz","startId":"zz")", "invalid A* heuristic estimate"},
      {negative, heuristics({{"zz", "1"}}) + R"(,"targetId":"zz","startId":"zz")", "A_star requires nonnegative weights; negative edge: e1"},
      {abc, heuristics({{"zz", "1"}}) + R"(,"targetId":"yy","startId":"xx")", "unknown A_star start vertex: xx"},
      {abc, heuristics({{"zz", "1"}}) + R"(,"targetId":"yy","startId":"a")", "unknown A_star target vertex: yy"},
      {abc, heuristics({{"zz", "1"}}) + target_c, "unknown A_star heuristic vertex: zz"},
      {abc, heuristics({{"a", "1"}, {"a", "inf"}}) + target_c, "duplicate A* heuristic: a"},
      // The second in the place of its vertex in the graph's order.
      {abc, heuristics({{"b", "1"}, {"b", "1"}}) + target_c, "duplicate A* heuristic: b"},
      {abc, heuristics({{"a", "inf"}}) + target_c, "A* heuristics must be finite and nonnegative"},
      {abc, heuristics({{"a", "-1"}}) + target_c, "A* heuristics must be finite and nonnegative"},
      {abc, heuristics({{"c", "0"}}) + target_c, "missing A* heuristic: a"},
      {abc, heuristics({{"a", "0"}, {"b", "0"}, {"c", "1/2"}}) + target_c, "A* target heuristic must be zero"},
      {abc, heuristics({{"a", "3"}, {"b", "1"}, {"c", "0"}}) + target_c, "inconsistent A* heuristic on edge: e1"},
      {undirected, heuristics({{"u", "0"}, {"v", "2"}}) + R"(,"targetId":"u","startId":"v")", "inconsistent A* heuristic on edge: e"},
      // Past the estimate by a third, in numbers longer than a machine word.
      {Support::graph("directed", {{"x"}, {"y"}}, {{"e1", "x", "y", "1000000000000000000000/3"}}),
       heuristics({{"x", "1000000000000000000001/3"}, {"y", "0"}}) + R"(,"targetId":"y","startId":"x")", "inconsistent A* heuristic on edge: e1"},
  };
  // The arguments are printed on failure to show which row it was.
  for (const Case& c : cases) EXPECT_EQ(Support::failure_message(a_star(c.graph, c.arguments)), c.message) << c.arguments;
}

}  // namespace
}  // namespace Vannic::a_star_test
