/*
 * Drives the coordinate controller with a real document and library window, and checks when a
 * change of mode goes through, waits or is refused. The fixture counts both controller callbacks,
 * so a test can tell a switch that never began from one that finished. With unsaved work on a
 * library entry, the switch stays an unfinished task; the test answers the save sheet through the
 * library controller and then awaits that task for its verdict. Saving leaves a continuation for
 * the mode just left, which the later checks offer, decline, reopen or find missing.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Graphs/GraphsCoordinateController.hpp"
#include "support/GraphsLibraryTestSupport.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::graphs_coordinate_controller_tests {
namespace {

class GraphsCoordinateControllerTest : public ::testing::Test {
protected:
  // Declaration order matters: the window is built from the folder's store and the controller from
  // the window's document and library, so each member must follow the ones it uses.
  test::GraphsLibraryFolder folder;
  test::GraphsLibraryWindow window{folder.store};
  int willSwitch = 0;
  int didSwitch = 0;
  std::shared_ptr<GraphsCoordinateController> coordinate = std::make_shared<GraphsCoordinateController>(
      window.document, window.library, [this] { ++willSwitch; }, [this] { ++didSwitch; });

  GraphsLibraryController& library() const { return *window.library; }
  const GraphsDocument& document() const { return *window.document; }

  // The starter saved as "Walk" and then edited: a library entry with unsaved changes.
  GraphsLibraryEntry editedEntry() {
    library().requestSave();
    library().updateSaveName("Walk");
    testing::waitFor(library().save());
    EXPECT_TRUE(window.nudge());
    // The value() call throws when the document has no library entry, so a save that failed stops
    // the test here.
    return document().state()->libraryEntry.value();
  }
  // Starts a switch to polar and checks that it waits on the sheet "Save before switching".
  QCoro::Task<bool> switchWaitingOnTheSheet() {
    // The task is kept instead of awaited. setMode must already have run as far as the sheet when
    // it returns, because the checks below look at the open session straight away.
    auto switching = coordinate->setMode("polar");
    EXPECT_TRUE(*coordinate->isSwitching());
    EXPECT_TRUE(library().saveSession()->has_value());
    // The expectation above does not stop the function, and a fatal ASSERT cannot be used where a
    // value is returned, so this test guards the dereferences.
    if (library().saveSession()->has_value()) {
      EXPECT_EQ((*library().saveSession())->title, "Save before switching");
      EXPECT_TRUE((*library().saveSession())->allowsDiscard);
    }
    return switching;
  }
};

TEST_F(GraphsCoordinateControllerTest, OnlyTheOtherModeSwitchesAndAGraphWithoutUnsavedEntrySwitchesAtOnce) {
  int switchingPublished = 0;
  // Subscribing delivers the current value once, which is the single count expected below; the two
  // refused calls publish nothing.
  const Subscription counting = coordinate->isSwitching().subscribe([&](bool) { ++switchingPublished; });
  EXPECT_FALSE(testing::waitFor(coordinate->setMode("spherical")));
  EXPECT_FALSE(testing::waitFor(coordinate->setMode("cartesian")));
  EXPECT_EQ(switchingPublished, 1);
  EXPECT_EQ(willSwitch, 0);

  EXPECT_TRUE(testing::waitFor(coordinate->setMode("polar")));
  EXPECT_EQ(coordinate->mode(), "polar");
  EXPECT_FALSE(*coordinate->isSwitching());
  EXPECT_FALSE(library().saveSession()->has_value());
  // The starter has no library entry to save to, so the switch parks it as a draft instead of
  // asking.
  EXPECT_TRUE(document().state()->modeDrafts.contains("cartesian"));
  EXPECT_EQ(willSwitch, 1);
  EXPECT_EQ(didSwitch, 1);
}

TEST_F(GraphsCoordinateControllerTest, LeavingAnEditedEntrysModeAsksToSaveFirstAndCancelOrDiscardDecide) {
  editedEntry();
  auto cancelled = switchWaitingOnTheSheet();
  // A second request while one waits is refused at once.
  EXPECT_FALSE(testing::waitFor(coordinate->setMode("polar")));
  // Cancelling completes the waiting task with false and clears the switching flag, which is what
  // lets a second switch start below.
  library().cancelSave();
  EXPECT_FALSE(testing::waitFor(std::move(cancelled)));
  EXPECT_EQ(coordinate->mode(), "cartesian");
  EXPECT_FALSE(*coordinate->isSwitching());
  EXPECT_EQ(willSwitch, 0);

  auto discarded = switchWaitingOnTheSheet();
  testing::waitFor(library().discardSave());
  EXPECT_TRUE(testing::waitFor(std::move(discarded)));
  EXPECT_EQ(coordinate->mode(), "polar");
  // Discarding leaves nothing to come back to: neither a parked draft nor a continuation exists
  // for cartesian.
  EXPECT_FALSE(document().state()->modeDrafts.contains("cartesian"));
  EXPECT_EQ(document().continuationEntryID("cartesian"), std::nullopt);
  EXPECT_EQ(didSwitch, 1);
}

TEST_F(GraphsCoordinateControllerTest, SavingBeforeSwitchingOffersTheSavedEntryOnReturn) {
  const GraphsLibraryEntry walk = editedEntry();
  auto saving = switchWaitingOnTheSheet();
  testing::waitFor(library().save());
  EXPECT_TRUE(testing::waitFor(std::move(saving)));
  EXPECT_EQ(coordinate->mode(), "polar");
  EXPECT_FALSE(document().state()->modeDrafts.contains("cartesian"));
  // The saved entry takes the place of a draft as the way back. No offer opens yet, since the
  // entry belongs to the mode just left.
  EXPECT_EQ(document().continuationEntryID("cartesian"), walk.id);
  EXPECT_FALSE(coordinate->isContinuationOpen());

  EXPECT_TRUE(testing::waitFor(coordinate->setMode("cartesian")));
  ASSERT_TRUE(coordinate->isContinuationOpen());
  const auto& offer = **coordinate->continuationOffer();
  EXPECT_EQ(offer.key, "cartesian");
  EXPECT_EQ(offer.entry.id, walk.id);
  // The first save made revision 1, and saving the nudged graph from the sheet made revision 2.
  EXPECT_EQ(offer.entry.revision, 2);
  EXPECT_EQ(offer.savedAt, offer.entry.updatedAt);
  EXPECT_FALSE(offer.preview.nodes.empty());
  // While an offer is shown no other lookup publishes.
  testing::waitFor(coordinate->maybeOpenContinuationOffer());
  EXPECT_EQ(**coordinate->continuationOffer(), offer);

  const int before = didSwitch;
  // Declining uses up the continuation, leaves an empty graph in the mode and reports one more
  // finished switch.
  coordinate->declineContinuationOffer();
  EXPECT_FALSE(coordinate->isContinuationOpen());
  EXPECT_EQ(document().continuationEntryID("cartesian"), std::nullopt);
  EXPECT_TRUE(document().state()->graph.nodes.empty());
  EXPECT_EQ(didSwitch, before + 1);
}

TEST_F(GraphsCoordinateControllerTest, ReopeningUsesTheEntryAndAMissingEntryIsReportedOnce) {
  GraphsLibraryEntry walk = editedEntry();
  // A continuation recorded without a time falls back to the entry's last update.
  walk.updatedAt = "";
  window.document->recordCoordinateContinuation("cartesian", walk);
  testing::waitFor(coordinate->maybeOpenContinuationOffer());
  ASSERT_TRUE(coordinate->isContinuationOpen());
  // Only the local copy lost its time; the document's own entry still has the one expected here.
  EXPECT_EQ((*coordinate->continuationOffer())->savedAt, document().state()->libraryEntry->updatedAt);
  const int before = didSwitch;
  coordinate->reopenContinuationOffer();
  EXPECT_EQ(*document().message(), "Editing Walk.");
  // Reopening replaces the nudged graph with the stored entry, so no unsaved change remains.
  EXPECT_FALSE(document().hasUnsavedChanges());
  EXPECT_EQ(didSwitch, before + 1);

  EXPECT_TRUE(folder.otherInstance.deleteEntry(walk.id, 1).result());
  window.document->recordCoordinateContinuation("cartesian", walk);
  // The lookup now fails because the entry was deleted through another library instance. The error
  // goes to the document, and dropping the continuation keeps it from being reported again.
  testing::waitFor(coordinate->maybeOpenContinuationOffer());
  EXPECT_FALSE(coordinate->isContinuationOpen());
  EXPECT_EQ(*document().message(), "Could not open graph.");
  EXPECT_TRUE(*document().hasError());
  EXPECT_EQ(document().continuationEntryID("cartesian"), std::nullopt);
}

TEST_F(GraphsCoordinateControllerTest, CancellingAPendingRequestClosesTheSheetAndTheSwitchEndsWithoutEffect) {
  editedEntry();
  auto switching = switchWaitingOnTheSheet();
  coordinate->cancelPendingRequest();
  EXPECT_FALSE(library().saveSession()->has_value());
  EXPECT_FALSE(testing::waitFor(std::move(switching)));
  EXPECT_EQ(coordinate->mode(), "cartesian");
  EXPECT_FALSE(*coordinate->isSwitching());
  // Unlike a discard, cancelling keeps the edit.
  EXPECT_TRUE(document().hasUnsavedChanges());
  // With nothing pending it changes nothing else.
  coordinate->cancelPendingRequest();
  EXPECT_EQ(willSwitch, 0);
}

} // namespace
} // namespace zelvora::graphs_coordinate_controller_tests
