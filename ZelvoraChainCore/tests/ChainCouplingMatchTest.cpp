/*
 * Checks when an undirected graph counts as the sample of a coupling whose ids may be spelled in
 * different Unicode forms. One triangle coupling is compared with graphs made from edge lists, and
 * a match needs each sampled pair exactly once in each direction and no other edge.
 */
#include <gtest/gtest.h>

#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"

namespace chain_coupling_match_test {
namespace {

const std::string composed = "\xC3\xA9";     // é as one code point
const std::string decomposed = "e\xCC\x81";  // e and a combining acute accent

// At probability 1/2 the thresholds 0.25 and 0.1 put their pairs in the sample and 0.75 leaves (é,
// c) out.
ChainCoupling triangleCoupling() {
  ChainCoupling coupling;
  coupling.initialProbability = "1/2";
  coupling.probability = "1/2";
  coupling.nodeIDs = {composed, "b", "c"};
  coupling.candidates = {{composed, "b", 0.25, "e1", "e2", "auto"},
                         {composed, "c", 0.75, "e3", "e4", "auto"},
                         {"b", "c", 0.1, "e5", "e6", "auto"}};
  return coupling;
}

// `first` sets the spelling of the first node id, while the edges carry their own, so node and
// edge can differ in form.
ChainGraph undirectedGraph(const std::string& first, const std::vector<std::pair<std::string, std::string>>& edges) {
  ChainGraph graph;
  graph.mode = "undirected";
  for (const std::string& id : {first, std::string("b"), std::string("c")}) {
    ChainNode node;
    node.id = id;
    node.name = id;
    node.uniform = true;
    graph.nodes.push_back(node);
  }
  for (const auto& [from, to] : edges) {
    ChainEdge edge;
    edge.id = "x" + std::to_string(graph.edges.size());
    edge.from = from;
    edge.to = to;
    graph.edges.push_back(edge);
  }
  return graph;
}

// The sample at 1/2 holds the pairs (é, b) and (b, c) in both directions.
TEST(ChainCouplingMatchTest, DirectedEdgesCompareUnderCanonicalEquivalence) {
  const ChainCoupling coupling = triangleCoupling();
  struct Case {
    const char* name;
    std::string first;
    std::vector<std::pair<std::string, std::string>> edges;
    bool matches;
  };
  // The last row has the right number of edges, four, so counting them is not enough to tell it
  // from a match.
  const Case cases[] = {
      {"composed ids", composed, {{"b", "c"}, {composed, "b"}, {"c", "b"}, {"b", composed}}, true},
      {"decomposed ids", decomposed, {{decomposed, "b"}, {"b", decomposed}, {"b", "c"}, {"c", "b"}}, true},
      {"mixed forms", composed, {{decomposed, "b"}, {"b", composed}, {"b", "c"}, {"c", "b"}}, true},
      {"one direction missing", decomposed, {{decomposed, "b"}, {"b", "c"}, {"c", "b"}}, false},
      {"edge twice", decomposed, {{decomposed, "b"}, {"b", decomposed}, {"b", decomposed}, {"b", "c"}, {"c", "b"}}, false},
      {"pair outside the sample", decomposed, {{decomposed, "c"}, {"c", decomposed}, {"b", "c"}, {"c", "b"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(coupling.matchesGraph(undirectedGraph(c.first, c.edges)), c.matches) << c.name;

  // These edges match in undirected mode, so the mode alone causes the refusal.
  ChainGraph directed = undirectedGraph(decomposed, {{decomposed, "b"}, {"b", decomposed}, {"b", "c"}, {"c", "b"}});
  directed.mode = "directed";
  EXPECT_FALSE(coupling.matchesGraph(directed));
}

}  // namespace
}  // namespace chain_coupling_match_test
