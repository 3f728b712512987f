/*
 * Checks the sums of outgoing probabilities for the states of a chain, the rows and labels made
 * from them, and the groups of edges with probability zero. Graphs are written as short strings,
 * where a star after a state's name marks it as uniform and a minus sign stands for a missing
 * weight. Sums are exact fractions, so 1/3 is compared as a fraction and rounded only for display.
 * The functions differ in how they treat bad input: some refuse the whole graph, others judge each
 * state alone.
 */
#include <gtest/gtest.h>

#include "Chain/ChainCheckerFormatting.hpp"
#include "ChainTestGraphs.hpp"

namespace chain_checker_formatting_test {
namespace {

using namespace ChainCheckerFormatting;
using namespace ChainTestGraphs;

const std::string invalidWeights = "Outgoing edges must have valid probability weights and source nodes.";

TEST(ChainCheckerFormatting, RowsSumExactlyPerState) {
  const ChainGraph graph = chain({"A", "B", "C", "D*", "E"},
                                 {"a1 A>B 1/2", "a2 A>C 0.5", "b1 B>A 0.6", "b2 B>B 0.7", "d1 D>A nonsense",
                                  "d2 D>B 2", "e1 E>A -", "e2 E>B 1/3", "z1 Z>A 7"});
  // A row holds id, name, validity, the rounded decimal, numerator and denominator. B adds 0.6 and
  // 0.7 to exactly 13/10. D is uniform, so its sum is 1 and its weights, nonsense and 2, are not
  // read. E's missing weight counts as 0, which leaves 1/3, shown as 0.33 but kept exact.
  const std::vector<ChainProbabilityRow> expected = {
      {"A", "A", true, "1.00", "1", "1"},   {"B", "B", false, "1.30", "13", "10"}, {"C", "C", false, "0.00", "0", "1"},
      {"D", "D", true, "1.00", "1", "1"},   {"E", "E", false, "0.33", "1", "3"},
  };
  EXPECT_EQ(probabilityRows(graph), expected);
  EXPECT_EQ(outgoingSum(graph, "E"), ExactRational(1, 3));
  EXPECT_EQ(outgoingSum(graph, "D"), ExactRational::one());
  EXPECT_EQ(outgoingSum(graph, "C"), ExactRational::zero());
  // An id with neither node nor edges sums to zero. Z also has no node but does have an edge, and
  // that is what makes the call below fail.
  EXPECT_EQ(outgoingSum(graph, "nobody"), ExactRational::zero());
  // Edges of a missing source are skipped by the rows but refused for that id alone.
  EXPECT_EQ(failure([&] { outgoingSum(graph, "Z"); }), invalidWeights);

  std::vector<std::string> invalid;
  for (const ChainNode& node : invalidProbabilityNodes(graph)) invalid.push_back(node.id);
  EXPECT_EQ(invalid, (Strings{"B", "C", "E"}));

  EXPECT_TRUE(probabilityRows(ChainGraph()).empty());
  EXPECT_TRUE(invalidProbabilityNodes(ChainGraph()).empty());
  EXPECT_TRUE(zeroProbabilityEdgeGroups(ChainGraph()).empty());
}

TEST(ChainCheckerFormatting, UnreadableWeightsFailTheRowsButNotTheChecks) {
  const ChainGraph graph = chain({"A", "B", "C"}, {"a1 A>B 1.5", "b1 B>C 1", "c1 C>A x", "c2 C>B 1/2"});
  // The weights 1.5 and x stand on edges of A and C, yet the table fails as a whole and B's good
  // row is lost with it. A caller that wants to know which states are at fault has to use
  // invalidProbabilityNodes, which does not throw here.
  EXPECT_EQ(failure([&] { probabilityRows(graph); }), invalidWeights);
  EXPECT_EQ(failure([&] { outgoingSums(graph); }), invalidWeights);
  EXPECT_EQ(failure([&] { outgoingSum(graph, "C"); }), invalidWeights);
  // Each node is then judged on its own edges: B still sums to 1.
  std::vector<std::string> invalid;
  for (const ChainNode& node : invalidProbabilityNodes(graph)) invalid.push_back(node.id);
  EXPECT_EQ(invalid, (Strings{"A", "C"}));
}

TEST(ChainCheckerFormatting, SharedIdsTakeTheLaterNodeInRowsAndTheFirstInOneSum) {
  // Two nodes share the id A, and only the second is uniform. The rows look sums up by id, so the
  // later node's 1 shows in both. The single sum stops at the first node, which is not uniform,
  // and adds up its edge to 1/4.
  const ChainGraph graph = chain({"A", "A*"}, {"a1 A>A 1/4"});
  const auto rows = probabilityRows(graph);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].decimal, "1.00");
  EXPECT_EQ(rows[1].decimal, "1.00");
  EXPECT_EQ(outgoingSum(graph, "A"), ExactRational(1, 4));
}

TEST(ChainCheckerFormatting, IdsCompareUnderCanonicalEquivalence) {
  // "é" precomposed on the node, decomposed on the edges.
  const ChainGraph graph = chain({"\xC3\xA9"}, {"x e\xCC\x81>e\xCC\x81 1/2", "y e\xCC\x81>e\xCC\x81 1/2"});
  // Compared byte by byte, the edges would belong to no node and the sum would be 0. With
  // equivalent spellings matched, both loops count and 1/2 + 1/2 makes the state valid.
  EXPECT_TRUE(probabilityRows(graph)[0].valid);
  EXPECT_EQ(outgoingSum(graph, "\xC3\xA9"), ExactRational::one());
}

