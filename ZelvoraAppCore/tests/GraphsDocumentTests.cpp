/*
 * Exercises the graphs document as a single published state that text, canvas edits, live values,
 * mode switches, library entries and recoveries all change. Undo and redo stacks hold earlier
 * states, and many checks count undo entries to tell a recorded edit from a refused or empty one.
 * The editor text is kept apart from the text of the graph on the canvas, so typing has no effect
 * on the graph until it is applied. An identity token ties each state to its baseline and library
 * entry, which is how unsaved work is recognised across undo, switching and saving. Recovery
 * validates a whole record before it replaces anything.
 */
#include "Graphs/GraphsDocument.hpp"

#include <gtest/gtest.h>

#include "Engine/DataCorruptError.hpp"
#include "Library/GraphsLibraryPreparation.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace zelvora::graphs_document_tests {
namespace {

class GraphsDocumentTest : public testing::Test {
protected:
  // Declared before the document because the document's initialiser uses it.
  std::shared_ptr<GraphsSource> source = test::graphsSource();
  GraphsDocument document{source, GraphsDocument::starter, false};

  const GraphsDocument::State& state() const { return *document.state(); }
  std::size_t undoCount() const { return document.history().undoStack().size(); }
  std::size_t nodeCount() const { return state().graph.nodes.size(); }
  // Moves the first node one step right: an ordinary edit with one undo entry.
  bool nudge() {
    // The at(0) call throws on an empty graph, so callers need at least one node. Each call adds 1
    // to x and 7 to y, so repeated calls are all real changes.
    const ChainCanvasSnapshot::Node& node = state().graph.nodes.at(0);
    return document.mutate({GraphsMutation::MoveNode{node.id, {node.x + 1, node.y + 7}}});
  }
  // Only the ID, text and builder vary. The closing "u" is the update time, which the continuation
  // test reads back as the saved time.
  GraphsLibraryEntry entry(const std::string& id, const std::string& text, std::optional<EngineJSON> builder = std::nullopt) const {
    return {id, "Saved " + id, "saved " + id, text, false, std::move(builder), 1, "c", "u"};
  }
  bool open(const GraphsLibraryEntry& saved, bool asSample = false) {
    // Preparation uses the document's current display options, so the same entry can be drawn
    // differently after the weighting changes.
    return document.openPreparedLibraryEntry(saved, GraphsLibraryPreparation::prepare(saved, *source, *document.displayOptions()), asSample);
  }
  // Opens the three-node graph with its live edge sample at 1/2.
  void openSampled() {
    // The sample has to be built over the parsed graph, since its builder value refers to that
    // graph's nodes.
    const auto plain = GraphsLibraryPreparation::normalized(test::sampledGraphText, false, std::nullopt);
    ASSERT_TRUE(open(entry("s", test::sampledGraphText, GraphsLibraryPreparation::builderValue(test::sampleOver(plain.graph), plain.graph))));
    ASSERT_TRUE(state().graphCoupling());
  }
};

TEST_F(GraphsDocumentTest, StartsFromTheStarterAndKeepsStateWhenTextFails) {
  EXPECT_EQ(GraphsDocument::starter.size(), 102u);
  EXPECT_EQ(state().editorText, GraphsDocument::starter);
  EXPECT_EQ(state().angularDivisionsPreference, 12);
  EXPECT_FALSE(*document.canUndo());
  EXPECT_FALSE(*document.hasError());
  // A new document registers a baseline under its own token, so it starts out with no unsaved
  // changes.
  EXPECT_EQ(document.baselines().size(), 1u);
  EXPECT_TRUE(document.baselines().contains(state().identityToken));
  EXPECT_FALSE(document.hasUnsavedChanges());
  // Text that cannot be parsed throws from the constructor, where there is no earlier state to
  // keep; in applyText the same kind of failure becomes a message and the graph stays.
  EXPECT_THROW(GraphsDocument(source, "undirected\nnode", false), std::exception);

  const GraphsDocument::State before = state();
  document.editText("undirected\ncartesian\nnode A");
  EXPECT_FALSE(document.applyText());
  EXPECT_TRUE(*document.hasError());
  EXPECT_FALSE(document.message()->empty());
  EXPECT_EQ(state().graph, before.graph);
  EXPECT_EQ(state().editorGraphText, before.editorGraphText);
  EXPECT_EQ(undoCount(), 0u);
  // One added space still differs from the applied text, so the error stays on show. Only typing
  // the applied text back exactly clears the error and its message.
  document.editText(GraphsDocument::starter + " ");
  EXPECT_TRUE(*document.hasError());
  document.editText(GraphsDocument::starter);
  EXPECT_FALSE(*document.hasError());
  EXPECT_TRUE(document.message()->empty());

  // Applying rewrites the editor in canonical form: the runs of spaces collapse, giving "node A -2
  // 1".
  document.editText("undirected\ncartesian\nnode  A   -2 1");
  EXPECT_TRUE(document.applyText());
  EXPECT_EQ(*document.message(), "Applied");
  EXPECT_EQ(state().editorText, "undirected\ncartesian\nnode A -2 1");
  EXPECT_EQ(undoCount(), 1u);
  // Applying the same text again still succeeds and still records an entry, which is why two undos
  // follow.
  EXPECT_TRUE(document.applyText());
  EXPECT_EQ(undoCount(), 2u);
  // Undone, the editor holds the text of the graph the canvas shows again (the text typed came
  // back unapplied beside the graph it had replaced); redone, the text applied.
  document.undo();
  document.undo();
  EXPECT_EQ(state().editorText, GraphsDocument::starter);
  EXPECT_FALSE(document.hasUnappliedText());
  document.redo();
  EXPECT_EQ(state().editorText, "undirected\ncartesian\nnode A -2 1");
  EXPECT_FALSE(document.hasUnappliedText());
}

TEST_F(GraphsDocumentTest, TextThatChangesTheGridParksTheOldMode) {
  // The second line of the text sets both the grid and its division count, so one apply changes
  // the mode, the preference and the shown draft of that count.
  document.editText("undirected\npolar 6\nnode a 0 0");
  ASSERT_TRUE(document.applyText());
  EXPECT_EQ(state().graph.grid, "polar");
  EXPECT_EQ(state().angularDivisionsPreference, 6);
  EXPECT_EQ(*document.angularDivisionsDraft(), "6");
  const GraphsDocument::ModeDraft& parked = state().modeDrafts.at("cartesian");
  EXPECT_EQ(parked.editorText, GraphsDocument::starter);
  EXPECT_EQ(parked.editorGraphText, GraphsDocument::starter);
  // The undo entry carries the parked draft as well, so undoing the apply does not lose it.
  EXPECT_TRUE(document.history().undoStack().back().state.modeDrafts.contains("cartesian"));
}

TEST_F(GraphsDocumentTest, CommittingTheShownPreviewKeepsItsGraph) {
  const std::string id = state().graph.nodes[0].id;
  document.previewNode(id, 5, 5);
  ASSERT_TRUE(*document.preview());
  // The argument refers into the very preview that committing clears, so the graph must be taken
  // over before the preview is reset; x still being 5 shows that it was.
  EXPECT_TRUE(document.commit(**document.preview()));
  EXPECT_FALSE(*document.preview());
  EXPECT_EQ(state().graph.nodes[0].x, 5);
  EXPECT_EQ(undoCount(), 1u);
}

TEST_F(GraphsDocumentTest, CanvasEditsRecordOneEntryEach) {
  const std::uint64_t fit = *document.fitRequestID();
  document.requestFit();
  EXPECT_EQ(*document.fitRequestID(), fit + 1);
  document.setViewport({0, 0, 4, 4});
  int published = 0;
  const Subscription watch = document.state().subscribe([&](const GraphsDocument::State&) { ++published; });
  // Reset because subscribing may itself have counted a delivery. From here on, setting an equal
  // viewport must publish nothing.
  published = 0;
  document.setViewport({0, 0, 4, 4});
  EXPECT_EQ(published, 0);

  document.previewNode(state().graph.nodes[0].id, 5, 5);
  ASSERT_TRUE(*document.preview());
  // Committing the graph that is already current counts as no edit: the preview goes away and no
  // undo entry appears.
  EXPECT_FALSE(document.commit(state().graph));
  EXPECT_FALSE(*document.preview());
  EXPECT_FALSE(*document.canUndo());

  // With unapplied text in the editor, a canvas move changes the graph but leaves the typed words
  // in place, and they stay marked as unapplied.
  document.editText("unapplied");
  document.moveNode(state().graph.nodes[0].id, 7, 7);
  EXPECT_EQ(undoCount(), 1u);
  EXPECT_EQ(state().graph.nodes[0].x, 7);
  EXPECT_EQ(state().editorText, "unapplied");
  EXPECT_TRUE(document.hasUnappliedText());

  // The target is the second node's place, so the move is refused with a message and records
  // nothing.
  document.moveNode(state().graph.nodes[0].id, state().graph.nodes[1].x, state().graph.nodes[1].y);
  EXPECT_EQ(*document.message(), "A node already occupies that coordinate.");
  EXPECT_EQ(undoCount(), 1u);

  // Neither call changes the graph: the first asks for the mode it already has, the second ends in
  // an error.
  EXPECT_FALSE(document.mutate({GraphsMutation::Mode{"undirected"}}));
  EXPECT_FALSE(document.mutate({GraphsMutation::Mode{"directed"}}));
  EXPECT_TRUE(*document.hasError());
  EXPECT_EQ(state().graph.mode, "undirected");
  EXPECT_TRUE(document.setWeighted(false));
  EXPECT_EQ(state().editorText, "unapplied");
}

TEST_F(GraphsDocumentTest, LiveInteractionsAndTheHistoryLimit) {
  const GraphsDocument::State before = state();
  // Edits between begin and end share one undo entry, which holds the state before the first of
  // them. After the end, the next nudge gets its own entry.
  document.beginLiveInteraction();
  for (int edit = 0; edit < 3; ++edit) ASSERT_TRUE(nudge());
  document.endLiveInteraction();
  ASSERT_EQ(undoCount(), 1u);
  EXPECT_EQ(document.history().undoStack().back().state, before);
  ASSERT_TRUE(nudge());
  EXPECT_EQ(undoCount(), 2u);

  document.undo();
  EXPECT_TRUE(*document.canRedo());
  // One entry is left after the undo, so 200 more make 201 and the limit of 200 drops the oldest.
  // Front and back then hold the same state, which proves that the earlier entry was the one
  // removed. Recording also empties the redo stack.
  for (int edit = 0; edit < 200; ++edit) document.recordExternalHistory(false);
  EXPECT_EQ(undoCount(), 200u);
  EXPECT_FALSE(*document.canRedo());
  EXPECT_EQ(document.history().undoStack().front().state, document.history().undoStack().back().state);
}

TEST_F(GraphsDocumentTest, UndoAndRedoRedrawWithTheEntrysWeighting) {
  // Undo with an empty stack does nothing and leaves no message.
  document.undo();
  EXPECT_TRUE(document.message()->empty());
  const GraphsDocument::State unweighted = state();
  ASSERT_TRUE(document.setWeighted(true));
  EXPECT_TRUE(document.displayOptions()->weighted);
  int replaced = 0;
  document.onGraphReplacement = [&] { ++replaced; };
  // Both the preview and the interaction are still open when undo is called, and undo has to end
  // them.
  document.previewNode(state().graph.nodes[0].id, 9, 9);
  document.beginLiveInteraction();

  document.undo();
  EXPECT_EQ(replaced, 1);
  EXPECT_FALSE(*document.preview());
  EXPECT_FALSE(state().weighted);
  // The display options must follow the restored state; otherwise the old graph would be drawn
  // with the weighting of the undone one.
  EXPECT_FALSE(document.displayOptions()->weighted);
  EXPECT_EQ(state().graph.graphJSON, unweighted.graph.graphJSON);
  EXPECT_FALSE(*document.canUndo());
  EXPECT_TRUE(*document.canRedo());
  ASSERT_TRUE(nudge());
  EXPECT_EQ(undoCount(), 1u) << "the live interaction ended with the undo";

  document.undo();
  document.redo();
  EXPECT_TRUE(*document.canUndo());
  EXPECT_FALSE(*document.canRedo());
}

TEST_F(GraphsDocumentTest, RapidEdgeStateTravelsOnlyWithEntriesThatCarryIt) {
  GraphsRapidEdgeHistory tool{true, std::nullopt, false, ""};
  std::vector<std::pair<GraphsRapidEdgeHistory, bool>> restored;
  // The callback reads the tool at the moment of capture, so changing the variable between steps
  // changes what the document stores next.
  document.captureRapidEdgeHistory = [&] { return tool; };
  document.restoreRapidEdgeHistory = [&](const GraphsRapidEdgeHistory& given, bool fromEntry) { restored.emplace_back(given, fromEntry); };

  // Passing true stores the tool's state in the entry. The source is set to "A" only afterwards,
  // so undo hands back the state without a source and puts "A" into the redo entry.
  document.recordExternalHistory(true);
  tool.sourceID = "A";
  document.undo();
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0], std::pair(GraphsRapidEdgeHistory{true, std::nullopt, false, ""}, true));
  EXPECT_EQ(document.history().redoStack().back().rapidEdge->sourceID, "A");
  tool.sourceID.reset();
  document.redo();
  EXPECT_EQ(restored[1].first.sourceID, "A");
  EXPECT_TRUE(restored[1].second);

  // An ordinary edit stores no tool state. Undo then passes the present tool, source "B" included,
  // with false to say that it did not come from the entry, and the redo entry stays without one.
  ASSERT_TRUE(nudge());
  tool.sourceID = "B";
  document.undo();
  EXPECT_EQ(restored[2], std::pair(tool, false));
  EXPECT_FALSE(document.history().redoStack().back().rapidEdge);
}

