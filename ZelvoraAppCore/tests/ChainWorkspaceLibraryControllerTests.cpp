/*
 * Runs the chain library's save, open and delete flows through the controllers of several windows
 * and checks the messages, sheets and stored entries they leave behind. Windows a and b share one
 * store, while a second store on the same folder changes entries behind their backs. Work started
 * by a controller is awaited, and notices between windows travel through the event loop, so tests
 * call settle before looking at the other window. Entries carry a revision that rises with each
 * update, which is how a stale save or delete is noticed.
 */
#include "Workspace/ChainWorkspaceLibraryController.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <vector>

#include "Library/NativeStorageChange.hpp"
#include "Observation/NotificationCenter.hpp"
#include "support/AwaitFuture.hpp"
#include "support/ChainLibraryWindow.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::chain_workspace_library_controller_tests {
namespace {

using testing::awaitFuture;
using testing::ChainLibraryWindow;
using Kind = ChainWorkspaceLibraryController::Kind;

// The two texts give visibly different chains, so switching between them makes a window's copy
// differ from what it last saved. Outgoing edges of every node sum to 1.
const std::string twoStates = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1";
const std::string threeStates = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 0 1\nedge A B 1\nedge B C 1\nedge C A 1";

// A store on a library folder whose operations wait while the test holds the gate.
struct GatedStore {
  // Starts at 1, so store operations pass straight through until a test takes it. It is declared
  // before the store because the store's folder callback uses it and must not outlive it.
  std::binary_semaphore gate{1};
  ChainLibraryStore store;

  explicit GatedStore(std::filesystem::path folder)
      : store([this, folder = std::move(folder)] {
          // Taking and at once returning the gate makes the callback a checkpoint: it blocks while
          // the test holds the gate and leaves it open for the next operation afterwards. A test
          // must therefore release the gate before it waits for a store operation to finish.
          gate.acquire();
          gate.release();
          return folder;
        }) {}
};

// Two windows of this process over one library folder, and another instance of the
// application: a second store on the same folder.
struct ChainWorkspaceLibraryControllerTest : ::testing::Test {
  // Declaration order matters: the folder exists before the stores that use it, and the stores
  // before the windows, with destruction in reverse.
  QTemporaryDir folder;
  std::filesystem::path folderPath{folder.path().toStdString()};
  ChainLibraryStore store{folderPath};
  ChainLibraryStore otherInstance{folderPath};
  ChainLibraryWindow a{store};
  ChainLibraryWindow b{store};

  // Lets queued notices and the reloads they start run.
  void settle() {
    // Handling one event can queue another, so several passes are made before waiting for reloads
    // to end. Only a and b are watched; a test with its own window has to wait for that one
    // itself. A failed assertion here returns from this helper, not from the test.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(testing::spinUntil([&] { return !*a.library->isRefreshing() && !*b.library->isRefreshing(); }));
  }

