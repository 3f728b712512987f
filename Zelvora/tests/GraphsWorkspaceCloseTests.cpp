// The graphs workspace's answer when its window closes: the draft the last window leaves, the
// question another window asks about unsaved library work, and how long an approval holds.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ChainWorkspaceModelFixture.hpp"
#include "FakeHelpers.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsWorkspaceDraftStore.hpp"
#include "Graphs/GraphsWorkspaceSessions.hpp"
#include "GraphsPropertiesClosing.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/WaitFor.hpp"

namespace graphs_workspace_close_tests {
namespace {

using zelvora::GraphsDocument;
using zelvora::testing::ScriptedAlerts;

// Asks a workspace model for its close approval and checks what is asked, what is written and
// whether the window may close. The fixture points XDG_DATA_HOME at a temporary folder before it
// makes the model, so drafts land there, and scripted alerts give the answers and record each
// question. In closeApproval the second argument separates the last window, which writes a draft,
// from another window, which asks about unsaved work. An empty result means that the window stays
// open.
struct GraphsWorkspaceCloseTest : testing::Test {
  QTemporaryDir data;
  // Read while the members are initialised, so before the constructor's body replaces the
  // variable.
  QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
  zelvora::testing::FakeHelpers helpers;
  QSettings defaults{QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat};
  std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  std::shared_ptr<GraphsWorkspaceModel> model;

  GraphsWorkspaceCloseTest() {
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    model = GraphsWorkspaceModel::make(document, std::nullopt, false, {helpers.folder(), &defaults, alerts});
  }
  ~GraphsWorkspaceCloseTest() override {
    // The controller is closed while the model still exists and the temporary folder is still in
    // place.
    zelvora::testing::closeProperties(model->properties());
    // A null value means the variable was not set at all. One that was set to an empty string is
    // not null and is put back as empty.
    if (previousDataHome.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", previousDataHome);
    }
  }
  std::filesystem::path storageFolder() const { return std::filesystem::path(data.path().toStdString()) / "org.zelvora.macos"; }
  int edits = 0;
  // An edit the library counts as unsaved work.
  void edit() {
    ++edits;
    // The text starts from the starter graph each time, so the counter is what makes repeated
    // edits differ: the first call adds "node E1 3 1", the second has "node E2 3 2" in its place.
    document->editText(GraphsDocument::starter + "\nnode E" + std::to_string(edits) + " 3 " + std::to_string(edits));
    ASSERT_TRUE(document->applyText());
    ASSERT_TRUE(model->library()->hasUnsavedChanges());
  }
};

TEST_F(GraphsWorkspaceCloseTest, TheLastWindowWritesTheDraftWithoutAskingEvenWithUnsavedWork) {
  edit();
  const std::optional<WorkspaceCloseApproval> approval = zelvora::testing::waitFor(model->closeApproval(nullptr, true));
  ASSERT_TRUE(approval);
  EXPECT_TRUE(alerts->asked.empty());
  EXPECT_TRUE(approval->isCurrent());

  const std::filesystem::path file = storageFolder() / "GraphsWorkspaceDraft.json";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(storageFolder() / ".GraphsWorkspaceDraft.lock"));
  // Read back through the store rather than as raw text, so the check covers both directions of
  // the format.
  const std::optional<zelvora::GraphsWorkspaceDraft> draft = zelvora::GraphsWorkspaceDraftStore::read(storageFolder());
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->version, 1);
  EXPECT_FALSE(draft->canvasExpanded);
  EXPECT_EQ(draft->recovery, document->captureRecovery()) << "the unsaved graph and its history go into the draft";
  EXPECT_EQ(draft->preferences, *model->preferences()->snapshot());

  // The next start's first window gets the graph and its history back.
  auto next = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  // The new document begins with the plain starter text, so the edited text and an undo step can
  // have come to it from nowhere but the draft.
  ASSERT_TRUE(zelvora::GraphsWorkspaceDraftStore::restoreFirstSession(next, storageFolder()));
  EXPECT_EQ(next->state()->graph.text, document->state()->graph.text);
  EXPECT_TRUE(*next->canUndo());
  // Takes the second document out of the sessions again, so that it does not stay registered
  // beyond this test.
  zelvora::GraphsWorkspaceSessions::unregisterDocument(*next);

  // Any later change of the document makes the approval stale.
  document->undo();
  EXPECT_FALSE(approval->isCurrent());
}

