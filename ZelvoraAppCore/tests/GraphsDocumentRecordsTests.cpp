/*
 * Checks that the records a graphs document writes as JSON read back equal, and which damage the
 * readers tolerate. Most cases write a valid record, alter one member in a copy through a callback
 * and decode the result: a spoilt edge sample is dropped, while other missing or mistyped members
 * make decoding throw. The last test pins the settings text and the builder forms, where a sample
 * that does not fit its graph yields no builder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsTextParser.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::graphs_document_records_tests {
namespace {

// Takes the value by copy, so one written record can serve a whole table of alterations. The value
// must hold an object, because its payload pointer is dereferenced directly.
EngineJSON changed(EngineJSON value, const std::function<void(EngineJSON::Object&)>& change) {
  change(*value.objectPayload());
  return value;
}

class GraphsDocumentRecords : public testing::Test {
protected:
  std::shared_ptr<GraphsSource> source = test::graphsSource();
  GraphsDocument document{source, test::sampledGraphText, false};

  GraphsGraph graph() { return *document.graphValue(); }
};

TEST_F(GraphsDocumentRecords, StateDecodingIsStrictButDropsADamagedSample) {
  const EngineJSON written = document.state()->jsonValue();
  // A state without a sample still writes the member as an explicit null, whereas an unset
  // viewport or library entry is left out altogether.
  ASSERT_EQ(*written.member("graphCoupling"), EngineJSON());
  EXPECT_EQ(written.member("viewport"), nullptr);
  EXPECT_EQ(written.member("libraryEntry"), nullptr);
  EXPECT_EQ(GraphsDocumentState::fromJSON(written), *document.state());

  GraphsDocumentState sampled = *document.state();
  sampled.setGraphCoupling(test::sampleOver(graph()));
  const EngineJSON withSample = sampled.jsonValue();
  EXPECT_EQ(GraphsDocumentState::fromJSON(withSample), sampled);

  // None of these stops the rest of the state from loading. The sample reads as unset and is
  // written back as null, just as if there had never been one.
  const std::vector<std::pair<const char*, std::function<void(EngineJSON::Object&)>>> damaged{
      {"absent", [](EngineJSON::Object& state) { state.erase("graphCoupling"); }},
      {"null", [](EngineJSON::Object& state) { state["graphCoupling"] = EngineJSON(); }},
      {"a string", [](EngineJSON::Object& state) { state["graphCoupling"] = EngineJSON("sample"); }},
      {"not a sample", [](EngineJSON::Object& state) { state["graphCoupling"] = EngineJSON(EngineJSON::Object{{"version", 1}}); }},
  };
  for (const auto& [name, change] : damaged) {
    const GraphsDocumentState read = GraphsDocumentState::fromJSON(changed(withSample, change));
    EXPECT_FALSE(read.graphCoupling()) << name;
    EXPECT_EQ(*read.jsonValue().member("graphCoupling"), EngineJSON()) << name;
  }

  // These start from the state without a sample, so the leniency towards samples plays no part,
  // and each one fails the whole decoding.
  const std::vector<std::pair<const char*, std::function<void(EngineJSON::Object&)>>> failing{
      {"no identity token", [](EngineJSON::Object& state) { state.erase("identityToken"); }},
      {"no mode drafts", [](EngineJSON::Object& state) { state.erase("modeDrafts"); }},
      {"weighted as text", [](EngineJSON::Object& state) { state["weighted"] = EngineJSON("false"); }},
      {"a live record without its value",
       [](EngineJSON::Object& state) {
         state["liveRecords"] = EngineJSON(EngineJSON::Array{EngineJSON(EngineJSON::Object{{"name", "p"}, {"declaredSource", "1"}, {"liveExpression", "1"}})});
       }},
      {"a draft without its divisions",
       [&](EngineJSON::Object& state) {
         // Damage nested inside one parked draft is enough to reject the state that contains it.
         EngineJSON draft = document.captureModeDraft(false).jsonValue();
         draft.objectPayload()->erase("angularDivisions");
         state["modeDrafts"] = EngineJSON(EngineJSON::Object{{"polar", draft}});
       }},
  };
  for (const auto& [name, change] : failing) EXPECT_ANY_THROW(GraphsDocumentState::fromJSON(changed(written, change))) << name;

  // Decoding does not judge the keys of the drafts: "anything" is accepted here, although
  // restoring a recovery refuses a key that is not a mode. A null viewport reads the same as an
  // absent one.
  const GraphsDocumentState loose = GraphsDocumentState::fromJSON(changed(written, [&](EngineJSON::Object& state) {
    state["viewport"] = EngineJSON();
    state["modeDrafts"] = EngineJSON(EngineJSON::Object{{"anything", document.captureModeDraft(true).jsonValue()}});
  }));
  EXPECT_FALSE(loose.viewport);
  EXPECT_TRUE(loose.modeDrafts.contains("anything"));
}

TEST_F(GraphsDocumentRecords, HistoryEntriesAndRecoveriesRoundTrip) {
  const GraphsRapidEdgeHistory rapid{true, std::nullopt, false, ""};
  const GraphsDocumentHistoryEntry entry{*document.state(), rapid};
  EXPECT_EQ(GraphsDocumentHistoryEntry::fromJSON(entry.jsonValue()), entry);
  EXPECT_EQ(entry.jsonValue().member("rapidEdge")->member("sourceID"), nullptr);
  // A history entry may lack the tool state entirely, but once that state is present, its error
  // member is required even when the text is empty.
  EXPECT_FALSE(GraphsDocumentHistoryEntry::fromJSON(changed(entry.jsonValue(), [](EngineJSON::Object& e) { e.erase("rapidEdge"); })).rapidEdge);
  EXPECT_ANY_THROW(GraphsRapidEdgeHistory::fromJSON(changed(rapid.jsonValue(), [](EngineJSON::Object& r) { r.erase("error"); })));

  // These edits leave at least two undo entries with different states, which the swap further down
  // depends on.
  document.editName("Path");
  document.mutate({GraphsMutation::AddNode{{5, 5}}});
  document.recordExternalHistory(false);
  GraphsDocument::Recovery recovery = document.captureRecovery();
  // Filled by hand so that the round trip covers these maps with content, including an empty
  // string and an unset value.
  recovery.invalidatedTargets["gone"] = "Old";
  recovery.coordinateContinuations["polar"] = {"id", "2026-01-01T00:00:00.000Z"};
  recovery.authorities["token"] = {"Saved", "", std::nullopt};
  EXPECT_EQ(GraphsDocument::Recovery::fromJSON(recovery.jsonValue()), recovery);

  GraphsDocument::Recovery reordered = recovery;
  // The order of the undo entries is part of equality, so swapping two different ones must make
  // the recoveries unequal.
  std::swap(reordered.undo[0], reordered.undo[1]);
  EXPECT_NE(reordered, recovery);
  // Everything but the state is empty here, yet empty members are still written and still
  // required: without "redo" the record is rejected instead of being read as having no redo steps.
  GraphsDocument::Recovery bare{*document.state(), {}, {}, {}, {}, {}, {}, {}};
  EXPECT_EQ(GraphsDocument::Recovery::fromJSON(bare.jsonValue()), bare);
  EXPECT_ANY_THROW(GraphsDocument::Recovery::fromJSON(changed(bare.jsonValue(), [](EngineJSON::Object& r) { r.erase("redo"); })));

  GraphsDocumentState retokened = *document.state();
  // The identity token alone sets two states apart, even when graph, text and name agree.
  retokened.identityToken = "another";
  EXPECT_NE(retokened, *document.state());
}

TEST_F(GraphsDocumentRecords, SettingsTextNamesNodesByPosition) {
  GraphsGraph plain = GraphsTextParser::parse("undirected\ncartesian\nnode a 0 0");
  // The graph has no division count of its own, so the 12 passed in is written; once the graph
  // says 5, that wins over the 12.
  EXPECT_EQ(GraphsDocument::settingsText(plain, true, 12, std::nullopt), R"({"angularDivisions":12,"builder":null,"weighted":true})");
  plain.angularDivisions = 5;
  EXPECT_EQ(GraphsDocument::settingsText(plain, false, 12, std::nullopt), R"({"angularDivisions":5,"builder":null,"weighted":false})");

  const GraphsGraph sampled = graph();
  // The comparison is exact, so key order (alphabetical) and the escaped slash in "1\/2" count
  // too. Positions replace node IDs: the three nodes become 0, 1 and 2, and the candidates are the
  // pairs 0-1, 0-2 and 1-2.
  EXPECT_EQ(GraphsDocument::settingsText(sampled, false, 8, test::sampleOver(sampled)),
            R"({"angularDivisions":8,"builder":{"candidates":[)"
            R"({"left":0,"right":1,"routing":"auto","threshold":0.1},{"left":0,"right":2,"routing":"auto","threshold":0.5},)"
            R"({"left":1,"right":2,"routing":"auto","threshold":0.9}],"columns":null,"family":null,)"
            R"("initialProbability":"1\/2","left":null,"nodeIds":[0,1,2],"probability":"1\/2","right":null,"rows":null,"version":1},)"
            R"("weighted":false})");
  // The library form nests the sample under "coupling" beside the list of node IDs.
  const EngineJSON builder = *GraphsDocument::libraryBuilder(sampled, test::sampleOver(sampled));
  EXPECT_EQ(builder.member("nodeIds")->arrayPayload()->size(), 3u);
  EXPECT_TRUE(builder.member("coupling")->memberIsString("probability", "1/2"));

  // At probability 1 the sample calls for all three candidate edges, but the graph has only one.
  // The mismatch gives null in the settings and no library builder at all.
  const GraphsCoupling tooMany = test::sampleOver(sampled, "1");
  EXPECT_EQ(GraphsDocument::settingsBuilder(sampled, tooMany), ChainValue::null());
  EXPECT_FALSE(GraphsDocument::libraryBuilder(sampled, tooMany));
}

} // namespace
} // namespace zelvora::graphs_document_records_tests