  // Saves the window's chain under the name through the save sheet.
  static ChainLibraryEntry saveAs(ChainLibraryWindow& window, const std::string& name) {
    // The sheet takes its copy of the chain at saveChain, so edits must be applied before this
    // helper is called. If the save fails, no entry may be attached and value() throws. A window
    // already attached to an entry updates it instead of adding a new one.
    window.library->saveChain();
    window.library->updateSaveName(name);
    testing::waitFor(window.library->confirmSave());
    EXPECT_EQ(window.message(), "Saved to Local.");
    return window.state().libraryEntry.value();
  }
  // Opens a local entry through the library sheet.
  void open(ChainLibraryWindow& window, const ChainLibraryEntry& entry) {
    testing::waitFor(window.library->openEntry(entry));
    settle();
  }
  ChainLibraryInput input(const std::string& name, const std::string& text) {
    // Builds store input through the window's own source, for tests that write to a store directly
    // without going through a controller.
    return a.source->libraryInput(name, text, "fraction", std::nullopt, std::nullopt);
  }
};

TEST_F(ChainWorkspaceLibraryControllerTest, UnsavedChangesFollowTheCopysBaseline) {
  auto& library = *a.library;
  EXPECT_FALSE(library.hasUnsavedChanges());
  // The callback alone makes an untouched window count as unsaved. Setting it back to nullptr
  // shows that the controller also works with no callback in place.
  library.hasUnsavedInactiveMode = [] { return true; };
  EXPECT_TRUE(library.hasUnsavedChanges());
  library.hasUnsavedInactiveMode = nullptr;

  a.document->setEditorText(twoStates);
  EXPECT_TRUE(library.hasUnsavedChanges()); // typed, not applied
  EXPECT_TRUE(library.differsFromEntry(ChainLibraryEntry{}));
  ASSERT_TRUE(a.edit(twoStates));
  EXPECT_TRUE(library.hasUnsavedChanges());
  // The comparison is by content and not by whether an edit took place, so returning to the
  // starting text makes the window clean again.
  ASSERT_TRUE(a.edit(std::string(ChainWorkspacePreview::defaultText)));
  EXPECT_FALSE(library.hasUnsavedChanges()); // back to the saved text

  struct Case {
    std::string name;
    std::string basedOnName;
    bool unsaved;
  };
  // A name of whitespace counts as no name. "Walk" on a fresh chain is unsaved work, but on a
  // chain loaded from a sample neither a changed nor a cleared name counts.
  for (const Case& test : std::vector<Case>{{" \n\t", "", false}, {"Walk", "", true}, {"", "Random walk", false}, {"Walk", "Random walk", false}}) {
    ChainLibraryWindow window{store};
    // A loaded sample gets a new identity, which falls back to the window's first baseline.
    if (!test.basedOnName.empty()) window.document->openEntry(ChainLibraryEntry{"", test.basedOnName}, window.starter, std::nullopt, true);
    window.document->setName(test.name);
    EXPECT_EQ(window.library->hasUnsavedChanges(), test.unsaved) << "'" << test.name << "' from '" << test.basedOnName << "'";
  }
}

TEST_F(ChainWorkspaceLibraryControllerTest, SavingStoresTheSheetsCopyAndTellsTheOtherWindow) {
  testing::waitFor(b.library->openLibrary());
  int bLoads = 0;
  // Subscribing delivers the current list at once, so bLoads is 1 before anything is saved. The 2
  // expected further down is that first call plus one reload.
  const Subscription counting = b.library->entries().subscribe([&](const auto&) { ++bLoads; });

  ASSERT_TRUE(a.edit(twoStates));
  a.document->setName("  Walk ");
  a.library->saveChain();
  ASSERT_TRUE(a.library->saveSession()->has_value());
  EXPECT_EQ((*a.library->saveSession())->title, "Save Chain");
  EXPECT_EQ(*a.library->saveName(), "Walk");
  // A blank name must leave the sheet open without a message, so the user can simply type a name
  // and confirm again.
  a.library->updateSaveName(" \n");
  testing::waitFor(a.library->confirmSave()); // a blank name does nothing
  EXPECT_TRUE(a.library->saveSession()->has_value());
  EXPECT_EQ(*a.library->saveMessage(), "");

  a.library->updateSaveName("Walk");
  testing::waitFor(a.library->confirmSave());
  EXPECT_FALSE(a.library->saveSession()->has_value());
  EXPECT_FALSE(*a.library->isBusy());
  EXPECT_EQ(a.message(), "Saved to Local.");
  const ChainLibraryEntry created = a.state().libraryEntry.value();
  EXPECT_EQ(created.name, "Walk");
  EXPECT_EQ(created.revision, 1);
  // Baselines and authorities are looked up by this token, which names the working copy rather
  // than the library entry.
  const std::string token = a.state().identityToken;
  EXPECT_EQ(a.library->baseline(token), (ChainLibraryBaseline{created.text, a.document->draftSettings()}));
  EXPECT_EQ(a.library->authority(token)->editingEntry, created);
  EXPECT_FALSE(a.library->hasUnsavedChanges());
  settle();
  EXPECT_EQ(bLoads, 2);
  EXPECT_EQ(b.library->entries()->size(), 1u);

  // Saving again rewrites the entry.
  ASSERT_TRUE(a.edit(threeStates));
  // The baseline moved to the two-state chain with the first save, so the three-state edit is
  // measured against that and not against the window's starting text.
  EXPECT_TRUE(a.library->hasUnsavedChanges());
  const ChainLibraryEntry updated = saveAs(a, "Triangle");
  // Same id, revision going from 1 to 2 and still one stored entry: the attached window updates
  // its entry even though the name changed.
  EXPECT_EQ(updated.id, created.id);
  EXPECT_EQ(updated.revision, 2);
  EXPECT_EQ(awaitFuture(store.entries()).size(), 1u);
  settle();
  EXPECT_EQ(bLoads, 3);
  EXPECT_EQ(b.library->entries()->front().name, "Triangle");
}

TEST_F(ChainWorkspaceLibraryControllerTest, AChainEditedAfterTheSheetOpenedIsNotStored) {
  ASSERT_TRUE(a.edit(twoStates));
  a.library->saveChain();
  a.library->updateSaveName("Walk");
  // The sheet still holds the two-state copy taken by saveChain. Confirming now would store
  // something other than what the window shows, so it is refused and nothing is written.
  ASSERT_TRUE(a.edit(threeStates));
  testing::waitFor(a.library->confirmSave());
  EXPECT_EQ(*a.library->saveMessage(), "The editor changed. Close this dialog and save the current working copy.");
  EXPECT_TRUE(*a.library->saveMessageIsError());
  EXPECT_TRUE(awaitFuture(store.entries()).empty());
}

TEST_F(ChainWorkspaceLibraryControllerTest, AnEditDuringTheWriteStoresTheSheetsCopyButLeavesTheWindowUnsaved) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry walk = saveAs(a, "Walk");
  // The sheet is a protected save's, or the "Save before opening" sheet of an open request.
  for (const bool protectedSave : {true, false}) {
    GatedStore gated(folderPath);
    ChainLibraryWindow c{gated.store};
    ASSERT_TRUE(c.edit(threeStates));
    std::optional<QCoro::Task<ChainWorkspaceLibraryController::ProtectedSaveResult>> waiting;
    // The task runs up to the point where the sheet is open and then stays pending until the sheet
    // ends. It is kept in the optional so that its result can be collected after the save.
    if (protectedSave) waiting.emplace(c.library->requestProtectedSave("Save before closing", false));
    else testing::waitFor(c.library->openEntry(walk));
    ASSERT_TRUE(c.library->saveSession()->has_value());
    const std::string name = protectedSave ? "Closing" : "Opening";
    c.library->updateSaveName(name);
    const auto baselines = c.library->baselines();

    // With the gate held, confirmSave gets as far as the store and stops there, which opens a
    // window of time for changing the document during the write.
    gated.gate.acquire();
    QCoro::Task<void> saving = c.library->confirmSave();
    EXPECT_TRUE(*c.library->isBusy());
    // Renaming changes the working copy but not its graph text. The entry must therefore be stored
    // under the sheet's name, while the renamed copy must not be attached to it.
    c.document->setName("Renamed meanwhile");
    gated.gate.release();
    testing::waitFor(std::move(saving));

    EXPECT_EQ(c.message(), "Saved the original entry. Your current working copy was left unchanged.") << name;
    EXPECT_FALSE(c.hasError());
    EXPECT_FALSE(c.library->saveSession()->has_value());
    EXPECT_FALSE(*c.library->isBusy());
    // The requested open is dropped as well, since going ahead would replace the copy that was
    // changed during the write.
    EXPECT_FALSE(c.library->pendingOpenID());
    EXPECT_FALSE(c.state().libraryEntry); // nothing attached, nothing opened
    EXPECT_EQ(c.state().name, "Renamed meanwhile");
    EXPECT_EQ(c.library->baselines(), baselines);
    EXPECT_TRUE(c.library->authorities().empty());
    EXPECT_TRUE(c.library->hasUnsavedChanges());
    if (waiting) {
      // The save did reach the library, but it no longer covers what the window holds, so the
      // caller waiting on it must not be told "saved".
      EXPECT_EQ(testing::waitFor(std::move(*waiting)).kind, Kind::superseded);
    }
    bool stored = false;
    for (const ChainLibraryEntry& entry : awaitFuture(store.entries()))
      stored = stored || (entry.name == name && entry.text == c.state().graph->text);
    EXPECT_TRUE(stored) << name;
  }
}

