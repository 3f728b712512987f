/*
 * Checks the document that holds the chain being edited, along with its history, its preview and
 * the chains parked for other grids. Changes arrive as typed text that is applied, as canvas
 * edits, as live results or as opened entries, and they end in one published State that the tests
 * compare. Operations from the source do the parsing and drawing, and some tests replace one to
 * force a failure or count calls. Much of the checking is about what must not happen: no undo step
 * for an unchanged graph, no publish for an equal value, no half-applied state after an error.
 */
#include "Workspace/ChainWorkspaceDocument.hpp"

#include <gtest/gtest.h>

#include <QUuid>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/ChainSourceError.hpp"
#include "Workspace/ChainWorkspaceDraft.hpp"
#include "Workspace/ChainWorkspacePreview.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace zelvora::chain_workspace_document_tests {
namespace {

using testing::fixedWidth;

using State = ChainWorkspaceDocument::State;
using ModeDraft = ChainWorkspaceDocument::ModeDraft;

// The 0.55 matches the curve strength the fixture gives its document, so snapshots drawn here can
// be compared with the document's own.
const ::ChainCanvasDisplayOptions decimals{"decimal", "show", 0.55, false};
const std::string starterText(ChainWorkspacePreview::defaultText);
const std::string twoStates = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1";
// The edges leaving A carry p and 1-p, so they add up to 1 for whatever value a live interaction
// gives p.
const std::string liveChain = "directed\ncartesian\nparam p 1/2\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B p\nedge A C 1-p\nedge B A 1\nedge C C 1";
const std::string polarUp = "directed\npolar 8\npolar-axis up\nnode A 1 0\nnode B 1 1\nedge A B 1\nedge B A 1";

// Declaration order matters. The document is built from the source, and the subscription comes
// last, so the counter it writes to exists before it starts and is still there when it ends.
struct ChainWorkspaceDocumentTest : ::testing::Test {
  ChainWorkspaceSource source{fixedWidth};
  std::shared_ptr<ChainWorkspaceDocument> document = ChainWorkspaceDocument::make(drawn(starterText), source.editOperations(), 0.55);
  int statePublishes = 0;
  Subscription counting = document->state().subscribe([this](const State&) { ++statePublishes; });

  ::ChainCanvasSnapshot drawn(const std::string& text) { return source.parseSnapshot(text, decimals); }
  // Refers to what the document holds now, so a test that compares before and after has to copy
  // the State first.
  const State& state() const { return *document->state(); }

  // Counts publishes of the state from now on.
  int publishesDuring(const std::function<void()>& action) {
    // Taking the difference leaves out earlier publishes, including any made on subscribing.
    const int before = statePublishes;
    action();
    return statePublishes - before;
  }