TEST_F(GraphsDocumentTest, AngularDivisionsFromCountsAndText) {
  EXPECT_TRUE(document.setAngularDivisions(8, true));
  EXPECT_EQ(state().angularDivisionsPreference, 8);
  EXPECT_EQ(*document.angularDivisionsDraft(), "8");
  EXPECT_EQ(undoCount(), 1u);
  // Setting the current count again is refused as no change, and 2 is refused as too small;
  // neither adds an entry.
  EXPECT_FALSE(document.setAngularDivisions(8, true));
  EXPECT_FALSE(document.setAngularDivisions(2, true));

  // Follows someone typing 120 digit by digit. "1" is shown but not accepted, while "12" and "120"
  // are both accepted and share one undo entry until the edit is finished.
  EXPECT_FALSE(document.setAngularDivisions(std::string("1")));
  EXPECT_EQ(*document.angularDivisionsDraft(), "1");
  EXPECT_TRUE(document.setAngularDivisions(std::string("12")));
  EXPECT_TRUE(document.setAngularDivisions(std::string("120")));
  EXPECT_EQ(state().angularDivisionsPreference, 120);
  EXPECT_EQ(undoCount(), 2u);
  document.finishAngularDivisionsEdit();
  // The leading zero is dropped from the shown text. Because the previous edit was finished, this
  // one records a new entry, the third.
  EXPECT_TRUE(document.setAngularDivisions(std::string("012")));
  EXPECT_EQ(*document.angularDivisionsDraft(), "12");
  EXPECT_EQ(undoCount(), 3u);
  document.finishAngularDivisionsEdit();

  // The rows run in order on one document. Text with a character other than a digit is turned away
  // and leaves 12 on show; empty or all-digit text stays as typed even though its count is
  // refused, including the number too large for a 64-bit integer.
  const std::vector<std::pair<std::string, std::string>> refused{
      {"1a", "12"}, {" 9", "12"}, {"-9", "12"}, {"", ""}, {"99999999999999999999", "99999999999999999999"}, {"2", "2"}};
  for (const auto& [typed, shown] : refused) {
    EXPECT_FALSE(document.setAngularDivisions(typed)) << typed;
    EXPECT_EQ(*document.angularDivisionsDraft(), shown) << typed;
  }
  // Finishing replaces the refused "2" with the count in force and records nothing.
  document.finishAngularDivisionsEdit();
  EXPECT_EQ(*document.angularDivisionsDraft(), "12");
  EXPECT_EQ(undoCount(), 3u);
}

