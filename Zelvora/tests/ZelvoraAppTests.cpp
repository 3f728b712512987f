// The application over stand-in screens: its windows, the quit after the only window closed, which
// writes the drafts the next start restores, and Ctrl+Q over two windows, which asks only where
// there are unsaved changes.
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

#include "support/StandInScreens.hpp"
#include "support/WindowFixture.hpp"
#include "Window/ZelvoraApp.hpp"

namespace zelvora_app_tests {
namespace {

namespace fs = std::filesystem;
using zelvora::testing::spinUntil;

// Each test runs one application at a time over the fixture's temporary storage. The exit status
// stays empty until the application calls its exit handler, so a test can tell "has not quit" from
// "quit with status 0" while the test process lives on.
struct ZelvoraAppTest : zelvora::testing::WindowFixture {
  std::optional<int> exited;
  std::unique_ptr<ZelvoraApp> app;

  // May be called again within a test: the storage folder and the defaults stay the same, so the
  // second application meets what the first one wrote.
  void start() {
    exited.reset();
    app = std::make_unique<ZelvoraApp>(environment(), zelvora::testing::standIns());
    app->setExit([this](int status) { exited = status; });
  }
  // The application goes first, so that teardowns its destruction begins are among those the base
  // class waits for, while XDG_DATA_HOME still names the temporary folder.
  void TearDown() override {
    app.reset();
    WindowFixture::TearDown();
  }
  // A new window, shown and loaded.
  static ContentView& open(ZelvoraApp& app) {
    QMainWindow* window = app.newWindow();
    auto* root = dynamic_cast<ContentView*>(window->centralWidget());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(spinUntil([&] { return *root->model()->graphs() != nullptr; }, 5000));
    return *root;
  }
  // Adds an edge to the default chain text and applies it, which leaves the chain with unsaved
  // changes. A failed assertion here returns from this helper alone; the calling test goes on.
  static void edit(ContentView& root) {
    NativeChainWorkspaceModel& chain = *root.model()->chain();
    (*chain.document())->setEditorText(std::string(NativeChainWorkspaceModel::defaultChainText) + "\nedge B A");
    ASSERT_TRUE(chain.applyEditorText());
  }
  static std::string editorText(ContentView& root) { return (*(*root.model()->chain()->document())->state()).editorText; }
};

TEST_F(ZelvoraAppTest, EveryWindowIsAChainLabOfTheDefaultSizeWithItsOwnModel) {
  start();
  ContentView& first = open(*app);
  QMainWindow* window = app->windows().front();
  EXPECT_EQ(window->windowTitle(), "Chain Lab — Zelvora");
  EXPECT_EQ(window->size(), QSize(1200, 800));
  // Qt delivers a window's shortcuts only while that window is active, so the key click has to
  // wait for the activation.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(app->windows().size(), 2u);
  auto* second = dynamic_cast<ContentView*>(app->windows().back()->centralWidget());
  EXPECT_NE(second->model(), first.model());
  ASSERT_TRUE(spinUntil([&] { return *second->model()->graphs() != nullptr; }, 5000));

  app->windows().back()->close();
  // The list of windows shrinks on a later turn of the event loop, not inside close().
  ASSERT_TRUE(spinUntil([&] { return app->windows().size() == 1; }, 5000));
  EXPECT_EQ(app->windows().front(), window) << "closing one window leaves the other";
  EXPECT_TRUE(first.model()->chain()->isOpen());
  EXPECT_TRUE(alerts->asked.empty());
  EXPECT_FALSE(exited);
}

TEST_F(ZelvoraAppTest, ClosingTheOnlyWindowWritesTheDraftsAndQuitsWithStatusZeroAndTheNextStartRestoresThem) {
  start();
  ContentView& root = open(*app);
  edit(root);
  const std::string edited = editorText(root);
  app->windows().front()->close();
  ASSERT_TRUE(spinUntil([&] { return exited.has_value(); }, 10000));
  EXPECT_EQ(*exited, 0);
  EXPECT_TRUE(alerts->asked.empty()) << "the only window asks nothing";
  EXPECT_TRUE(app->windows().empty());
  for (const char* file :
       {"ChainWorkspaceDraft.json", ".ChainWorkspaceDraft.lock", "GraphsWorkspaceDraft.json", ".GraphsWorkspaceDraft.lock"})
    EXPECT_TRUE(fs::exists(storageFolder() / file)) << file;

  // The model is new, so the edited text can come only from the draft on disk.
  start();
  ContentView& next = open(*app);
  EXPECT_EQ(editorText(next), edited);
}

// Of the two windows only the second is edited, so exactly one question shows that the unchanged
// window was passed over.
TEST_F(ZelvoraAppTest, CtrlQOverTwoWindowsAsksOnlyWhereChangesAreUnsaved) {
  start();
  open(*app);
  ContentView& changed = open(*app);
  edit(changed);
  QMainWindow* window = app->windows().front();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  alerts->answers = {2};  // Cancel
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  // A cancelled quit leaves both windows open and no exit status, so the end of the review is the
  // one event to wait for.
  ASSERT_TRUE(spinUntil([&] { return !WorkspaceQuitCoordinator::shared().isReviewingQuit(); }, 10000));
  ASSERT_EQ(alerts->asked.size(), 1u);
  EXPECT_EQ(alerts->asked[0].messageText, "Save changes before closing?");
  EXPECT_EQ(app->windows().size(), 2u);
  EXPECT_FALSE(exited);

  // Emptied so that the count after the second Ctrl+Q is 1 for that quit alone, not 2 for both.
  alerts->asked.clear();
  alerts->answers = {1};  // Discard
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(spinUntil([&] { return exited.has_value(); }, 10000));
  EXPECT_EQ(*exited, 0);
  EXPECT_EQ(alerts->asked.size(), 1u);
  EXPECT_TRUE(app->windows().empty());
}

}  // namespace
}  // namespace zelvora_app_tests