  void applyText(const std::string& text) {
    document->setEditorText(text);
    // A failed assertion here returns from this helper only, and the calling test carries on with
    // the old chain.
    ASSERT_TRUE(document->applyEditorText()) << *document->message();
  }
};

TEST_F(ChainWorkspaceDocumentTest, ANewDocumentTakesItsPolarPreferencesFromAPolarStarterOnly) {
  ::ChainCanvasSnapshot polar = drawn(polarUp);
  // With no divisions in the starter the preference falls back to 12, while the axis is still read
  // from it. The cartesian starter below has the opposite setup: its 8 divisions must be ignored.
  polar.angularDivisions.reset();
  const auto fromPolar = ChainWorkspaceDocument::make(polar, source.editOperations(), 0.4);
  EXPECT_EQ(fromPolar->state()->angularDivisionsPreference, 12);
  EXPECT_EQ(fromPolar->state()->polarAxisPreference, "up");
  EXPECT_EQ(*fromPolar->curveStrength(), 0.4);

  ::ChainCanvasSnapshot cartesian = drawn(twoStates);
  cartesian.angularDivisions = 8;
  const auto fromCartesian = ChainWorkspaceDocument::make(cartesian, source.editOperations(), 0.55);
  EXPECT_EQ(fromCartesian->state()->angularDivisionsPreference, 12);
  EXPECT_EQ(fromCartesian->state()->polarAxisPreference, "right");

  const auto twin = ChainWorkspaceDocument::make(drawn(starterText), source.editOperations(), 0.55);
  State other = *twin->state();
  EXPECT_NE(other.identityToken, state().identityToken);
  for (const std::string& token : {other.identityToken, state().identityToken}) {
    EXPECT_FALSE(QUuid::fromString(QString::fromStdString(token)).isNull()) << token;
    EXPECT_EQ(QString::fromStdString(token).toUpper().toStdString(), token);
  }
  // The identity token is the one thing two documents made from the same starter may differ in, so
  // with the token evened out the states must be equal.
  other.identityToken = state().identityToken;
  EXPECT_EQ(other, state());
  EXPECT_EQ(state().editorText, state().graph->text);
  EXPECT_FALSE(*document->canUndo());
  EXPECT_EQ(*document->fitRequestID(), 0u);
}

TEST_F(ChainWorkspaceDocumentTest, StatesDifferingInModeDraftsDiffer) {
  State parked = state();
  parked.modeDrafts.emplace("polar", document->makeModeDraft(true));
  EXPECT_NE(parked, state());
  State same = state();
  same.viewport.reset();
  EXPECT_EQ(same, state());
}

TEST_F(ChainWorkspaceDocumentTest, ModeDraftsWriteOnlyThePresentOptionalsAndReadBackEqual) {
  document->setEditorText("unapplied");
  // The flag picks the text that is kept: true takes the text of the graph, false takes what is
  // typed, even when it was never applied.
  const ModeDraft applied = document->makeModeDraft(true);
  const ModeDraft edited = document->makeModeDraft(false);
  EXPECT_EQ(applied.editorText, state().graph->text);
  EXPECT_EQ(edited.editorText, "unapplied");
  EXPECT_EQ(applied.settings, "{\"angularDivisions\":12}");

  const EngineJSON written = applied.jsonValue();
  std::vector<std::string> keys;
  // The keys must come out in sorted order, and optionals without a value, such as the library
  // entry and the coupling, must not be written at all.
  for (const auto& [key, value] : *written.objectPayload()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"angularDivisionsPreference", "basedOnName", "editorText", "graph", "identityToken",
                                            "name", "settings"}));
  EXPECT_EQ(ModeDraft::fromJSON(EngineJSON::decode(written.encode())), applied);

  // A null coupling, written or read, comes back absent; unknown members are ignored.
  ModeDraft nullCoupling = applied;
  nullCoupling.graphCoupling = EngineJSON();
  EngineJSON withExtra = nullCoupling.jsonValue();
  withExtra.objectPayload()->emplace("unknown", EngineJSON(3));
  EXPECT_EQ(ModeDraft::fromJSON(withExtra), applied);

  // A required member that is missing is an error, and so is an optional one of the wrong type, as
  // the string in place of the library entry shows. Neither may be read as absent.
  EngineJSON withoutSettings = written;
  withoutSettings.objectPayload()->erase("settings");
  EXPECT_THROW(ModeDraft::fromJSON(withoutSettings), EngineJSON::DecodingError);
  EngineJSON wrongEntry = written;
  wrongEntry.objectPayload()->emplace("libraryEntry", EngineJSON("entry"));
  EXPECT_THROW(ModeDraft::fromJSON(wrongEntry), EngineJSON::DecodingError);

  document->modeDraftContext = [](const State&) {
    return ChainWorkspaceDocument::ModeDraftContext{"saved", "{}", EngineJSON(EngineJSON::Array{EngineJSON(1)})};
  };
  // A failing serializer is handled in two ways: makeModeDraft passes the exception on, so no
  // draft is built with wrong settings, while draftSettings falls back to the default text.
  document->draftSettingsSerializer = [](const State&) -> std::string { throw ChainSourceError("No settings."); };
  EXPECT_THROW(document->makeModeDraft(true), ChainSourceError);
  EXPECT_EQ(document->draftSettings(), "{\"angularDivisions\":12}");
  document->draftSettingsSerializer = [](const State& state) { return state.name + "!"; };
  const ModeDraft full = document->makeModeDraft(true);
  // The name is still empty, so the serializer yields just the exclamation mark.
  EXPECT_EQ(full.settings, "!");
  EXPECT_EQ(full.savedGraphText, "saved");
  EXPECT_EQ(ModeDraft::fromJSON(full.jsonValue()), full);
}

TEST_F(ChainWorkspaceDocumentTest, CommittingASnapshotRecordsOnlyAChangedGraph) {
  document->setEditorText("typed");
  document->previewNodeMove("n2", 3, 0);
  ASSERT_TRUE(document->preview()->has_value());
  EXPECT_EQ(document->canvasSnapshot().nodes[1].x, 3);

  // The graph equals the one already held. Committing it drops the preview but records nothing and
  // leaves the typed text alone.
  document->applySnapshot(state().graph);
  EXPECT_FALSE(document->preview()->has_value());
  EXPECT_FALSE(*document->canUndo());
  EXPECT_EQ(state().editorText, "typed");

  // This commit does change the graph, so it records one step and replaces the typed text with the
  // text of the new graph.
  document->moveNode("n2", 3, 0);
  EXPECT_EQ(document->undoCount(), 1u);
  EXPECT_EQ(state().graph->nodes[1].x, 3);
  EXPECT_EQ(state().editorText, state().graph->text);

  // A refused move leaves history as it was and reports through the message. An unknown node is
  // refused in the same manner and gets no preview.
  document->moveNode("n2", 3.5, 0);
  EXPECT_EQ(*document->message(), "Cartesian node coordinates must be safe integers.");
  EXPECT_TRUE(*document->hasError());
  EXPECT_EQ(document->undoCount(), 1u);
  document->previewNodeMove("n9", 0, 0);
  EXPECT_FALSE(document->preview()->has_value());
  EXPECT_TRUE(*document->hasError());
}

