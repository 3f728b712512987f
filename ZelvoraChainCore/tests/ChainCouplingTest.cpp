/*
 * Checks how a coupling is read from JSON, matched against a graph, and updated with the routings
 * of a graph's edges. Small builders put the JSON together from pieces, so that a case can spoil
 * one part and leave the rest valid. Reading either gives a normalised copy or throws one fixed
 * message, and the later steps work on such a copy.
 */
#include <gtest/gtest.h>

#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"

namespace chain_coupling_test {
namespace {

TEST(ChainCoupling, StringElementsSkipOtherKinds) {
  const ChainValue list = ChainValue::parse(R"(["a",1,null,"b",["c"],{"d":"e"},""])");
  // Elements of other kinds are dropped, nested strings are not pulled out, and the empty string
  // is kept.
  EXPECT_EQ(ChainValue::stringElements(*list.arrayValue()), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_THROW(ChainCoupling::fromJSON(ChainValue::parse(
                   R"({"version":1,"initialProbability":"1/2","probability":"1/2","nodeIds":["a",1],"candidates":[]})")),
               ChainGraphError);
}

// The edges use the graph's decomposed spelling while the candidate uses the composed one. With
// threshold 0.25 below 1/2 the pair is in the sample, so both directions must be present.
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
  // Removes the reverse edge; one direction alone is not a match.
  graph.edges.pop_back();
  EXPECT_FALSE(coupling.matchesGraph(graph));
}

// A coupling object over the given node ids and candidate objects, with optional extra members.
std::string couplingJSON(const std::string& ids, const std::string& candidates, const std::string& extra = "",
                         const std::string& version = "1") {
  // `version` goes in unquoted, so a case can pass 2, 1.0 or a quoted string. The padded " 2/4 "
  // is deliberate input for the check of normalised probabilities further down.
  return R"({"version":)" + version + R"(,"initialProbability":" 2/4 ","probability":"1.0","nodeIds":)" + ids +
         R"(,"candidates":[)" + candidates + "]" + extra + "}";
}

std::string candidateJSON(const std::string& left, const std::string& right, const std::string& threshold = "0.5",
                          const std::string& more = "") {
  // `threshold` is raw JSON too, which allows quoted or huge values. Each candidate gets the same
  // two edge ids, so the large valid cases also show that ids may repeat between candidates.
  return R"({"left":")" + left + R"(","right":")" + right + R"(","threshold":)" + threshold +
         R"(,"forwardId":"f","reverseId":"r")" + more + "}";
}

// A count of 3 gives ["n1","n2","n3"].
std::string nodeIDs(int count) {
  std::string ids = "[";
  for (int i = 1; i <= count; ++i) ids += (i > 1 ? ",\"n" : "\"n") + std::to_string(i) + "\"";
  return ids + "]";
}

// Every pair of n1..n<count>, thresholds 0.5.
std::string allPairs(int count) {
  // Lists each pair once with the smaller number first, count * (count - 1) / 2 in all: 1225 pairs
  // for 50 nodes.
  std::string list;
  for (int i = 1; i <= count; ++i)
    for (int j = i + 1; j <= count; ++j)
      list += (list.empty() ? "" : ",") + candidateJSON("n" + std::to_string(i), "n" + std::to_string(j));
  return list;
}

TEST(ChainCoupling, ReadingValidatesTheStructure) {
  const std::string ab = R"(["a","b"])";
  const std::string grid22 = R"(,"family":"grid","rows":2,"columns":2)";
  // The neighbour pairs of a 2 by 2 grid filled row by row: n1 n2 above n3 n4. Two pairs lie along
  // the rows and two along the columns; the diagonals n1-n4 and n2-n3 are absent, which is valid
  // only for the grid family.
  const std::string square = candidateJSON("n1", "n2") + "," + candidateJSON("n3", "n4") + "," +
                             candidateJSON("n1", "n3") + "," + candidateJSON("n2", "n4");
  struct Case {
    const char* name;
    std::string json;
    bool valid;
  };
  // Without a family, the candidates must cover each pair of distinct nodes exactly once. The rows
  // with a self pair or a reversed pair still list three candidates for three nodes, the expected
  // number, so a check of the count alone would let them through. The 51-node row is complete as
  // well and fails only by its size.
  const Case cases[] = {
      {"one node, no candidates", couplingJSON(R"(["a"])", ""), true},
      {"one node as a 1 by 1 grid", couplingJSON(R"(["a"])", "", R"(,"family":"grid","rows":1,"columns":1)"), true},
      {"version 1.0", couplingJSON(ab, candidateJSON("a", "b"), "", "1.0"), false},
      {"version as a string", couplingJSON(ab, candidateJSON("a", "b"), "", "\"1\""), false},
      {"version 2", couplingJSON(ab, candidateJSON("a", "b"), "", "2"), false},
      {"no node ids", couplingJSON("[]", ""), false},
      {"50 nodes", couplingJSON(nodeIDs(50), allPairs(50)), true},
      {"51 nodes", couplingJSON(nodeIDs(51), allPairs(51)), false},
      {"repeated node id", couplingJSON(R"(["a","a"])", candidateJSON("a", "a")), false},
      {"self pair", couplingJSON(R"(["a","b","c"])", candidateJSON("a", "b") + "," + candidateJSON("a", "a") + "," +
                                                         candidateJSON("b", "c")),
       false},
      {"unknown node", couplingJSON(ab, candidateJSON("a", "z")), false},
      {"same pair reversed", couplingJSON(R"(["a","b","c"])", candidateJSON("a", "b") + "," + candidateJSON("b", "a") +
                                                                  "," + candidateJSON("b", "c")),
       false},
      {"a pair missing", couplingJSON(R"(["a","b","c"])", candidateJSON("a", "b") + "," + candidateJSON("b", "c")), false},
      {"threshold 0", couplingJSON(ab, candidateJSON("a", "b", "0")), true},
      {"threshold 0.9999", couplingJSON(ab, candidateJSON("a", "b", "0.9999")), true},
      {"threshold 1", couplingJSON(ab, candidateJSON("a", "b", "1")), false},
      {"threshold -0.1", couplingJSON(ab, candidateJSON("a", "b", "-0.1")), false},
      {"threshold too large for a double", couplingJSON(ab, candidateJSON("a", "b", "1e400")), false},
      {"threshold as a string", couplingJSON(ab, candidateJSON("a", "b", "\"0.5\"")), false},
      {"empty forward id", couplingJSON(ab, R"({"left":"a","right":"b","threshold":0.5,"forwardId":"","reverseId":"r"})"),
       false},
      {"missing reverse id", couplingJSON(ab, R"({"left":"a","right":"b","threshold":0.5,"forwardId":"f"})"), false},
      {"probability above 1", R"({"version":1,"initialProbability":"1/2","probability":"3/2","nodeIds":["a"],"candidates":[]})",
       false},
      {"grid with its neighbour pairs", couplingJSON(nodeIDs(4), square, grid22), true},
      {"grid with a diagonal instead",
       couplingJSON(nodeIDs(4), candidateJSON("n1", "n2") + "," + candidateJSON("n3", "n4") + "," +
                                    candidateJSON("n1", "n3") + "," + candidateJSON("n1", "n4"),
                    grid22),
       false},
      {"grid without columns", couplingJSON(nodeIDs(4), square, R"(,"family":"grid","rows":2)"), false},
      {"grid above 50 states", couplingJSON(nodeIDs(1), "", R"(,"family":"grid","rows":51,"columns":1)"), false},
  };
  for (const Case& c : cases) {
    bool valid = true;
    try {
      ChainCoupling::fromJSON(ChainValue::parse(c.json));
    } catch (const ChainGraphError& error) {
      // All structural faults share one message, so the row name is needed to tell which case
      // failed.
      EXPECT_EQ(error.message(), "The G(n,p) live coupling is invalid.") << c.name;
      valid = false;
    }
    EXPECT_EQ(valid, c.valid) << c.name;
  }

  // The copy that validation gives: probabilities in normalised form, another family dropped,
  // routings other than "straight" read as "auto".
  const ChainCoupling read = ChainCoupling::fromJSON(ChainValue::parse(couplingJSON(
      R"(["a","b","c"])",
      candidateJSON("a", "b", "0.5", R"(,"routing":"straight")") + "," + candidateJSON("a", "c", "0.5", R"(,"routing":"")") +
          "," + candidateJSON("b", "c", "0.5", R"(,"routing":1)"),
      R"(,"family":"ring","rows":2,"columns":2,"other":true)")));
  // " 2/4 " is trimmed and reduced to 1/2, while "1.0" below is already in an accepted form and
  // stays as written.
  EXPECT_EQ(read.initialProbability, "1/2");
  EXPECT_EQ(read.probability, "1.0");
  EXPECT_EQ(read.family, std::nullopt);
  // The sizes are dropped together with the unknown family, although both were valid numbers.
  EXPECT_EQ(read.rows, std::nullopt);
  EXPECT_EQ(read.candidates[0].routing, "straight");
  EXPECT_EQ(read.candidates[1].routing, "auto");
  // A routing of the wrong JSON type reads as "auto" and does not make the coupling invalid.
  EXPECT_EQ(read.candidates[2].routing, "auto");
  // An absent family is left out of the written object, not stored as null.
  EXPECT_EQ(read.jsonValue().objectValue()->find("family"), nullptr);

  // A pair takes "straight" when one of its edges is straight, "auto" when none is, and keeps its
  // routing when the graph has no edge between its states; self-loops are passed over.
  ChainGraph graph;
  // The pair (a, b) has a plain edge one way and a straight one the other way, and the straight
  // one wins. The loop on c is straight but must not affect the pairs that contain c.
  graph.edges = {{"x", "b", "a", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
                 {"y", "a", "b", std::nullopt, std::nullopt, "straight", std::nullopt, {}},
                 {"z", "a", "c", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
                 {"w", "c", "c", std::nullopt, std::nullopt, "straight", std::nullopt, {}}};
  // The first two routings start as the opposite of what is expected, so a call that changes
  // nothing would fail. The third pair, (b, c), has no edge in the graph and must keep "straight".
  ChainCoupling mixed = read;
  mixed.candidates[0].routing = "auto";
  mixed.candidates[1].routing = "straight";
  mixed.candidates[2].routing = "straight";
  const auto adopted = mixed.adoptingRoutings(graph);
  ASSERT_TRUE(adopted);
  EXPECT_EQ(adopted->candidates[0].routing, "straight");
  EXPECT_EQ(adopted->candidates[1].routing, "auto");
  EXPECT_EQ(adopted->candidates[2].routing, "straight");
}

}  // namespace
}  // namespace chain_coupling_test
