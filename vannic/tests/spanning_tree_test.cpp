// Disjoint set, and minimum spanning forests by Kruskal and Prim.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>
#include <queue>
#include <random>

#include "disjoint_set.hpp"
#include "errors.hpp"
#include "rank_queue.hpp"
#include "spanning_tree/kruskal.hpp"
#include "spanning_tree/mst.hpp"
#include "spanning_tree/prim.hpp"
#include "structure_support.hpp"

namespace Vannic::spanning_tree_test {
namespace {

using Structure_support::at;
using Structure_support::strings;

// unite returns true only when it merges two different sets, and that result is what tells a
// caller whether an edge would close a cycle.
TEST(DisjointSet, UnionBySizeFirstRootWinsTies) {
  Disjoint_set::t set(4);
  EXPECT_FALSE(set.unite(0, 0));
  EXPECT_TRUE(set.unite(0, 1));
  EXPECT_EQ(set.find(1), 0);
  EXPECT_TRUE(set.unite(2, 0));  // {2} is smaller, so it goes under 0
  EXPECT_EQ(set.find(2), 0);
  // Both already have root 0, 2 having joined through 0, so nothing is merged.
  EXPECT_FALSE(set.unite(1, 2));
  Disjoint_set::t other(2);
  // Both sets have size 1, so the root of the first argument stays: 1 wins over 0, which shows
  // that argument order and not the smaller number decides.
  EXPECT_TRUE(other.unite(1, 0));
  EXPECT_EQ(other.find(0), 1);
  // A set of 4 holds the elements 0 to 3, so 4 is the first one past the end.
  EXPECT_THROW(set.find(4), Invalid_argument);
  EXPECT_THROW(set.unite(-1, 0), Invalid_argument);
  Disjoint_set::t empty(0);
  EXPECT_EQ(empty.size(), 0);
}

// The arguments text is placed straight after the graph member, so it must be empty or begin with
// a comma, as in ,"startId":"d". The whole response is returned, so the same helper serves
// successes and refusals.
Json::Document mst(const char* operation, const std::string& graph, const std::string& arguments = "") {
  return Support::answer(Support::request(operation, R"("graph":)" + graph + arguments));
}

// A triangle whose edges ab and ca tie at weight 2, a loop that is the lightest edge of all, and
// an isolated vertex d. The minimum forest takes bc and one of the tied edges, for a weight of 1 +
// 2 = 3 and two components.
const std::string small = Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}},
                                         {{"ab", "a", "b", "2"}, {"loop", "b", "b", "0"}, {"bc", "b", "c", "1"}, {"ca", "c", "a", "2"}});

// Without a reason the member is left out altogether rather than written as null, since the traces
// are compared as exact text.
std::string edge(const char* kind, const char* e, const char* reason = nullptr) {
  std::string s = std::string(R"({"kind":")") + kind + R"(","edgeId":")" + e + "\"";
  if (reason) s += std::string(R"(,"reason":")") + reason + "\"";
  return s + "}";
}