TEST_F(GraphsDocumentTest, PolarAxisAndPresets) {
  // Broken text in the editor blocks the axis change with an error. Once the canonical text is
  // back, "left" is refused on its own account and "up" goes through.
  document.editText("undirected\nnode");
  EXPECT_FALSE(document.setPolarAxis("up"));
  EXPECT_EQ(state().polarAxisPreference, "right");
  EXPECT_TRUE(*document.hasError());
  document.editText(state().editorGraphText);
  EXPECT_FALSE(document.setPolarAxis("left"));
  EXPECT_TRUE(document.setPolarAxis("up"));
  EXPECT_EQ(state().polarAxisPreference, "up");
  EXPECT_EQ(undoCount(), 1u);

  // Weighting is switched on first so that applying the builder can be seen to switch it off.
  ASSERT_TRUE(document.setWeighted(true));
  int expanded = 0;
  document.onLiveParametersExpand = [&] { ++expanded; };
  // Fixed draws make the random graph repeatable. Four nodes in an undirected graph have six
  // pairs, one draw for each, and the modulo starts over should more be asked for.
  const std::vector<double> draws{0.3, 0.7, 0.1, 0.9, 0.2, 0.6};
  std::size_t next = 0;
  const GraphsPreparedBuilder built = document.prepareBuilder(
      "erdos-renyi", EngineJSON::decode(R"({"n":4,"p":"1/2","live":true})"), [&] { return draws[next++ % draws.size()]; });
  ASSERT_TRUE(built.coupling);
  const std::string token = state().identityToken;
  document.applyBuilder(built);
  EXPECT_EQ(*document.message(), "Applied");
  EXPECT_FALSE(state().weighted);
  EXPECT_FALSE(document.displayOptions()->weighted);
  EXPECT_TRUE(state().graphCoupling());
  EXPECT_EQ(expanded, 1);
  // A built graph continues the same piece of work, so the token stays and the result counts as
  // unsaved.
  EXPECT_EQ(state().identityToken, token);
  // The old graph is parked only if the builder produced a graph on another grid.
  EXPECT_EQ(state().modeDrafts.contains("cartesian"), state().graph.grid != "cartesian");
  EXPECT_TRUE(document.hasUnsavedChanges());
}

