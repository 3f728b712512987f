/*
 * Checks the repair of states whose outgoing probabilities do not sum to 1, and the matrix row
 * that shows such a state. Small graphs are built from short edge texts, repaired as "self-loop"
 * or "uniform", and read back as edge lists in the same notation, where "-" stands for an edge
 * without a weight. Further tests cover the failures, the removal of edges and the row's JSON
 * form.
 */
#include <gtest/gtest.h>

#include "Chain/ChainCheckerFormatting.hpp"
#include "Chain/ChainRepairRow.hpp"
#include "ChainTestGraphs.hpp"

namespace chain_repair_row_test {
namespace {

using namespace ChainTestGraphs;
// A fixed time makes the ids of added edges predictable, since each one is "e", this time and a
// number.
constexpr std::int64_t now = 1700000000000;

const std::string T = std::to_string(now);

// A loop takes what is missing from 1: edges of 0.2 and 0.3 leave 1/2. An existing loop grows by
// that amount instead of gaining a twin: 0.1 and 0.3 leave 6/10, so the loop becomes 7/10. A
// starred node is uniform, so its new loop carries no weight.
TEST(ChainRepairRow, SelfLoopRepairTakesTheMissingProbability) {
  struct Case {
    const char* name;
    ChainGraph graph;
    Strings nodeIDs;
    bool skipEmpty;
    Strings edges;
  } cases[] = {
      {"adds a loop of 1/2", chain({"A", "B"}, {"a A>B 0.2", "b A>B 0.3"}), {"A"}, false,
       {"a A>B 0.2", "b A>B 0.3", "e" + T + "4 A>A 1/2"}},
      {"a listed id twice is repaired once", chain({"A", "B"}, {"a A>B 0.2", "b A>B 0.3"}), {"A", "A", "nobody"}, false,
       {"a A>B 0.2", "b A>B 0.3", "e" + T + "4 A>A 1/2"}},
      {"grows an existing loop", chain({"A", "B"}, {"l A>A 0.1", "a A>B 0.3"}), {"A"}, false,
       {"l A>A 7/10", "a A>B 0.3"}},
      {"sum of 1 or more is left alone", chain({"A", "B"}, {"a A>B 0.6", "b A>A 0.7", "c B>A 1"}), {"A", "B"}, false,
       {"a A>B 0.6", "b A>A 0.7", "c B>A 1"}},
      {"no outgoing edges: loop of 1", chain({"A", "B*"}, {}), {"A", "B"}, false,
       {"e" + T + "3 A>A 1", "e" + T + "4 B>B -"}},
      {"no outgoing edges skipped", chain({"A", "B*"}, {}), {"A", "B"}, true, {}},
      {"numbers count every edge", chain({"A", "B"}, {"a A>B 0.1", "b B>A 1", "c B>A 0"}), {"A"}, false,
       {"a A>B 0.1", "b B>A 1", "c B>A 0", "e" + T + "5 A>A 9/10"}},
  };
  // The second run gets a later time, so an edge it added would carry a new id and break the
  // equality.
  for (const Case& c : cases) {
    const ChainGraph repaired = ChainRepairRow::applyRepair(c.graph, c.nodeIDs, "self-loop", c.skipEmpty, now);
    EXPECT_EQ(edgeList(repaired), c.edges) << c.name;
    // A second run finds every repaired state summing to 1.
    EXPECT_EQ(ChainRepairRow::applyRepair(repaired, c.nodeIDs, "self-loop", c.skipEmpty, now + 1), repaired) << c.name;
  }
}

TEST(ChainRepairRow, SelfLoopGrowthClearsItsExpressionOnly) {
  ChainGraph graph = chain({"A", "B"}, {"l A>A 0.1", "a A>B 0.3", "x B>A 0"});
  // A weight with an expression is worked out again from the parameters, so an expression left in
  // place could replace the repaired 7/10. The routing has no bearing on the weight and stays.
  graph.edges[0].weightExpression = "1-q";
  graph.edges[0].routing = "straight";
  const ChainGraph repaired = ChainRepairRow::applyRepair(graph, {"A"}, "self-loop", false, now);
  EXPECT_EQ(repaired.edges[0].weight, "7/10");
  EXPECT_FALSE(repaired.edges[0].weightExpression);
  EXPECT_EQ(repaired.edges[0].routing, "straight");
  EXPECT_EQ(ChainCheckerFormatting::outgoingSum(repaired, "A"), ExactRational::one());
}

// Only the edges leaving the repaired node lose their weights and expressions; B's edge keeps its
// 0.4.
TEST(ChainRepairRow, UniformRepairDropsTheWeights) {
  ChainGraph graph = chain({"A", "B", "C"}, {"a A>B 0.2", "b A>C 0.9", "c B>A 0.4"});
  graph.edges[1].weightExpression = "p";
  const ChainGraph repaired = ChainRepairRow::applyRepair(graph, {"A"}, "uniform", false, now);
  EXPECT_TRUE(repaired.nodes[0].uniform);
  EXPECT_FALSE(repaired.nodes[1].uniform);
  EXPECT_EQ(edgeList(repaired), (Strings{"a A>B -", "b A>C -", "c B>A 0.4"}));
  EXPECT_FALSE(repaired.edges[1].weightExpression);

  // B has no outgoing edges here. It is still marked uniform, unless skipEmpty is set, and then
  // the graph comes back unchanged.
  const ChainGraph lone = chain({"A", "B"}, {"a A>B 1"});
  EXPECT_TRUE(ChainRepairRow::applyRepair(lone, {"B"}, "uniform", false, now).nodes[1].uniform);
  EXPECT_EQ(ChainRepairRow::applyRepair(lone, {"B"}, "uniform", true, now), lone);
}

TEST(ChainRepairRow, RepairFailures) {
  const ChainGraph graph = chain({"A", "B"}, {"a A>B 1.5"});
  // The repair's name is case-sensitive and is checked even when no node is listed.
  EXPECT_EQ(failure([&] { ChainRepairRow::applyRepair(graph, {}, "Uniform", false, now); }), "Unknown probability repair.");
  EXPECT_EQ(failure([&] { ChainRepairRow::applyRepair(graph, {"A"}, "self-loop", false, now); }),
            "Outgoing edges must have valid probability weights and source nodes.");
  // A missing node is an error for a row, while applyRepair passes over an unknown id such as
  // "nobody".
  EXPECT_EQ(failure([&] { ChainRepairRow::forNode(graph, "Z", "fraction"); }), "The selected node no longer exists.");
  EXPECT_EQ(failure([&] { ChainRepairRow::forNode(graph, "A", "fraction"); }),
            "Edge must have a valid probability weight and source node.");
}

// Even with no node to repair, the call gives the edge without an id a new one and sets the weight
// of the edge with expression q to the parameter's value, 1/3.
TEST(ChainRepairRow, EmptyListStillNumbersEdgesAndRefreshesParameters) {
  ChainGraph graph = chain({"A", "B"}, {"a A>B 0", " B>A 1"});
  graph.edges[1].id = "";
  graph.edges[0].weightExpression = "q";
  graph.parameters.push_back({"q", "1/3", std::nullopt, {}});
  const ChainGraph repaired = ChainRepairRow::applyRepair(graph, {}, "uniform", false, now);
  EXPECT_EQ(edgeList(repaired), (Strings{"a A>B 1/3", "e" + T + "3 B>A 1"}));
}

TEST(ChainRepairRow, RowsShowTheTransitionRow) {
  // D is uniform, so its two edges count as 1/2 each whatever their stored weight of 0. E sums to
  // 1/8 + 1/3 = 11/24, below 1, so a loop can be added. Its 1/8 is 0.125, shown as 0.13.
  const ChainGraph graph = chain({"A", "B", "C", "D*", "E"}, {"a A>B 1/2", "b A>C 1/2", "c A>C 1/2", "d D>A 0",
                                                              "e D>B 0", "f E>A 1/8", "g E>B 0", "h E>E 1/3"});
  struct Case {
    const char* node;
    const char* mode;
    ChainRepairRow row;
  } cases[] = {
      {"A", "fraction", {R"(\begin{bmatrix}0 & \frac{1}{2} & \frac{1}{2} & 0 & 0\end{bmatrix})", false}},
      {"A", "decimal", {R"(\begin{bmatrix}0 & 0.50 & 0.50 & 0 & 0\end{bmatrix})", false}},
      {"B", "fraction", {R"(\begin{bmatrix}0 & 0 & 0 & 0 & 0\end{bmatrix})", true}},
      {"D", "fraction", {R"(\begin{bmatrix}\frac{1}{2} & \frac{1}{2} & 0 & 0 & 0\end{bmatrix})", false}},
      {"D", "hide", {R"(\begin{bmatrix}0.50 & 0.50 & 0 & 0 & 0\end{bmatrix})", false}},
      {"E", "decimal", {R"(\begin{bmatrix}0.13 & 0 & 0 & 0 & 0.33\end{bmatrix})", true}},
      {"E", "fraction", {R"(\begin{bmatrix}\frac{1}{8} & 0 & 0 & 0 & \frac{1}{3}\end{bmatrix})", true}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChainRepairRow::forNode(graph, c.node, c.mode), c.row) << c.node << " " << c.mode;
  const ChainGraph whole = chain({"A"}, {"a A>A 1"});
  // In decimal mode a whole 1 is written 1.00, although a zero entry stays a plain 0.
  EXPECT_EQ(ChainRepairRow::forNode(whole, "A", "fraction").latex, R"(\begin{bmatrix}1\end{bmatrix})");
  EXPECT_EQ(ChainRepairRow::forNode(whole, "A", "decimal").latex, R"(\begin{bmatrix}1.00\end{bmatrix})");
}

TEST(ChainRepairRow, RemovingEdges) {
  const ChainGraph graph = chain({"A", "B"}, {"x A>B 0", "y B>A 0", "z A>A 1"});
  EXPECT_EQ(ChainRepairRow::removingEdges(graph, {}), graph);
  // Repeated and unknown ids do no harm, and the order of the list does not matter.
  EXPECT_EQ(edgeList(ChainRepairRow::removingEdges(graph, {"y", "x", "y", "nobody"})), (Strings{"z A>A 1"}));
}

TEST(ChainRepairRow, JSONForm) {
  const ChainRepairRow row{R"(\begin{bmatrix}1\end{bmatrix})", true};
  EXPECT_EQ(row.jsonValue().jsonText(false), R"({"canAddSelfLoop":true,"latex":"\\begin{bmatrix}1\\end{bmatrix}"})");
  EXPECT_EQ(ChainRepairRow::fromJSON(row.jsonValue()), row);
  // Unknown members are ignored, but both known ones are required, and canAddSelfLoop must be a
  // real boolean: the number 1 throws.
  EXPECT_EQ(ChainRepairRow::fromJSON(ChainValue::parse(R"({"latex":"","canAddSelfLoop":true,"extra":1})")),
            (ChainRepairRow{"", true}));
  EXPECT_THROW(ChainRepairRow::fromJSON(ChainValue::parse(R"({"latex":"","canAddSelfLoop":1})")), ChainJSONDecodingError);
  EXPECT_THROW(ChainRepairRow::fromJSON(ChainValue::parse(R"({"latex":""})")), ChainJSONDecodingError);
}

}  // namespace
}  // namespace chain_repair_row_test
