/*
 * Runs GraphsLibraryController against stores on a test folder and checks what the sheets,
 * documents, messages, files and notifications hold afterwards. The fixture gives each test two
 * windows, a and b, on one store, while folder.otherInstance changes the same entries directly, so
 * a window can be left holding an outdated revision. ScriptedStore adds control over timing and
 * failure: a test holds its gate to keep an operation in flight, or picks by number the operation
 * that fails. PostedChanges records the notifications that windows use to follow one another.
 * Controller flows are coroutines, so a test either waits for one at once or keeps its task, acts
 * while it is suspended, and waits for it later.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <semaphore>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "Library/GraphsLibraryController.hpp"
#include "Library/GraphsLibraryPreparation.hpp"
#include "Library/NativeStorageChange.hpp"
#include "support/EventLoop.hpp"
#include "support/GraphsLibraryTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::graphs_library_controller_tests {
namespace {

namespace fs = std::filesystem;
using test::GraphsLibraryWindow;
using test::settle;
using Kind = GraphsLibraryController::Kind;

// Binary mode keeps the bytes as stored, so the exact JSON can be compared. A file that cannot be
// opened gives an empty string, not an error.
std::string fileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

// Every storage-changed notification posted while it lives: its change object and sender.
struct PostedChanges {
  struct Change {
    EngineJSON value;
    std::string sender;
  };
  std::vector<Change> changes;
  // The handler captures this, so the object has to stay where it was created. Being declared
  // after changes, the subscription is destroyed first and cannot append to a vector that is
  // already gone.
  Subscription subscription = NotificationCenter::defaultCenter().addObserver(
      NativeStorageChange::notificationName, [this](const NotificationCenter::Notification& notification) {
        const QByteArray data = notification.userInfo.value(NativeStorageChange::changeKey).toByteArray();
        changes.push_back({EngineJSON::decode(data.toStdString()),
                           notification.userInfo.value(NativeStorageChange::senderKey).toString().toStdString()});
      });

  std::vector<std::string> types() const {
    std::vector<std::string> result;
    // Both dereferences are unchecked, so this suits only tests whose recorded changes all have a
    // string "type".
    for (const Change& change : changes) result.push_back(*change.value.member("type")->stringPayload());
    return result;
  }
};

// Takes the raw userInfo so that a test can leave out the sender or put a value of the wrong type
// under the change key.
void post(const QVariantMap& userInfo) {
  NotificationCenter::defaultCenter().post({.name = NativeStorageChange::notificationName, .object = nullptr, .userInfo = userInfo});
}

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// A store on the test's folder that numbers its operations from 1. Operations wait while the test
// holds the gate; the one numbered failingCall fails as if the folder were unreachable, and the
// library file is removed just before the one numbered vanishingCall.
struct ScriptedStore {
  // The gate and counters are declared before the store because its folder callback uses them:
  // they are built before it and destroyed after it.
  std::binary_semaphore gate{1};
  std::atomic<int> calls{0};
  // Numbering starts at 1, so the initial 0 here and in vanishingCall matches no operation.
  std::atomic<int> failingCall{0};
  std::atomic<int> vanishingCall{0};
  GraphLibraryStore store;

  explicit ScriptedStore(fs::path folder)
      : store([this, folder = std::move(folder)] {
          // Taking the gate and giving it straight back lets operations through one after another
          // while it is open. If the test has acquired it, the count is 0 and the operation blocks
          // here until the test releases it.
          gate.acquire();
          gate.release();
          // Counted only after the gate, so an operation still waiting there is not yet included
          // in calls.
          const int call = ++calls;
          if (call == failingCall) throw std::runtime_error("The disk is gone.");
          if (call == vanishingCall) fs::remove(folder / "GraphLibrary.json");
          return folder;
        }) {}
};

// The controller's fixed sentence followed by the text of the exception ScriptedStore throws; the
// two texts have to change together.
const std::string unavailable = "Local library is unavailable. The disk is gone.";

class GraphsLibraryControllerTest : public ::testing::Test {
protected:
  // Declared before the windows because both are built on its store, and destroyed after them.
  test::GraphsLibraryFolder folder;
  GraphsLibraryWindow a{folder.store};
  GraphsLibraryWindow b{folder.store};

  // Saves the window's current graph under the name through the plain Save sheet.
  GraphsLibraryEntry saveAs(GraphsLibraryWindow& window, const std::string& name) {
    // A window that already edits an entry updates it instead of adding one: a second saveAs(a,
    // "Path") after a nudge takes Path from revision 1 to 2. The returned entry is a snapshot and
    // keeps the revision of its own save.
    window.library->requestSave();
    window.library->updateSaveName(name);
    testing::waitFor(window.library->save());
    EXPECT_FALSE(window.library->saveSession()->has_value()) << *window.library->saveMessage();
    return window.state().libraryEntry.value();
  }
  // Reads the record from the store rather than from a window, so it shows the current revision.
  // The id must exist, since the result is dereferenced unchecked.
  GraphsLibraryEntry stored(const std::string& id) { return GraphsLibraryEntry::fromRecord(*folder.store.get(id).result()); }
};

TEST_F(GraphsLibraryControllerTest, SavingTheStarterCreatesTheEntryThenUpdatesItAndTellsTheOtherWindows) {
  PostedChanges posted;
  // A visible library reloads when another window posts a change, which the last checks of this
  // test depend on.
  b.library->isLibraryVisible() = true;
  a.library->requestSave();
  ASSERT_TRUE(a.library->saveSession()->has_value());
  EXPECT_EQ((*a.library->saveSession())->title, "Save Graph");
  EXPECT_FALSE((*a.library->saveSession())->allowsDiscard);
  EXPECT_FALSE(a.library->hasPendingProtectedSave());
  // The surrounding spaces are there to be trimmed: " My Graph " is stored as name "My Graph" with
  // the lower-case nameKey "my graph".
  a.library->updateSaveName(" My Graph ");
  testing::waitFor(a.library->save());

  EXPECT_EQ(*a.document->message(), "Saved to Local.");
  EXPECT_FALSE(*a.document->hasError());
  EXPECT_FALSE(a.library->saveSession()->has_value());
  EXPECT_FALSE(*a.library->isBusy());
  EXPECT_EQ(a.completed, std::vector<std::string>{"library-save"});
  const std::string file = fileText(folder.folder / "GraphLibrary.json");
  // Compares raw text, so it also fixes the compact form and the order of the keys, with "entries"
  // before "version".
  EXPECT_TRUE(file.starts_with(R"({"entries":[{)") && file.ends_with(R"(}],"version":1})")) << file;
  const EngineJSON record = EngineJSON::decode(file).member("entries")->arrayPayload()->at(0);
  EXPECT_EQ(*record.member("name"), EngineJSON("My Graph"));
  EXPECT_EQ(*record.member("nameKey"), EngineJSON("my graph"));
  EXPECT_EQ(*record.member("revision"), EngineJSON(1));
  EXPECT_EQ(*record.member("builder"), EngineJSON());
  EXPECT_TRUE(record.member("text")->stringPayload()->ends_with("edge D C 1"));
  struct stat lockStatus {};
  ASSERT_EQ(::stat((folder.folder / ".GraphLibrary.lock").c_str(), &lockStatus), 0);
  // The mask keeps only the permission bits, as st_mode also holds the file type. 0600 means that
  // only the owner can read and write the lock file.
  EXPECT_EQ(lockStatus.st_mode & 0777, 0600u);
  ASSERT_TRUE(a.state().libraryEntry);
  EXPECT_EQ(a.state().libraryEntry->name, "My Graph");
  EXPECT_FALSE(a.document->hasUnsavedChanges());

  // Saving the edited entry again updates it with the revision it received.
  ASSERT_TRUE(a.nudge());
  a.library->requestSave();
  EXPECT_EQ(*a.library->saveName(), "My Graph");
  testing::waitFor(a.library->save());
  EXPECT_EQ(a.state().libraryEntry->revision, 2);

  settle();
  EXPECT_EQ(posted.types(), (std::vector<std::string>{"created", "updated"}));
  const EngineJSON& change = posted.changes.at(0).value;
  EXPECT_EQ(posted.changes[0].sender, a.library->senderID());
  EXPECT_EQ(*change.member("workspace"), EngineJSON("graphs"));
  EXPECT_EQ(*change.member("library"), EngineJSON("local"));
  EXPECT_EQ(*change.member("entry")->member("builder"), EngineJSON());
  // The reload runs asynchronously. Waiting for the entry as well as for the end of refreshing
  // keeps the wait from succeeding before a reload has filled the list.
  ASSERT_TRUE(testing::spinUntil([&] { return !*b.library->isRefreshing() && b.library->entries()->size() == 1; }));
  EXPECT_EQ(b.library->entries()->at(0).revision, 2);
}

// The steps share window a and build on each other: each refusal leaves a sheet that must be
// cancelled before saveAs can open a new one, and each detachment makes the next saveAs create a
// new entry.
TEST_F(GraphsLibraryControllerTest, RefusedSavesKeepTheSheetOpenAndTellTheDocumentWhatBecameOfItsEntry) {
  // A blank name does nothing at all.
  a.library->requestSave();
  // Space, tab, no-break space and line separator: a name of nothing but Unicode white space
  // counts as blank, not just one of ASCII spaces.
  a.library->updateSaveName(" \t\u00a0\u2028");
  testing::waitFor(a.library->save());
  EXPECT_TRUE(a.library->saveSession()->has_value());
  EXPECT_EQ(*a.library->saveMessage(), "");
  EXPECT_FALSE(fs::exists(folder.folder / "GraphLibrary.json"));
  // An editor changed since the sheet opened refuses.
  a.library->updateSaveName("Walk");
  // The edit comes after requestSave, so the document no longer matches the copy the sheet took
  // when it opened.
  ASSERT_TRUE(a.nudge());
  testing::waitFor(a.library->save());
  EXPECT_EQ(*a.library->saveMessage(), "The editor changed. Close this dialog and save the current working copy.");
  EXPECT_TRUE(*a.library->saveMessageIsError());
  a.library->cancelSave();

  // Another instance changed the entry: detached without a name.
  const GraphsLibraryEntry walk = saveAs(a, "Walk");
  // The final 1 is the revision the caller expects to replace. The stored entry moves to revision
  // 2 while window a still holds 1, so a's next save is refused even though name and text are the
  // same.
  folder.otherInstance.update(walk.id, GraphsLibraryPreparation::input("Walk", walk.text, false, std::nullopt), 1).waitForFinished();
  ASSERT_TRUE(a.nudge());
  a.library->requestSave();
  testing::waitFor(a.library->save());
  EXPECT_EQ(*a.library->saveMessage(), "This graph was changed in another window or app instance.");
  EXPECT_TRUE(a.library->saveSession()->has_value());
  EXPECT_FALSE(a.state().libraryEntry);
  EXPECT_EQ(a.state().name, "");
  EXPECT_EQ(*a.document->message(), "This graph was changed in another window or app instance.");
  EXPECT_TRUE(*a.document->hasError());
  // Detaching changed the document's state after this sheet was opened, so trying again from the
  // same sheet meets the check for a changed editor and not the revision conflict.
  testing::waitFor(a.library->save());
  EXPECT_EQ(*a.library->saveMessage(), "The editor changed. Close this dialog and save the current working copy.");
  a.library->cancelSave();

  // Another instance deleted the entry: detached under its name.
  const GraphsLibraryEntry path = saveAs(a, "Path");
  // Path was created just above, so revision 1 matches and the delete succeeds.
  EXPECT_TRUE(folder.otherInstance.deleteEntry(path.id, 1).result());
  ASSERT_TRUE(a.nudge());
  a.library->requestSave();
  testing::waitFor(a.library->save());
  EXPECT_EQ(*a.library->saveMessage(), "Local graph not found.");
  EXPECT_FALSE(*a.library->isBusy());
  EXPECT_FALSE(a.state().libraryEntry);
  // Unlike after the conflict above, where the name was cleared, the working copy keeps the name
  // of its entry, because that entry no longer exists.
  EXPECT_EQ(a.state().name, "Path");
  EXPECT_EQ(*a.document->message(), "Path was deleted in another window or app instance.");
}

TEST_F(GraphsLibraryControllerTest, EditingWhileTheStoreWritesStoresTheSheetCopyAndSupersedesTheWait) {
  // The store waits at its gate until the test has edited the graph.
  ScriptedStore gated(folder.folder);
  std::binary_semaphore& gate = gated.gate;
  auto document = std::make_shared<GraphsDocument>(test::graphsSource(), GraphsDocument::starter, false);
  auto library = std::make_shared<GraphsLibraryController>(
      document, gated.store, []() -> QCoro::Task<std::vector<GraphsLibraryEntry>> { co_return std::vector<GraphsLibraryEntry>{}; });

  // Kept without waiting, because the task finishes only when the sheet is settled. The sheet is
  // already open when the call returns, as the next check shows.
  auto waiting = library->requestProtectedSave("Save before closing", false);
  ASSERT_TRUE(library->saveSession()->has_value());
  EXPECT_EQ((*library->saveSession())->title, "Save before closing");
  // Only one protected save can wait at a time; a second request is answered at once and leaves
  // the first one's sheet alone.
  EXPECT_EQ(testing::waitFor(library->requestProtectedSave(std::nullopt, true)), Kind::busy);
  library->updateSaveName("Starter");
  // Has to be taken before save() starts, or the write could finish before the name is edited
  // below.
  gate.acquire();
  auto saving = library->save();
  EXPECT_EQ(*library->saveMessage(), "Saving\u2026");
  EXPECT_TRUE(*library->isBusy());
  // Cancelling has no effect while the write is in flight, so the sheet stays.
  library->cancelSave();
  EXPECT_TRUE(library->saveSession()->has_value());
  // The write already has the copy the sheet took, so this edit does not reach the stored entry.
  // It does make the document differ from that copy, so the wait ends as superseded and the
  // document is not attached to the new entry.
  document->editName("Renamed meanwhile");
  gate.release();
  testing::waitFor(std::move(saving));

  EXPECT_EQ(testing::waitFor(std::move(waiting)), Kind::superseded);
  EXPECT_EQ(*document->message(), "Saved the original entry. Your current working copy was left unchanged.");
  EXPECT_FALSE(document->state()->libraryEntry);
  EXPECT_EQ(document->state()->name, "Renamed meanwhile");
  EXPECT_EQ(folder.store.list().result().size(), 1u);
}

TEST_F(GraphsLibraryControllerTest, ASaveThatFailsKeepsTheSheetAndItsWaitOpen) {
  const std::string gone = "The saved entry was deleted. Your working copy has been preserved.";
  struct Case {
    bool editsEntry;
    bool vanishesBeforeTheReadBack; // else the write fails
    std::string sheetMessage;
    // What the document shows; detached under the entry's name when it is not empty.
    std::string documentMessage;
    std::string posted;
  };
  // Covers a new graph and an edited entry, each with the file vanishing after the write and with
  // the write failing. A completed write is announced even if the read-back finds nothing, while a
  // failed write posts nothing. Only a document that was editing an entry has one to be detached
  // from.
  const Case cases[] = {
      {false, true, gone, "", "created"},
      {true, true, gone, "Walk was deleted in another window or app instance.", "updated"},
      {false, false, unavailable, "", ""},
      {true, false, unavailable, "", ""},
  };
  for (const Case& test : cases) {
    PostedChanges posted;
    ScriptedStore scripted(folder.folder);
    GraphsLibraryWindow c{scripted.store};
    if (test.editsEntry) {
      saveAs(c, "Walk");
      ASSERT_TRUE(c.nudge());
    }
    // Clears the message left by saveAs, so any text found later comes from the save under test.
    c.document->notify("", false);
    const GraphsDocument::State before = c.state();
    // Lets the notifications of saveAs arrive before they are dropped; otherwise its "created"
    // would be counted as this save's.
    settle();
    posted.changes.clear();
    auto waiting = c.library->requestProtectedSave("Save before closing", false);
    c.library->updateSaveName("Walk");
    // The next operation is the write, the one after it the read-back.
    if (test.vanishesBeforeTheReadBack) scripted.vanishingCall = scripted.calls + 2;
    else scripted.failingCall = scripted.calls + 1;
    testing::waitFor(c.library->save());

    SCOPED_TRACE(test.sheetMessage + (test.editsEntry ? ", editing an entry" : ", a new graph"));
    EXPECT_EQ(*c.library->saveMessage(), test.sheetMessage);
    EXPECT_TRUE(*c.library->saveMessageIsError());
    EXPECT_TRUE(c.library->saveSession()->has_value());
    EXPECT_FALSE(*c.library->isBusy());
    EXPECT_TRUE(c.library->hasPendingProtectedSave());
    EXPECT_EQ(*c.document->message(), test.documentMessage);
    if (test.documentMessage.empty()) {
      // Compares the whole state, so a failed save must leave text, name and entry as they were.
      EXPECT_EQ(c.state(), before);
    } else {
      EXPECT_FALSE(c.state().libraryEntry);
      EXPECT_EQ(c.state().name, "Walk");
    }
    settle();
    EXPECT_EQ(posted.types(), test.posted.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.posted});
    c.library->cancelSave();
    // The failure did not answer the waiting task; closing the sheet does.
    EXPECT_EQ(testing::waitFor(std::move(waiting)), Kind::cancelled);
  }
}

TEST_F(GraphsLibraryControllerTest, WhileAnOpenOrASaveRunsTheOtherFlowsDoNothing) {
  // Saved through the fixture's store, so it does not add to the scripted counts checked below.
  const GraphsLibraryEntry walk = saveAs(b, "Walk");
  for (const bool saving : {true, false}) {
    ScriptedStore scripted(folder.folder);
    GraphsLibraryWindow c{scripted.store};
    if (saving) {
      c.library->requestSave();
      c.library->updateSaveName(" Mine ");
    }
    // Holds the store operation of the flow started next, so the controller stays busy for all the
    // calls that follow.
    scripted.gate.acquire();
    QCoro::Task<void> running = saving ? c.library->save() : c.library->performOpen(walk.id);
    ASSERT_TRUE(*c.library->isBusy());
    // The sheet and the open counter are copied now, to show afterwards that no call replaced the
    // sheet or registered another open.
    const auto sheet = *c.library->saveSession();
    const std::int64_t openRequests = c.library->entryOpenVersion();

    // The gate is still closed, so these calls can finish only if they return without waiting for
    // the store.
    testing::waitFor(c.library->requestOpen(walk));
    testing::waitFor(c.library->performOpen(walk.id));
    c.library->requestSave();
    testing::waitFor(c.library->save());
    testing::waitFor(c.library->discardSave());
    c.library->cancelSave();
    EXPECT_EQ(testing::waitFor(c.library->requestProtectedSave(std::nullopt, true)), Kind::busy);
    EXPECT_EQ(c.library->entryOpenVersion(), openRequests);
    EXPECT_EQ(c.library->saveSession()->has_value(), sheet.has_value());
    if (sheet) {
      // Comparing ids tells the same sheet from a new one opened in its place.
      EXPECT_EQ((*c.library->saveSession())->id, sheet->id);
    }
    EXPECT_TRUE(*c.library->isBusy());

    scripted.gate.release();
    testing::waitFor(std::move(running));
    EXPECT_FALSE(*c.library->isBusy());
    // One write and its read-back, or one read.
    EXPECT_EQ(scripted.calls, saving ? 2 : 1);
    EXPECT_EQ(c.completed, std::vector<std::string>{saving ? "library-save" : "library"});
    EXPECT_EQ(c.state().libraryEntry->name, saving ? "Mine" : "Walk");
  }
}

TEST_F(GraphsLibraryControllerTest, ASavedSaveBeforeOpeningSheetOpensTheEntryAfterwards) {
  const GraphsLibraryEntry walk = saveAs(b, "Walk");
  // With the browser shown, the list is reloaded before the entry opens.
  for (const bool shown : {false, true}) {
    GraphsLibraryWindow c{folder.store};
    // Done before the subscription below, so this first load is not recorded as a reload.
    if (shown) testing::waitFor(c.library->openLibrary());
    // Writes into the same vector as the window's own completions, so the order of the save, the
    // reload and the open can be checked in one comparison.
    const Subscription reloads =
        c.library->isRefreshing().subscribe([&](bool refreshing) { if (refreshing) c.completed.push_back("reload"); });
    // Without unsaved work requestOpen would open the entry at once, with no sheet and no pending
    // open.
    ASSERT_TRUE(c.nudge());
    testing::waitFor(c.library->requestOpen(walk));
    ASSERT_EQ(c.library->pendingOpenID(), walk.id);
    const std::string name = shown ? "Shown" : "Hidden";
    c.library->updateSaveName(name);
    testing::waitFor(c.library->save());

    EXPECT_EQ(c.state().libraryEntry->id, walk.id) << name;
    EXPECT_EQ(*c.document->message(), "Editing Walk.");
    EXPECT_FALSE(c.library->pendingOpenID());
    EXPECT_FALSE(c.library->saveSession()->has_value());
    EXPECT_FALSE(*c.library->isLibraryVisible());
    EXPECT_FALSE(*c.library->isBusy());
    const std::vector<std::string> expected =
        shown ? std::vector<std::string>{"library-save", "reload", "library"} : std::vector<std::string>{"library-save", "library"};
    EXPECT_EQ(c.completed, expected);
    // The latest entry is last in the list, which shows that the working copy was saved under its
    // new name before Walk replaced it.
    EXPECT_EQ(*folder.store.list().result().back().member("name"), EngineJSON(name));
  }
}

TEST_F(GraphsLibraryControllerTest, OfTwoQuickOpeningsOnlyTheLastApplies) {
  const GraphsLibraryEntry walk = saveAs(b, "Walk");
  const GraphsLibraryEntry cycle = GraphsLibraryEntry::fromRecord(
      folder.otherInstance.create(GraphsLibraryPreparation::input("Cycle", GraphsDocument::starter, false, std::nullopt)).result());
  ScriptedStore scripted(folder.folder);

  // Both local: the first stops after its read.
  GraphsLibraryWindow c{scripted.store};
  // Keeps the first request at its read until the second has been made. Unlike a running
  // performOpen, a requestOpen still at this stage does not turn another request away.
  scripted.gate.acquire();
  QCoro::Task<void> first = c.library->requestOpen(walk);
  QCoro::Task<void> second = c.library->requestOpen(cycle);
  scripted.gate.release();
  testing::waitFor(std::move(first));
  testing::waitFor(std::move(second));
  EXPECT_EQ(c.state().libraryEntry->id, cycle.id);
  // A single completion shows that the overtaken request stopped without opening Walk first.
  EXPECT_EQ(c.completed, std::vector<std::string>{"library"});
  EXPECT_EQ(*c.library->message(), "");

  // A sample asked for while a local read runs: the overtaken request leaves the sample's source.
  GraphsLibraryWindow d{scripted.store};
  d.samples = {GraphsLibraryEntry{"petersen", "Petersen", "petersen", "undirected\ncartesian\nnode P 0 0", false, std::nullopt, 1, "", ""}};
  // Unsaved work makes the sample request stop at its sheet, leaving a pending open that the late
  // local read could disturb.
  ASSERT_TRUE(d.nudge());
  scripted.gate.acquire();
  QCoro::Task<void> overtaken = d.library->requestOpen(walk);
  // Samples do not go through the scripted store, so both calls finish while the gate is closed.
  testing::waitFor(d.library->selectSource("samples"));
  testing::waitFor(d.library->requestOpen(d.samples.front()));
  ASSERT_TRUE(d.library->saveSession()->has_value());
  scripted.gate.release();
  testing::waitFor(std::move(overtaken));
  // If the overtaken request had set this back to the local source, Discard would look for the
  // sample in the wrong place.
  EXPECT_EQ(d.library->pendingOpenSource(), "samples");
  testing::waitFor(d.library->discardSave());
  EXPECT_EQ(*d.document->message(), "Loaded Petersen to draft.");
  EXPECT_EQ(d.state().basedOnName, "Petersen");
}

TEST_F(GraphsLibraryControllerTest, OpeningAsksToSaveUnsavedWorkFirstAndOpensLocalEntriesAndSamples) {
  const GraphsLibraryEntry walk = saveAs(b, "Walk");
  // Window a still shows the untouched starter, so the entry opens without a sheet.
  testing::waitFor(a.library->requestOpen(walk));
  EXPECT_EQ(a.state().libraryEntry->id, walk.id);
  EXPECT_EQ(*a.document->message(), "Editing Walk.");
  EXPECT_EQ(a.completed, std::vector<std::string>{"library"});

  // Unsaved work: the sheet offers Discard; Cancel forgets the open, Discard performs it.
  const GraphsLibraryEntry cycle = GraphsLibraryEntry::fromRecord(
      folder.otherInstance.create(GraphsLibraryPreparation::input("Cycle", GraphsDocument::starter, false, std::nullopt)).result());
  ASSERT_TRUE(a.nudge());
  const GraphsDocument::State edited = a.state();
  testing::waitFor(a.library->requestOpen(cycle));
  ASSERT_TRUE(a.library->saveSession()->has_value());
  EXPECT_EQ((*a.library->saveSession())->title, "Save before opening");
  EXPECT_TRUE((*a.library->saveSession())->allowsDiscard);
  EXPECT_EQ(*a.library->saveName(), "Walk");
  EXPECT_EQ(a.library->pendingOpenID(), cycle.id);
  a.library->cancelSave();
  EXPECT_EQ(a.library->pendingOpenID(), std::nullopt);
  EXPECT_EQ(a.state(), edited);
  testing::waitFor(a.library->requestOpen(cycle));
  testing::waitFor(a.library->discardSave());
  EXPECT_EQ(a.state().libraryEntry->name, "Cycle");
  // The middle "library-save" appears although this window never saves, so it marks the end of the
  // sheet and not a write to the store.
  EXPECT_EQ(a.completed, (std::vector<std::string>{"library", "library-save", "library"}));

  // A sample opens as a draft based on it.
  a.samples = {GraphsLibraryEntry{"petersen", "Petersen", "petersen", "undirected\ncartesian\nnode P 0 0", false, std::nullopt, 1, "", ""}};
  testing::waitFor(a.library->selectSource("samples"));
  ASSERT_EQ(a.library->entries()->size(), 1u);
  testing::waitFor(a.library->requestOpen(a.library->entries()->at(0)));
  EXPECT_EQ(*a.document->message(), "Loaded Petersen to draft.");
  EXPECT_FALSE(a.state().libraryEntry);
  EXPECT_EQ(a.state().basedOnName, "Petersen");

  // An entry deleted meanwhile.
  testing::waitFor(a.library->selectSource("local"));
  EXPECT_TRUE(folder.otherInstance.deleteEntry(walk.id, 1).result());
  const GraphsDocument::State before = a.state();
  testing::waitFor(a.library->requestOpen(walk));
  EXPECT_EQ(*a.library->message(), "This graph no longer exists.");
  EXPECT_TRUE(*a.library->messageIsError());
  // Only Cycle is left, so the failed open also removed the deleted Walk from the list.
  EXPECT_EQ(a.library->entries()->size(), 1u);
  EXPECT_EQ(a.state(), before);
}

TEST_F(GraphsLibraryControllerTest, OtherWindowsFollowDeletionsAndUpdatesAndIgnoreWhatIsNotTheirs) {
  const GraphsLibraryEntry walk = saveAs(a, "Walk");
  testing::waitFor(b.library->requestOpen(walk));
  // Leaves a confirmation open in b for the entry that a is about to delete, to see it closed by
  // a's notification.
  b.library->requestDelete(walk);
  a.library->requestDelete(walk);
  testing::waitFor(a.library->confirmDelete());
  EXPECT_EQ(*a.library->message(), "Deleted from library.");
  EXPECT_EQ(a.completed.back(), "library-delete");
  // A detached itself under the entry's name and ignores its own notification.
  EXPECT_FALSE(a.state().libraryEntry);
  EXPECT_EQ(a.state().name, "Walk");
  settle();
  // Still the text from saveAs. Had a followed its own notification, its document would report a
  // deletion in another window, as b's does.
  EXPECT_EQ(*a.document->message(), "Saved to Local.");
  EXPECT_FALSE(b.state().libraryEntry);
  EXPECT_EQ(b.state().name, "Walk");
  EXPECT_EQ(*b.document->message(), "Walk was deleted in another window.");
  EXPECT_TRUE(*b.document->hasError());
  EXPECT_FALSE(b.library->deleteSession()->has_value());
  EXPECT_EQ(*b.library->message(), "This entry was already deleted in another window.");

  // An update replaces the entry of an open confirmation.
  const GraphsLibraryEntry path = saveAs(a, "Path");
  b.library->requestDelete(path);
  ASSERT_TRUE(a.nudge());
  // Window a is still editing Path, so this raises it to revision 2, which b's open confirmation
  // then takes over.
  saveAs(a, "Path");
  settle();
  ASSERT_TRUE(b.library->deleteSession()->has_value());
  EXPECT_EQ((*b.library->deleteSession())->entry.revision, 2);
  EXPECT_TRUE((*b.library->deleteSession())->changed);

  // Changes that are not for this library, or cannot be read, change nothing and do not refresh.
  b.library->isLibraryVisible() = true;
  int refreshes = 0;
  const Subscription counting = b.library->isRefreshing().subscribe([&](bool refreshing) { refreshes += refreshing ? 1 : 0; });
  // Starts the count again after subscribing, so only refreshes caused by the posts below are
  // counted.
  refreshes = 0;
  // Names the entry in b's open confirmation, so following any of these deletions would close it
  // as well as refresh the list.
  const std::string deleted = R"({"type":"deleted","id":")" + path.id + R"(","workspace":"graphs"})";
  // In turn: text instead of a byte array, another workspace, an id that is not a string, JSON
  // that is not an object, and a valid change carrying b's own sender id.
  post({{NativeStorageChange::changeKey, QString::fromStdString(deleted)}});
  post({{NativeStorageChange::changeKey, bytes(R"({"type":"deleted","id":")" + path.id + R"(","workspace":"chain"})")}});
  post({{NativeStorageChange::changeKey, bytes(R"({"type":"deleted","id":7,"workspace":"graphs"})")}});
  post({{NativeStorageChange::changeKey, bytes("[]")}});
  post({{NativeStorageChange::changeKey, bytes(deleted)}, {NativeStorageChange::senderKey, QString::fromStdString(b.library->senderID())}});
  settle();
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(b.library->deleteSession()->has_value());
  // Without a sender a change is followed.
  post({{NativeStorageChange::changeKey, bytes(R"({"type":"created","id":"x","workspace":"graphs"})")}});
  settle();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(testing::spinUntil([&] { return !*b.library->isRefreshing(); }));
}

TEST_F(GraphsLibraryControllerTest, DeletingChecksTheRevisionAndReportsEntriesAlreadyGone) {
  PostedChanges posted;
  const GraphsLibraryEntry walk = saveAs(a, "Walk");
  testing::waitFor(a.library->selectSource("samples"));
  a.library->requestDelete(walk);
  // With samples shown, a request to delete a local entry opens no confirmation.
  EXPECT_FALSE(a.library->deleteSession()->has_value());
  testing::waitFor(a.library->selectSource("local"));

  // Changed elsewhere: the confirmation shows the entry as it is now; confirming again deletes.
  folder.otherInstance.update(walk.id, GraphsLibraryPreparation::input("Walk", walk.text, true, std::nullopt), 1).waitForFinished();
  // The walk snapshot still has revision 1 while the store holds 2, so the first confirmation is
  // refused and the entry read again; the second confirmation then uses revision 2.
  a.library->requestDelete(walk);
  testing::waitFor(a.library->confirmDelete());
  ASSERT_TRUE(a.library->deleteSession()->has_value());
  EXPECT_EQ((*a.library->deleteSession())->entry, stored(walk.id));
  EXPECT_TRUE((*a.library->deleteSession())->changed);
  EXPECT_TRUE((*a.library->deleteSession())->canConfirm);
  testing::waitFor(a.library->confirmDelete());
  EXPECT_EQ(*a.library->message(), "Deleted from library.");
  EXPECT_FALSE(*a.library->messageIsError());

  // Already gone: the confirmation closes with an error and nothing is posted.
  const GraphsLibraryEntry path = saveAs(a, "Path");
  EXPECT_TRUE(folder.otherInstance.deleteEntry(path.id, 1).result());
  // The notification from saving Path must arrive before the count is taken, or it would look as
  // if the delete had posted it.
  settle();
  const std::size_t postedBefore = posted.changes.size();
  a.library->requestDelete(path);
  testing::waitFor(a.library->confirmDelete());
  EXPECT_FALSE(a.library->deleteSession()->has_value());
  EXPECT_EQ(*a.library->message(), "This entry was already deleted.");
  EXPECT_TRUE(*a.library->messageIsError());
  settle();
  EXPECT_EQ(posted.changes.size(), postedBefore);
  EXPECT_FALSE(*a.library->isBusy());
}

TEST_F(GraphsLibraryControllerTest, ADeleteTheStoreCannotCompleteKeepsItsConfirmation) {
  struct Case {
    bool changedElsewhere;
    std::string message;
    std::string confirmationError;
  };
  const Case cases[] = {
      // The delete itself fails: the confirmation stays confirmable.
      {false, unavailable, ""},
      // The entry changed elsewhere and cannot be read again: it can only be cancelled.
      {true, "", "Could not refresh the entry. Cancel and try again."},
  };
  for (const Case& test : cases) {
    ScriptedStore scripted(folder.folder);
    GraphsLibraryWindow c{scripted.store};
    const GraphsLibraryEntry walk = saveAs(c, "Walk");
    if (test.changedElsewhere)
      folder.otherInstance.update(walk.id, GraphsLibraryPreparation::input("Walk", walk.text, true, std::nullopt), 1).waitForFinished();
    c.library->requestDelete(walk);
    // The delete is the next operation. When the entry was changed elsewhere, revision 1 is
    // refused and the read that follows is the one to fail. As saveAs used two operations, the
    // failing one is 3 or 4.
    scripted.failingCall = scripted.calls + (test.changedElsewhere ? 2 : 1);
    testing::waitFor(c.library->confirmDelete());

    SCOPED_TRACE(test.changedElsewhere ? "changed elsewhere" : "delete fails");
    EXPECT_FALSE(*c.library->isBusy());
    EXPECT_EQ(*c.library->message(), test.message);
    EXPECT_EQ(*c.library->messageIsError(), !test.message.empty());
    ASSERT_TRUE(c.library->deleteSession()->has_value());
    const auto& confirmation = **c.library->deleteSession();
    EXPECT_EQ(confirmation.entry, walk);
    EXPECT_FALSE(confirmation.changed);
    EXPECT_EQ(confirmation.error, test.confirmationError);
    EXPECT_EQ(confirmation.canConfirm, test.confirmationError.empty());
    // A delete that did not complete leaves the document attached to its entry.
    EXPECT_EQ(c.state().libraryEntry, walk);

    const int calls = scripted.calls;
    testing::waitFor(c.library->confirmDelete());
    if (!confirmation.canConfirm) {
      EXPECT_EQ(scripted.calls, calls); // nothing asked of the store
    }
    c.library->cancelDelete();
    EXPECT_FALSE(c.library->deleteSession()->has_value());
    // Removes what this case stored, so the next one starts from an empty library.
    fs::remove(folder.folder / "GraphLibrary.json");
  }
}

TEST_F(GraphsLibraryControllerTest, AControllerReleasedWhileAProtectedSaveWaitsAnswersCancelled) {
  auto waiting = a.library->requestProtectedSave("Save before closing", false);
  ASSERT_TRUE(a.library->saveSession()->has_value());
  // Drops the window's hold on the controller while the task is still suspended. The wait has to
  // be answered as the controller goes away, since nothing else could finish it afterwards.
  a.library.reset();
  EXPECT_EQ(testing::waitFor(std::move(waiting)), Kind::cancelled);
}

} // namespace
} // namespace zelvora::graphs_library_controller_tests