TEST_F(GraphsDocumentTest, LiveValuesOfDeclaredParameters) {
  ASSERT_TRUE(document.setWeighted(true));
  document.editText("undirected\ncartesian\nparam p 3/2\nparam q 1/4\nnode a 0 0\nnode b 1 0\nedge a b p");
  ASSERT_TRUE(document.applyText());
  ASSERT_EQ(document.liveParameters()->size(), 2u);
  // There is nothing to reset while the live value equals the declared one.
  EXPECT_TRUE(document.liveParameters()->at(0).resetDisabled);
  const std::size_t entries = undoCount();

  // Unfinished numbers and undeclared names are refused.
  EXPECT_FALSE(document.setLiveValue("p", "3."));
  EXPECT_FALSE(document.setLiveValue("p", "1/2."));
  EXPECT_FALSE(document.setLiveValue("z", "1"));
  // The spaces are trimmed and 6/4 reduces to 3/2, the value already in force, so the call
  // succeeds without an undo entry.
  EXPECT_TRUE(document.setLiveValue("p", " 6/4 "));
  EXPECT_EQ(undoCount(), entries);
  EXPECT_TRUE(document.setLiveValue("p", "0.5"));
  EXPECT_EQ(undoCount(), entries + 1);
  // The value is kept as an exact fraction, while the row shows the decimal form with two places.
  EXPECT_EQ(state().liveRecords[0].liveValue, "1/2");
  EXPECT_EQ(document.liveParameters()->at(0).expression, "0.50");
  EXPECT_FALSE(document.liveParameters()->at(0).resetDisabled);
  EXPECT_EQ(state().editorText, state().editorGraphText) << "live values never enter the text";
  EXPECT_TRUE(document.setLiveValue("q", "-1.2"));
  EXPECT_EQ(document.liveParameters()->at(1).expression, "-1.20");

  document.editText(state().editorText + "\nnode c 2 0");
  ASSERT_TRUE(document.applyText());
  EXPECT_EQ(state().liveRecords[0].liveValue, "3/2") << "applying text starts every value from its declaration";

  ASSERT_TRUE(document.setLiveValue("p", "1/3"));
  document.undo();
  EXPECT_EQ(state().liveRecords[0].liveValue, "3/2");
  document.redo();
  // Redo has brought 1/3 back, so the reset has a real change to make.
  EXPECT_TRUE(document.resetLiveValue("p"));
  EXPECT_EQ(state().liveRecords[0].liveValue, "3/2");
  EXPECT_TRUE(document.liveParameters()->at(0).resetDisabled);
}