TEST_F(ChainWorkspaceLibraryControllerTest, ASavedSaveBeforeOpeningSheetOpensTheEntryAfterwards) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry walk = saveAs(a, "Walk");
  // With the library shown, the list is reloaded before the entry opens.
  for (const bool shown : {false, true}) {
    ChainLibraryWindow c{store};
    if (shown) testing::waitFor(c.library->openLibrary());
    ASSERT_TRUE(c.edit(threeStates));
    // The window has unsaved work, so this stops at the save sheet and only remembers the id of
    // the entry to open.
    open(c, walk);
    ASSERT_EQ(c.library->pendingOpenID(), walk.id);
    const std::string name = shown ? "Shown" : "Hidden";
    c.library->updateSaveName(name);
    testing::waitFor(c.library->confirmSave());

    EXPECT_EQ(c.state().libraryEntry, walk) << name;
    EXPECT_EQ(c.message(), "Editing Walk.");
    EXPECT_FALSE(c.library->pendingOpenID());
    EXPECT_FALSE(c.library->saveSession()->has_value());
    EXPECT_FALSE(*c.library->isLibraryVisible());
    EXPECT_FALSE(*c.library->isBusy());
    EXPECT_FALSE(c.library->hasUnsavedChanges());
    const std::vector<ChainLibraryEntry> stored = awaitFuture(store.entries());
    EXPECT_EQ(stored.back().name, name);
    // A hidden library does not load its list, so it stays empty. In the second pass the store
    // holds Walk, Hidden and Shown, and the list has the same 3 entries.
    EXPECT_EQ(c.library->entries()->size(), shown ? stored.size() : 0u);
  }
}

