// Global minimum cuts: Stoer-Wagner and Karger, with Karger's seeded byte stream.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "errors.hpp"
#include "mfmc/karger.hpp"
#include "mfmc/stoer_wagner.hpp"
#include "structure_support.hpp"

namespace Vannic::cut_test {
namespace {

using Structure_support::at;
using Structure_support::strings;

// The arguments text goes straight after the graph, so it must be empty or begin with a comma.
Json::Document cut(const char* operation, const std::string& graph, const std::string& arguments = "") {
  return Support::answer(Support::request(operation, R"("graph":)" + graph + arguments));
}

// The members are ready-made JSON array text and are inserted without quoting.
std::string group(const char* id, const char* members) { return std::string(R"({"groupId":")") + id + R"(","vertexIds":)" + members + "}"; }
// Strengths are JSON strings, not numbers, because weights are exact and may be fractions.
std::string select(int phase, const char* g, const char* strength) {
  return R"({"kind":"select-group","phaseIndex":)" + std::to_string(phase) + R"(,"groupId":")" + g + R"(","strength":")" + strength + "\"}";
}
// The before and after values are running totals of the edge weights between a group and those
// already selected; the edge ids are the ones that account for the difference in this step.
std::string update(int phase, const char* from, const char* g, const char* before, const char* after, const char* edges) {
  return R"({"kind":"update-strength","phaseIndex":)" + std::to_string(phase) + R"(,"fromGroupId":")" + from + R"(","groupId":")" + g +
         R"(","before":")" + before + R"(","after":")" + after + R"(","edgeIds":)" + edges + "}";
}
// The same text is used inside the finish-phase event and in the final result, so a test can
// require the winning cut to be reported identically in both places.
std::string cut_json(const char* first, const char* second, const char* edges, const char* value) {
  return std::string(R"({"firstVertexIds":)") + first + R"(,"secondVertexIds":)" + second + R"(,"edgeIds":)" + edges + R"(,"value":")" + value + "\"}";
}
// The improves flag is stated by the test and not derived from the cut, since it depends on the
// phases before it.
std::string finish(int phase, const std::string& c, bool improves) {
  return R"({"kind":"finish-phase","phaseIndex":)" + std::to_string(phase) + R"(,"cut":)" + c + R"(,"improvesBest":)" + (improves ? "true" : "false") + "}";
}
// The merged group goes on under the kept id, so a later phase may show group b with the members b
// and c.
std::string merge(int phase, const char* kept, const char* removed, const char* members) {
  return R"({"kind":"merge","phaseIndex":)" + std::to_string(phase) + R"(,"retainedGroupId":")" + kept + R"(","removedGroupId":")" + removed +
         R"(","mergedVertexIds":)" + members + "}";
}