TEST_F(GraphsDocumentTest, TheLiveEdgeSampleFollowsItsProbability) {
  openSampled();
  ASSERT_EQ(document.liveParameters()->size(), 1u);
  const ChainWorkspaceLiveParameter row = document.liveParameters()->at(0);
  EXPECT_EQ(row.name, "p");
  // The row comes from the edge sample instead of a declared parameter, which this flag marks.
  EXPECT_TRUE(row.supplemental);
  ASSERT_TRUE(row.presentation);
  EXPECT_EQ(row.presentation->kind, "random-graph");
  EXPECT_EQ(row.presentation->nodeCount, 3);
  // An edge is present when its candidate's threshold lies below the probability. The thresholds
  // are 0.1, 0.5 and 0.9, so 1/2 lets in only the first, 1 lets in all three and 0 none.
  EXPECT_EQ(state().graph.edges.size(), 1u);

  const std::size_t entries = undoCount();
  // A probability above 1 is refused, and 0.50 equals the current 1/2, so neither call adds an
  // undo entry.
  EXPECT_FALSE(document.setLiveValue("p", "1.5"));
  EXPECT_TRUE(document.setLiveValue("p", "0.50"));
  EXPECT_EQ(undoCount(), entries);
  EXPECT_TRUE(document.setLiveValue("p", "1"));
  EXPECT_EQ(state().graph.edges.size(), 3u);
  EXPECT_TRUE(document.setLiveValue("p", "0"));
  EXPECT_TRUE(state().graph.edges.empty());
  EXPECT_TRUE(document.setLiveValue("p", "0.6"));
  // 0.6 is stored as 3/5, and the row shows that fraction too, unlike a declared parameter, whose
  // decimal input is shown as a decimal.
  EXPECT_EQ(state().graphCoupling()->probability, "3/5");
  EXPECT_EQ(document.liveParameters()->at(0).expression, "3/5");
  EXPECT_TRUE(document.resetLiveValue("p"));
  EXPECT_EQ(state().graph.edges.size(), 1u);
  EXPECT_TRUE(document.liveParameters()->at(0).resetDisabled);

  ASSERT_TRUE(nudge());
  EXPECT_TRUE(state().graphCoupling()) << "a move keeps a sample that still fits";
  // At 1/2 the sample requires this one edge. Deleting it makes graph and sample disagree, so the
  // sample is dropped until undo restores both and asks for the live parameters to be expanded.
  ASSERT_TRUE(document.mutate({GraphsMutation::DeleteEdge{state().graph.edges.at(0).id}}));
  EXPECT_FALSE(state().graphCoupling());
  int expanded = 0;
  document.onLiveParametersExpand = [&] { ++expanded; };
  document.undo();
  EXPECT_TRUE(state().graphCoupling());
  EXPECT_EQ(expanded, 1);
}