TEST_F(ChainWorkspaceLibraryControllerTest, SavingOverAnEntryAnotherInstanceChangedDetachesTheWindow) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  // The stored entry moves to revision 2 while window a still holds revision 1.
  ASSERT_TRUE(awaitFuture(otherInstance.update(saved.id, input("Walk", threeStates), saved.revision)));

  ASSERT_TRUE(a.edit(std::string(ChainWorkspacePreview::defaultText)));
  a.library->saveChain();
  testing::waitFor(a.library->confirmSave());
  EXPECT_EQ(*a.library->saveMessage(), "This chain was changed in another window or app instance.");
  EXPECT_TRUE(*a.library->saveMessageIsError());
  EXPECT_EQ(a.message(), "This chain was changed in another window or app instance.");
  EXPECT_TRUE(a.hasError());
  EXPECT_FALSE(a.state().libraryEntry);
  // After a conflicting change the window loses the entry and its name along with it, and the
  // invalidated target is recorded with an empty name. A deletion, by contrast, keeps the name.
  EXPECT_EQ(a.state().name, "");
  EXPECT_EQ(a.library->invalidatedTargets(), (std::map<std::string, std::string>{{saved.id, ""}}));
  EXPECT_TRUE(a.library->saveSession()->has_value());
  EXPECT_FALSE(*a.library->isBusy());

  // Detaching altered the working copy, so the open sheet no longer matches it. A second confirm
  // is refused rather than overwriting the other instance's text.
  testing::waitFor(a.library->confirmSave());
  EXPECT_EQ(*a.library->saveMessage(), "The editor changed. Close this dialog and save the current working copy.");
  EXPECT_EQ(awaitFuture(store.entryWithId(saved.id))->text, awaitFuture(otherInstance.entryWithId(saved.id))->text);
  // Revision 2 comes from the other instance's update alone, so neither confirm wrote anything.
  EXPECT_EQ(awaitFuture(store.entryWithId(saved.id))->revision, 2);
}

TEST_F(ChainWorkspaceLibraryControllerTest, SavingOverAnEntryAnotherInstanceDeletedKeepsTheWorkUnderItsName) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  ASSERT_TRUE(awaitFuture(otherInstance.deleteEntry(saved.id, saved.revision)));
  ASSERT_TRUE(a.edit(threeStates));
  a.library->saveChain();
  testing::waitFor(a.library->confirmSave());
  // The sheet and the window report the same failure differently: the sheet gives the store's
  // answer, the window says what happened to the entry.
  EXPECT_EQ(*a.library->saveMessage(), "Local chain not found.");
  EXPECT_EQ(a.message(), "Walk was deleted in another window or app instance.");
  EXPECT_FALSE(a.state().libraryEntry);
  EXPECT_EQ(a.state().name, "Walk");
  // The identity keeps its token and the name but no longer has an entry being edited.
  EXPECT_EQ(a.library->resolvedIdentity(a.library->captureWorkingCopy()),
            (ChainLibraryIdentityAuthority{a.state().identityToken, "Walk", "", std::nullopt}));
}