TEST(Mst, KruskalAndPrimTraces) {
  const auto kruskal = mst("mst.kruskal", small);
  // The loop comes first because its weight is 0, and is rejected all the same. The tie at 2 goes
  // to ab, as the names (a, b) sort before (a, c); by then bc and ab connect a with c, so ca
  // closes a cycle.
  EXPECT_EQ(Support::trace(Support::value(kruskal)),
            (std::vector<std::string>{edge("consider-edge", "loop"), edge("reject-edge", "loop", "self-loop"), edge("consider-edge", "bc"),
                                      edge("accept-edge", "bc"), edge("consider-edge", "ab"), edge("accept-edge", "ab"),
                                      edge("consider-edge", "ca"), edge("reject-edge", "ca", "cycle"), R"({"kind":"stop"})"}));
  // The selected edges stand in order of acceptance, bc before ab, not in input order.
  EXPECT_EQ(Support::text(at(Support::value(kruskal), {"result"})),
            R"({"algorithm":"kruskal","startId":null,"selectedEdgeIds":["bc","ab"],"totalWeight":"3","componentCount":2,)"
            R"("components":[{"vertexIds":["a","b","c"],"edgeIds":["bc","ab"]},{"vertexIds":["d"],"edgeIds":[]}]})");
  EXPECT_EQ(Support::text(at(Support::value(kruskal), {"input", "parameters"})), "{}");

  const auto prim = mst("mst.prim", small, R"(,"startId":"d")");
  using Support::vertex_event;
  // The start vertex d has no edges, so its component finishes at once and the search starts again
  // from a. Visiting b offers bc with weight 1, which overtakes ca with weight 2 already waiting.
  // When ca is finally considered, c has been visited, so it is rejected. The loop is rejected as
  // soon as b is visited and never becomes a candidate.
  EXPECT_EQ(Support::trace(Support::value(prim)),
            (std::vector<std::string>{vertex_event("start-component", "d"), vertex_event("visit-vertex", "d"), vertex_event("finish-component", "d"),
                                      vertex_event("start-component", "a"), vertex_event("visit-vertex", "a"),
                                      Support::edge_event("candidate-edge", "ab", "a", "b"), Support::edge_event("candidate-edge", "ca", "a", "c"),
                                      edge("consider-edge", "ab"), edge("accept-edge", "ab"), vertex_event("visit-vertex", "b"),
                                      edge("reject-edge", "loop", "self-loop"), Support::edge_event("candidate-edge", "bc", "b", "c"),
                                      edge("consider-edge", "bc"), edge("accept-edge", "bc"), vertex_event("visit-vertex", "c"),
                                      edge("consider-edge", "ca"), edge("reject-edge", "ca", "cycle"), vertex_event("finish-component", "a"),
                                      R"({"kind":"stop"})"}));
  // The component of a is listed first although the search began at d, so the list does not follow
  // the order of growth.
  EXPECT_EQ(Support::text(at(Support::value(prim), {"result"})),
            R"({"algorithm":"prim","startId":"d","selectedEdgeIds":["ab","bc"],"totalWeight":"3","componentCount":2,)"
            R"("components":[{"vertexIds":["a","b","c"],"edgeIds":["ab","bc"]},{"vertexIds":["d"],"edgeIds":[]}]})");
  EXPECT_EQ(Support::text(at(Support::value(prim), {"input", "parameters"})), R"({"startId":"d"})");
}

TEST(Mst, StreamedRunWritesTheWholeDocumentAndRefusesPastItsBound) {
  // The edges cd and bc bring a negative and a fractional weight into the compared documents.
  const auto graph = Graph::create(Graph::Mode::undirected, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}},
                                   {{"ab", "a", "b", Exact::t(2)}, {"loop", "b", "b", Exact::t(0)}, {"bc", "b", "c", Exact::t(1, 2)},
                                    {"ca", "c", "a", Exact::t(2)}, {"cd", "c", "d", Exact::t(-3)}});
  // Each entry pairs a run that builds the whole document with one that streams it from the same
  // graph. The limit is a parameter, so the refusal can be provoked with a small trace. The
  // lambdas hold graph by reference, so the cases must not outlive it.
  const Support::Streamed_case cases[] = {
      {"prim", [&](Json::Allocator& a) { return Json::to_string(Prim::to_json(Prim::run(graph, "d"), a)); },
       [&](Json::Allocator& a, std::uint64_t limit) { return Prim::stream(graph, "d", a, limit); }, "Prim supports traces of at most 4 GiB"},
      {"kruskal", [&](Json::Allocator& a) { return Json::to_string(Kruskal::to_json(Kruskal::run(graph), a)); },
       [&](Json::Allocator& a, std::uint64_t limit) { return Kruskal::stream(graph, a, limit); }, "Kruskal supports traces of at most 4 GiB"},
  };
  for (const Support::Streamed_case& c : cases) Support::expect_streamed_as_whole(c);
}