TEST_F(GraphsDocumentTest, SwitchingCoordinateModesParksEachMode) {
  document.editName("Square");
  document.setViewport({-5, -5, 5, 5});
  const GraphsDocument::State cartesian = state();
  const std::string message = *document.message();
  // An unknown mode and the current mode are both refused without touching the message.
  EXPECT_FALSE(document.setCoordinateMode("spherical", false));
  EXPECT_FALSE(document.setCoordinateMode("cartesian", false));
  EXPECT_EQ(*document.message(), message);

  ASSERT_TRUE(document.setAngularDivisions(8, true));
  ASSERT_TRUE(document.setCoordinateMode("polar", false));
  EXPECT_EQ(state().graph.grid, "polar");
  EXPECT_TRUE(state().graph.nodes.empty());
  // The preference of 8 set in cartesian carries over to the new, empty polar graph.
  EXPECT_EQ(state().graph.angularDivisions, 8);
  EXPECT_EQ(state().polarAxisPreference, "right");
  // A mode entered for the first time is separate work, with its own token and neither name nor
  // viewport.
  EXPECT_NE(state().identityToken, cartesian.identityToken);
  EXPECT_TRUE(state().name.empty());
  EXPECT_FALSE(state().viewport);
  EXPECT_EQ(state().modeDrafts.at("cartesian").name, "Square");
  EXPECT_TRUE(document.hasUnsavedInactiveMode()) << "the parked graph was named and never saved";
  document.editName("");

  // Undo crosses the switch and returns to the earlier mode under its earlier token.
  document.undo();
  EXPECT_EQ(state().graph.grid, "cartesian");
  EXPECT_EQ(state().identityToken, cartesian.identityToken);
  document.redo();

  document.editText("undirected\npolar 8\nnode a 1 1");
  ASSERT_TRUE(document.applyText());
  const GraphsDocument::State polar = state();
  // Coming back restores the parked work whole: name, token, viewport and nodes. The draft stays
  // in the map even while its mode is the active one.
  ASSERT_TRUE(document.setCoordinateMode("cartesian", false));
  EXPECT_EQ(state().name, "Square");
  EXPECT_EQ(state().identityToken, cartesian.identityToken);
  EXPECT_EQ(state().viewport, cartesian.viewport);
  EXPECT_EQ(state().graph.nodes.size(), cartesian.graph.nodes.size());
  EXPECT_TRUE(state().modeDrafts.contains("cartesian"));
  EXPECT_EQ(state().modeDrafts.at("polar").graph.graphJSON, polar.graph.graphJSON);

  // Passing true discards the mode being left, so cartesian keeps no draft, while polar returns
  // from its own draft with its single node.
  ASSERT_TRUE(document.setCoordinateMode("polar", true));
  EXPECT_FALSE(state().modeDrafts.contains("cartesian"));
  EXPECT_EQ(state().graph.nodes.size(), 1u);

  const std::size_t entries = undoCount();
  const ChainBounds viewport{1, 2, 3, 4};
  document.setViewport(viewport);
  document.editName("Named");
  // Starting from scratch empties the graph and the name but keeps the viewport, records no undo
  // entry and leaves nothing unsaved.
  document.startCoordinateModeFromScratch();
  EXPECT_TRUE(state().graph.nodes.empty());
  EXPECT_TRUE(state().name.empty());
  EXPECT_EQ(state().viewport, viewport);
  EXPECT_EQ(undoCount(), entries);
  EXPECT_FALSE(document.hasUnsavedChanges());
}

