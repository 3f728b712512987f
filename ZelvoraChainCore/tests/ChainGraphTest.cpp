/*
 * Reads chains from JSON or the line-based text form, then checks the fields, the text written
 * back, the errors raised and the answers to graph queries. Reading is lenient about optional
 * members and strict about required ones, and members the graph doesn't know survive a round trip.
 * Graphs for the query tests are built directly as aggregates, which lets them hold edges with an
 * unknown source or a weight above one. Text reaches the reader through one small helper, and a
 * second turns a thrown error into its message for table rows. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainTextParser.hpp"

namespace chain_graph_test {
namespace {

ChainGraph graphOf(const std::string& json) { return ChainGraph::fromJSONText(json); }

// Catches only ChainGraphError, so an exception of another type escapes and fails the calling
// test. A read that succeeds yields no message and therefore mismatches the one its row expects.
std::string readFailure(const std::string& json) {
  try {
    graphOf(json);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

TEST(ChainGraph, StarterChainJSONText) {
  const ChainGraph graph = ChainTextParser::parse("directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A");
  // Ids are numbered in the order of the lines: nodes A and B become n1 and n2, the two edges e1
  // and e2. Keys come out in alphabetical order, and an absent weight is written as null, not left
  // out.
  EXPECT_EQ(graph.jsonText(),
            "{\"angularDivisions\":null,\"edges\":[{\"from\":\"n1\",\"id\":\"e1\",\"to\":\"n2\",\"weight\":null},"
            "{\"from\":\"n1\",\"id\":\"e2\",\"to\":\"n1\",\"weight\":null}],\"grid\":\"cartesian\",\"mode\":\"directed\","
            "\"nodes\":[{\"id\":\"n1\",\"name\":\"A\",\"uniform\":true,\"x\":0,\"y\":0},"
            "{\"id\":\"n2\",\"name\":\"B\",\"uniform\":false,\"x\":2,\"y\":0}],\"parameters\":[],\"polarAxis\":\"right\"}");
  EXPECT_EQ(ChainGraph::fromJSONText(graph.jsonText()), graph);
}

TEST(ChainGraph, JSONDefaultsAndPreservedMembers) {
  const ChainGraph empty = graphOf("{\"nodes\":[],\"edges\":[]}");
  EXPECT_EQ(empty.mode, "directed");
  EXPECT_EQ(empty.grid, "cartesian");
  EXPECT_EQ(empty.polarAxis, "right");
  EXPECT_FALSE(empty.nodeNaming);
  // Defaults for mode, grid and parameters are written out, but polarAxis is not, although it
  // reads as "right": a member missing from the source stays missing in the text.
  EXPECT_EQ(empty.jsonText(), "{\"edges\":[],\"grid\":\"cartesian\",\"mode\":\"directed\",\"nodes\":[],\"parameters\":[]}");

  // `extra` starts with a comma because it is spliced in after the edges array; `written` need
  // only occur somewhere in the output. Number text inside an unknown member is kept as it stood,
  // so 1.50 stays 1.50.
  struct Row { const char* extra; const char* written; };
  const Row rows[] = {
      {",\"polarAxis\":\"right\"", "\"polarAxis\":\"right\""},
      {",\"angularDivisions\":8.5", "\"angularDivisions\":8.5"},
      {",\"angularDivisions\":\"8\"", "\"angularDivisions\":\"8\""},
      {",\"angularDivisions\":8", "\"angularDivisions\":8"},
      {",\"nodeNaming\":{\"baseNumber\":1,\"nextNumber\":2}", "\"nodeNaming\":{\"baseNumber\":1,\"nextNumber\":2}"},
      {",\"meta\":{\"k\":[1.50]}", "\"meta\":{\"k\":[1.50]}"},
  };
  for (const Row& row : rows) {
    const ChainGraph g = graphOf(std::string("{\"nodes\":[],\"edges\":[]") + row.extra + "}");
    EXPECT_NE(g.jsonText().find(row.written), std::string::npos) << row.extra << " -> " << g.jsonText();
  }
  // A division count of 8.5 isn't an integer, so the typed field stays empty while the row above
  // shows its text is still written. Reading applies no lower bound: -3 is accepted.
  EXPECT_EQ(graphOf("{\"nodes\":[],\"edges\":[],\"angularDivisions\":8.5}").angularDivisions, std::nullopt);
  EXPECT_EQ(graphOf("{\"nodes\":[],\"edges\":[],\"angularDivisions\":-3}").angularDivisions, -3);
  // Without `generated` the naming record is not decoded, yet the read succeeds and the row above
  // still finds its text in the output.
  EXPECT_FALSE(graphOf("{\"nodes\":[],\"edges\":[],\"nodeNaming\":{\"baseNumber\":1,\"nextNumber\":2}}").nodeNaming);
  const auto naming = graphOf("{\"nodes\":[],\"edges\":[],\"nodeNaming\":{\"baseNumber\":1,\"nextNumber\":3,\"generated\":[2],\"z\":0}}").nodeNaming;
  ASSERT_TRUE(naming);
  EXPECT_EQ(naming->generated, std::vector<std::int64_t>{2});
  EXPECT_TRUE(naming->extraFields.contains("z"));
}

TEST(ChainGraph, RecordMembers) {
  const ChainGraph g = graphOf(
      "{\"nodes\":[{\"id\":\"a\",\"name\":\"A\",\"x\":1.50,\"y\":-0,\"uniform\":1,\"color\":\"red\"}],"
      "\"edges\":[{\"id\":\"e\",\"from\":\"a\",\"to\":\"a\",\"weight\":0.5,\"routing\":7,\"generatedByUndirectedMode\":\"x\"}],"
      "\"parameters\":[{\"name\":\"p\",\"value\":\"1/2\",\"valueExpression\":3}]}");
  // Optional members of the wrong type count as absent instead of failing the read: 1 is not a
  // boolean, and the weight must be a string, so the number 0.5 is dropped and later written as
  // null.
  EXPECT_FALSE(g.nodes[0].uniform);
  EXPECT_EQ(g.nodes[0].x, 1.5);
  EXPECT_FALSE(g.edges[0].weight);
  EXPECT_FALSE(g.edges[0].routing);
  EXPECT_FALSE(g.edges[0].generatedByUndirectedMode);
  EXPECT_FALSE(g.parameters[0].valueExpression);
  const std::string text = g.jsonText();
  EXPECT_NE(text.find("\"x\":1.5,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"color\":\"red\""), std::string::npos);
  EXPECT_NE(text.find("\"weight\":null"), std::string::npos);
  // The closing brace belongs to the match: y sorts last among this node's keys, so the pattern
  // also proves that -0 is written as plain 0.
  EXPECT_NE(text.find("\"y\":0}"), std::string::npos);
}

TEST(ChainGraph, ReadFailures) {
  struct Row { const char* json; const char* message; };
  const Row rows[] = {
      {"[]", "Invalid Chain graph."},
      {"{\"edges\":[]}", "Invalid Chain graph."},
      {"{\"nodes\":[],\"edges\":{}}", "Invalid Chain graph."},
      {"{\"nodes\":[{\"id\":\"a\",\"name\":\"A\",\"x\":\"1\",\"y\":0}],\"edges\":[]}", "Invalid Chain node."},
      {"{\"nodes\":[{\"id\":\"a\",\"x\":1,\"y\":0}],\"edges\":[]}", "Invalid Chain node."},
      {"{\"nodes\":[],\"edges\":[{\"id\":\"e\",\"from\":\"a\"}]}", "Invalid Chain edge."},
      {"{\"nodes\":[],\"edges\":[],\"parameters\":[{\"name\":\"p\"}]}", "Invalid Chain parameter."},
      // A bad parameter is reported before a bad node, and a bad node before a bad edge.
      {"{\"nodes\":[1],\"edges\":[1],\"parameters\":[1]}", "Invalid Chain parameter."},
      {"{\"nodes\":[1],\"edges\":[1]}", "Invalid Chain node."},
      {"{\"nodes\":[", "Invalid JSON."},
  };
  for (const Row& row : rows) EXPECT_EQ(readFailure(row.json), row.message) << row.json;
  // Decoded directly, a naming that isn't an object throws, whereas the incomplete one inside a
  // graph above was passed over without an error.
  EXPECT_THROW(ChainNodeNaming::decode(ChainValue::parse("[]")), ChainGraphError);
}

TEST(ChainGraph, NonFiniteCoordinateCannotBeWritten) {
  ChainGraph g;
  // JSON has no way to write infinity, so the failure comes when the text is made, not when the
  // node is added.
  g.nodes.push_back({"n1", "A", std::numeric_limits<double>::infinity(), 0, false, {}});
  try {
    g.jsonText();
    // Reached only if nothing was thrown; without it the test would pass in that case.
    FAIL();
  } catch (const ChainGraphError& error) {
    EXPECT_EQ(error.message(), "Invalid JSON.");
  }
}

TEST(ChainGraph, Queries) {
  ChainGraph g;
  g.nodes = {{"A", "A", 0, 0, true, {}}, {"B", "B", 1, 0, false, {}}};
  // The first four values are id, from, to and weight. Source Z in e6 names no node, and its
  // weight of 1 is valid, so only the source can make it fail.
  g.edges = {{"e1", "A", "B", "0.9", {}, {}, {}, {}}, {"e2", "B", "A", "3/4", {}, {}, {}, {}},
             {"e3", "A", "A", {}, {}, {}, {}, {}},    {"e4", "B", "B", {}, {}, {}, {}, {}},
             {"e5", "B", "A", "1.5", {}, {}, {}, {}}, {"e6", "Z", "A", "1", {}, {}, {}, {}}};
  // A is uniform and has two outgoing edges, e1 and e3, so each gets 1/2.
  EXPECT_EQ(g.edgeProbability(g.edges[0]), ExactRational(1, 2));  // uniform: weight ignored
  EXPECT_EQ(g.edgeProbability(g.edges[1]), ExactRational(3, 4));
  // A missing weight on an edge from a non-uniform node means zero, not an error.
  EXPECT_EQ(g.edgeProbability(g.edges[3]), ExactRational::zero());
  for (int bad : {4, 5}) EXPECT_THROW(g.edgeProbability(g.edges[bad]), ChainGraphError);
  // Counts e2, e4 and e5: an edge whose weight is invalid or missing is still outgoing.
  EXPECT_EQ(g.outgoingEdges("B").size(), 3u);
  EXPECT_EQ(g.edge("e2")->to, "A");
  EXPECT_EQ(g.node("Q"), nullptr);

  ChainGraph u;
  u.edges = {{"e1", "A", "B", {}, {}, {}, {}, {}}, {"e2", "B", "A", {}, {}, {}, {}, {}}, {"e3", "A", "A", {}, {}, {}, {}, {}}};
  // The mode is still directed here, so A to B and B to A are separate edges. Once undirected, the
  // pair is one edge, represented by the first listed, e1, and the self-loop remains.
  EXPECT_EQ(u.uniqueEdges().size(), 3u);
  u.mode = "undirected";
  const auto unique = u.uniqueEdges();
  ASSERT_EQ(unique.size(), 2u);
  EXPECT_EQ(unique[0].id, "e1");
  EXPECT_EQ(unique[1].id, "e3");
}

// All the edges' probabilities at once: what each edge's own gives, nothing where it throws. A
// uniform source is met under its id composed and decomposed ("é" one code point, or "e" and a
// combining acute), and an edge whose source is written the other way still counts among its
// edges.
TEST(ChainGraph, EdgeProbabilitiesAreEachEdgesOwn) {
  ChainGraph g;
  g.nodes = {{"A", "A", 0, 0, true, {}}, {"\u00e9", "E", 1, 0, true, {}}, {"B", "B", 2, 0, false, {}}};
  g.edges = {{"e1", "A", "B", "0.9", {}, {}, {}, {}},      {"e2", "A", "A", {}, {}, {}, {}, {}},
             {"e3", "\u00e9", "B", {}, {}, {}, {}, {}},    {"e4", "e\u0301", "A", {}, {}, {}, {}, {}},
             {"e5", "\u00e9", "\u00e9", {}, {}, {}, {}, {}}, {"e6", "B", "A", "3/4", {}, {}, {}, {}},
             {"e7", "B", "B", "1.5", {}, {}, {}, {}},      {"e8", "Z", "A", "1", {}, {}, {}, {}},
             {"e9", "A", "\u00e9", {}, {}, {}, {}, {}}};
  const std::vector<std::optional<ExactRational>> all = g.edgeProbabilities();
  ASSERT_EQ(all.size(), g.edges.size());
  for (std::size_t i = 0; i < g.edges.size(); ++i) {
    SCOPED_TRACE(g.edges[i].id);
    // Stays empty when the call below throws, which is the value the batch result must hold for
    // that edge.
    std::optional<ExactRational> own;
    try {
      own = g.edgeProbability(g.edges[i]);
    } catch (const ChainGraphError&) {
    }
    EXPECT_EQ(all[i], own);
  }
  // The loop only shows that both ways agree; these fixed values catch a mistake they share. A has
  // e1, e2 and e9, hence 1/3. For e4, whose source is spelled decomposed, the count is e3, e4 and
  // e5.
  EXPECT_EQ(all[0], ExactRational(1, 3));
  EXPECT_EQ(all[3], ExactRational(1, 3));
  EXPECT_FALSE(all[6]);
  EXPECT_FALSE(all[7]);
}

TEST(ChainGraph, NodeNamesCompareByBytes) {
  ChainGraph a, b;
  a.nodes = {{"n1", "\xC3\xA9", 0, 0, false, {}}};
  b.nodes = {{"n1", "e\xCC\x81", -0.0, 0, false, {}}};
  EXPECT_NE(a, b);
  // With the names now byte-identical, the sign of the zero x is the only difference left.
  b.nodes[0].name = a.nodes[0].name;
  EXPECT_EQ(a, b);  // 0 equals -0
  b.edges = {{"e\xCC\x81", "x", "y", {}, {}, {}, {}, {}}};
  a.edges = {{"\xC3\xA9", "x", "y", {}, {}, {}, {}, {}}};
  EXPECT_EQ(a, b);  // edge ids compare under canonical equivalence
}

}  // namespace
}  // namespace chain_graph_test
