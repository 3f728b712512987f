/*
 * Checks the chain inspector without a window: how graph JSON and node positions become display
 * texts, and how typed edits become mutations. The presentation functions are tested with tables
 * of inputs and expected texts. The editing state is driven in the order it depends on:
 * synchronize fills name and weights from a document snapshot, a draft is overwritten as typing
 * would do, and mutation compares that draft with the document. The focused field passed to
 * synchronize decides which draft survives a document change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/ChainInspectorEditingState.hpp"
#include "Tools/ChainInspectorPresentation.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_inspector_tests {
namespace {

namespace Inspector = ChainInspectorPresentation;
using Edge = Inspector::Edge;
using Field = ChainInspectorEditingState::Field;
using Mutation = ChainInspectorEditingState::Mutation;

TEST(ChainInspector, EdgeRowsFromTheGraphValue) {
  // Weights are read as strings and weightExpression wins over weight, so e1 shows 1/3 and the
  // number 0.5 in e5 counts as absent. The zero test is on the text: "0" becomes 0.000 while "0.0"
  // is shown as it stands. e6 has no target and e7 is no object, so neither gives a row.
  const EngineJSON graph = EngineJSON::decode(R"({"edges":[
    {"id":"e1","from":"a","to":"b","weightExpression":"1/3","weight":"0.5","routing":"left"},
    {"id":"e2","from":"a","to":"b"},
    {"id":"e3","from":"a","to":"b","weight":"0"},
    {"id":"e4","from":"a","to":"b","weight":"0.0"},
    {"id":"e5","from":"a","to":"b","weight":0.5,"weightExpression":null,"routing":7},
    {"id":"e6","from":"a"},
    "e7",
    {"id":"e8","from":"b","to":"a","weight":" 1/2 "}]})");
  EXPECT_EQ(Inspector::edges(&graph), (std::vector<Edge>{{"e1", "a", "b", "1/3", "left"},
                                                         {"e2", "a", "b", "0.000", "auto"},
                                                         {"e3", "a", "b", "0.000", "auto"},
                                                         {"e4", "a", "b", "0.0", "auto"},
                                                         {"e5", "a", "b", "0.000", "auto"},
                                                         {"e8", "b", "a", " 1/2 ", "auto"}}));
  const char* empty[] = {R"({})", R"([])", R"({"edges":{}})", R"({"nodes":[]})"};
  for (const char* text : empty) {
    const EngineJSON value = EngineJSON::decode(text);
    EXPECT_TRUE(Inspector::edges(&value).empty()) << text;
  }
  EXPECT_TRUE(Inspector::edges(nullptr).empty());
}

TEST(ChainInspector, OutgoingRowsAndWeightTexts) {
  const std::vector<Edge> rows{{"loop", "a", "a", "1/4", "auto"},
                               {"ab", "a", "b", "1/4", "auto"},
                               {"ba", "b", "a", "1", "auto"},
                               {"ac", "a", "c", "1/2", "auto"}};
  // The self-loop moves to the end although it comes first in the input; the other rows keep their
  // order.
  const std::vector<Edge> outgoing = Inspector::outgoingEdges(rows, "a");
  ASSERT_EQ(outgoing.size(), 3U);
  EXPECT_EQ(outgoing[0].id, "ab");
  EXPECT_EQ(outgoing[1].id, "ac");
  EXPECT_EQ(outgoing[2].id, "loop");

  struct Case {
    bool uniform;
    std::int64_t count;
    int digits;
    std::optional<std::string> draft;
    const char* expected;
  };
  // A uniform row shows 1/count and ignores draft and stored weight: 1/3 to three digits is 0.333,
  // and 1/2 beats the draft 9. A count of 0 gives zero, and a digit count of -1 falls back to six
  // digits. Otherwise the draft wins over the row's own 1/4.
  const Case cases[] = {{true, 3, 3, std::nullopt, "0.333"}, {true, 0, 3, std::nullopt, "0.000"},
                        {true, 2, 1, "9", "0.5"},            {true, 3, -1, std::nullopt, "0.333333"},
                        {false, 3, 3, "0.7", "0.7"},         {false, 3, 3, std::nullopt, "1/4"}};
  for (const Case& c : cases) EXPECT_EQ(Inspector::weightText(rows[1], c.uniform, c.count, c.digits, c.draft), c.expected);
}

TEST(ChainInspector, PositionTexts) {
  struct Case {
    double x, y;
    const char* grid;
    const char* axis;
    const char* expected;
  };
  // Polar text is the radius and the angle counterclockwise from the chosen axis, brought into the
  // range from 0 up to 360: (0, -1) lies at -90 from the right and shows as 270. The grid name is
  // matched exactly, so "Polar" prints plain coordinates.
  const Case cases[] = {
      {3, 4, "cartesian", "right", "3, 4"},
      {3, 4, "polar", "right", "5, 53.13010235415598°"},
      {0, 2, "polar", "up", "2, 0°"},
      {0, 2, "polar", "right", "2, 90°"},
      {0, -1, "polar", "right", "1, 270°"},
      {-1, 0, "polar", "up", "1, 90°"},
      {1.5, 2, "cartesian", "up", "1.5, 2"},
      {0.00001, -2.5, "Polar", "right", "1e-05, -2.5"},
      {0.1, 123456.75, "cartesian", "right", "0.1, 123456.75"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Inspector::positionText({"n", "N", c.x, c.y, false, 0.27}, c.grid, c.axis), c.expected) << c.expected;
}

::ChainCanvasSnapshot snapshot(std::string weightOfAB) {
  ::ChainCanvasSnapshot document;
  // The weight is spliced in as it is, so it must need no JSON escaping.
  document.graphJSON = R"({"edges":[{"id":"ab","from":"a","to":"b","weight":")" + weightOfAB +
                       R"("},{"id":"ba","from":"b","to":"a","weight":"1"}]})";
  document.nodes = {{"a", "Alpha", 0, 0, false, 0.27}, {"b", "Beta", 1, 0, false, 0.27}};
  return document;
}

TEST(ChainInspector, EditingStateFollowsTheDocumentOutsideTheFocusedField) {
  ChainInspectorEditingState state;
  state.synchronize(snapshot("1/2"), "a", std::nullopt);
  EXPECT_EQ(state.name, "Alpha");
  EXPECT_EQ(state.weights, (std::map<std::string, std::string>{{"ab", "1/2"}, {"ba", "1"}}));

  // The user types into the weight of ab and the name of a; the document then changes.
  state.weights["ab"] = "2/3";
  state.name = "Al";
  ::ChainCanvasSnapshot changed = snapshot("1/3");
  changed.nodes[0].name = "A";
  // Focus is on the weight, so its 2/3 survives while the unfocused name draft gives way to the
  // document's A.
  state.synchronize(changed, "a", Field::weight("ab"));
  EXPECT_EQ(state.weights.at("ab"), "2/3");
  EXPECT_EQ(state.name, "A");
  state.name = "Al";
  // With focus on the name the roles swap: ab drops 2/3 for the document's 1/3.
  state.synchronize(changed, "a", Field::name("a"));
  EXPECT_EQ(state.name, "Al");
  EXPECT_EQ(state.weights.at("ab"), "1/3");

  // Nothing selected keeps the name; a vanished node empties it; unreadable JSON has no edges.
  state.synchronize(changed, std::nullopt, std::nullopt);
  EXPECT_EQ(state.name, "Al");
  state.synchronize(changed, "gone", std::nullopt);
  EXPECT_EQ(state.name, "");
  changed.graphJSON = "{";
  // Focus does not save a weight draft whose edge is gone from the graph.
  state.synchronize(changed, std::nullopt, Field::weight("ab"));
  EXPECT_TRUE(state.weights.empty());
}

TEST(ChainInspector, CommittedFieldsBecomeMutations) {
  const ::ChainCanvasSnapshot document = snapshot("1/2");
  ChainInspectorEditingState state;
  state.synchronize(document, "a", std::nullopt);
  struct Case {
    const char* name;
    std::string typedName;
    std::string typedWeight;
    Field field;
    std::optional<Mutation> expected;
  };
  const auto weight = [](const char* text) {
    return Mutation{"weight", EngineJSON(EngineJSON::Object{{"id", EngineJSON("ab")}, {"weight", EngineJSON(text)}})};
  };
  const auto rename = [](const char* text) {
    return Mutation{"renameNode", EngineJSON(EngineJSON::Object{{"id", EngineJSON("a")}, {"name", EngineJSON(text)}})};
  };
  // A weight is sent as typed, leading blank included, while a name is trimmed before it is
  // compared, so blanks around Alpha make no change. U+3000, the ideographic space, counts as
  // blank too. An id the document lacks gives no mutation.
  const Case cases[] = {
      {"new weight, untrimmed", "Alpha", " 1/3", Field::weight("ab"), weight(" 1/3")},
      {"unchanged weight", "Alpha", "1/2", Field::weight("ab"), std::nullopt},
      {"unknown edge", "Alpha", "1/3", Field::weight("zz"), std::nullopt},
      {"new name, trimmed", "\t Start\n", "1/2", Field::name("a"), rename("Start")},
      {"same name in blanks", "  Alpha ", "1/2", Field::name("a"), std::nullopt},
      {"blank name", " \u3000 ", "1/2", Field::name("a"), std::nullopt},
      {"unknown node", "Start", "1/2", Field::name("zz"), std::nullopt},
  };
  for (const Case& c : cases) {
    ChainInspectorEditingState typed = state;
    typed.name = c.typedName;
    typed.weights["ab"] = c.typedWeight;
    EXPECT_EQ(typed.mutation(c.field, document), c.expected) << c.name;
  }
  // Both fields hold the id a, so the hash has to take in the kind of field as well.
  EXPECT_NE(std::hash<Field>{}(Field::name("a")), std::hash<Field>{}(Field::weight("a")));
}

} // namespace
} // namespace zelvora::chain_inspector_tests