TEST(StoerWagner, TracesTwoAndThreeVertices) {
  const auto two = cut("cut.stoer-wagner", Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "b", "3"}}));
  const std::string ab = cut_json(R"(["a"])", R"(["b"])", R"(["e"])", "3");
  // A phase starts at a with strength 0 and selects groups until none is left. The last one
  // selected forms one side of the phase cut: here b with strength 3, so the cut is worth 3. The
  // last two selected are then merged, and with one group left the run stops.
  EXPECT_EQ(Support::trace(Support::value(two)),
            (std::vector<std::string>{
                R"({"kind":"start-phase","phaseIndex":0,"groups":[)" + group("a", R"(["a"])") + "," + group("b", R"(["b"])") +
                    R"(],"startGroupId":"a","ignoredSelfLoopEdgeIds":[]})",
                select(0, "a", "0"), update(0, "a", "b", "0", "3", R"(["e"])"), select(0, "b", "3"), finish(0, ab, true),
                merge(0, "a", "b", R"(["a","b"])"), R"({"kind":"stop"})"}));
  EXPECT_EQ(Support::text(at(Support::value(two), {"result"})), R"({"cut":)" + ab + R"(,"winningPhaseIndex":0})");
  EXPECT_EQ(Support::text(at(Support::value(two), {"input", "parameters"})), "{}");

  const auto three = cut("cut.stoer-wagner", Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"ab", "a", "b", "1"}, {"bc", "b", "c", "2"}}));
  const std::string first = cut_json(R"(["a","b"])", R"(["c"])", R"(["bc"])", "2");
  const std::string second = cut_json(R"(["a"])", R"(["b","c"])", R"(["ab"])", "1");
  // Phase 0 selects a, b with strength 1 and c with strength 2, so its cut separates c and costs
  // 2. Merging c into b leaves two groups, and phase 1 separates a at cost 1. That is below 2, so
  // it improves the best and wins. Three vertices take two phases, one merge each.
  EXPECT_EQ(Support::trace(Support::value(three)),
            (std::vector<std::string>{
                R"({"kind":"start-phase","phaseIndex":0,"groups":[)" + group("a", R"(["a"])") + "," + group("b", R"(["b"])") + "," +
                    group("c", R"(["c"])") + R"(],"startGroupId":"a","ignoredSelfLoopEdgeIds":[]})",
                select(0, "a", "0"), update(0, "a", "b", "0", "1", R"(["ab"])"), select(0, "b", "1"), update(0, "b", "c", "0", "2", R"(["bc"])"),
                select(0, "c", "2"), finish(0, first, true), merge(0, "b", "c", R"(["b","c"])"),
                R"({"kind":"start-phase","phaseIndex":1,"groups":[)" + group("a", R"(["a"])") + "," + group("b", R"(["b","c"])") +
                    R"(],"startGroupId":"a","ignoredSelfLoopEdgeIds":[]})",
                select(1, "a", "0"), update(1, "a", "b", "0", "1", R"(["ab"])"), select(1, "b", "1"), finish(1, second, true),
                merge(1, "a", "b", R"(["a","b","c"])"), R"({"kind":"stop"})"}));
  // The winning cut is given in original vertices: merged group b is written out as b and c.
  EXPECT_EQ(Support::text(at(Support::value(three), {"result"})), R"({"cut":)" + second + R"(,"winningPhaseIndex":1})");
}

TEST(StoerWagner, EqualCutsKeepTheEarlierPhaseAndSelfLoopsStayOut) {
  // A square of unit edges with a heavy self-loop: every phase cut weighs 2; only the first
  // improves.
  const auto response = cut("cut.stoer-wagner", Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}},
                                                               {{"1", "a", "b", "1"}, {"2", "b", "c", "1"}, {"3", "c", "d", "1"},
                                                                {"4", "d", "a", "1"}, {"loop", "c", "c", "100"}}));
  const Json::Value& run = Support::value(response);
  // Counts the phases flagged as improving, each bool adding 0 or 1. A tie must not count, or the
  // total would be 3 and not 1.
  int improving = 0;
  for (const auto& e : at(run, {"trace"}).GetArray()) {
    const std::string kind = at(e, {"kind"}).GetString();
    if (kind == "finish-phase") {
      // Were the loop's weight of 100 added to any strength or cut, the value could not stay 2.
      EXPECT_EQ(std::string(at(e, {"cut", "value"}).GetString()), "2");
      improving += at(e, {"improvesBest"}).GetBool();
    }
    if (kind == "start-phase") {
      // The loop is named at the start of every phase, even after c has been merged. Edges that
      // end up inside a merged group are not added to this list.
      EXPECT_EQ(Support::text(at(e, {"ignoredSelfLoopEdgeIds"})), R"(["loop"])");
    }
  }
  EXPECT_EQ(improving, 1);
  EXPECT_EQ(at(run, {"result", "winningPhaseIndex"}).GetInt(), 0);
}

TEST(StoerWagner, Refusals) {
  struct Case { std::string graph; const char* message; };
  // These 129 vertices without edges must get the connectivity message, which shows that their
  // number alone is no ground for refusal.
  std::vector<Support::Node> many;
  for (int i = 0; i < 129; ++i) many.push_back({"v" + std::to_string(i)});
  // Several inputs break more than one rule, which fixes the order of the checks: direction, then
  // vertex count, then weights, then connectivity. The single vertex with a negative edge is told
  // about its count, and the disconnected pair with a negative self-loop about its weight. A zero
  // weight is allowed, so the fourth case fails only because c is unattached.
  const Case cases[] = {
      {Support::graph("directed", {{"a"}}, {}), "Stoer-Wagner requires an undirected graph"},
      {Support::graph("undirected", {{"a"}}, {{"e", "a", "a", "-1"}}), "Stoer-Wagner requires at least two vertices"},
      {Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "a", "-1"}}), "Stoer-Wagner requires nonnegative edge weights"},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e", "a", "b", "0"}}), "Stoer-Wagner requires a connected graph"},
      {Support::graph("undirected", many, {}), "Stoer-Wagner requires a connected graph"},
  };
  for (const Case& c : cases) EXPECT_EQ(Support::failure_message(cut("cut.stoer-wagner", c.graph)), c.message);
}