TEST_F(GraphsDocumentTest, RecoveryPassesOnADrawingError) {
  GraphsDocument::Recovery recovery = document.captureRecovery();
  GraphsDocument::ModeDraft broken = document.captureModeDraft(false);
  // The parked draft can no longer be drawn, and it also sits under the wrong mode. The drawing
  // error is the one that surfaces, unchanged rather than as corrupt data, and the state stays as
  // it was.
  broken.graph.graphJSON = "{}";
  recovery.state.modeDrafts["polar"] = broken;
  EXPECT_THROW(document.restoreRecovery(recovery), ChainGraphError);
  EXPECT_TRUE(state().modeDrafts.empty());
}

TEST_F(GraphsDocumentTest, ContinuationsPerMode) {
  EXPECT_FALSE(document.continuationEntryID("polar"));
  // Consuming a continuation that was never recorded has no effect.
  document.consumeCoordinateContinuation("polar");
  document.recordCoordinateContinuation("polar", entry("x", GraphsDocument::starter));
  EXPECT_EQ(document.continuationEntryID("polar"), "x");
  EXPECT_EQ(document.continuationSavedAt("polar"), "u");
  document.consumeCoordinateContinuation("polar");
  EXPECT_FALSE(document.continuationSavedAt("polar"));
}

TEST_F(GraphsDocumentTest, LibraryIdentityAndUnsavedWork) {
  document.clear();
  EXPECT_FALSE(document.hasUnsavedChanges());
  // After clearing, a name alone is enough to count as unsaved work.
  document.editName("Mine");
  EXPECT_TRUE(document.hasUnsavedChanges());

  const GraphsLibraryEntry saved = entry("e1", test::sampledGraphText);
  ASSERT_TRUE(open(saved, true));
  document.editName("Mine");
  EXPECT_FALSE(document.hasUnsavedChanges()) << "a sample's work has a based-on name";

  ASSERT_TRUE(open(saved));
  const std::string first = state().identityToken;
  EXPECT_FALSE(document.hasUnsavedChanges());
  EXPECT_FALSE(document.isEntryDirty(saved));
  // Typed text that has not been applied makes the entry dirty even though the graph is unchanged.
  document.editText("unapplied");
  EXPECT_TRUE(document.isEntryDirty(saved));
  document.editText(state().editorGraphText);
  ASSERT_TRUE(open(saved));
  // Opening an entry again starts new work under a new token. The old baseline is kept, since
  // states in the undo stack can still carry the old token.
  EXPECT_NE(state().identityToken, first);
  EXPECT_TRUE(document.baselines().contains(first));

  ASSERT_TRUE(nudge());
  EXPECT_TRUE(document.hasUnsavedChanges());
  EXPECT_TRUE(document.isEntryDirty(saved));
  // The working copy is taken before the save and handed back with the stored entry, so the
  // document can tell which work was saved. The stored entry may differ, as its new name does
  // here, and the document takes that name over.
  const GraphsLibraryWorkingCopy copy = document.captureLibraryWorkingCopy();
  GraphsLibraryEntry stored = saved;
  stored.text = copy.canonicalText;
  stored.revision = 2;
  stored.name = "Renamed";
  document.acceptSavedEntry(stored, copy);
  EXPECT_FALSE(document.hasUnsavedChanges());
  EXPECT_EQ(state().name, "Renamed");
  EXPECT_EQ(state().libraryEntry, stored);

  document.undo();
  EXPECT_EQ(state().libraryEntry, stored) << "the token's authority wins over the older state";
  // Invalidating removes the entry and its name from the current state and remembers the ID, so
  // that redo cannot attach it again.
  document.invalidateLibraryEntry("e1", "");
  EXPECT_FALSE(state().libraryEntry);
  EXPECT_TRUE(state().name.empty());
  EXPECT_EQ(document.invalidatedTargets().at("e1"), "");
  document.redo();
  EXPECT_FALSE(state().libraryEntry) << "undo never brings back a given-up entry";

  document.detachEditingTarget("Copy");
  EXPECT_EQ(state().name, "Copy");
}