TEST_F(ChainWorkspaceDocumentTest, ApplyingTheSameChainKeepsTheGraphUnlessItCarriesUndirectedModeEdges) {
  int applied = 0;
  int replaced = 0;
  document->onApplied = [&] { ++applied; };
  document->onGraphReplacement = [&] { ++replaced; };
  // The extra line break makes the text differ while the chain stays the same, so onApplied runs
  // but no replacement is reported and no step recorded.
  document->setEditorText(starterText + "\n");
  EXPECT_TRUE(document->applyEditorText());
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(replaced, 0);
  EXPECT_FALSE(*document->canUndo());

  // The graph value decides; a string "true" does not count.
  for (const auto& [flag, records] : std::vector<std::pair<EngineJSON, bool>>{{EngineJSON("true"), false}, {EngineJSON(true), true}}) {
    ChainWorkspaceDocument::Operations operations = source.editOperations();
    // Replacing this operation lets the test choose the flag that the document reads from its
    // graph value. With a true flag even an unchanged chain is recorded as a step.
    operations.graphValue = [flag](const std::string&) {
      return EngineJSON(EngineJSON::Object{{"edges", EngineJSON::Array{EngineJSON::Object{{"generatedByUndirectedMode", flag}}}}});
    };
    const auto generated = ChainWorkspaceDocument::make(drawn(starterText), operations, 0.55);
    EXPECT_TRUE(generated->applyEditorText());
    EXPECT_EQ(*generated->canUndo(), records);
  }

  document->setEditorText("directed\nnode");
  EXPECT_FALSE(document->applyEditorText());
  EXPECT_TRUE(*document->hasError());
  EXPECT_EQ(applied, 1);
  // Typing the text of the current graph again clears the error without another apply.
  document->setEditorText(state().graph->text);
  EXPECT_FALSE(*document->hasError());
}

TEST_F(ChainWorkspaceDocumentTest, ADerivedDocumentKeepsTheGraphValueOfItsSourceOnlyForTheSameGraph) {
  int reads = 0;
  ChainWorkspaceDocument::Operations operations = source.editOperations();
  // Counts how often graph JSON is decoded, which tells a value taken over from another document
  // apart from one read afresh.
  operations.graphValue = [&reads](const std::string& json) {
    ++reads;
    return EngineJSON::decode(json);
  };
  const auto workspace = ChainWorkspaceDocument::make(drawn(starterText), operations, 0.55);
  const std::optional<EngineJSON> value = workspace->currentGraphValue();
  ASSERT_TRUE(value);
  EXPECT_EQ(reads, 1);

  const auto same = ChainWorkspaceDocument::make(drawn(starterText), operations, 0.55);
  same->keepGraphValueOf(*workspace);
  EXPECT_EQ(same->currentGraphValue(), value);
  EXPECT_EQ(reads, 1);

  const auto other = ChainWorkspaceDocument::make(drawn(polarUp), operations, 0.55);
  // The graphs differ, so the offered value must be refused. Taking it would describe the
  // cartesian chain while the polar one is shown, hence the second read.
  other->keepGraphValueOf(*workspace);
  EXPECT_NE(other->currentGraphValue(), value);
  EXPECT_EQ(reads, 2);
}

TEST_F(ChainWorkspaceDocumentTest, ApplyingAChainOfAnotherGridParksTheCurrentOneFirst) {
  int replaced = 0;
  document->onGraphReplacement = [&] { ++replaced; };
  // A copy, because applying the polar chain replaces the graph in the state.
  const ::ChainCanvasSnapshot before = state().graph;
  applyText(polarUp);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(state().graph->grid, "polar");
  EXPECT_EQ(state().angularDivisionsPreference, 8);
  EXPECT_EQ(state().polarAxisPreference, "up");
  ASSERT_EQ(state().modeDrafts.count("cartesian"), 1u);
  EXPECT_EQ(state().modeDrafts.at("cartesian").graph, before);

  document->undo();
  EXPECT_EQ(state().graph->grid, "cartesian");
  // Undo brings the cartesian chain back but does not remove its parked copy.
  EXPECT_EQ(state().modeDrafts.count("cartesian"), 1u);
  EXPECT_EQ(state().polarAxisPreference, "up");  // a cartesian step keeps the current axis
  EXPECT_EQ(replaced, 2);
}