TEST_F(ChainWorkspaceLibraryControllerTest, DeletingTheEntryAnotherWindowEditsDetachesIt) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  open(b, saved);
  EXPECT_EQ(b.message(), "Editing Walk.");
  ASSERT_EQ(b.state().libraryEntry, saved);
  // Window b is both editing the entry and asking about its deletion, so one notice has to end
  // both.
  b.library->beginDelete(saved);

  testing::waitFor(a.library->openLibrary());
  int aLoads = 0;
  // The count starts at 1 from the subscription itself, and the reload after the deletion makes it
  // 2. A third call would mean that the window had reacted to its own notice.
  const Subscription counting = a.library->entries().subscribe([&](const auto&) { ++aLoads; });
  a.library->beginDelete(saved);
  testing::waitFor(a.library->confirmDelete());
  EXPECT_EQ(*a.library->message(), "Deleted from library.");
  EXPECT_FALSE(a.state().libraryEntry);
  EXPECT_EQ(a.state().name, "Walk");
  settle();
  EXPECT_EQ(aLoads, 2); // its own notice does not reload it again

  EXPECT_FALSE(b.state().libraryEntry);
  EXPECT_EQ(b.state().name, "Walk");
  EXPECT_EQ(b.message(), "Walk was deleted in another window.");
  EXPECT_TRUE(b.hasError());
  // The recorded name is "Walk" because the entry was deleted. The work stays in the window as a
  // named, unattached copy.
  EXPECT_EQ(b.library->invalidatedTargets(), (std::map<std::string, std::string>{{saved.id, "Walk"}}));
  EXPECT_FALSE(b.library->deleteSession()->has_value());
  EXPECT_EQ(*b.library->message(), "This entry was already deleted in another window.");
}

TEST_F(ChainWorkspaceLibraryControllerTest, AnotherWindowsUpdateRefreshesAnOpenDeleteConfirmation) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  b.library->beginDelete(saved);
  ASSERT_TRUE(a.edit(threeStates));
  // Window a is still attached, so this updates the same entry to a new revision instead of adding
  // a second one.
  const ChainLibraryEntry updated = saveAs(a, "Walk");
  settle();
  ASSERT_TRUE(b.library->deleteSession()->has_value());
  EXPECT_EQ((*b.library->deleteSession())->entry, updated);
  EXPECT_TRUE((*b.library->deleteSession())->changed);
  // The notice already put the new revision into the sheet, so a single confirm is enough. Without
  // it the first confirm would only refresh the sheet, as in the test of a changed entry below.
  testing::waitFor(b.library->confirmDelete());
  EXPECT_EQ(*b.library->message(), "Deleted from library.");
}

TEST_F(ChainWorkspaceLibraryControllerTest, NoticesFromGraphsWindowsOrWithoutAnIdChangeNothing) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  open(b, saved);
  testing::waitFor(b.library->openLibrary());
  b.library->beginDelete(saved);
  int bLoads = 0;
  const Subscription counting = b.library->entries().subscribe([&](const auto&) { ++bLoads; });
  // Posts a raw notification with the change as JSON bytes, bypassing the stores, so that
  // malformed or foreign notices can be sent too.
  const auto post = [](const std::string& change, bool withSender) {
    QVariantMap info{{NativeStorageChange::changeKey, QByteArray::fromStdString(change)}};
    if (withSender) info.insert(NativeStorageChange::senderKey, "graphs-window");
    NotificationCenter::defaultCenter().post({NativeStorageChange::notificationName, nullptr, info});
  };
  // The object is left open on purpose; the posts below close it either with a workspace member or
  // with a bare brace.
  const std::string deleted = R"({"type":"deleted","id":")" + saved.id + "\"";
  post(deleted + R"(,"workspace":"graphs"})", true);
  post(R"({"type":"deleted","workspace":"chain"})", true);
  post("not json", true);
  settle();
  EXPECT_EQ(b.state().libraryEntry, saved);
  EXPECT_TRUE(b.library->deleteSession()->has_value());
  // Just the call made on subscribing: none of the three notices started a reload.
  EXPECT_EQ(bLoads, 1);

  post(deleted + "}", false); // no sender and no workspace: another chain window
  settle();
  EXPECT_FALSE(b.state().libraryEntry);
  EXPECT_FALSE(b.library->deleteSession()->has_value());
  EXPECT_EQ(bLoads, 2);
}