TEST(StoerWagner, LargeGraphsAreAnsweredAndOnlyTheirTraceTextIsBounded) {
  // Many vertices, thousands of parallel edges, weights with long unrelated denominators: each is
  // answered, its trace written while the run makes it and the same as the run kept whole. Only a
  // trace longer than an answer may hold is refused, before anything is written.
  auto chain = [](int n, const std::function<Exact::t(int)>& weight) {
    // Builds a path: edge i joins vertex i-1 to vertex i, and weight is called for 1 to n-1.
    // Cutting any one edge splits a path, so its minimum cut is its lightest edge.
    std::vector<Graph::Vertex> vertices;
    std::vector<Graph::Edge_input> edges;
    for (int i = 0; i < n; ++i) {
      vertices.push_back({"v" + std::to_string(i), "v" + std::to_string(i)});
      if (i > 0) edges.push_back({"e" + std::to_string(i), "v" + std::to_string(i - 1), "v" + std::to_string(i), weight(i)});
    }
    return Graph::create(Graph::Mode::undirected, vertices, edges);
  };
  std::vector<Graph::Edge_input> parallel;
  for (int i = 0; i < 10001; ++i) parallel.push_back({"p" + std::to_string(i), "a", "b", 1});
  // The denominator is 10^49 + 1000 + i, so the weight shrinks as i grows. On a chain of 60
  // vertices the last edge, i = 59, is therefore the lightest and gives the expected cut.
  auto long_weight = [](int i) { return Exact::of_string("1/1" + std::string(45, '0') + std::to_string(1000 + i)).value; };
  struct Case {
    const char* name;
    Graph::t graph;
    std::string value;
  };
  // In the first case the weights cycle through 1, 2 and 3, so the lightest edge weighs 1. In the
  // second, the only split crosses all 10001 unit edges.
  const Case cases[] = {
      {"150 vertices", chain(150, [](int i) { return Exact::t(1 + i % 3); }), "1"},
      {"10001 parallel edges", Graph::create(Graph::Mode::undirected, {{"a", "a"}, {"b", "b"}}, parallel), "10001"},
      {"long weights", chain(60, long_weight), Exact::to_string(long_weight(59))},
  };
  // The message names the standard bound even when a test passes a much smaller limit.
  const std::string refusal = "Stoer-Wagner supports traces of at most 4 GiB";
  for (const Case& c : cases) {
    Json::Document document;
    // The complete run held in memory is the reference that the streamed text must equal.
    const std::string whole = Json::to_string(Stoer_wagner::to_json(Stoer_wagner::run(c.graph), document.GetAllocator()));
    const Algorithm_run::Streamed streamed = Stoer_wagner::stream(c.graph, document.GetAllocator());
    EXPECT_EQ(Support::written(streamed), whole) << c.name;
    EXPECT_EQ(Json::to_string(at(streamed.result, {"cut", "value"})), "\"" + c.value + "\"") << c.name;

    const std::uint64_t bytes = streamed.trace_bytes;
    // The estimate is made from the graph alone and must not exceed the real size, or a trace that
    // fits could be refused.
    EXPECT_LE(Stoer_wagner::least_trace_bytes(c.graph), bytes) << c.name;
    // The inner lambda copies limit because that parameter is gone once the outer call returns.
    // The other captures refer to locals that outlive both uses.
    auto limited = [&](std::uint64_t limit) { return [&, limit] { Stoer_wagner::stream(c.graph, document.GetAllocator(), limit); }; };
    // The limit is inclusive: a trace of exactly that many bytes passes, and an empty text here
    // means nothing was refused. One byte less must fail.
    EXPECT_EQ(Support::refusal(limited(bytes)), "") << c.name;
    EXPECT_EQ(Support::refusal(limited(bytes - 1)), refusal) << c.name;
  }
  // Every phase lists every vertex twice: 20000 vertices cannot fit, and are refused at once.
  const auto wide = chain(20000, [](int) { return Exact::t(1); });
  // Confirms that the lower estimate alone already passes the bound, so the refusal below doesn't
  // depend on running any phase.
  EXPECT_GT(Stoer_wagner::least_trace_bytes(wide), Algorithm_run::max_trace_bytes);
  Json::Document document;
  // Sends the same graph through the request path, which must report the same message as the
  // direct call.
  EXPECT_EQ(Support::failure_message(cut("cut.stoer-wagner", Json::to_string(Graph::to_json(wide, document.GetAllocator())))), refusal);
}