TEST_F(ChainWorkspaceDocumentTest, ApplyingANewChainPublishesItWholeOnce) {
  // Observers never see the new graph beside the old text, an open rapid edge or the old polar
  // preferences: the applied chain arrives in one state.
  document->openRapidEdge();
  document->setRapidEdgeSource("n2");
  document->setEditorText(polarUp);
  std::vector<State> published;
  const Subscription watching = document->state().subscribe([&](const State& s) { published.push_back(s); });
  // Drops anything delivered on subscribing, so that what remains comes from the apply alone.
  published.clear();
  ASSERT_TRUE(document->applyEditorText());
  ASSERT_EQ(published.size(), 1u);
  const State& applied = published.front();
  EXPECT_EQ(applied.graph->grid, "polar");
  EXPECT_EQ(applied.editorText, applied.graph->text);
  EXPECT_EQ(applied.angularDivisionsPreference, 8);
  EXPECT_EQ(applied.polarAxisPreference, "up");
  EXPECT_FALSE(applied.rapidEdgeOpen);
  EXPECT_FALSE(applied.rapidEdgeSourceID.has_value());
  EXPECT_EQ(applied.modeDrafts.count("cartesian"), 1u);
  EXPECT_EQ(applied, state());
  // One step back is to the chain as it was, with its own text: the text typed over it is the
  // applied one now, which a step forward brings back.
  document->undo();
  EXPECT_EQ(state().graph->grid, "cartesian");
  EXPECT_EQ(state().editorText, state().graph->text);
  EXPECT_FALSE(document->hasUnappliedText());
  document->redo();
  EXPECT_EQ(state().editorText, state().graph->text);
  EXPECT_EQ(state().graph->grid, "polar");
}

TEST_F(ChainWorkspaceDocumentTest, ViewportAndFitPublishOnlyChanges) {
  const ::ChainBounds bounds{0, 0, 4, 3};
  EXPECT_EQ(publishesDuring([&] { document->setViewport(bounds); }), 1);
  EXPECT_EQ(publishesDuring([&] { document->setViewport(bounds); }), 0);
  // A fit raises the request number and clears the viewport. The second fit finds the viewport
  // already empty and publishes no state, and afterwards the same bounds count as a change again.
  document->requestFit();
  EXPECT_EQ(*document->fitRequestID(), 1u);
  EXPECT_FALSE(state().viewport.has_value());
  EXPECT_EQ(publishesDuring([&] { document->requestFit(); }), 0);
  EXPECT_EQ(publishesDuring([&] { document->setViewport(bounds); }), 1);
}

// The canvas skips comparing a snapshot of the revision it drew last: every change of the drawn
// chain, the preview's included, must come under a new revision, and nothing else may make one.
TEST_F(ChainWorkspaceDocumentTest, TheCanvasSnapshotsRevisionChangesExactlyWhenTheDrawnChainDoes) {
  // The steps run in order on one document and build on each other: the undo takes back the node
  // move, since restyling in between records nothing. Adding or moving a step can change what
  // later ones do.
  const struct Step {
    const char* action;
    std::function<void(ChainWorkspaceDocument&)> run;
    bool changesDrawing;
  } steps[] = {
      {"a viewport", [](ChainWorkspaceDocument& d) { d.setViewport({0, 0, 4, 3}); }, false},
      {"a name", [](ChainWorkspaceDocument& d) { d.setName("Walk"); }, false},
      {"unapplied text", [](ChainWorkspaceDocument& d) { d.setEditorText(twoStates); }, false},
      {"a drag's preview", [](ChainWorkspaceDocument& d) { d.previewNodeMove("n2", 3, 1); }, true},
      {"its next step", [](ChainWorkspaceDocument& d) { d.previewNodeMove("n2", 3, 2); }, true},
      {"the preview dropped", [](ChainWorkspaceDocument& d) { d.clearPreview(); }, true},
      {"a node moved", [](ChainWorkspaceDocument& d) { d.moveNode("n2", 3, 2); }, true},
      {"restyled in place", [](ChainWorkspaceDocument& d) { d.setProbabilityDisplay("fraction"); }, true},
      {"undone", [](ChainWorkspaceDocument& d) { d.undo(); }, true},
      {"another viewport and a fit", [](ChainWorkspaceDocument& d) { d.setViewport({1, 1, 5, 4}), d.requestFit(); }, false},
      {"another chain applied",
       [](ChainWorkspaceDocument& d) {
         d.setEditorText(twoStates);
         ASSERT_TRUE(d.applyEditorText());
       },
       true},
  };
  // Maps each revision to the drawing first seen under it. A revision that returns, such as the
  // graph's after the preview is dropped, must show that same drawing.
  std::map<std::uint64_t, ::ChainCanvasSnapshot> seen;
  ::SharedChainCanvasSnapshot last = *document->sharedCanvasSnapshot();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    // Held by value, since the step may replace what the canvas shows.
    const ::ChainCanvasSnapshot before = document->canvasSnapshot();
    step.run(*document);
    const ::SharedChainCanvasSnapshot shown = *document->sharedCanvasSnapshot();
    EXPECT_EQ(*shown, document->canvasSnapshot());
    EXPECT_EQ(*shown == before, !step.changesDrawing);
    // A revision is one drawing, whenever it comes back (the graph's, once the preview goes).
    const auto [kept, isNew] = seen.emplace(shown.revision(), *shown);
    if (!isNew) {
      EXPECT_EQ(kept->second, *shown);
    }
    // Compares with the step just before, so this covers both directions: a changed drawing needs
    // another revision and an unchanged one must keep it.
    EXPECT_EQ(shown.sameRevision(last), !step.changesDrawing);
    // Unchanged, the graph is the one held before, not a copy.
    if (!step.changesDrawing) {
      EXPECT_EQ(&*shown, &*last);
    }
    last = shown;
  }
}