TEST_F(ChainWorkspaceLibraryControllerTest, OpeningProtectsUnsavedWorkFirst) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  ASSERT_TRUE(b.edit(threeStates));
  open(b, saved);
  ASSERT_TRUE(b.library->saveSession()->has_value());
  EXPECT_EQ((*b.library->saveSession())->title, "Save before opening");
  EXPECT_EQ(b.library->pendingOpenID(), saved.id);
  // Cancelling drops the pending open along with the sheet and leaves the unsaved chain in place.
  b.library->cancelSave();
  EXPECT_FALSE(b.library->pendingOpenID());
  // The window holds the text as the parser writes it, so the expectation goes through the same
  // parser instead of using the raw constant.
  EXPECT_EQ(b.state().graph->text, b.source->parseSnapshot(threeStates, ChainLibraryWindow::displayOptions).text);

  open(b, saved);
  // Discarding gives up the unsaved chain and carries on with the entry that was waiting to be
  // opened.
  testing::waitFor(b.library->discardSave());
  EXPECT_EQ(b.state().libraryEntry, saved);
  EXPECT_EQ(b.message(), "Editing Walk.");
  EXPECT_FALSE(b.library->hasUnsavedChanges());
  EXPECT_FALSE(*b.library->isBusy());
}

TEST_F(ChainWorkspaceLibraryControllerTest, AnOvertakenOpeningLeavesTheNewerOnesSource) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  // A window whose store waits at its gate while the test opens a sample meanwhile.
  GatedStore gated(folderPath);
  ChainLibraryWindow c{gated.store};
  c.samples = {ChainLibraryEntry{"sample-1", "Random walk", "", twoStates, "fraction"}};
  ASSERT_TRUE(c.edit(threeStates));

  gated.gate.acquire();
  // The read of the local entry hangs at the gate, so the sample picked next becomes the newer
  // request while this one is still unfinished.
  auto overtaken = c.library->openEntry(saved);
  testing::waitFor(c.library->selectSource("samples"));
  testing::waitFor(c.library->openEntry(c.samples.front()));
  ASSERT_TRUE(c.library->saveSession()->has_value());
  EXPECT_EQ((*c.library->saveSession())->title, "Save before opening");
  gated.gate.release();
  // The older read now completes late. It must not replace the pending sample, its source or the
  // sheet that belongs to it.
  testing::waitFor(std::move(overtaken));

  // Discarding shows which request survived: the sample loads as a draft, not the saved Walk
  // entry.
  testing::waitFor(c.library->discardSave());
  EXPECT_EQ(c.message(), "Loaded Random walk to draft.");
  EXPECT_EQ(c.state().basedOnName, "Random walk");
}

TEST_F(ChainWorkspaceLibraryControllerTest, OpeningWhatIsGoneReloadsAndSaysSo) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  ASSERT_TRUE(awaitFuture(otherInstance.deleteEntry(saved.id, saved.revision)));
  testing::waitFor(b.library->openLibrary());
  // The fresh list no longer has the deleted entry, so a stale row is put back by hand. Opening it
  // must find it gone and reload, which empties the list again.
  b.library->entries() = std::vector<ChainLibraryEntry>{saved};
  open(b, saved);
  EXPECT_EQ(*b.library->message(), "This chain no longer exists.");
  EXPECT_TRUE(*b.library->messageIsError());
  EXPECT_TRUE(b.library->entries()->empty());
  EXPECT_FALSE(b.state().libraryEntry);

  b.samples = {ChainLibraryEntry{"sample-1", "Random walk", "", twoStates, "fraction"}};
  testing::waitFor(b.library->selectSource("samples"));
  open(b, b.samples.front());
  EXPECT_EQ(b.message(), "Loaded Random walk to draft.");
  // A sample is opened as a draft: its name is kept as the origin and no library entry is
  // attached, so a later edit cannot touch the sample.
  EXPECT_EQ(b.state().basedOnName, "Random walk");
  EXPECT_FALSE(b.state().libraryEntry);
  EXPECT_FALSE(*b.library->isLibraryVisible());

  // This id is not among the window's samples, so a sample that has gone is reported in the same
  // words as a missing local chain.
  const ChainLibraryEntry vanished{"sample-2", "Gone", "", twoStates, "fraction"};
  open(b, vanished);
  EXPECT_EQ(*b.library->message(), "This chain no longer exists.");
}