// The lightest cut over every split of the vertices into two nonempty sides.
long lightest_cut(const Structure_support::Random_graph& g) {
  // Stays at LONG_MAX when there is no split to try, so callers need a graph with at least two
  // vertices.
  long best = LONG_MAX;
  // Bit v of the mask tells which side vertex v is on. Leaving out 0 and the full mask keeps both
  // sides nonempty: for three vertices the masks are 1 to 6. Each split is seen twice, once as its
  // complement, which doesn't affect the minimum.
  for (unsigned mask = 1; mask + 1 < (1u << g.n); ++mask) {
    long value = 0;
    for (std::size_t e = 0; e < g.ends.size(); ++e) {
      // The shift binds tighter than the &, so each side reads one vertex's bit. Both ends of a
      // self-loop read the same bit, so it adds nothing.
      if ((mask >> g.ends[e].first & 1u) != (mask >> g.ends[e].second & 1u)) value += g.weights[e];
    }
    best = std::min(best, value);
  }
  return best;
}

// Draws again until the graph has two or more vertices in one component, the shape that both
// algorithms accept. The caller picks the lowest weight to suit the algorithm: 0 for Stoer-Wagner,
// 1 for Karger, which refuses zero.
Structure_support::Random_graph connected_graph(std::mt19937& rng, long min_weight) {
  for (;;) {
    auto g = Structure_support::random_graph(rng, {6, 10, true, min_weight, 4});
    if (g.n >= 2 && Structure_support::component_count(g, -1, -1) == 1) return g;
  }
}

TEST(StoerWagner, FindsTheLightestCutOnRandomGraphs) {
  std::mt19937 rng(143);
  for (int round = 0; round < 150; ++round) {
    const auto g = connected_graph(rng, 0);
    const auto response = cut("cut.stoer-wagner", g.text("undirected"));
    const Json::Value& c = at(Support::value(response), {"result", "cut"});
    // Only the value is compared with the exhaustive search, since several splits may share the
    // minimum.
    EXPECT_EQ(std::string(at(c, {"value"}).GetString()), std::to_string(lightest_cut(g))) << g.text("undirected");
    // Adds up the reported crossing edges separately, so a correct value next to a wrong edge list
    // still fails. The edge id is turned back into its position in the weights.
    long crossing = 0;
    for (const auto& id : strings(at(c, {"edgeIds"}))) crossing += g.weights[static_cast<std::size_t>(Structure_support::index_of(id))];
    EXPECT_EQ(crossing, lightest_cut(g));
  }
}

