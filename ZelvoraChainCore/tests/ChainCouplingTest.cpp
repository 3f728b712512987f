#include <gtest/gtest.h>

#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"

namespace {

TEST(ChainCoupling, StringElementsSkipOtherKinds) {
  const ChainValue list = ChainValue::parse(R"(["a",1,null,"b",["c"],{"d":"e"},""])");
  EXPECT_EQ(ChainValue::stringElements(*list.arrayValue()), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_THROW(ChainCoupling::fromJSON(ChainValue::parse(
                   R"({"version":1,"initialProbability":"1/2","probability":"1/2","nodeIds":["a",1],"candidates":[]})")),
               ChainGraphError);
}

TEST(ChainCoupling, MatchesAGraphWhoseIdsAreCanonicallyEquivalent) {
  // Node ids precomposed in the coupling, decomposed in the graph.
  const ChainCoupling coupling = ChainCoupling::fromJSON(ChainValue::parse(
      "{\"version\":1,\"initialProbability\":\"1/2\",\"probability\":\"1/2\",\"nodeIds\":[\"\xC3\xA9\",\"b\"],"
      "\"candidates\":[{\"left\":\"\xC3\xA9\",\"right\":\"b\",\"threshold\":0.25,\"forwardId\":\"e1\",\"reverseId\":\"e2\"}]}"));
  ChainGraph graph;
  graph.mode = "undirected";
  for (const char* id : {"e\xCC\x81", "b"}) graph.nodes.push_back({id, id, 0, 0, true, {}});
  graph.edges.push_back({"e1", "e\xCC\x81", "b", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}});
  graph.edges.push_back({"e2", "b", "e\xCC\x81", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}});
  EXPECT_TRUE(coupling.matchesGraph(graph));
  graph.edges.pop_back();
  EXPECT_FALSE(coupling.matchesGraph(graph));
}

}  // namespace