TEST_F(ChainWorkspaceDocumentTest, RapidEdgeModeStepsBackOneLevelPerCancel) {
  EXPECT_FALSE(document->cancelRapidEdge());
  document->openRapidEdge();
  // There is no node n9, so the source stays empty and nothing is recorded. Choosing the existing
  // n2 does record a step.
  document->setRapidEdgeSource("n9");
  EXPECT_FALSE(state().rapidEdgeSourceID.has_value());
  EXPECT_FALSE(*document->canUndo());
  document->setRapidEdgeSource("n2");
  EXPECT_EQ(document->undoCount(), 1u);
  document->toggleRapidEdgeReplacing();
  EXPECT_TRUE(state().rapidEdgeReplacing);

  // Moving the source keeps it; a commit without its node drops it and keeps the mode open.
  document->moveNode("n2", 3, 0);
  EXPECT_EQ(state().rapidEdgeSourceID, "n2");
  EXPECT_TRUE(state().rapidEdgeReplacing);
  // The lone node of this chain has the id n1, so the chosen source n2 no longer exists.
  document->applySnapshot(drawn("directed\ncartesian\nnode C 0 0"));
  EXPECT_FALSE(state().rapidEdgeSourceID.has_value());
  EXPECT_FALSE(state().rapidEdgeReplacing);
  EXPECT_TRUE(state().rapidEdgeOpen);

  document->setRapidEdgeSource("n1");
  // The first cancel clears the source and the second closes the mode. Once nothing is open,
  // cancelling returns false, as at the start of the test.
  EXPECT_TRUE(document->cancelRapidEdge());
  EXPECT_TRUE(state().rapidEdgeOpen);
  EXPECT_FALSE(state().rapidEdgeSourceID.has_value());
  EXPECT_TRUE(document->cancelRapidEdge());
  EXPECT_FALSE(state().rapidEdgeOpen);
}

TEST_F(ChainWorkspaceDocumentTest, RestylingNeverRecordsAndCurvatureEditingDrawsIntoThePreview) {
  document->setProbabilityDisplay("fraction");
  EXPECT_EQ(state().graph->probabilityDisplay, "fraction");
  EXPECT_FALSE(*document->canUndo());

  // The same values as now, so nothing may be published.
  EXPECT_EQ(publishesDuring([&] { document->setCurveStrength("fraction", "show", 0.55); }), 0);

  ChainWorkspaceViewPreferencesSnapshot preferences;
  preferences.probabilityDisplay = "fraction";
  preferences.polarEdgeCurveStrength = 0.3;
  const ::ChainCanvasSnapshot committed = state().graph;
  // Starting takes the strength 0.3 from the preferences, hides the probability labels and opens a
  // preview, so changes while editing do not touch the committed graph.
  document->setCurvatureEditing(true, preferences);
  EXPECT_EQ(*document->curveStrength(), 0.3);
  EXPECT_TRUE(document->displayOptions().suppressesProbabilityLabels);
  ASSERT_TRUE(document->preview()->has_value());
  document->setCurveStrength("fraction", "dim", 0.8);
  EXPECT_EQ((**document->preview())->selfLoopDisplay, "dim");
  EXPECT_EQ(state().graph, committed);

  // Ending drops the preview and goes back to the 0.3 of the preferences passed in, not to the 0.8
  // tried meanwhile.
  document->setCurvatureEditing(false, preferences);
  EXPECT_FALSE(document->preview()->has_value());
  EXPECT_EQ(*document->curveStrength(), 0.3);
}

TEST_F(ChainWorkspaceDocumentTest, ClearingTheDraftStartsANewIdentityAndCanBeUndone) {
  applyText(polarUp);
  document->setName("Mine");
  const std::string token = state().identityToken;
  document->clearDraft(drawn(starterText));
  EXPECT_EQ(*document->message(), "Draft cleared.");
  EXPECT_FALSE(*document->hasError());
  // Clearing resets the divisions from 8 to 12 but keeps the axis and the parked cartesian chain.
  // The name and token are replaced, and undo must bring both back together.
  EXPECT_EQ(state().angularDivisionsPreference, 12);
  EXPECT_EQ(state().polarAxisPreference, "up");
  EXPECT_EQ(state().name, "");
  EXPECT_NE(state().identityToken, token);
  EXPECT_EQ(state().modeDrafts.count("cartesian"), 1u);

  document->undo();
  EXPECT_EQ(state().name, "Mine");
  EXPECT_EQ(state().identityToken, token);
}