// All three attempts in the matching trace end with a cut of 2, and attempt 0 is the winner: a tie
// keeps the earlier attempt.
const char* karger_count_result = R"({"cut":{"firstVertexIds":["a","c","d"],"secondVertexIds":["b"],"edgeIds":["ab","bc"],"value":"2"},"winningAttemptIndex":0})";
// Each attempt starts again from the whole graph, so bb is dropped each time. Four vertices need
// two contractions to reach two groups. In a contraction the first and second groups follow the
// selected edge's endpoints, while the merged list is sorted. The removed edges are those that
// became internal: joining c to a and d removes both cd and ac.
const std::vector<std::string> karger_count_trace = {
    R"({"kind":"start-attempt","attemptIndex":0,"removedSelfLoopEdgeIds":["bb"]})",
    R"({"kind":"contract","attemptIndex":0,"selectedEdgeId":"da","firstVertexIds":["d"],"secondVertexIds":["a"],"mergedVertexIds":["a","d"],"removedSelfLoopEdgeIds":["da"]})",
    R"({"kind":"contract","attemptIndex":0,"selectedEdgeId":"cd","firstVertexIds":["c"],"secondVertexIds":["a","d"],"mergedVertexIds":["a","c","d"],"removedSelfLoopEdgeIds":["cd","ac"]})",
    R"({"kind":"finish-attempt","attemptIndex":0,"cut":{"firstVertexIds":["a","c","d"],"secondVertexIds":["b"],"edgeIds":["ab","bc"],"value":"2"}})",
    R"({"kind":"start-attempt","attemptIndex":1,"removedSelfLoopEdgeIds":["bb"]})",
    R"({"kind":"contract","attemptIndex":1,"selectedEdgeId":"bc","firstVertexIds":["b"],"secondVertexIds":["c"],"mergedVertexIds":["b","c"],"removedSelfLoopEdgeIds":["bc"]})",
    R"({"kind":"contract","attemptIndex":1,"selectedEdgeId":"ab","firstVertexIds":["a"],"secondVertexIds":["b","c"],"mergedVertexIds":["a","b","c"],"removedSelfLoopEdgeIds":["ab","ac"]})",
    R"({"kind":"finish-attempt","attemptIndex":1,"cut":{"firstVertexIds":["a","b","c"],"secondVertexIds":["d"],"edgeIds":["cd","da"],"value":"2"}})",
    R"({"kind":"start-attempt","attemptIndex":2,"removedSelfLoopEdgeIds":["bb"]})",
    R"({"kind":"contract","attemptIndex":2,"selectedEdgeId":"ac","firstVertexIds":["a"],"secondVertexIds":["c"],"mergedVertexIds":["a","c"],"removedSelfLoopEdgeIds":["ac"]})",
    R"({"kind":"contract","attemptIndex":2,"selectedEdgeId":"da","firstVertexIds":["d"],"secondVertexIds":["a","c"],"mergedVertexIds":["a","c","d"],"removedSelfLoopEdgeIds":["cd","da"]})",
    R"({"kind":"finish-attempt","attemptIndex":2,"cut":{"firstVertexIds":["a","c","d"],"secondVertexIds":["b"],"edgeIds":["ab","bc"],"value":"2"}})",
    R"({"kind":"stop"})",
};
// Edges ab and bc cross this cut, so its value is 1/2 + 1/3 = 5/6.
const char* karger_weight_result = R"({"cut":{"firstVertexIds":["a","c","d"],"secondVertexIds":["b"],"edgeIds":["ab","bc"],"value":"5/6"},"winningAttemptIndex":0})";
// The graph and seed are the same as for the count trace, but other edges are selected because the
// objective differs. Attempt 1 cuts bc, cd and ac: 1/3 + 2 + 3/4 = 37/12. Attempt 2 cuts bc, da
// and ac: 1/3 + 1 + 3/4 = 25/12. Both exceed 5/6, so attempt 0 wins.
const std::vector<std::string> karger_weight_trace = {
    R"({"kind":"start-attempt","attemptIndex":0,"removedSelfLoopEdgeIds":["bb"]})",
    R"({"kind":"contract","attemptIndex":0,"selectedEdgeId":"cd","firstVertexIds":["c"],"secondVertexIds":["d"],"mergedVertexIds":["c","d"],"removedSelfLoopEdgeIds":["cd"]})",
    R"({"kind":"contract","attemptIndex":0,"selectedEdgeId":"da","firstVertexIds":["c","d"],"secondVertexIds":["a"],"mergedVertexIds":["a","c","d"],"removedSelfLoopEdgeIds":["da","ac"]})",
    R"({"kind":"finish-attempt","attemptIndex":0,"cut":{"firstVertexIds":["a","c","d"],"secondVertexIds":["b"],"edgeIds":["ab","bc"],"value":"5/6"}})",
    R"({"kind":"start-attempt","attemptIndex":1,"removedSelfLoopEdgeIds":["bb"]})",
    R"({"kind":"contract","attemptIndex":1,"selectedEdgeId":"da","firstVertexIds":["d"],"secondVertexIds":["a"],"mergedVertexIds":["a","d"],"removedSelfLoopEdgeIds":["da"]})",
    R"({"kind":"contract","attemptIndex":1,"selectedEdgeId":"ab","firstVertexIds":["a","d"],"secondVertexIds":["b"],"mergedVertexIds":["a","b","d"],"removedSelfLoopEdgeIds":["ab"]})",
    R"({"kind":"finish-attempt","attemptIndex":1,"cut":{"firstVertexIds":["a","b","d"],"secondVertexIds":["c"],"edgeIds":["bc","cd","ac"],"value":"37/12"}})",
    R"({"kind":"start-attempt","attemptIndex":2,"removedSelfLoopEdgeIds":["bb"]})",
    R"({"kind":"contract","attemptIndex":2,"selectedEdgeId":"cd","firstVertexIds":["c"],"secondVertexIds":["d"],"mergedVertexIds":["c","d"],"removedSelfLoopEdgeIds":["cd"]})",
    R"({"kind":"contract","attemptIndex":2,"selectedEdgeId":"ab","firstVertexIds":["a"],"secondVertexIds":["b"],"mergedVertexIds":["a","b"],"removedSelfLoopEdgeIds":["ab"]})",
    R"({"kind":"finish-attempt","attemptIndex":2,"cut":{"firstVertexIds":["a","b"],"secondVertexIds":["c","d"],"edgeIds":["bc","da","ac"],"value":"25/12"}})",
    R"({"kind":"stop"})",
};