TEST(Mst, EqualWeightsOrderByEndpointNamesThenPosition) {
  // Same weights: the pair (a, z) sorts before (b, c) whatever the identifiers; parallel edges
  // keep their input order.
  const auto response = mst("mst.kruskal", Support::graph("undirected", {{"z"}, {"c"}, {"b"}, {"a"}},
                                                          {{"p2", "c", "b", "1"}, {"p1", "b", "c", "1"}, {"q", "z", "a", "1"}}));
  // p2 wins over p1 only because it was given first: its identifier sorts later and its endpoints
  // are written the other way round. p1 then closes a cycle and is dropped.
  EXPECT_EQ(strings(at(Support::value(response), {"result", "selectedEdgeIds"})), (std::vector<std::string>{"q", "p2"}));
}

TEST(Mst, Refusals) {
  const std::string directed = Support::graph("directed", {{"a"}}, {});
  EXPECT_EQ(Support::failure_message(mst("mst.kruskal", directed)), "MST algorithms require an undirected graph");
  // Both the mode and the start vertex are wrong here, and the mode is reported, so it is checked
  // before the vertex is looked up.
  EXPECT_EQ(Support::failure_message(mst("mst.prim", directed, R"(,"startId":"nowhere")")), "MST algorithms require an undirected graph");
  // The graph is directed here as well, yet the missing startId is reported, so the arguments are
  // read before the mode is checked.
  EXPECT_EQ(Support::failure_message(mst("mst.prim", directed)), "startId must be a string");
  EXPECT_EQ(Support::failure_message(mst("mst.prim", small, R"(,"startId":"q")")), "unknown Prim start vertex: q");
}

TEST(Mst, MinimumWeightAgreesWithEnumerationOnRandomGraphs) {
  std::mt19937 rng(131);
  for (int round = 0; round < 200; ++round) {
    const auto g = Structure_support::random_graph(rng, {6, 8, true, -3, 5});
    // Reference: the lightest forest among the edge subsets with the most edges.
    const auto m = g.ends.size();
    long best = LONG_MAX;
    std::size_t most = 0;
    // Bit e of mask selects edge e, so mask 5 takes edges 0 and 2. Every further edge doubles the
    // work, and m must stay below the number of bits in an unsigned.
    for (unsigned mask = 0; mask < (1u << m); ++mask) {
      Disjoint_set::t set(g.n);
      bool forest = true;
      long weight = 0;
      std::size_t size = 0;
      for (std::size_t e = 0; e < m && forest; ++e) {
        if (!(mask >> e & 1u)) continue;
        // unite returns false for a loop or an edge that closes a cycle, which ends the inner loop
        // and discards the subset.
        forest = set.unite(g.ends[e].first, g.ends[e].second);
        weight += g.weights[e];
        ++size;
      }
      if (!forest) continue;
      // A larger forest replaces the best even when it is heavier. With one edge of weight 5
      // between two vertices, the empty subset first gives 0, then the edge raises most to 1 and
      // best to 5.
      if (size > most) {
        most = size;
        best = weight;
      } else if (size == most) {
        best = std::min(best, weight);
      }
    }
    const std::string graph = g.text("undirected");
    // Only the weight and the counts are compared, because with ties the two algorithms may
    // rightly select different edges.
    for (const auto& response : {mst("mst.kruskal", graph), mst("mst.prim", graph, R"(,"startId":"v0")")}) {
      const Json::Value& result = at(Support::value(response), {"result"});
      EXPECT_EQ(std::string(at(result, {"totalWeight"}).GetString()), std::to_string(best)) << graph;
      EXPECT_EQ(at(result, {"selectedEdgeIds"}).Size(), most) << graph;
      EXPECT_EQ(at(result, {"componentCount"}).GetInt(), Structure_support::component_count(g, -1, -1)) << graph;
    }
  }
}