// In an undirected chain a zero edge is grouped with its reverse only if that is zero too; one
// nonzero direction keeps both out. An edge already taken as a partner does not start a group, so
// x and y give one group, yet it can serve again: r is in the groups of both x and y. A loop or an
// edge without a reverse stands alone. Any mode other than the exact word undirected is treated as
// directed.
TEST(ChainCheckerFormatting, ZeroProbabilityEdgeGroups) {
  struct Case {
    const char* name;
    ChainGraph graph;
    std::vector<Strings> groups;
  } cases[] = {
      {"directed zeros each alone", chain({"A", "B"}, {"a A>B 0", "b B>A 0.0", "c A>A 1"}), {{"a"}, {"b"}}},
      {"undirected zero pair", chain({"A", "B"}, {"x A>B 0", "y B>A 0"}, "undirected"), {{"x", "y"}}},
      {"undirected pair with one nonzero", chain({"A", "B"}, {"x A>B 0", "y B>A 0.5"}, "undirected"), {}},
      {"undirected zero without reverse, zero loop",
       chain({"A", "B"}, {"x A>B -", "l B>B 0", "m A>A 1"}, "undirected"),
       {{"x"}, {"l"}}},
      {"uniform source and missing source are never zero", chain({"A*", "B"}, {"x A>B 0", "y Z>B 0"}, "undirected"), {}},
      {"one reverse edge partners two parallel edges",
       chain({"A", "B"}, {"x A>B 0", "y A>B 0", "r B>A 0"}, "undirected"),
       {{"x", "r"}, {"y", "r"}}},
      {"a reverse edge sharing the id is passed over",
       chain({"A", "B"}, {"x A>B 0", "x B>A 0", "r B>A 0"}, "undirected"),
       {{"x", "r"}}},
      {"mode compares exactly", chain({"A", "B"}, {"x A>B 0", "y B>A 0"}, "Undirected"), {{"x"}, {"y"}}},
  };
  for (const Case& c : cases) {
    std::vector<Strings> groups;
    // Groups and the ids inside them are compared in order: groups follow the order of the edges,
    // and the edge that starts a group comes before its partner.
    for (const auto& group : zeroProbabilityEdgeGroups(c.graph)) groups.push_back(group.edgeIDs);
    EXPECT_EQ(groups, c.groups) << c.name;
  }
}

TEST(ChainCheckerFormatting, LabelsAndJSONForms) {
  const ChainProbabilityRow third{"n1", "A", false, "0.33", "1", "3"};
  const ChainProbabilityRow whole{"n2", "B", true, "1.00", "1", "1"};
  EXPECT_EQ(third.probabilityLabel("hide"), "");
  EXPECT_EQ(third.probabilityLabel("fraction"), ": 1/3");
  EXPECT_EQ(third.probabilityLabel("decimal"), ": 0.33");
  // The display name must match exactly, so Fraction with a capital falls back to the decimal
  // form. In fraction form a denominator of 1 is dropped, which is why the whole row shows 1 and
  // not 1/1.
  EXPECT_EQ(third.probabilityLabel("Fraction"), ": 0.33");
  EXPECT_EQ(whole.probabilityLabel("fraction"), ": 1");
  EXPECT_EQ(whole.probabilityLabel("decimal"), ": 1.00");
  EXPECT_EQ(probabilityLabel("fraction", "-0.50", "-1", "2"), ": -1/2");

  EXPECT_EQ(third.jsonValue().jsonText(false),
            R"({"decimal":"0.33","denominator":"3","id":"n1","name":"A","numerator":"1","valid":false})");
  EXPECT_EQ(ChainProbabilityRow::fromJSON(third.jsonValue()), third);
  // Besides having text where a boolean belongs, this object lacks the decimal, numerator and
  // denominator. Decoding throws and does not fill in defaults.
  EXPECT_THROW(ChainProbabilityRow::fromJSON(ChainValue::parse(R"({"id":"n1","name":"A","valid":"no"})")),
               ChainJSONDecodingError);

  const ChainZeroProbabilityEdgeGroup group{{"x", "y"}};
  // There are two JSON forms that differ only in the spelling of the key, edgeIds and edgeIDs. The
  // decoder accepts only the coded one, so passing it the other form throws. One element that is
  // not a string makes it refuse the whole list.
  EXPECT_EQ(group.jsonValue().jsonText(false), R"({"edgeIds":["x","y"]})");
  EXPECT_EQ(group.codedValue().jsonText(false), R"({"edgeIDs":["x","y"]})");
  EXPECT_EQ(ChainZeroProbabilityEdgeGroup::fromCodedValue(group.codedValue()), group);
  EXPECT_THROW(ChainZeroProbabilityEdgeGroup::fromCodedValue(group.jsonValue()), ChainJSONDecodingError);
  EXPECT_THROW(ChainZeroProbabilityEdgeGroup::fromCodedValue(ChainValue::parse(R"({"edgeIDs":["x",1]})")),
               ChainJSONDecodingError);
}

}  // namespace
}  // namespace chain_checker_formatting_test
