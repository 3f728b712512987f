/*
 * Checks how a workspace moves between its cartesian and polar chains without losing the one it
 * leaves. A switch is a coroutine: it normally parks the leaving chain in the document's
 * modeDrafts, but unapplied text over a library entry makes it open the save sheet and wait.
 * Confirming saves the entry and leaves a continuation pointer instead of a parked draft, and
 * returning to that grid then offers the entry. Discarding switches without a pointer, and
 * cancelling leaves grid and state as they were. The fixture's callbacks record the order of
 * events and hold the calculator history that travels with each grid.
 */
#include "Workspace/ChainWorkspaceCoordinateController.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Workspace/ChainWorkspaceDraft.hpp"
#include "support/AwaitFuture.hpp"
#include "support/ChainLibraryWindow.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::chain_workspace_coordinate_controller_tests {
namespace {

using testing::awaitFuture;
using testing::ChainLibraryWindow;

const std::string twoStates = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1";
const std::string threeStates = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B 1\nedge B C 1\nedge C A 1";

// Members are initialised in the order they are declared, and each one here uses those above it:
// the store needs the folder, the window the store, and the controller the window's parts. Keep
// that order, with calls and calculatorHistory ahead of the controller whose callbacks reach them.
struct ChainWorkspaceCoordinateControllerTest : ::testing::Test {
  QTemporaryDir folder;
  ChainLibraryStore store{std::filesystem::path(folder.path().toStdString())};
  ChainLibraryWindow window{store};
  std::optional<EngineJSON> calculatorHistory;
  std::vector<std::string> calls;
  std::shared_ptr<ChainWorkspaceCoordinateController> coordinates = std::make_shared<ChainWorkspaceCoordinateController>(
      window.document, window.tools, window.library, window.starter,
      [this] { return !window.document->hasUnappliedText() || window.document->applyEditorText(); },
      [this] { calls.push_back("will switch"); }, [this] { calls.push_back("did switch"); }, [this] { return calculatorHistory; },
      [this](const std::optional<EngineJSON>& history) { calculatorHistory = history; });