TEST_F(GraphsWorkspaceCloseTest, AnotherWindowWithUnsavedWorkAsksAndOnlyDiscardCloses) {
  struct Case {
    int answer;
    bool closes;
  };
  // The answers are indexes into the buttons checked below: 1 is Discard and 2 is Cancel. -1
  // matches no button and has to keep the window open as Cancel does.
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.answer);
    // A fresh edit each round makes sure there is unsaved work to ask about, whatever the previous
    // answer did.
    edit();
    // Emptied so that the count of one below holds for this round alone.
    alerts->asked.clear();
    alerts->answers = {c.answer};
    const std::optional<WorkspaceCloseApproval> approval = zelvora::testing::waitFor(model->closeApproval(nullptr, false));
    EXPECT_EQ(approval.has_value(), c.closes);
    ASSERT_EQ(alerts->asked.size(), 1u);
    const WorkspaceAlert& asked = alerts->asked.front();
    EXPECT_EQ(asked.messageText, "Save changes before closing?");
    EXPECT_EQ(asked.informativeText, "Your unsaved graph changes will be lost if you discard them.");
    EXPECT_EQ(asked.buttons, (std::vector<QString>{"Save", "Discard", "Cancel"}));
    // Escape stands for Cancel, the button at index 2, so dismissing the alert cannot discard
    // work.
    EXPECT_EQ(asked.escapeButton, 2);
    EXPECT_FALSE(std::filesystem::exists(storageFolder() / "GraphsWorkspaceDraft.json")) << "only the last window writes the draft";
  }
}

TEST_F(GraphsWorkspaceCloseTest, SaveWhoseSheetIsCancelledKeepsTheWindowOpen) {
  edit();
  // Index 0 is Save, which leads on to a save sheet instead of closing at once.
  alerts->answers = {0};
  // The outer optional is empty until the close has finished; the inner one is the answer itself,
  // empty when the close is refused.
  std::optional<std::optional<WorkspaceCloseApproval>> answer;
  auto closing = [&]() -> QCoro::Task<void> {
    QCoro::Task<std::optional<WorkspaceCloseApproval>> asking = model->closeApproval(nullptr, false);
    answer = co_await std::move(asking);
  };
  // Started but not waited for, because the sheet has to be cancelled from here while the close is
  // still suspended. The task and the lambda stay in locals, as the coroutine reaches its captures
  // through the lambda.
  QCoro::Task<void> running = closing();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return model->library()->saveSession()->has_value(); }));
  EXPECT_EQ((*model->library()->saveSession())->title, "Save before closing");
  model->library()->cancelSave();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return answer.has_value(); }));
  // The dereference reaches the inner optional: the close did finish, and its answer was no.
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(model->library()->hasUnsavedChanges());
}

TEST_F(GraphsWorkspaceCloseTest, ABusyLibraryRefusesSilentlyAndCleanWorkClosesWithoutAsking) {
  // Set by hand in place of a running library operation. Both kinds of close are refused
  // meanwhile, and the empty list checked at the end shows that neither asked anything.
  model->library()->isBusy() = true;
  EXPECT_FALSE(zelvora::testing::waitFor(model->closeApproval(nullptr, true)));
  EXPECT_FALSE(zelvora::testing::waitFor(model->closeApproval(nullptr, false)));
  model->library()->isBusy() = false;
  EXPECT_TRUE(zelvora::testing::waitFor(model->closeApproval(nullptr, false)));
  EXPECT_TRUE(alerts->asked.empty());
}

TEST_F(GraphsWorkspaceCloseTest, ADraftThatCannotBeWrittenIsShownAndCancelsTheClose) {
  // The storage folder cannot be made below a plain file.
  const std::filesystem::path blocked = std::filesystem::path(data.path().toStdString()) / "file";
  std::ofstream(blocked) << "x";
  // The model already exists at this point, so the close has to look the storage folder up when it
  // needs it for this to take effect.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocked.string()));
  // Answers the alert's single button, OK, which acknowledges the failure and does not let the
  // close go on.
  alerts->answers = {0};
  EXPECT_FALSE(zelvora::testing::waitFor(model->closeApproval(nullptr, true)));
  ASSERT_EQ(alerts->asked.size(), 1u);
  EXPECT_EQ(alerts->asked.front().messageText, "Could not save workspace draft");
  EXPECT_FALSE(alerts->asked.front().informativeText.isEmpty());
  EXPECT_EQ(alerts->asked.front().buttons, std::vector<QString>{"OK"});
}

}  // namespace
}  // namespace graphs_workspace_close_tests