TEST_F(GraphsDocumentTest, RecoveryRestoresTheNewestEntriesAndChecksFirst) {
  for (int edit = 0; edit < 250; ++edit) document.recordExternalHistory(false);
  GraphsDocument::Recovery recovery = document.captureRecovery();
  // Only the newest 200 of the 250 recorded entries were kept.
  ASSERT_EQ(recovery.undo.size(), 200u);
  recovery.undo.insert(recovery.undo.begin(), recovery.undo.begin(), recovery.undo.begin() + 50);
  // This marks the newest entry; finding it at the back after the restore shows that trimming
  // removes from the old end.
  recovery.undo.back().rapidEdge = GraphsRapidEdgeHistory{true, "A", false, ""};
  recovery.state.name = "Restored";
  recovery.state.viewport = ChainBounds{0, 0, 1, 1};

  // Starts out weighted, so the unweighted display after the restore is a visible change.
  GraphsDocument fresh(source, GraphsDocument::starter, true);
  int replaced = 0;
  int fitted = 0;
  fresh.onGraphReplacement = [&] { ++replaced; };
  fresh.onAutoFit = [&] { ++fitted; };
  fresh.restoreRecovery(recovery);
  EXPECT_EQ(fresh.history().undoStack().size(), 200u);
  EXPECT_EQ(fresh.history().undoStack().back().rapidEdge, recovery.undo.back().rapidEdge);
  EXPECT_EQ(fresh.state()->name, "Restored");
  EXPECT_EQ(fresh.state()->viewport, recovery.state.viewport);
  EXPECT_FALSE(fresh.displayOptions()->weighted);
  EXPECT_TRUE(*fresh.canUndo());
  EXPECT_EQ(replaced, 1);
  // The recovery brings its own viewport, and no automatic fit is requested.
  EXPECT_EQ(fitted, 0);

  const GraphsDocument::State before = *fresh.state();
  const std::vector<std::pair<const char*, std::function<void(GraphsDocument::Recovery&)>>> corrupt{
      {"2 divisions", [](GraphsDocument::Recovery& r) { r.state.angularDivisionsPreference = 2; }},
      {"a sideways axis", [](GraphsDocument::Recovery& r) { r.state.polarAxisPreference = "left"; }},
      {"repeated live records", [](GraphsDocument::Recovery& r) { r.state.liveRecords = {{"p", "1", "1", "1"}, {"p", "1", "1", "1"}}; }},
      {"a draft under another key",
       [this](GraphsDocument::Recovery& r) { r.state.modeDrafts["spherical"] = document.captureModeDraft(false); }},
      {"a draft in the wrong mode", [this](GraphsDocument::Recovery& r) { r.state.modeDrafts["polar"] = document.captureModeDraft(false); }},
      {"a bad redo entry", [](GraphsDocument::Recovery& r) {
         // Only the copy on the redo stack is damaged, so the check has to cover the history as
         // well as the current state.
         r.redo.push_back(r.undo.back());
         r.redo.back().state.angularDivisionsPreference = 1;
       }}};
  for (const auto& [name, damage] : corrupt) {
    GraphsDocument::Recovery damaged = recovery;
    // The changed name would show up in the state if anything were assigned before the check
    // failed.
    damaged.state.name = "Damaged";
    damage(damaged);
    EXPECT_THROW(fresh.restoreRecovery(damaged), DataCorruptError) << name;
    EXPECT_EQ(*fresh.state(), before) << name;
    EXPECT_EQ(fresh.history().undoStack().size(), 200u) << name;
  }
}

TEST_F(GraphsDocumentTest, RecoveryDropsASampleThatNoLongerFits) {
  openSampled();
  GraphsDocument::Recovery recovery = document.captureRecovery();
  // At probability 1 the sample needs all three edges, but the graph has one. Restoring drops the
  // sample and succeeds, where corrupt data would throw, and no expansion is asked for.
  recovery.state.setGraphCoupling(test::sampleOver(*document.graphValue(), "1"));
  int expanded = 0;
  document.onLiveParametersExpand = [&] { ++expanded; };
  document.restoreRecovery(recovery);
  EXPECT_FALSE(state().graphCoupling());
  EXPECT_EQ(expanded, 0);
}

} // namespace
} // namespace zelvora::graphs_document_tests