  const ChainWorkspaceDocument::State& state() const { return window.state(); }
  // Waits until the switch has finished, so it suits switches that open no save sheet. One that
  // waits for an answer needs switchWithUnappliedText, which leaves room to give it.
  void switchTo(const std::string& grid) { testing::waitFor(coordinates->switchGrid(grid)); }
  // A chain saved as the window's library entry.
  ChainLibraryEntry savedWalk() {
    // The steps depend on each other: saveChain starts the save, the name is then filled in, and
    // confirmSave has to finish before the state holds the entry that is returned.
    EXPECT_TRUE(window.edit(twoStates));
    window.library->saveChain();
    window.library->updateSaveName("Walk");
    testing::waitFor(window.library->confirmSave());
    return window.state().libraryEntry.value();
  }
  // Types text that is not applied, then starts a switch to polar: the save sheet opens.
  QCoro::Task<void> switchWithUnappliedText() {
    // The task is handed back unfinished, because it cannot end before the sheet is answered. The
    // caller confirms, discards or cancels first and waits for the task afterwards; the other way
    // round would wait forever.
    window.document->setEditorText(threeStates);
    QCoro::Task<void> switching = coordinates->switchGrid("polar");
    EXPECT_TRUE(coordinates->waitingForProtection());
    EXPECT_TRUE(window.library->saveSession()->has_value());
    EXPECT_EQ((*window.library->saveSession())->title, "Save before switching");
    EXPECT_TRUE((*window.library->saveSession())->allowsDiscard);
    return switching;
  }
};

TEST_F(ChainWorkspaceCoordinateControllerTest, EachModeKeepsItsOwnChain) {
  EXPECT_FALSE(window.library->hasUnsavedChanges());
  // The document already shows the cartesian grid, so neither spelling may run the callbacks or
  // record an undo step.
  switchTo("cartesian");
  switchTo("Cartesian");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(window.document->undoCount(), 0u);

  ASSERT_TRUE(window.edit(twoStates));
  window.document->setName("Walk");
  calculatorHistory = EngineJSON("two-state history");
  switchTo("polar");
  EXPECT_EQ(coordinates->grid(), "polar");
  EXPECT_EQ(coordinates->angularDivisions(), 12);
  EXPECT_EQ(calls, (std::vector<std::string>{"will switch", "did switch"}));
  // The history belonged to the chain being left, so the fresh polar chain starts with none. It
  // comes back with the cartesian chain further down.
  EXPECT_EQ(calculatorHistory, std::nullopt);
  EXPECT_EQ(state().name, "");
  // The parked chain is a named, never saved chain; the fresh polar chain is not unsaved itself.
  EXPECT_TRUE(window.library->hasUnsavedChanges());
  // With this hook removed the library judges the active chain alone, which shows that the true
  // above came from the parked one.
  window.library->hasUnsavedInactiveMode = nullptr;
  EXPECT_FALSE(window.library->hasUnsavedChanges());

  switchTo("POLAR"); // anything but "polar" is cartesian
  EXPECT_EQ(coordinates->grid(), "cartesian");
  EXPECT_EQ(state().graph->text, window.source->parseSnapshot(twoStates, ChainLibraryWindow::displayOptions).text);
  EXPECT_EQ(state().name, "Walk");
  EXPECT_EQ(calculatorHistory, EngineJSON("two-state history"));
  EXPECT_FALSE(coordinates->hasContinuationOffer());
}

TEST_F(ChainWorkspaceCoordinateControllerTest, ASavedSwitchOffersTheEntryOnReturning) {
  const ChainLibraryEntry walk = savedWalk();
  QCoro::Task<void> switching = switchWithUnappliedText();
  testing::waitFor(window.library->confirmSave());
  testing::waitFor(std::move(switching));
  EXPECT_EQ(coordinates->grid(), "polar");
  const ChainLibraryEntry saved = awaitFuture(store.entryWithId(walk.id)).value();
  // The save made by savedWalk gave revision 1, and the one that protects the switch updates the
  // same entry to revision 2.
  EXPECT_EQ(saved.revision, 2);
  ASSERT_EQ(coordinates->continuationPointers().count("cartesian"), 1u);
  EXPECT_EQ(coordinates->continuationPointers().at("cartesian").id, walk.id);
  EXPECT_FALSE(state().modeDrafts.count("cartesian")); // saved, so not parked

  switchTo("cartesian");
  ASSERT_TRUE(coordinates->hasContinuationOffer());
  const auto& offer = **coordinates->continuationOffer();
  // The id joins the grid and the entry id with a colon.
  EXPECT_EQ(offer.id(), "cartesian:" + walk.id);
  EXPECT_EQ(offer.entry, saved);
  EXPECT_EQ(offer.savedAt, saved.updatedAt);
  coordinates->acceptContinuationOffer();
  EXPECT_FALSE(coordinates->hasContinuationOffer());
  EXPECT_TRUE(coordinates->continuationPointers().empty());
  EXPECT_EQ(state().libraryEntry, saved);
  EXPECT_EQ(window.message(), "Editing Walk.");

  // Accepting used up the pointer, so a later trip to polar and back must not bring the offer
  // again.
  switchTo("polar");
  switchTo("cartesian");
  EXPECT_FALSE(coordinates->hasContinuationOffer());
}

TEST_F(ChainWorkspaceCoordinateControllerTest, AnOfferWhoseEntryWasDeletedIsNotShown) {
  const ChainLibraryEntry walk = savedWalk();
  QCoro::Task<void> switching = switchWithUnappliedText();
  testing::waitFor(window.library->confirmSave());
  testing::waitFor(std::move(switching));
  ChainLibraryStore otherInstance{std::filesystem::path(folder.path().toStdString())};
  // The deletion goes through a second store on the same folder and names revision 2, which the
  // protecting save left. The pointer still names the entry, so the return to cartesian has to
  // cope with finding nothing there.
  ASSERT_TRUE(awaitFuture(otherInstance.deleteEntry(walk.id, 2)));

  switchTo("cartesian");
  EXPECT_FALSE(coordinates->hasContinuationOffer());
  EXPECT_EQ(window.message(), "Could not open chain.");
  EXPECT_TRUE(window.hasError());
  EXPECT_TRUE(coordinates->continuationPointers().empty());
}

TEST_F(ChainWorkspaceCoordinateControllerTest, DecliningStartsTheModeAfresh) {
  savedWalk();
  QCoro::Task<void> switching = switchWithUnappliedText();
  testing::waitFor(window.library->confirmSave());
  testing::waitFor(std::move(switching));
  switchTo("cartesian");
  ASSERT_TRUE(coordinates->hasContinuationOffer());
  // Declining drops the pointer and leaves the starter chain without a library entry, so later
  // edits have no link to the saved one.
  coordinates->declineContinuationOffer();
  EXPECT_FALSE(coordinates->hasContinuationOffer());
  EXPECT_TRUE(coordinates->continuationPointers().empty());
  EXPECT_FALSE(state().libraryEntry);
  EXPECT_EQ(state().graph->text, window.starter.text);
  EXPECT_FALSE(window.library->hasUnsavedChanges());
}

TEST_F(ChainWorkspaceCoordinateControllerTest, DiscardingSwitchesWithoutAnOffer) {
  savedWalk();
  QCoro::Task<void> switching = switchWithUnappliedText();
  // Discarding lets the switch go on but leaves neither a pointer nor the typed chain, so
  // cartesian shows the starter text on return.
  testing::waitFor(window.library->discardSave());
  testing::waitFor(std::move(switching));
  EXPECT_EQ(coordinates->grid(), "polar");
  EXPECT_TRUE(coordinates->continuationPointers().empty());
  switchTo("cartesian");
  EXPECT_FALSE(coordinates->hasContinuationOffer());
  EXPECT_EQ(state().graph->text, window.starter.text);
}

TEST_F(ChainWorkspaceCoordinateControllerTest, CancellingTheSaveSheetEndsTheSwitchInTheModeItLeft) {
  savedWalk();
  QCoro::Task<void> switching = switchWithUnappliedText();
  // Copied while the sheet is open, so it includes the typed text. Equality afterwards proves that
  // cancelling neither applied nor dropped that text.
  const ChainWorkspaceDocument::State before = state();
  window.library->cancelSave();
  testing::waitFor(std::move(switching));
  EXPECT_FALSE(coordinates->waitingForProtection());
  EXPECT_FALSE(window.library->saveSession()->has_value());
  EXPECT_EQ(coordinates->grid(), "cartesian");
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(coordinates->continuationPointers().empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(ChainWorkspaceCoordinateControllerTest, CancellingThePendingSwitchClosesItsSheet) {
  savedWalk();
  QCoro::Task<void> switching = switchWithUnappliedText();
  const ChainWorkspaceDocument::State before = state();
  // A second switch meanwhile finds the save sheet open and stops, leaving the first waiting.
  testing::waitFor(coordinates->switchGrid("polar"));
  ASSERT_TRUE(coordinates->waitingForProtection());
  // Here the controller is told to give up, not the sheet, and it must close the sheet itself as
  // well as finish the waiting task.
  coordinates->cancelPendingSwitch();
  testing::waitFor(std::move(switching));
  EXPECT_FALSE(window.library->saveSession()->has_value());
  EXPECT_FALSE(coordinates->waitingForProtection());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(coordinates->grid(), "cartesian");
  EXPECT_TRUE(calls.empty());
}

TEST_F(ChainWorkspaceCoordinateControllerTest, AParkedChainThatNoLongerParsesIsDroppedAndTheModeStartsAfresh) {
  ChainWorkspaceDraft restored;
  restored.active = window.document->makeModeDraft(true);
  restored.preferences.probabilityDisplay = "fraction";
  restored.preferences.selfLoopDisplay = "show";
  restored.polarAxis = "right";
  ChainWorkspaceDocument::ModeDraft broken = restored.active;
  // Only the parked copy's text is changed; its graphJSON stays that of the active chain, which
  // must still restore normally.
  broken.graph.edit([](::ChainCanvasSnapshot& graph) { graph.text = "directed\nnode A"; });
  broken.editorText = broken.graph->text;
  broken.name = "Walk";
  broken.libraryEntry = ChainLibraryEntry{"entry-1", "Walk", "walk", twoStates, "fraction"};
  broken.identityToken = "BROKEN";
  restored.modes.emplace("polar", broken);
  window.document->restoreWorkspaceDraft(restored);

  switchTo("polar");
  EXPECT_EQ(coordinates->grid(), "polar");
  EXPECT_FALSE(state().modeDrafts.count("polar"));
  // Nothing of the broken chain's identity comes along, so no save can write the starter over its entry.
  EXPECT_FALSE(state().libraryEntry);
  EXPECT_EQ(state().name, "");
  EXPECT_NE(state().identityToken, "BROKEN");
  EXPECT_EQ(state().editorText, state().graph->text);
}

TEST_F(ChainWorkspaceCoordinateControllerTest, PolarSettingsChangeTheChainOnlyWhenTheyDiffer) {
  switchTo("polar");
  const std::size_t undo = window.document->undoCount();
  // These are the values the polar grid already has, so setting them again must not add undo
  // steps. The two real changes below add one each.
  coordinates->setAngularDivisions(12, true);
  coordinates->setPolarAxis("right");
  EXPECT_EQ(window.document->undoCount(), undo);

  coordinates->setAngularDivisions(8, true);
  EXPECT_EQ(coordinates->angularDivisions(), 8);
  EXPECT_EQ(state().graph->angularDivisions, 8);
  coordinates->setPolarAxis("up");
  EXPECT_EQ(coordinates->polarAxis(), "up");
  EXPECT_EQ(state().graph->polarAxis, "up");
  EXPECT_EQ(window.document->undoCount(), undo + 2);

  // A polar setting first has to apply the typed text. This text cannot be applied, so both graph
  // and axis must stay as they were.
  window.document->setEditorText("directed\nnode A");
  const ChainWorkspaceDocument::State typed = state();
  coordinates->setPolarAxis("right");
  EXPECT_EQ(state().graph, typed.graph); // the text could not be applied
  EXPECT_EQ(coordinates->polarAxis(), "up");
}

TEST_F(ChainWorkspaceCoordinateControllerTest, ParkedDraftsCountAsUnsavedByTheirName) {
  struct Case {
    std::string name;
    bool unsaved;
  };
  // A name of blanks counts as no name, so that parked chain is not reported as unsaved. Each pass
  // ends back on cartesian, so the next name again goes to the chain about to be parked.
  for (const Case& test : std::vector<Case>{{"   ", false}, {"Walk", true}}) {
    window.document->setName(test.name);
    switchTo("polar");
    EXPECT_EQ(window.library->hasUnsavedChanges(), test.unsaved) << "'" << test.name << "'";
    switchTo("cartesian");
  }
}

} // namespace
} // namespace zelvora::chain_workspace_coordinate_controller_tests