// The edge order shows in the expected traces, where removed and crossing edges are listed in this
// order. The loop bb has the largest weight but can't be contracted or cut.
const std::string karger_graph = Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}},
                                                {{"ab", "a", "b", "1/2"}, {"bc", "b", "c", "1/3"}, {"cd", "c", "d", "2"},
                                                 {"da", "d", "a", "1"}, {"ac", "a", "c", "3/4"}, {"bb", "b", "b", "5"}});

TEST(Karger, SeededRunsMatchTheReferenceEventForEvent) {
  // Both tuples must deduce to the same type for the braced list to form one range, so each
  // expected result and trace has to keep the type of its counterpart.
  for (const auto& [objective, result, trace] :
       {std::tuple{"edge-count", karger_count_result, karger_count_trace}, std::tuple{"edge-weight", karger_weight_result, karger_weight_trace}}) {
    const auto response = cut("cut.karger", karger_graph, std::string(R"(,"objective":")") + objective + R"(","seed":"zelvora","attemptCount":3)");
    const Json::Value& run = Support::value(response);
    EXPECT_EQ(Support::trace(run), trace) << objective;
    EXPECT_EQ(Support::text(at(run, {"result"})), result) << objective;
    // The parameters must be echoed with the values given and in this key order.
    EXPECT_EQ(Support::text(at(run, {"input", "parameters"})),
              std::string(R"({"objective":")") + objective + R"(","seed":"zelvora","attemptCount":3})");
  }
}

TEST(Karger, ByteStreamAndDraws) {
  // MD5 of 61 62 63 00 30 and of 61 62 63 00 31.
  const char* blocks = "82eff97c2a20a9bbede41beb6bd6077bc72f8b3a4f1697deba1ce0671edc9131";
  // Each pair of hex digits becomes one byte, so the 64 digits give the 32 bytes of two 16-byte
  // digests.
  std::vector<unsigned> expected;
  for (int i = 0; i < 32; ++i) expected.push_back(static_cast<unsigned>(std::stoul(std::string(blocks + 2 * i, 2), nullptr, 16)));
  Karger::Random_stream bytes("abc");
  // Reading all 32 bytes crosses from the first digest into the second, which checks that the
  // stream moves on to its next block at byte 16.
  for (unsigned b : expected) EXPECT_EQ(bytes.byte(), b);

  // A new stream with the same seed starts again at the first byte, so the draws below can be
  // predicted from the expected bytes.
  Karger::Random_stream draws("abc");
  EXPECT_EQ(draws.below(1), 0);  // no byte
  // Two outcomes need one bit, taken from the low end of a whole byte. That this is the first byte
  // also shows that the draw before it consumed none.
  EXPECT_EQ(draws.below(2), expected[0] & 1u);
  // The values 0 to 255 fit one byte exactly, so the second byte comes back unchanged.
  EXPECT_EQ(draws.below(256), expected[1]);
  // 257: two bytes, nine bits, drawn again while ≥ 257.
  std::size_t next = 2;
  // Repeats the expected drawing rule by hand: the first byte is the high one, and the mask 511
  // keeps its lowest bit plus all eight of the second. Rejecting 257 to 511 and drawing again
  // keeps the results equally likely, which a remainder would not.
  unsigned value = 0;
  do {
    value = ((expected[next] << 8) | expected[next + 1]) & 511u;
    next += 2;
  } while (value >= 257);
  EXPECT_EQ(draws.below(257), value);
  // Reading one more raw byte shows that the draw used two bytes per try and left nothing skipped
  // or buffered.
  EXPECT_EQ(draws.byte(), expected[next]);
  // A range of zero has no value to return and must be reported as an error.
  EXPECT_THROW(draws.below(0), Invalid_argument);
}

TEST(Karger, TwoVerticesDrawNothing) {
  // The vertices are given as y then x, but the result puts x first, so the sides follow the order
  // of ids and not of input.
  const auto response = cut("cut.karger", Support::graph("undirected", {{"y"}, {"x"}}, {{"1", "y", "x", "1"}, {"2", "x", "y", "1"}}),
                            R"(,"objective":"edge-count","seed":"s","attemptCount":2)");
  EXPECT_EQ(Support::text(at(Support::value(response), {"result"})),
            R"({"cut":{"firstVertexIds":["x"],"secondVertexIds":["y"],"edgeIds":["1","2"],"value":"2"},"winningAttemptIndex":0})");
  // Two vertices are already two groups, so each attempt has only a start and a finish event: 2 ×
  // 2 plus the stop makes 5.
  EXPECT_EQ(Support::trace(Support::value(response)).size(), 5u);
}

TEST(Karger, Refusals) {
  const std::string ok = Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "b", "1"}});
  const std::string args = R"(,"objective":"edge-count","seed":"s","attemptCount":1)";
  struct Case { std::string graph, arguments; const char* message; };
  // Overlapping faults fix the order of the checks: direction before vertex count, vertex count
  // before seed, seed before attempt count, weights before connectivity. Positive weights are
  // required of self-loops too, and even when the objective only counts edges. An attempt count
  // must be written as a plain integer, so 1e2 is refused. Its range is -2^62 to 2^62 - 1: 2^62 is
  // not accepted as an integer, while -2^62 is and then fails for not being positive.
  const Case cases[] = {
      {ok, R"(,"objective":"weight","seed":"s","attemptCount":1)", "Karger objective must be edge-count or edge-weight"},
      {ok, R"(,"objective":"edge-count","attemptCount":1)", "Karger seed must be a string"},
      {ok, R"(,"objective":"edge-count","seed":"s","attemptCount":1.5)", "Karger attemptCount must be an integer"},
      {ok, R"(,"objective":"edge-count","seed":"s","attemptCount":1e2)", "Karger attemptCount must be an integer"},
      {ok, R"(,"objective":"edge-count","seed":"s","attemptCount":4611686018427387904)", "Karger attemptCount must be an integer"},
      {ok, R"(,"objective":"edge-count","seed":"s","attemptCount":"3")", "Karger attemptCount must be an integer"},
      {Support::graph("directed", {}, {}), args, "Karger requires an undirected graph"},
      {Support::graph("undirected", {{"a"}}, {}), R"(,"objective":"edge-count","seed":"","attemptCount":0)", "Karger requires at least two vertices"},
      {ok, R"(,"objective":"edge-count","seed":"","attemptCount":0)", "Karger seed must be a nonempty string"},
      {ok, R"(,"objective":"edge-count","seed":"s","attemptCount":-4611686018427387904)", "Karger attemptCount must be positive"},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e", "a", "b", "1"}, {"z", "c", "c", "0"}}), args,
       "Karger requires strictly positive edge weights"},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e", "a", "b", "1"}}), args, "Karger requires a connected graph"},
  };
  for (const Case& c : cases) EXPECT_EQ(Support::failure_message(cut("cut.karger", c.graph, c.arguments)), c.message) << c.arguments;
}