TEST_F(ChainWorkspaceLibraryControllerTest, AnOpenThatFailsSaysSoInTheLibraryAndChangesNothingElse) {
  // The folder callback throws, so operations on this store fail before they reach a file.
  ChainLibraryStore unavailable([]() -> std::filesystem::path { throw std::runtime_error("offline"); });
  // Unlike the other chain texts, this one has no layout line and its node has no coordinates, and
  // it cannot be turned into a drawing.
  const ChainLibraryEntry undrawable{"sample-1", "Broken", "", "directed\nnode A", "fraction"};
  struct Case {
    std::string what;
    ChainLibraryStore* store;
    std::optional<std::string> samplesFailure;
  };
  for (const Case& test : std::vector<Case>{{"the store fails", &unavailable, std::nullopt},
                                            {"the catalogue fails", &store, "offline"},
                                            {"the sample cannot be drawn", &store, std::nullopt}}) {
    ChainLibraryWindow w{*test.store};
    w.samples = {undrawable};
    w.samplesFailure = test.samplesFailure;
    testing::waitFor(w.library->openLibrary());
    const ChainWorkspaceDocument::State before = w.state();
    if (test.store == &unavailable) {
      // The failing store can list nothing, so the open is started by id instead of from an entry
      // in the list.
      testing::waitFor(w.library->performOpen("entry-1"));
    } else {
      testing::waitFor(w.library->selectSource("samples"));
      testing::waitFor(w.library->openEntry(undrawable));
    }
    EXPECT_EQ(*w.library->message(), "Could not open chain.") << test.what;
    EXPECT_TRUE(*w.library->messageIsError());
    EXPECT_FALSE(*w.library->isBusy());
    EXPECT_TRUE(*w.library->isLibraryVisible());
    // The error belongs to the library sheet alone: the document equals the copy taken before the
    // attempt and the window's own message stays empty.
    EXPECT_EQ(w.state(), before);
    EXPECT_EQ(w.message(), "");
  }
}

TEST_F(ChainWorkspaceLibraryControllerTest, AnotherWindowsSaveReloadsOnlyAShownLocalList) {
  struct Case {
    bool shown;
    std::string source;
    int reloads;
  };
  int saved = 0;
  for (const Case& test : std::vector<Case>{{false, "local", 0}, {true, "samples", 0}, {true, "local", 1}}) {
    ChainLibraryWindow c{store};
    if (test.shown) testing::waitFor(c.library->openLibrary());
    testing::waitFor(c.library->selectSource(test.source));
    int reloads = 0;
    // Counts only changes to true. The call made on subscribing reports false for an idle window
    // and adds nothing.
    const Subscription counting = c.library->isRefreshing().subscribe([&](bool refreshing) { reloads += refreshing ? 1 : 0; });
    const int sampleLoads = c.sampleLoads;
    // The text alternates, with two states for passes 1 and 3 and three for pass 2, so window a
    // has a changed chain to save in every pass.
    ASSERT_TRUE(a.edit(++saved % 2 ? twoStates : threeStates));
    saveAs(a, "Walk " + std::to_string(saved));
    settle();
    // settle does not know about window c, so its reload is waited for here.
    ASSERT_TRUE(testing::spinUntil([&] { return !*c.library->isRefreshing(); }));
    EXPECT_EQ(reloads, test.reloads) << test.shown << " " << test.source;
    EXPECT_EQ(c.sampleLoads, sampleLoads);
  }
}