TEST_F(ChainWorkspaceDocumentTest, OperationsMayBeGivenWhatThePreviewOrTheStateHolds) {
  document->previewNodeMove("n2", 3, 0);
  // The argument can refer to the very preview that committing drops, so the document has to
  // finish reading it before letting go.
  document->applySnapshot(document->canvasSnapshot());
  EXPECT_EQ(state().graph->nodes[1].x, 3);

  // A name longer than any inline string buffer, so a dangling read cannot pass unnoticed.
  const std::string name = "A walk on two states with a long name";
  const ChainLibraryEntry entry{"id", name, "walk", twoStates, "decimal", EngineJSON("meta"), std::nullopt, 1, "a", "b"};
  document->openEntry(entry, drawn(twoStates), std::nullopt, false);
  // All three arguments come from the state that this call replaces. The attach and detach calls
  // below repeat the pattern with the entry and its name.
  document->openEntry(*state().libraryEntry, state().graph, state().graphCoupling, true);
  EXPECT_EQ(state().basedOnName, name);
  EXPECT_EQ(state().dynamicsMetadata, EngineJSON("meta"));
  document->attachLibraryEntry(entry);
  document->attachLibraryEntry(*state().libraryEntry);
  document->detachLibraryEntry(state().libraryEntry->name);
  EXPECT_EQ(state().name, name);
  EXPECT_FALSE(state().libraryEntry.has_value());
}

TEST_F(ChainWorkspaceDocumentTest, OpeningEntriesAndTheLiveParameterValues) {
  const ChainLibraryEntry entry{"id", "Walk", "walk", twoStates, "decimal", EngineJSON("meta"), std::nullopt, 1, "a", "b"};
  document->openEntry(entry, drawn(twoStates), std::nullopt, false);
  EXPECT_EQ(state().libraryEntry, entry);
  EXPECT_EQ(state().name, "Walk");
  EXPECT_EQ(state().dynamicsMetadata, EngineJSON("meta"));
  // With the flag set the entry is opened as a basis: the state keeps its name in basedOnName but
  // no link to the entry. Attaching the entry later clears basedOnName again.
  document->openEntry(entry, drawn(twoStates), std::nullopt, true);
  EXPECT_FALSE(state().libraryEntry.has_value());
  EXPECT_EQ(state().basedOnName, "Walk");
  document->attachLibraryEntry(entry);
  EXPECT_EQ(state().basedOnName, "");
  // Two openings make two steps; attaching the entry adds none.
  EXPECT_EQ(document->undoCount(), 2u);
  EXPECT_EQ(publishesDuring([&] { document->setDynamicsMetadata(EngineJSON("meta")); }), 0);

  EXPECT_EQ(document->liveParameterValues(), EngineJSON(EngineJSON::Object{}));
  // Only the first record has a string name and so yields a value. A numeric name, a missing name
  // and a record that is no object must be skipped without an error.
  const EngineJSON records = EngineJSON::Array{
      EngineJSON::Object{{"name", "p"}, {"liveValue", "1/3"}},
      EngineJSON::Object{{"name", 3}, {"liveValue", "1"}},
      EngineJSON::Object{{"liveValue", "2"}},
      EngineJSON("q"),
  };
  ChainWorkspaceLiveResult result{state().graph, records, std::nullopt, {}, true, false};
  document->applyLiveResult(result, true);
  // The live result carries the graph already held, so no step is added.
  EXPECT_EQ(document->undoCount(), 2u);
  EXPECT_EQ(document->liveParameterValues(), EngineJSON(EngineJSON::Object{{"p", "1/3"}}));
}

TEST_F(ChainWorkspaceDocumentTest, HistoryKeepsTheNewest200Steps) {
  const std::string firstToken = state().identityToken;
  // One step more than the limit: the names run from step 0 to step 200, so recording the last one
  // pushes out step 0.
  for (int step = 0; step < 201; ++step) {
    document->setName("step " + std::to_string(step));
    document->recordHistory(false);
  }
  EXPECT_EQ(document->undoCount(), 200u);
  for (int step = 0; step < 200; ++step) document->undo();
  EXPECT_EQ(state().name, "step 1");  // the first recorded state was dropped
  EXPECT_FALSE(*document->canUndo());
  EXPECT_EQ(publishesDuring([&] { document->undo(); }), 0);

  // After 200 undos there is plenty to redo. Recording a new step has to empty that stack, because
  // those states no longer follow from the current one.
  document->recordHistory(false);
  EXPECT_FALSE(*document->canRedo());
  EXPECT_EQ(document->redoCount(), 0u);
}