TEST(Karger, LargeRequestsAreAnsweredAndOnlyTheirTraceTextIsBounded) {
  // Thousands of vertices in one attempt, weights whose tickets pass a machine word, thousands
  // of attempts: each is answered, its trace written while the run makes it and the same as the
  // run kept whole. Only a trace longer than an answer may hold is refused, before anything is
  // written.
  auto cycle = [](int n, bool closed, const std::function<Exact::t(int)>& weight) {
    std::vector<Graph::Vertex> vertices;
    std::vector<Graph::Edge_input> edges;
    for (int i = 0; i < n; ++i) vertices.push_back({"v" + std::to_string(i), "v" + std::to_string(i)});
    // An open path has edges 1 to n-1; closing it adds edge n, whose far end wraps to vertex 0
    // through i % n. With n = 40, edge 40 joins v39 to v0.
    for (int i = 1; i < n + (closed ? 1 : 0); ++i)
      edges.push_back({"e" + std::to_string(i), "v" + std::to_string(i - 1), "v" + std::to_string(i % n), weight(i)});
    return Graph::create(Graph::Mode::undirected, vertices, edges);
  };
  auto unit = [](int) { return Exact::t(1); };
  // The numerators are 1 to 7 times 10^24, beyond the 64-bit limit of about 1.8 × 10^19, and the
  // denominators vary from 1 to 5.
  auto huge = [](int i) { return Exact::of_string(std::to_string(1 + i % 7) + std::string(24, '0') + "/" + std::to_string(1 + i % 5)).value; };
  struct Case {
    const char* name;
    Graph::t graph;
    Karger::Objective objective;
    std::int64_t attempts;
  };
  // Each case stretches one dimension: 2998 contractions in a single attempt, large exact weights,
  // or 1000 attempts that contract nothing.
  const Case cases[] = {
      {"3000 vertices", cycle(3000, false, unit), Karger::Objective::edge_count, 1},
      {"long tickets", cycle(40, true, huge), Karger::Objective::edge_weight, 30},
      {"many attempts", cycle(2, false, unit), Karger::Objective::edge_count, 1000},
  };
  const std::string refusal = "Karger supports traces of at most 4 GiB";
  for (const Case& c : cases) {
    Json::Document document;
    // The same seed is used for this run and the streamed ones, since another would select other
    // edges and the texts could not match.
    const std::string whole = Json::to_string(Karger::to_json(Karger::run(c.graph, c.objective, "big", c.attempts), document.GetAllocator()));
    auto limited = [&](std::uint64_t limit) {
      return [&, limit] { Karger::stream(c.graph, c.objective, "big", c.attempts, document.GetAllocator(), limit); };
    };
    const Algorithm_run::Streamed streamed = Karger::stream(c.graph, c.objective, "big", c.attempts, document.GetAllocator());
    EXPECT_EQ(Support::written(streamed), whole) << c.name;
    const std::uint64_t bytes = streamed.trace_bytes;
    // The lower estimate grows with the attempt count, so it takes that as well as the graph.
    EXPECT_LE(Karger::least_trace_bytes(c.graph, c.attempts), bytes) << c.name;
    // The exact size is still allowed, and one byte less is refused.
    EXPECT_EQ(Support::refusal(limited(bytes)), "") << c.name;
    EXPECT_EQ(Support::refusal(limited(bytes - 1)), refusal) << c.name;
  }
  // More attempts than any count a table of work allowed are answered; a count whose least trace
  // passes the bound is refused at once.
  Json::Document document;
  // With two vertices each attempt gives a start and a finish, and one stop ends the run: 2 ×
  // 100001 + 1 = 200003 events.
  EXPECT_EQ(Karger::stream(cycle(2, false, unit), Karger::Objective::edge_count, "s", 100001, document.GetAllocator()).events, 2 * 100001u + 1);
  const std::string two = Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "b", "1"}});
  // This is 2^62 - 1, the largest attempt count that is accepted as an integer, so it passes the
  // argument checks and is stopped by the trace bound.
  EXPECT_EQ(Support::failure_message(cut("cut.karger", two, R"(,"objective":"edge-count","seed":"s","attemptCount":4611686018427387903)")),
            refusal);
}

