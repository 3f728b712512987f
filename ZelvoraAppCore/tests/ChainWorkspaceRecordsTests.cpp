/*
 * Checks the reading and comparing of the workspace's JSON records, and the counts a preview gives
 * for a chain. Text is decoded to EngineJSON and handed to a record's fromJSON; a failure is
 * mostly compared by its exact message, which names the path of the bad member. A snapshot made by
 * the parser and producer is embedded in the record texts, so those cases turn on the members
 * around it. Preview cases parse a chain, produce its snapshot and count edges, loops and
 * zero-probability groups.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Workspace/ChainAnalysisData.hpp"
#include "Workspace/ChainMatrixWeight.hpp"
#include "Workspace/ChainPreparedLibraryEntry.hpp"
#include "Workspace/ChainWorkspaceBuiltGraph.hpp"
#include "Workspace/ChainWorkspaceLiveResult.hpp"
#include "Workspace/ChainWorkspacePreview.hpp"
#include "Workspace/ChainWorkspaceProbabilityRow.hpp"

namespace zelvora::chain_workspace_records_tests {
namespace {

// The error message of reading `text`, or "" when it reads.
std::string readingError(const std::function<void(const EngineJSON&)>& read, const std::string& text) {
  // Decoding happens inside the try as well, so text that is not valid JSON also comes back as a
  // message instead of ending the test.
  try {
    read(EngineJSON::decode(text));
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

std::string snapshotJSON() {
  return ChainCanvasProducer::snapshot(ChainTextParser::parse(ChainWorkspacePreview::defaultText), {"decimal", "show"}).jsonText();
}

TEST(ChainWorkspaceRecords, ReadRequiredMembersAndTreatNullOptionalsAsAbsent) {
  const std::string snapshot = snapshotJSON();
  // The closing brace is left off so that a case can end the object itself, either at once or
  // after a presentation member.
  const std::string parameter = R"({"name":"p","numeric":0.5,"expression":"1/2","supplemental":false,"resetDisabled":true)";
  struct Case {
    const char* name;
    std::function<void(const EngineJSON&)> read;
    std::string text;
    std::string error;
  };
  // The readers drop their result: what counts is whether fromJSON throws.
  const auto builtGraph = [](const EngineJSON& value) { ChainWorkspaceBuiltGraph::fromJSON(value); };
  const auto liveParameter = [](const EngineJSON& value) { ChainWorkspaceLiveParameter::fromJSON(value); };
  const auto liveResult = [](const EngineJSON& value) { ChainWorkspaceLiveResult::fromJSON(value); };
  const auto matrixWeight = [](const EngineJSON& value) { ChainMatrixWeight::fromJSON(value); };
  // Null and absence can differ: live records given as null are read, while leaving the key out is
  // an error. Paths grow with nesting, as in parameters[0].numeric for a first parameter that has
  // just a name. A member that is not known, such as extra, is passed over.
  const std::vector<Case> cases{
      {"built graph without a coupling", builtGraph, R"({"snapshot":)" + snapshot + "}", ""},
      {"built graph without a snapshot", builtGraph, R"({"graphCoupling":{}})", "No value for the key snapshot."},
      {"parameter without presentation", liveParameter, parameter + "}", ""},
      {"presentation without nodeCount", liveParameter, parameter + R"(,"presentation":{"kind":"nodes"}})",
       "No value for the key presentation.nodeCount."},
      {"numeric as text", liveParameter, R"({"name":"p","numeric":"0.5","expression":"","supplemental":false,"resetDisabled":true})",
       "Expected a number at numeric."},
      {"live result with null records", liveResult,
       R"({"snapshot":)" + snapshot + R"(,"records":null,"parameters":[],"accepted":true,"changed":false})", ""},
      {"live result without records", liveResult, R"({"snapshot":)" + snapshot + R"(,"parameters":[],"accepted":true,"changed":false})",
       "No value for the key records."},
      {"live result with a bad parameter", liveResult,
       R"({"snapshot":)" + snapshot + R"(,"records":[],"parameters":[{"name":"p"}],"accepted":true,"changed":false})",
       "No value for the key parameters[0].numeric."},
      {"matrix weight", matrixWeight, R"({"latex":"\\frac{1}{2}","approximate":false,"extra":1})", ""},
      {"matrix weight without approximate", matrixWeight, R"({"latex":"1"})", "No value for the key approximate."},
  };
  for (const Case& test : cases) EXPECT_EQ(readingError(test.read, test.text), test.error) << test.name;

  // Here valid is the text "true" instead of a boolean, and the row refuses it rather than
  // converting it.
  EXPECT_THROW(ChainWorkspaceProbabilityRow::fromJSON(ChainValue::parse(
                   R"({"id":"n1","name":"A","valid":"true","decimal":"1","numerator":"1","denominator":"1"})")),
               ChainJSONDecodingError);
}

TEST(ChainWorkspaceRecords, KeepTheValuesTheyRead) {
  const std::string snapshot = snapshotJSON();
  const ChainWorkspaceBuiltGraph built = ChainWorkspaceBuiltGraph::fromJSON(
      EngineJSON::decode(R"({"snapshot":)" + snapshot + R"(,"graphCoupling":null})"));
  EXPECT_EQ(built.snapshot, ::ChainCanvasSnapshot::fromJSONText(snapshot));
  // The text gives graphCoupling as null, which must read as absent and not as a JSON null value.
  EXPECT_EQ(built.graphCoupling, std::nullopt);

  const ChainPreparedLibraryEntry entry =
      ChainPreparedLibraryEntry::fromJSON(EngineJSON::decode(R"({"snapshot":)" + snapshot + R"(,"coupling":{"version":1}})"));
  EXPECT_EQ(entry.coupling, EngineJSON(EngineJSON::Object{{"version", 1}}));

  const ChainWorkspaceLiveResult live = ChainWorkspaceLiveResult::fromJSON(EngineJSON::decode(
      R"({"snapshot":)" + snapshot +
      R"(,"records":[{"name":"p"}],"graphCoupling":{"p":"1/2"},"accepted":false,"changed":true,"parameters":[)"
      R"({"name":"n","numeric":4,"expression":"4","supplemental":true,"resetDisabled":false,"presentation":{"kind":"nodes","nodeCount":4}}]})"));
  // records and graphCoupling are kept as plain JSON, so they are compared with separately decoded
  // values.
  EXPECT_EQ(live.records, EngineJSON::decode(R"([{"name":"p"}])"));
  EXPECT_EQ(live.graphCoupling, EngineJSON::decode(R"({"p":"1/2"})"));
  EXPECT_FALSE(live.accepted);
  EXPECT_TRUE(live.changed);
  ASSERT_EQ(live.parameters.size(), 1u);
  const ChainWorkspaceLiveParameter& parameter = live.parameters[0];
  EXPECT_EQ(parameter.id(), "n");
  EXPECT_EQ(parameter.numeric, 4);
  EXPECT_TRUE(parameter.supplemental);
  ASSERT_TRUE(parameter.presentation.has_value());
  EXPECT_EQ(parameter.presentation->kind, "nodes");
  EXPECT_EQ(parameter.presentation->nodeCount, 4);

  const ChainMatrixWeight weight{"\\frac{1}{3}", true};
  // The encoded keys come out in alphabetical order although latex is given first, and the single
  // backslash held in memory is written as two in JSON.
  EXPECT_EQ(weight.jsonValue().encode(), R"({"approximate":true,"latex":"\\frac{1}{3}"})");
  EXPECT_EQ(ChainMatrixWeight::fromJSON(weight.jsonValue()), weight);
}

TEST(ChainAnalysisData, ReadsOptionalPeriodsAndComparesListsInOrder) {
  const std::string document = R"({"recurrentStateIDs":["a","b"],"transientStateIDs":["c"],"allRecurrent":false,)"
                               R"("classes":[{"id":"0","index":0,"stateIDs":["a","b"],"closed":true,"recurrent":true,"period":2},)"
                               R"({"id":"1","index":1,"stateIDs":["c"],"closed":false,"recurrent":false,"period":null}],)"
                               R"("irreducible":false,"uniqueStationary":true,"uniformStationary":true,)"
                               R"("stationaryGroups":[{"id":"g","stateIDs":["a","b"],"valueText":"1/2"}],)"
                               R"("stationaryClasses":[{"id":"s","classIndex":0,"stateIDs":["a","b"],"latex":"\\pi"}]})";
  const ChainAnalysisData data = ChainAnalysisData::fromJSON(EngineJSON::decode(document));
  // The document has no top-level period and its second class has a null one; both read as
  // nullopt, while the first class keeps 2.
  EXPECT_EQ(data.period, std::nullopt);
  ASSERT_EQ(data.classes.size(), 2u);
  EXPECT_EQ(data.classes[0].period, 2);
  EXPECT_EQ(data.classes[1].period, std::nullopt);
  EXPECT_EQ(data.stationaryGroups[0].valueText, "1/2");
  EXPECT_EQ(data.stationaryClasses[0].latex, "\\pi");

  ChainAnalysisData reordered = data;
  // The same two states in another order make unequal data, so the comparison does not treat the
  // list as a set.
  std::swap(reordered.recurrentStateIDs[0], reordered.recurrentStateIDs[1]);
  EXPECT_NE(reordered, data);
  EXPECT_EQ(ChainAnalysisData::fromJSON(EngineJSON::decode(document)), data);

  const auto read = [](const EngineJSON& value) { ChainAnalysisData::fromJSON(value); };
  const std::string withoutUniform = R"({"recurrentStateIDs":[],"transientStateIDs":[],"allRecurrent":true,"classes":[],)"
                                     R"("irreducible":true,"uniqueStationary":true,"stationaryGroups":[],"stationaryClasses":[]})";
  EXPECT_EQ(readingError(read, withoutUniform), "No value for the key uniformStationary.");
  std::string badState = document;
  // find stops at the first ["c"], which is in transientStateIDs; the equal list in the second
  // class comes later and stays whole. The 5 is the length of ["c"], and the 3 puts a number where
  // a string is expected.
  badState.replace(badState.find(R"(["c"])"), 5, "[3]");
  EXPECT_EQ(readingError(read, badState), "Expected a string at transientStateIDs[0].");
}

TEST(ChainWorkspacePreview, StartsWithTwoStatesAndASelfLoop) {
  EXPECT_EQ(ChainWorkspacePreview::defaultText, "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A");
  // Half the font size for each character of the first line: four characters at size 10 measure
  // 20.
  const auto width = [](const std::vector<std::string>& lines, double size) -> std::optional<double> {
    return lines.empty() ? 0 : static_cast<double>(lines.front().size()) * size / 2;
  };
  struct Case {
    const char* selfLoops;
    std::size_t visibleEdges;
  };
  // The default chain has the edges A B and A A. Dimming keeps the loop among the visible edges
  // and hiding leaves 1 of the 2, while the self-loop count stays 1.
  for (const Case test : {Case{"show", 2}, Case{"dim", 2}, Case{"hide", 1}}) {
    const ChainWorkspacePreview preview = ChainWorkspacePreview::defaultPreview({"decimal", test.selfLoops}, width);
    EXPECT_EQ(preview.nodeCount(), 2u);
    EXPECT_EQ(preview.selfLoopCount(), 1u);
    EXPECT_EQ(preview.visibleEdgeCount(), test.visibleEdges) << test.selfLoops;
    // A is uniform; B has no outgoing edge.
    EXPECT_EQ(preview.invalidRowCount(), 1u);
    EXPECT_EQ(preview.zeroProbabilityGroupCount(), 0u);
  }

  struct Zeros {
    const char* text;
    std::size_t groups, edges;
  };
  // In the directed chain the zero edges A B and B A leave different nodes and make two groups. In
  // the undirected one, two zero edges count as four edges but still as two groups.
  for (const Zeros test : {Zeros{"directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 0\nedge A A 1\nedge B A 0", 2, 2},
                           Zeros{"undirected\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B 0\nedge A C 0", 2, 4}}) {
    const ::ChainGraph graph = ChainTextParser::parse(test.text);
    const ChainWorkspacePreview preview(graph, ChainCanvasProducer::snapshot(graph, {"decimal", "show"}));
    EXPECT_EQ(preview.zeroProbabilityGroupCount(), test.groups) << test.text;
    EXPECT_EQ(preview.zeroProbabilityEdgeCount(), test.edges) << test.text;
  }
}

} // namespace
} // namespace zelvora::chain_workspace_records_tests