TEST_F(ChainWorkspaceDocumentTest, UndoKeepsOrDropsTheRapidEdgeSourceByTheRestoredGraph) {
  // Kept for later in the test, where it becomes an undo target that has no node n3.
  const State twoNodes = state();
  applyText("directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B 1\nedge B C 1\nedge C A 1");
  document->openRapidEdge();
  // Choosing the source is a recorded step, while toggling replacing and setting the error are
  // not, so the first undo goes back to just before this line.
  document->setRapidEdgeSource("n2");
  document->toggleRapidEdgeReplacing();
  document->setRapidEdgeError("Taken.");

  // Undoing the rapid-edge step restores the earlier source and open flag, never replacing or an error.
  document->undo();
  EXPECT_FALSE(state().rapidEdgeSourceID.has_value());
  EXPECT_TRUE(state().rapidEdgeOpen);
  EXPECT_FALSE(state().rapidEdgeReplacing);
  EXPECT_EQ(state().rapidEdgeError, "");

  // Undoing an unrelated edit keeps the source when its node is in the restored graph.
  document->setRapidEdgeSource("n3");
  document->toggleRapidEdgeReplacing();
  document->setRapidEdgeError("Taken.");
  document->moveNode("n1", 0, 1);
  document->undo();
  EXPECT_EQ(state().rapidEdgeSourceID, "n3");
  EXPECT_TRUE(state().rapidEdgeReplacing);
  EXPECT_EQ(state().rapidEdgeError, "Taken.");

  // ... and drops it, with replacing, when the node is not.
  document->recordHistory(false, twoNodes);
  document->undo();
  EXPECT_EQ(state().graph->graphJSON, twoNodes.graph->graphJSON);
  EXPECT_FALSE(state().rapidEdgeSourceID.has_value());
  EXPECT_FALSE(state().rapidEdgeReplacing);
  EXPECT_TRUE(state().rapidEdgeOpen);
  // Dropping the source clears replacing, but the error text is left as it was.
  EXPECT_EQ(state().rapidEdgeError, "Taken.");
}

TEST_F(ChainWorkspaceDocumentTest, UndoRedrawsTheRestoredChainWithTodaysDisplayAndRestoresPolarAxes) {
  applyText(polarUp);
  applyText(twoStates);
  document->setProbabilityDisplay("fraction");
  // The graph is unchanged, so this records no step and merely sets the axis preference to right.
  // The undo below therefore leads straight to the polar chain and has to bring up back from it.
  document->applyConvertedGraph(state().graph, 12, "right", false);
  document->undo();
  EXPECT_EQ(state().graph->grid, "polar");
  EXPECT_EQ(state().graph->probabilityDisplay, "fraction");
  EXPECT_EQ(state().polarAxisPreference, "up");

  // A history entry that cannot be drawn fails without moving the stacks.
  ChainWorkspaceDocument::Operations failing = source.editOperations();
  // Drawing a history entry goes through this operation, so making it throw lets the undo fail
  // halfway. The entry must stay on the stack, which is why the count is still 1.
  failing.snapshot = [](const std::string&, const ::ChainCanvasDisplayOptions&) -> ::ChainCanvasSnapshot {
    throw ChainSourceError("Cannot draw.");
  };
  const auto broken = ChainWorkspaceDocument::make(drawn(starterText), failing, 0.55);
  broken->recordHistory(false);
  broken->undo();
  EXPECT_EQ(*broken->message(), "Cannot draw.");
  EXPECT_EQ(broken->undoCount(), 1u);
}

TEST_F(ChainWorkspaceDocumentTest, ALiveInteractionRecordsOneStepBackToItsStart) {
  applyText(liveChain);
  const State before = state();
  document->beginLiveInteraction();
  // Fifty results, from 1/3 to 1/52, each computed from the graph and parameters the previous one
  // left. Between begin and end they make a single step, which with the applied text gives two.
  for (int k = 3; k < 53; ++k) {
    const ChainWorkspaceLiveResult result = source.liveResult(state().graph->graphJSON, state().liveParameters, std::nullopt,
                                                              EngineJSON::Object{{"name", "p"}, {"value", "1/" + std::to_string(k)}},
                                                              document->displayOptions());
    document->applyLiveResult(result, true);
  }
  document->endLiveInteraction();
  EXPECT_EQ(document->undoCount(), 2u);
  document->undo();
  EXPECT_EQ(state().graph, before.graph);
  EXPECT_EQ(state().liveParameters, before.liveParameters);

  // Outside an interaction each changed result is its own step: the undo left one, and these two
  // bring the count to three.
  for (const char* value : {"1/3", "1/4"}) {
    const ChainWorkspaceLiveResult result = source.liveResult(state().graph->graphJSON, state().liveParameters, std::nullopt,
                                                              EngineJSON::Object{{"name", "p"}, {"value", value}},
                                                              document->displayOptions());
    document->applyLiveResult(result, true);
  }
  EXPECT_EQ(document->undoCount(), 3u);
}