TEST(Karger, FindsTheLightestCutOnRandomGraphs) {
  std::mt19937 rng(134);
  for (int round = 0; round < 40; ++round) {
    auto g = connected_graph(rng, 1);
    // Even rounds test the count objective and odd rounds the weight objective.
    const bool by_weight = round % 2 == 1;
    // The reference counts edges for the count objective.
    auto reference = g;
    // With every weight set to 1, the exhaustive search returns the smallest number of crossing
    // edges. The graph sent in the request keeps its own weights, which the count objective must
    // ignore.
    if (!by_weight) std::fill(reference.weights.begin(), reference.weights.end(), 1);
    // Karger's method may miss the minimum, so many attempts are needed. On n vertices one attempt
    // finds a given minimum cut with probability at least 2/(n(n-1)), which is 1/15 for six, so
    // 100 attempts all miss about once in a thousand. Each round has its own fixed seed, so its
    // outcome repeats from run to run, but changing the seeds or the attempt count could make a
    // round fail.
    const auto response = cut("cut.karger", g.text("undirected"),
                              std::string(R"(,"objective":")") + (by_weight ? "edge-weight" : "edge-count") + R"(","seed":"r)" +
                                  std::to_string(round) + R"(","attemptCount":100)");
    const Json::Value& c = at(Support::value(response), {"result", "cut"});
    EXPECT_EQ(std::string(at(c, {"value"}).GetString()), std::to_string(lightest_cut(reference))) << g.text("undirected");
  }
}

}  // namespace
}  // namespace Vannic::cut_test