TEST(Mst, EdgeOrderKeepsTheTotalOrderForWeightsOfEveryLength) {
  // Weights that fit a machine word are compared without GMP, longer ones with it, and weights
  // over one common denominator are sorted by whole keys of several digits: each mixture,
  // negative and fractional, with ties and repeated names, must sort as the comparison of the
  // edges themselves does.
  const std::vector<std::vector<const char*>> mixtures = {
      {"0", "1", "-1", "3/4", "6/8", "-5/2", "9223372036854775807", "9223372036854775808", "-9223372036854775809",
       "1/9223372036854775807", "1/9223372036854775808", "123456789012345678901234567890/7"},
      {"0", "1", "-1", "3/4", "6/8", "-5/2", "1099511627776", "-1099511627775/3"},
      {"2", "2", "7/3"},
      {"5"},
  };
  std::mt19937 rng(2027);
  for (std::size_t mixture = 0; mixture < mixtures.size(); ++mixture) {
    const std::vector<const char*>& numbers = mixtures[mixture];
    for (int round = 0; round < 50; ++round) {
      const int n = round % 2 == 0 ? 6 : 3000;  // names of more than one digit of the sort
      std::vector<Graph::Vertex> vertices;
      for (int v = 0; v < n; ++v) {
        // Names repeat in both sizes: six vertices share three letters, and 3000 vertices draw
        // from 2500 numbers.
        vertices.push_back({"v" + std::to_string(v), n == 6 ? std::string(1, static_cast<char>('a' + rng() % 3)) : std::to_string(rng() % 2500)});
      }
      std::vector<Graph::Edge_input> edges;
      // Thirty edges draw from at most twelve numbers, so every graph has equal weights; 3/4 and
      // 6/8 are also equal to each other.
      for (int e = 0; e < 30; ++e) {
        edges.push_back({"e" + std::to_string(e), "v" + std::to_string(rng() % static_cast<unsigned>(n)),
                         "v" + std::to_string(rng() % static_cast<unsigned>(n)), Exact::of_string(numbers[rng() % numbers.size()]).value});
      }
      const auto graph = Graph::create(Graph::Mode::undirected, vertices, edges);
      std::vector<int> expected(30);
      std::iota(expected.begin(), expected.end(), 0);
      // std::sort may reorder elements that compare equal, so the expected order is unique only
      // because compare_edges also separates parallel edges of equal weight, by position.
      std::sort(expected.begin(), expected.end(), [&](int i, int j) { return Mst::compare_edges(graph, i, j); });
      EXPECT_EQ(Mst::sorted_edges(graph), expected) << mixture << " " << round;
    }
  }
}

TEST(RankQueue, GivesUpTheSmallestAsAHeapDoes) {
  // Sizes at and past a word and a level of words, entries and removals interleaved.
  std::mt19937 rng(5);
  for (int n : {1, 63, 64, 65, 4096, 4097, 300'000}) {
    Rank_queue::t queue(n);
    std::priority_queue<int, std::vector<int>, std::greater<>> heap;
    // Records which ranks are queued, so that none is pushed twice. The heap would keep both
    // copies, and the comparison relies on the two holding the same ranks.
    std::vector<bool> in(static_cast<std::size_t>(n), false);
    for (int step = 0; step < 4 * n + 8; ++step) {
      const int r = static_cast<int>(rng() % static_cast<unsigned>(n));
      // About two steps in three try to push, but a rank already queued turns the step into a
      // removal, so removals grow more frequent as the queue fills.
      if (rng() % 3 != 0 && !in[static_cast<std::size_t>(r)]) {
        queue.push(r);
        heap.push(r);
        in[static_cast<std::size_t>(r)] = true;
      } else if (!heap.empty()) {
        ASSERT_FALSE(queue.empty());
        const int smallest = queue.pop();
        // An assertion that stops the test, since after one mismatch the two would hold different
        // ranks and every later step would mislead.
        ASSERT_EQ(smallest, heap.top()) << n << " " << step;
        heap.pop();
        in[static_cast<std::size_t>(smallest)] = false;
      }
      // Checked after every step, including those that draw a removal while both are empty and
      // change nothing.
      ASSERT_EQ(queue.empty(), heap.empty());
    }
  }
}

}  // namespace
}  // namespace Vannic::spanning_tree_test
