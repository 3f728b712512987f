/*
 * These tests cover the record behind a live random graph: a threshold for each possible edge, and
 * a probability that decides which edges exist. The triangle record is parsed, normalised, written
 * back and damaged in turn. Other tests compare its active edges with a real graph, take routing
 * over from that graph, and restore a saved record onto a graph whose ids differ.
 */
#include <gtest/gtest.h>

#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsPresetBuilders.hpp"

namespace graphs_coupling_test {
namespace {

// Three nodes, all three pairs, thresholds 0, 0.25 and 0.5.
const std::string triangle =
    R"({"version":1,"initialProbability":"1/2","probability":"0.50","nodeIds":["a","b","c"],"candidates":[)"
    R"({"left":"a","right":"b","threshold":0,"forwardId":"e1","reverseId":"e2","routing":"straight"},)"
    R"({"left":"a","right":"c","threshold":0.25,"forwardId":"e3","reverseId":"e4","routing":"curly"},)"
    R"({"left":"b","right":"c","threshold":0.5,"forwardId":"e5","reverseId":"e6","routing":"auto"}]})";

GraphsCoupling sample() { return GraphsCoupling::fromJSON(ChainValue::parse(triangle)); }

std::vector<std::string> ids(const std::vector<GraphsEdge>& edges) {
  std::vector<std::string> result;
  for (const GraphsEdge& edge : edges) result.push_back(edge.id);
  return result;
}

// Starting from empty JSON gives the default undirected mode, which matching depends on. The nodes
// carry the same ids as the triangle record.
GraphsGraph graphOf(std::vector<GraphsEdge> edges) {
  GraphsGraph graph = GraphsGraph::fromJSONText(R"({"nodes":[],"edges":[]})");
  for (const char* id : {"a", "b", "c"}) graph.nodes.push_back({id, id, 0, 0, false, {}});
  graph.edges = std::move(edges);
  return graph;
}

TEST(GraphsCoupling, ReadingNormalisesAndWritesBack) {
  const GraphsCoupling coupling = sample();
  // Reading reduces 0.50 to 1/2 and replaces the unknown routing "curly" with "auto".
  EXPECT_EQ(coupling.probability, "1/2");
  EXPECT_EQ(coupling.candidates[1].routing, "auto");
  EXPECT_FALSE(coupling.family);
  const std::string written = coupling.jsonValue().jsonText(false);
  // The closing brace pins down the whole number: this finds a plain 0 but neither 0.0 nor 0.25.
  EXPECT_NE(written.find(R"("threshold":0})"), std::string::npos);
  EXPECT_NE(written.find(R"("threshold":0.25})"), std::string::npos);
  EXPECT_EQ(GraphsCoupling::fromJSON(ChainValue::parse(written)), coupling);
}

TEST(GraphsCoupling, InvalidRecords) {
  // In turn: no version, an unknown version, a numeric probability, the pair a-b repeated in
  // reverse, a missing pair, and a family that doesn't fit. A bipartite graph with parts of 1 and
  // 2 has two pairs, but the record lists three.
  const std::vector<std::pair<std::string, std::string>> replacements = {
      {R"("version":1,)", ""},
      {R"("version":1,)", R"("version":2,)"},
      {R"("probability":"0.50")", R"("probability":0.5)"},
      {R"({"left":"b","right":"c","threshold":0.5,"forwardId":"e5","reverseId":"e6","routing":"auto"})",
       R"({"left":"b","right":"a","threshold":0.5,"forwardId":"e5","reverseId":"e6","routing":"auto"})"},
      {R"(,{"left":"b","right":"c","threshold":0.5,"forwardId":"e5","reverseId":"e6","routing":"auto"})", ""},
      {R"("version":1,)", R"("version":1,"family":"bipartite","left":1,"right":2,)"},
  };
  for (const auto& [from, to] : replacements) {
    std::string json = triangle;
    // Each piece must occur in triangle character for character. Otherwise find returns npos and
    // replace throws std::out_of_range, so a change to triangle has to be repeated in the table.
    json.replace(json.find(from), from.size(), to);
    try {
      GraphsCoupling::fromJSON(ChainValue::parse(json));
      ADD_FAILURE() << json;
    } catch (const ChainGraphError& error) {
      EXPECT_EQ(error.message(), "The live edge sample is invalid.") << json;
    }
  }
  std::string familyless = triangle;
  // Replacing the opening brace puts a family in front. This family name is accepted on reading
  // but isn't written back.
  familyless.replace(0, 1, R"({"family":"erdos-renyi",)");
  EXPECT_EQ(GraphsCoupling::fromJSON(ChainValue::parse(familyless)).jsonValue().jsonText(false).find("family"), std::string::npos);
}

TEST(GraphsCoupling, ActiveCandidatesAtProbabilities) {
  const GraphsCoupling coupling = sample();
  // An edge is active when its threshold is strictly below the probability. At 1/2 that admits 0
  // and 0.25 but not 0.5, and at probability 0 even the threshold 0 stays out.
  EXPECT_EQ(ids(coupling.activeCandidates()), (std::vector<std::string>{"e1", "e3"}));
  EXPECT_EQ(ids(coupling.activeCandidates("1")), (std::vector<std::string>{"e1", "e3", "e5"}));
  EXPECT_TRUE(coupling.activeCandidates("0").empty());
  EXPECT_EQ(coupling.activeCandidates()[0].routing, "straight");
  EXPECT_THROW(coupling.activeCandidates("3/2"), ChainGraphError);
}

TEST(GraphsCoupling, MatchingAndRouting) {
  const GraphsCoupling coupling = sample();
  // This edge runs from b to a under an id the record doesn't have, so matching must go by
  // unordered pairs and ignore ids.
  const GraphsEdge ab{"x", "b", "a", "1", "", std::nullopt, {}};
  const GraphsEdge ac{"y", "a", "c", "1", "", "straight", {}};
  const GraphsEdge bc{"z", "b", "c", "1", "", std::nullopt, {}};
  EXPECT_TRUE(coupling.matchesGraph(graphOf({ab, ac})));
  // The graph must hold exactly the active pairs at 1/2, a-b and a-c: a missing, an extra or a
  // repeated edge each break the match.
  EXPECT_FALSE(coupling.matchesGraph(graphOf({ab})));
  EXPECT_FALSE(coupling.matchesGraph(graphOf({ab, ac, bc})));
  EXPECT_FALSE(coupling.matchesGraph(graphOf({ab, ac, ac})));
  GraphsGraph directed = graphOf({ab, ac});
  directed.mode = "directed";
  EXPECT_FALSE(coupling.matchesGraph(directed));

  const GraphsEdge acAuto{"w", "c", "a", "1", "", std::nullopt, {}};
  // This graph wouldn't match, since it joins a and c twice, yet its routing is still adopted. The
  // pair a-b has no routing and turns to "auto"; of the two a-c edges, the straight one prevails.
  const auto routed = coupling.adoptingRouting(graphOf({ab, acAuto, ac}));
  ASSERT_TRUE(routed);
  EXPECT_EQ(routed->candidates[0].routing, "auto");
  EXPECT_EQ(routed->candidates[1].routing, "straight");
}

TEST(GraphsCoupling, RestoreRenamesNodesAndEdges) {
  ChainObject saved;
  saved.set("coupling", ChainValue::parse(triangle));
  // Each record is a copy of saved with its own nodeIds, so no case affects the next.
  const auto record = [&saved](const std::string& nodeIds) {
    ChainObject object = saved;
    object.set("nodeIds", ChainValue::parse(nodeIds));
    return ChainValue::object(std::move(object));
  };
  GraphsGraph graph = graphOf({{"e1", "n1", "n2", "1", "", std::nullopt, {}}, {"e2", "n3", "n1", "1", "", std::nullopt, {}}});
  graph.nodes = {{"n1", "A", 0, 0, false, {}}, {"n2", "B", 1, 0, false, {}}, {"n3", "C", 2, 0, false, {}}};
  const GraphsGraph before = graph;
  // An id list that is too short or has repeats restores nothing and must leave the graph
  // untouched.
  EXPECT_FALSE(GraphsCoupling::restore(record(R"(["a","b"])"), graph));
  EXPECT_FALSE(GraphsCoupling::restore(record(R"(["a","a","c"])"), graph));
  EXPECT_EQ(graph, before);
  const auto restored = GraphsCoupling::restore(record(R"(["a","b","c"])"), graph);
  ASSERT_TRUE(restored);
  // Ids are matched by position: a, b and c become n1, n2 and n3.
  EXPECT_EQ(restored->nodeIDs, (std::vector<std::string>{"n1", "n2", "n3"}));
  EXPECT_EQ(restored->candidates[0].routing, "auto") << "routing adopted from the graph";
  // Edges take the record's ids as well. The graph's e2 joins n3 and n1, which is the pair a-c, so
  // it becomes e3.
  EXPECT_EQ(ids(graph.edges), (std::vector<std::string>{"e1", "e3"}));
}

}  // namespace
}  // namespace graphs_coupling_test
