/*
 * Checks live editing of chain parameters: typed values are validated, kept in records and turned
 * into exact edge weights. applyLiveEdits takes the graph, the earlier records, an optional
 * coupling and an optional edit, and returns the new state, which the next call can take as its
 * input. Two sources of parameters are covered, those declared in the chain and the probability p
 * of a live random graph. A refused edit leaves the previous values in force. Other tests cover
 * the display rows and the JSON forms of records and edits.
 */
#include <gtest/gtest.h>

#include <deque>

#include "Chain/ChainBuilders.hpp"
#include "Chain/ChainLiveResult.hpp"
#include "ChainTestGraphs.hpp"

namespace chain_live_result_test {
namespace {

using namespace ChainTestGraphs;
// A fixed time handed to the edits, so that results do not depend on the clock.
constexpr std::int64_t now = 1700000000000;

// A -> B with weight q, A -> A with 1 - q; q declared 1/2, r declared through a formula.
ChainGraph parameterChain(const std::string& qValue = "1/2") {
  ChainGraph graph = chain({"A", "B"}, {"e1 A>B -", "e2 A>A -", "e3 B>A 1"});
  // These two formulas add up to 1 for whatever value q takes, so row A stays a valid distribution
  // while q moves.
  graph.edges[0].weightExpression = "q";
  graph.edges[1].weightExpression = "1-q";
  // q is declared by a plain value and r by a value plus the formula behind it. When a formula
  // exists, it is the formula that serves as the declared source in the record.
  graph.parameters = {{"q", qValue, std::nullopt, {}}, {"r", "1/4", "1/8 + 1/8", {}}};
  return graph;
}

// Moves the coupling to the end so that most calls can leave it out; applyLiveEdits itself takes
// it before the edit.
ChainLiveResult applied(const ChainGraph& graph, const std::vector<ChainLiveRecord>& records,
                        const std::optional<ChainLiveEdit>& edit, const std::optional<ChainCoupling>& coupling = {}) {
  return applyLiveEdits(graph, records, coupling, edit, now);
}

TEST(ChainLiveResult, WithoutAnEditTheStoredLiveValuesDriveTheWeights) {
  const ChainGraph graph = parameterChain();
  const ChainLiveResult fresh = applied(graph, {}, std::nullopt);
  // Having no edit counts as accepted but not changed, which keeps it apart from a refused edit.
  EXPECT_TRUE(fresh.accepted);
  EXPECT_FALSE(fresh.changed);
  // The fields are name, declared source, live value and live expression. For r the declared
  // source and the live expression keep the formula "1/8 + 1/8", while the live value is its
  // result, 1/4.
  EXPECT_EQ(fresh.records, (std::vector<ChainLiveRecord>{{"q", "1/2", "1/2", "1/2"}, {"r", "1/8 + 1/8", "1/4", "1/8 + 1/8"}}));
  EXPECT_EQ(edgeList(fresh.graph), (Strings{"e1 A>B 1/2", "e2 A>A 1/2", "e3 B>A 1"}));
  EXPECT_FALSE(fresh.graphCoupling);
  ASSERT_EQ(fresh.parameters.size(), 2u);
  EXPECT_TRUE(fresh.parameters[0].resetDisabled);

  // A stored record carries over while the declared text is unchanged, and is dropped after it
  // changes; records of parameters that are gone are dropped too.
  const std::vector<ChainLiveRecord> stored = {{"q", "1/2", "1/4", "0.25"}, {"gone", "1", "1", "1"}};
  const ChainLiveResult kept = applied(graph, stored, std::nullopt);
  EXPECT_EQ(kept.records[0], (ChainLiveRecord{"q", "1/2", "1/4", "0.25"}));
  // With q live at 1/4, the second edge becomes 1 - 1/4 = 3/4, computed exactly.
  EXPECT_EQ(edgeList(kept.graph), (Strings{"e1 A>B 1/4", "e2 A>A 3/4", "e3 B>A 1"}));
  EXPECT_FALSE(kept.parameters[0].resetDisabled);
  EXPECT_EQ(kept.parameters[0].numeric, 0.25);
  EXPECT_EQ(kept.parameters[0].expression, "0.25");
  // The two records are q, carried over, and r, newly created because none was stored for it.
  EXPECT_EQ(kept.records.size(), 2u);
  // The stored record was made when q was declared as 1/2. Now that it is declared as 1/3, the
  // live value 1/4 no longer applies and q starts again from its declaration.
  const ChainLiveResult redeclared = applied(parameterChain("1/3"), stored, std::nullopt);
  EXPECT_EQ(redeclared.records[0], (ChainLiveRecord{"q", "1/3", "1/3", "1/3"}));
}

TEST(ChainLiveResult, EditsOfAParameter) {
  // q starts live at 0.3, declared 1/2.
  const std::vector<ChainLiveRecord> stored = {{"q", "1/2", "0.3", "0.3"}};
  // Equality goes by value: 0.30 and 3/10 match the live 0.3, so they are accepted without a
  // change and the old text stays. Surrounding whitespace is trimmed, including the Unicode
  // characters U+0085 and U+2028. Refused are a number ending in a bare point, values above 1,
  // unreadable or empty text, and names the graph does not declare. A reset ignores the typed
  // value and returns to the declaration.
  struct Case {
    ChainLiveEdit edit;
    bool accepted, changed;
    ChainLiveRecord record;
  } cases[] = {
      {{"q", "0.30", false}, true, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "3/10", false}, true, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", " 1/4 \n", false}, true, true, {"q", "1/2", "1/4", "1/4"}},
      {{"q", "\xC2\x85" "1/4\xE2\x80\xA8", false}, true, true, {"q", "1/2", "1/4", "1/4"}},
      {{"q", "1/3 + 1/6", false}, true, true, {"q", "1/2", "1/2", "1/3 + 1/6"}},
      {{"q", ".5", false}, true, true, {"q", "1/2", ".5", ".5"}},
      {{"q", "ignored", true}, true, true, {"q", "1/2", "1/2", "1/2"}},
      {{"q", "1.", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "0.5+1.", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "x+2.", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "3/2", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "2", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "half", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"q", "", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"z", "1/2", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
      {{"p", "1/2", false}, false, false, {"q", "1/2", "0.3", "0.3"}},
  };
  for (const Case& c : cases) {
    const ChainLiveResult result = applied(parameterChain(), stored, c.edit);
    EXPECT_EQ(result.accepted, c.accepted) << c.edit.value;
    EXPECT_EQ(result.changed, c.changed) << c.edit.value;
    EXPECT_EQ(result.records[0], c.record) << c.edit.value;
    // The weight must follow the record whether the edit was accepted or refused. The record may
    // keep a text such as ".5", so it is parsed and written in normal form, 1/2, before comparing.
    EXPECT_EQ(result.graph.edges[0].weight, ExactRational::parseWeight(c.record.liveValue).rational.description())
        << c.edit.value;
  }
  // A declared formula with an unknown letter does not read on reset.
  ChainGraph graph = parameterChain();
  // The stored record below names the same source, q/2, so its live value 1/8 is carried over. The
  // refused reset must then leave that value alone. The result sits at index 1 because records
  // follow the order of the graph's parameters, although just one was passed in.
  graph.parameters[1].valueExpression = "q/2";
  const ChainLiveResult reset = applied(graph, {{"r", "q/2", "1/8", "1/8"}}, ChainLiveEdit{"r", "", true});
  EXPECT_FALSE(reset.accepted);
  EXPECT_EQ(reset.records[1].liveValue, "1/8");
}

TEST(ChainLiveResult, ParameterRows) {
  const ChainGraph graph = parameterChain();
  // Decimals are padded to two places for display, so 0.3 shows as 0.30, while fractions and whole
  // numbers keep their text. The number comes from the live value and not from the expression,
  // which is why the row with -0.5 and 1/2 yields 0.5. That row also disables the reset, because
  // its live value equals the declared 1/2. A value that cannot be read counts as 0.
  struct Case {
    const char* liveExpression;
    const char* liveValue;
    const char* expression;
    double numeric;
    bool resetDisabled;
  } cases[] = {
      {"0.3", "0.3", "0.30", 0.3, false}, {"0.35", "0.35", "0.35", 0.35, false}, {"1/3", "1/3", "1/3", 1.0 / 3, false},
      {"1", "1", "1", 1, false},          {"-0.5", "1/2", "-0.50", 0.5, true},   {"1.5", "3/2", "1.50", 1.5, false},
      {"x", "x", "x", 0, false},
  };
  for (const Case& c : cases) {
    const ChainLiveParameter row(ChainLiveRecord{"q", "1/2", c.liveValue, c.liveExpression}, graph);
    EXPECT_EQ(row.expression, c.expression) << c.liveExpression;
    EXPECT_EQ(row.numeric, c.numeric) << c.liveExpression;
    EXPECT_EQ(row.resetDisabled, c.resetDisabled) << c.liveExpression;
    EXPECT_FALSE(row.supplemental);
    EXPECT_FALSE(row.presentation);
  }
  // Identical text is not enough: 2 lies outside the range of a weight and so matches nothing, not
  // even itself. 0.5 and 2/4 are the same weight in two spellings.
  EXPECT_FALSE(ChainLiveParameter::sameWeight("2", "2"));
  EXPECT_TRUE(ChainLiveParameter::sameWeight("0.5", "2/4"));
  EXPECT_EQ(ChainLiveParameter(ChainLiveRecord{"q", "1/2", "0.25", "1/4"}, graph).jsonValue().jsonText(false),
            R"({"declaredSource":"1/2","expression":"1/4","liveExpression":"1/4","liveValue":"0.25","name":"q",)"
            R"("numeric":0.25,"resetDisabled":false,"supplemental":false})");
}

TEST(ChainLiveResult, RecordsAndEditsFromJSON) {
  const ChainLiveRecord record{"q", "1/2", "1/4", "0.25"};
  EXPECT_EQ(record.jsonValue().jsonText(false),
            R"({"declaredSource":"1/2","liveExpression":"0.25","liveValue":"1/4","name":"q"})");
  EXPECT_EQ(ChainLiveRecord::fromJSON(record.jsonValue()), record);
  // A record needs its four fields as strings. The three inputs lack one field, hold a number
  // where text is expected, or are not an object.
  for (const char* bad : {R"({"name":"q","declaredSource":"1/2","liveValue":"1/4"})",
                          R"({"name":"q","declaredSource":"1/2","liveValue":0.25,"liveExpression":"0.25"})", "[]"}) {
    EXPECT_EQ(failure([&] { ChainLiveRecord::fromJSON(ChainValue::parse(bad)); }), "Invalid live parameter record.") << bad;
  }
  // Edits are read more leniently than records. A value that is not a string becomes empty text, a
  // reset that is not a boolean becomes false, and unknown keys are ignored.
  struct Case {
    const char* json;
    ChainLiveEdit edit;
  } cases[] = {
      {R"({"name":"q","value":"1/4","reset":true,"other":1})", {"q", "1/4", true}},
      {R"({"name":"q","value":0.25,"reset":"yes"})", {"q", "", false}},
      {R"({"name":"q"})", {"q", "", false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChainLiveEdit::fromJSON(ChainValue::parse(c.json)), c.edit) << c.json;
  // The name is the one field an edit cannot do without, and it must be a string.
  for (const char* bad : {R"({"value":"1/4"})", R"({"name":1})", R"("q")"})
    EXPECT_EQ(failure([&] { ChainLiveEdit::fromJSON(ChainValue::parse(bad)); }), "Invalid live parameter edit.") << bad;
}

// Provides a live random graph on four nodes with fixed thresholds. At p = 1/2 the thresholds 0.1,
// 0.3 and 0.2 lie below p, so three of the six pairs are present, with two directed edges apiece.
class LiveRandomGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six values, one per node pair. The shared pointer lets copies of the callback draw from the
    // same queue and keeps it alive as long as one of them exists.
    auto thresholds = std::make_shared<std::deque<double>>(std::deque<double>{0.1, 0.6, 0.3, 0.9, 0.2, 0.7});
    const ChainBuiltGraph built = ChainBuilders::build("erdos-renyi", ChainValue::parse(R"({"n":4,"p":"1/2","live":true})"),
                                                       [thresholds] {
                                                         const double t = thresholds->front();
                                                         thresholds->pop_front();
                                                         return t;
                                                       });
    graph = built.graph;
    coupling = *built.coupling;
  }

  // Continues from an earlier result by passing on its graph, records and coupling together, so a
  // series of moves builds up as it would in use. The time is one step later than in the first
  // call.
  ChainLiveResult moved(const ChainLiveResult& from, const std::string& value, bool reset = false) const {
    return applyLiveEdits(from.graph, from.records, from.graphCoupling, ChainLiveEdit{"p", value, reset}, now + 1);
  }

  ChainGraph graph;
  ChainCoupling coupling;
};

TEST_F(LiveRandomGraph, MovingPAwayAndBackRestoresTheEdgesAndTheirIds) {
  const ChainLiveResult start = applied(graph, {}, std::nullopt, coupling);
  ASSERT_TRUE(start.graphCoupling);
  // Reading the coupling without an edit must leave the sampled edges as they were, ids included.
  EXPECT_EQ(start.graph.edges, graph.edges);
  ASSERT_EQ(start.parameters.size(), 1u);
  const ChainLiveParameter& p = start.parameters[0];
  EXPECT_EQ(p.name, "p");
  // Supplemental marks a parameter that comes from the coupling and not from the chain's own list.
  // Its JSON therefore has no declared source or live value, but carries a presentation with the
  // node count.
  EXPECT_TRUE(p.supplemental);
  EXPECT_TRUE(p.resetDisabled);
  EXPECT_EQ(p.numeric, 0.5);
  EXPECT_EQ(p.expression, "1/2");
  EXPECT_EQ(p.jsonValue().jsonText(false),
            R"({"expression":"1/2","name":"p","numeric":0.5,"presentation":{"kind":"random-graph","nodeCount":4},)"
            R"("resetDisabled":true,"supplemental":true})");

  // 0.95 lies above the largest threshold, 0.9, so all six pairs appear and give 12 directed
  // edges. The initial probability stays at 1/2, since that is where a reset returns.
  const ChainLiveResult raised = moved(start, "0.95");
  EXPECT_TRUE(raised.accepted && raised.changed);
  EXPECT_EQ(raised.graph.edges.size(), 12u);
  EXPECT_EQ(raised.graphCoupling->probability, "0.95");
  EXPECT_EQ(raised.graphCoupling->initialProbability, "1/2");
  EXPECT_FALSE(raised.parameters[0].resetDisabled);
  EXPECT_EQ(raised.parameters[0].expression, "0.95");

  // Typing 0.5 and resetting must lead to the same place. The thresholds are kept in the coupling,
  // so going back to one half selects the same pairs with the same ids instead of drawing a new
  // sample. The reset is disabled again even for the text 0.5, because it equals 1/2 in value.
  for (const ChainLiveResult& back : {moved(raised, "0.5"), moved(raised, "", true)}) {
    EXPECT_TRUE(back.accepted && back.changed);
    EXPECT_EQ(back.graph.edges, graph.edges);
    EXPECT_TRUE(back.parameters[0].resetDisabled);
  }
  // 0.5 entered while at 1/2 is no change.
  const ChainLiveResult same = moved(start, "0.5");
  EXPECT_TRUE(same.accepted);
  EXPECT_FALSE(same.changed);
  EXPECT_EQ(same.graphCoupling->probability, "1/2");
  EXPECT_EQ(moved(start, "0").graph.edges.size(), 0u);
}

TEST_F(LiveRandomGraph, AGraphThatLeftItsSampleLosesTheCoupling) {
  // A duplicated edge and a non-uniform node both leave a graph that p alone cannot describe. The
  // coupling is dropped, and with it the parameter p, so the edit has no target and is refused.
  ChainGraph extraEdge = graph;
  extraEdge.edges.push_back(extraEdge.edges[0]);
  ChainGraph weighted = graph;
  weighted.nodes[1].uniform = false;
  for (const ChainGraph& changed : {extraEdge, weighted}) {
    const ChainLiveResult result = applyLiveEdits(changed, {}, coupling, ChainLiveEdit{"p", "1", false}, now);
    EXPECT_FALSE(result.graphCoupling);
    EXPECT_TRUE(result.parameters.empty());
    EXPECT_FALSE(result.accepted);
  }
  // A chain parameter named "p" comes before the coupling's "p".
  ChainGraph withP = graph;
  // Now two parameters are called p. The edit goes to the chain's own, moving it from 1/3 to 1,
  // while the coupling stays at 1/2 and the edges do not change. Both rows are listed, the chain's
  // first.
  withP.parameters = {{"p", "1/3", std::nullopt, {}}};
  const ChainLiveResult result = applyLiveEdits(withP, {}, coupling, ChainLiveEdit{"p", "1", false}, now);
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(result.records[0].liveValue, "1");
  EXPECT_EQ(result.graphCoupling->probability, "1/2");
  EXPECT_EQ(result.graph.edges, graph.edges);
  ASSERT_EQ(result.parameters.size(), 2u);
  EXPECT_EQ(result.parameters[1].name, "p");
}

}  // namespace
}  // namespace chain_live_result_test