TEST_F(ChainWorkspaceDocumentTest, SwitchingModesParksTheLeavingChainAndUndoesInOneStep) {
  document->setEditorText("typed");
  const State before = state();
  const ::ChainCanvasSnapshot polar = drawn(polarUp);
  ::ChainCanvasSnapshot noDivisions = polar;
  // A polar chain without divisions keeps the preference at 12, while its axis is still adopted.
  noDivisions.angularDivisions.reset();
  document->switchCoordinateMode(noDivisions, std::nullopt, false, false);
  EXPECT_EQ(state().angularDivisionsPreference, 12);
  EXPECT_EQ(state().polarAxisPreference, "up");
  ASSERT_EQ(state().modeDrafts.count("cartesian"), 1u);
  EXPECT_EQ(state().modeDrafts.at("cartesian").editorText, "typed");
  EXPECT_EQ(document->undoCount(), 1u);
  EXPECT_NE(state().identityToken, before.identityToken);

  ModeDraft target = state().modeDrafts.at("cartesian");
  // The divisions of the draft win over those of the chain, so 5 shows that the draft was used.
  // The draft also brings back its own identity token and typed text.
  target.angularDivisionsPreference = 5;
  document->switchCoordinateMode(drawn(starterText), target, false, true);
  EXPECT_EQ(state().angularDivisionsPreference, 5);
  EXPECT_EQ(state().identityToken, before.identityToken);
  EXPECT_EQ(state().editorText, "typed");
  // The draft returned to is taken out of the parked ones, and the polar chain takes its place
  // there, so the active grid has no stale copy of itself.
  EXPECT_EQ(state().modeDrafts.count("cartesian"), 0u);
  EXPECT_EQ(state().modeDrafts.count("polar"), 1u);

  // Each switch is one step, so two undos return to the typed text and to an empty set of parked
  // drafts.
  document->undo();
  document->undo();
  EXPECT_EQ(state().editorText, before.editorText);
  EXPECT_EQ(state().modeDrafts, before.modeDrafts);

  // Both undos have emptied the stack, and a fresh start adds no step. The divisions 8 now come
  // from the chain, as no draft takes part.
  document->startFreshCoordinateMode(polar);
  EXPECT_EQ(state().angularDivisionsPreference, 8);
  EXPECT_EQ(document->undoCount(), 0u);
}

TEST_F(ChainWorkspaceDocumentTest, AConvertedGraphOverwritingUnappliedTextLeavesANotice) {
  document->setEditorText("typed");
  document->applyConvertedGraph(drawn(twoStates), 12, "right", true);
  // The message is a notice and not an error, since the lost text can be had back by one undo.
  EXPECT_EQ(*document->message(), "Visual edits overwrite unapplied text input, Ctrl/Cmd + Z to undo");
  EXPECT_FALSE(*document->hasError());
  EXPECT_EQ(state().editorText, state().graph->text);
  document->undo();
  EXPECT_EQ(state().editorText, "typed");

  document->setEditorText("typed again");
  // The graph is the same this time, so nothing is overwritten: the typed text stays and only the
  // polar preferences change.
  document->applyConvertedGraph(state().graph, 10, "up", false);
  EXPECT_EQ(state().editorText, "typed again");
  EXPECT_EQ(state().angularDivisionsPreference, 10);
}

TEST_F(ChainWorkspaceDocumentTest, RestoringADraftRedrawsTheActiveChainWithTheDraftsPreferences) {
  ChainWorkspaceDraft draft;
  draft.active = ModeDraft{drawn(twoStates), "typed", 7, "Saved", std::nullopt, "TOKEN", "Base", std::nullopt, std::nullopt, "{}"};
  // The chain above was drawn with decimals, so a fraction after restoring proves that it was
  // drawn again with the preferences of the draft.
  draft.preferences.probabilityDisplay = "fraction";
  draft.liveParameters = EngineJSON(EngineJSON::Array{});
  draft.viewport = ::ChainBounds{0, 0, 2, 2};
  draft.polarAxis = "up";
  draft.modes.emplace("polar", draft.active);
  document->restoreWorkspaceDraft(draft);
  EXPECT_EQ(state().graph->probabilityDisplay, "fraction");
  EXPECT_EQ(state().editorText, "typed");
  EXPECT_EQ(state().identityToken, "TOKEN");
  EXPECT_EQ(state().angularDivisionsPreference, 7);
  EXPECT_EQ(state().polarAxisPreference, "up");
  EXPECT_EQ(state().viewport, draft.viewport);
  EXPECT_EQ(state().modeDrafts, draft.modes);
  // Restoring leaves no way back to the chain that was open before.
  EXPECT_FALSE(*document->canUndo());

  const State restored = state();
  // This JSON cannot be decoded, so the restore throws. The state must equal the one before, which
  // requires drawing the chain before anything is changed.
  draft.active.graph.edit([](::ChainCanvasSnapshot& graph) { graph.graphJSON = "{"; });
  EXPECT_ANY_THROW(document->restoreWorkspaceDraft(draft));
  EXPECT_EQ(state(), restored);
}

} // namespace
} // namespace zelvora::chain_workspace_document_tests
