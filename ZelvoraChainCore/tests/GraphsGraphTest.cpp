/*
 * These tests cover reading a graph from JSON and writing it back. Reading is lenient with
 * optional members, which fall back to defaults, and strict about the members that make up the
 * structure, whose absence throws. Unknown members are carried along so that a round trip
 * preserves them.
 */
#include <gtest/gtest.h>

#include "Graphs/GraphsGraph.hpp"

namespace graphs_graph_test {
namespace {

// Returns the message of the failed read, or empty text when the graph was accepted.
std::string failureOf(const std::string& json) {
  try {
    GraphsGraph::fromJSONText(json);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

TEST(GraphsGraph, EmptyObjectTakesDefaultsAndWritesEveryKnownKey) {
  const GraphsGraph graph = GraphsGraph::fromJSONText(R"({"nodes":[],"edges":[]})");
  EXPECT_EQ(graph.mode, "undirected");
  EXPECT_EQ(graph.grid, "cartesian");
  EXPECT_EQ(graph.polarAxis, "right");
  EXPECT_FALSE(graph.angularDivisions);
  EXPECT_TRUE(graph.extraFields.empty());
  // Keys come out in alphabetical order, and an absent angularDivisions is written as null, so the
  // text is the same for equal graphs.
  EXPECT_EQ(graph.jsonText(),
            R"({"angularDivisions":null,"edges":[],"grid":"cartesian","mode":"undirected","nodes":[],"parameters":[],"polarAxis":"right"})");
}

TEST(GraphsGraph, ReadingKeepsUnknownMembersAndDefaultsMistypedOnes) {
  const std::string json =
      R"({"label":"a/b","angularDivisions":12,"mode":3,"parameters":[{"name":"p","value":"1/2","note":1}],)"
      R"("nodes":[{"id":"n1","name":"A","x":0,"y":0,"uniform":false},{"id":"n1","name":"B","x":1,"y":0,"uniform":false}],)"
      R"("edges":[{"id":"e1","from":"n1","to":"zz","weight":0.5,"routing":null,"label":"x"}]})";
  const GraphsGraph graph = GraphsGraph::fromJSONText(json);
  EXPECT_EQ(graph.mode, "undirected");
  EXPECT_EQ(graph.angularDivisions, 12);
  // Reading accepts two nodes with the same id, and the lookup returns the first. The edge to the
  // unknown node zz is accepted too.
  EXPECT_EQ(graph.node("n1")->name, "A");
  ASSERT_EQ(graph.edges.size(), 1u);
  // The weight 0.5 is a number where text is expected, so the default "1" applies.
  EXPECT_EQ(graph.edges[0].weight, "1");
  EXPECT_FALSE(graph.edges[0].routing);
  EXPECT_TRUE(graph.edges[0].extraFields.contains("label"));
  // A known key isn't kept as an extra even when its value was mistyped; otherwise the old value
  // could return on writing.
  EXPECT_FALSE(graph.edges[0].extraFields.contains("weight"));
  EXPECT_EQ(graph.parameters[0].valueSource, "");
  EXPECT_TRUE(graph.parameters[0].extraFields.contains("note"));
  const std::string written = graph.jsonText();
  EXPECT_NE(written.find(R"("label":"a/b")"), std::string::npos) << "slashes are written unescaped";
  // A null routing reads as absent, and absent routing is left out entirely, unlike
  // angularDivisions.
  EXPECT_EQ(written.find("routing"), std::string::npos);
  EXPECT_EQ(GraphsGraph::fromJSONText(written), graph);
  // The spelling counts: 12 is read as an integer, but 12.0 is not and gives no value.
  EXPECT_FALSE(GraphsGraph::fromJSONText(R"({"nodes":[],"edges":[],"angularDivisions":12.0})").angularDivisions);
}

TEST(GraphsGraph, ReadingFailures) {
  // The fifth case has both a faulty node and a faulty edge, and the node's message shows that
  // nodes are read first.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([])", "Invalid Graphs graph."},
      {R"({"nodes":[]})", "Invalid Graphs graph."},
      {R"({"nodes":[],"edges":{}})", "Invalid Graphs graph."},
      {R"({"nodes":[],"edges":[],"parameters":[{"name":"p","value":0.5}]})", "Invalid Graphs parameter."},
      {R"({"nodes":[{"id":"n1"}],"edges":[{"id":"e1"}]})", "Invalid Chain node."},
      {R"({"nodes":[],"edges":[{"id":"e1","from":"a"}]})", "Invalid Graphs edge."},
  };
  for (const auto& [json, message] : cases) EXPECT_EQ(failureOf(json), message) << json;
}

}  // namespace
}  // namespace graphs_graph_test