TEST_F(ChainWorkspaceLibraryControllerTest, DeletingAChangedEntryAsksAgain) {
  ASSERT_TRUE(a.edit(twoStates));
  const ChainLibraryEntry saved = saveAs(a, "Walk");
  const auto changed = awaitFuture(otherInstance.update(saved.id, input("Walk", threeStates), saved.revision));
  b.library->beginDelete(saved);
  // The stored revision is newer than the one in the sheet, so this confirm deletes nothing. It
  // puts the current entry into the sheet and marks it as changed, and the user must confirm
  // again.
  testing::waitFor(b.library->confirmDelete());
  ASSERT_TRUE(b.library->deleteSession()->has_value());
  EXPECT_EQ((*b.library->deleteSession())->entry, *changed);
  EXPECT_TRUE((*b.library->deleteSession())->changed);
  EXPECT_TRUE(awaitFuture(store.entryWithId(saved.id)));
  testing::waitFor(b.library->confirmDelete());
  EXPECT_EQ(*b.library->message(), "Deleted from library.");
  EXPECT_FALSE(awaitFuture(store.entryWithId(saved.id)));

  b.library->beginDelete(saved);
  testing::waitFor(b.library->confirmDelete());
  EXPECT_EQ(*b.library->message(), "This entry was already deleted.");
  EXPECT_FALSE(b.library->deleteSession()->has_value());

  // Sets up a session by hand for the entry that is already gone. Confirming must leave the
  // cleared message empty, unlike the confirm just before it, which reported the earlier deletion.
  b.library->deleteSession() = ChainWorkspaceLibraryController::DeleteSession{saved, false, "", false};
  b.library->showMessage("", false);
  testing::waitFor(b.library->confirmDelete());
  EXPECT_EQ(*b.library->message(), "");
}

TEST_F(ChainWorkspaceLibraryControllerTest, ProtectedSavesEndAsTheSheetEnds) {
  ASSERT_TRUE(a.edit(twoStates));
  a.document->setName("Walk");
  std::optional<ChainWorkspaceLibraryController::ProtectedSaveResult> result;
  // The library and the result are parameters, not captures, because the lambda object is
  // destroyed at the end of this statement while the coroutine is still suspended. Parameters live
  // in the coroutine's own frame, and the referenced result belongs to the test, which waits for
  // the task.
  auto waiting = [](std::shared_ptr<ChainWorkspaceLibraryController> library,
                    std::optional<ChainWorkspaceLibraryController::ProtectedSaveResult>& result) -> QCoro::Task<void> {
    auto waiting = library->requestProtectedSave("Save before closing", false);
    result = co_await std::move(waiting);
  }(a.library, result);
  ASSERT_TRUE(a.library->saveSession()->has_value());
  EXPECT_EQ((*a.library->saveSession())->title, "Save before closing");
  // A second request does not queue behind the open sheet; it ends at once as busy and leaves the
  // first one waiting.
  EXPECT_EQ(testing::waitFor(a.library->requestProtectedSave("Save before closing", false)).kind, Kind::busy);
  testing::waitFor(a.library->discardSave()); // not allowed here
  EXPECT_TRUE(a.library->saveSession()->has_value());
  testing::waitFor(a.library->confirmSave());
  testing::waitFor(std::move(waiting));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, ChainWorkspaceLibraryController::ProtectedSaveResult::saved(a.state().libraryEntry.value()));

  ASSERT_TRUE(a.edit(threeStates));
  // The first request ended with the stored entry. This one ends as cancelled, so a caller can
  // tell a finished save from a user who backed out.
  auto cancelled = a.library->requestProtectedSave("Save before closing", false);
  a.library->cancelSave();
  EXPECT_EQ(testing::waitFor(std::move(cancelled)).kind, Kind::cancelled);
}

TEST_F(ChainWorkspaceLibraryControllerTest, AnEntryThatCannotBeDrawnIsNotOpened) {
  const ChainLibraryEntry broken{"id-1", "Broken", "", "directed\nnode A", "fraction"};
  // A copy taken beforehand, to show that the failed open did not register a baseline for an entry
  // the window never displayed.
  const std::map<std::string, ChainLibraryBaseline> baselines = a.library->baselines();
  EXPECT_FALSE(a.library->applyOpenedEntry(broken));
  EXPECT_EQ(a.message(), "Could not open chain.");
  EXPECT_EQ(a.library->baselines(), baselines);
  EXPECT_FALSE(a.state().libraryEntry);
}

} // namespace
} // namespace zelvora::chain_workspace_library_controller_tests
