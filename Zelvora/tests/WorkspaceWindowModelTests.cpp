// The window model: its one-time load of both workspaces, the graphs draft that only the first
// window restores, a graphs failure that leaves the chain working, the teardown and the close group.
#include <fstream>

#include <gtest/gtest.h>

#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsWorkspaceDraftStore.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Text/CanvasTextMetrics.hpp"
#include "support/WindowFixture.hpp"

namespace workspace_window_model_tests {
namespace {

using Workspace = WorkspaceWindowModel::Workspace;
namespace fs = std::filesystem;

using WorkspaceWindowModelTest = zelvora::testing::WindowFixture;

// The size policy is set while there is no graphs workspace yet, so the model has to keep it and
// pass it on when `load` builds one. A second `load` must leave the same object in place; a new
// one would lose the user's work.
TEST_F(WorkspaceWindowModelTest, LoadsOnceAndHandsTheLastSizeToTheGraphsWorkspace) {
  const auto model = WorkspaceWindowModel::make(environment());
  EXPECT_EQ(*model->selected(), Workspace::chain);
  EXPECT_FALSE(*model->chain()->document());
  EXPECT_FALSE(fs::exists(storageFolder())) << "making a window reads and writes nothing";

  model->setWindowSizePolicy({.width = 700, .height = 500});
  model->load();
  ASSERT_TRUE(*model->chain()->document());
  const std::shared_ptr<GraphsWorkspaceModel> graphs = *model->graphs();
  ASSERT_TRUE(graphs);
  EXPECT_FALSE(model->graphsError()->has_value());
  EXPECT_EQ(*graphs->windowSizePolicy(), (NativeWorkspaceWindowSizePolicy{.width = 700, .height = 500}));

  model->load();
  EXPECT_EQ(*model->graphs(), graphs);
  zelvora::testing::waitFor(model->teardown());
  EXPECT_FALSE(model->chain()->isOpen());
  EXPECT_EQ(*model->graphs(), graphs) << "the teardown keeps what the load built";
}

// The teardown is final: a load that arrives late builds neither workspace.
TEST_F(WorkspaceWindowModelTest, ALoadAfterTheTeardownDoesNothing) {
  const auto model = WorkspaceWindowModel::make(environment());
  zelvora::testing::waitFor(model->teardown());
  model->load();
  EXPECT_FALSE(*model->chain()->document());
  EXPECT_FALSE(*model->graphs());
}

TEST_F(WorkspaceWindowModelTest, OnlyTheFirstOpenWindowRestoresTheGraphsDraft) {
  // No model has loaded yet, so the folder has to be made before a draft can be written into it.
  // The document serves only to supply a valid recovery; the mark to look for is `canvasExpanded`,
  // true in the draft and false in a fresh workspace.
  fs::create_directories(storageFolder());
  {
    auto document = std::make_shared<zelvora::GraphsDocument>(std::make_shared<zelvora::GraphsSource>(&CanvasTextMetrics::maximumWidth),
                                                              zelvora::GraphsDocument::starter, false);
    zelvora::GraphsWorkspaceDraftStore::write({.recovery = document->captureRecovery(), .canvasExpanded = true}, storageFolder());
  }
  const auto first = WorkspaceWindowModel::make(environment());
  first->load();
  const auto second = WorkspaceWindowModel::make(environment());
  second->load();
  ASSERT_TRUE(*first->graphs() && *second->graphs());
  EXPECT_TRUE(*(*first->graphs())->canvasExpanded());
  EXPECT_FALSE(*(*second->graphs())->canvasExpanded()) << "a second window starts from the starting graph";

  // Both models are still held here, so it is the teardown and not their destruction that gives up
  // the place of the first window.
  zelvora::testing::waitFor(first->teardown());
  zelvora::testing::waitFor(second->teardown());
  const auto third = WorkspaceWindowModel::make(environment());
  third->load();
  EXPECT_TRUE(*(*third->graphs())->canvasExpanded()) << "with every earlier window gone, the next one is first again";
  zelvora::testing::waitFor(third->teardown());
}

// The file is valid JSON but has version 2, where saved drafts have version 1, and lacks the other
// fields. The failure ends up in `graphsError` with a text to show; the chain's own `startupError`
// stays empty and its document is loaded as usual.
TEST_F(WorkspaceWindowModelTest, AnUnreadableGraphsDraftLeavesTheChainWorkspaceWorking) {
  fs::create_directories(storageFolder());
  std::ofstream(storageFolder() / "GraphsWorkspaceDraft.json") << R"({"version": 2})";
  const auto model = WorkspaceWindowModel::make(environment());
  model->load();
  EXPECT_FALSE(*model->graphs());
  ASSERT_TRUE(model->graphsError()->has_value());
  EXPECT_FALSE(model->graphsError()->value().empty());
  EXPECT_TRUE(*model->chain()->document());
  EXPECT_FALSE(model->chain()->startupError()->has_value());
  zelvora::testing::waitFor(model->teardown());
}

// Graphs is selected beforehand so that a return to the chain can be seen. The second argument of
// `closeApproval` says that this is the last window, which is why the draft is saved and no alert
// comes up.
TEST_F(WorkspaceWindowModelTest, TheCloseGroupAsksTheChainWorkspaceAndItsActivationSelectsIt) {
  const auto model = WorkspaceWindowModel::make(environment());
  model->load();
  model->select(Workspace::graphs);
  const auto group = model->closeGroup();
  EXPECT_EQ(model->closeGroup(), group) << "built once";
  const auto approval = zelvora::testing::waitFor(group->closeApproval(nullptr, true));
  ASSERT_TRUE(approval);
  EXPECT_TRUE(approval->isCurrent());
  EXPECT_TRUE(fs::exists(storageFolder() / "ChainWorkspaceDraft.json")) << "the only window saves its draft without asking";
  EXPECT_TRUE(alerts->asked.empty());
  EXPECT_EQ(*model->selected(), Workspace::chain) << "the chain workspace was brought forward to be asked";
  zelvora::testing::waitFor(model->teardown());
}

TEST_F(WorkspaceWindowModelTest, TheCloseGroupAsksTheSelectedWorkspaceFirstAndSavesBothDraftsOfTheLastWindow) {
  const auto model = WorkspaceWindowModel::make(environment());
  model->load();
  // The graphs workspace asked first comes forward, then the chain workspace, each in turn.
  std::vector<Workspace> selections;
  const auto watching = model->selected().subscribe([&](Workspace workspace) { selections.push_back(workspace); });
  // Drops anything delivered on subscribing, so that the list starts with the selection made next.
  selections.clear();
  model->select(Workspace::graphs);
  const auto approval = zelvora::testing::waitFor(model->closeGroup()->closeApproval(nullptr, true));
  ASSERT_TRUE(approval);
  // The first entry is the test's own `select`, the second the group bringing graphs forward
  // although it is selected already, the third its turn to the chain. Selecting the same workspace
  // again is therefore still reported to subscribers.
  EXPECT_EQ(selections, (std::vector<Workspace>{Workspace::graphs, Workspace::graphs, Workspace::chain}));
  for (const char* file : {"ChainWorkspaceDraft.json", "GraphsWorkspaceDraft.json"})
    EXPECT_TRUE(fs::exists(storageFolder() / file)) << file;
  EXPECT_TRUE(approval->isCurrent());
  (*model->graphs())->document().editText("typed, not applied");
  // The approval looks at the live state whenever it is asked: it held a moment ago and lapses
  // with text that was only typed. A caller has to check it right before closing, not just when it
  // is given.
  EXPECT_FALSE(approval->isCurrent()) << "an edit in the graphs workspace after the approval";
  zelvora::testing::waitFor(model->teardown());
}

// The group is held outside the block and outlives the model, so it must not keep the model alive.
// With nobody left to ask it answers with a current approval and not with a refusal, which would
// keep a window from closing.
TEST_F(WorkspaceWindowModelTest, TheCloseGroupOfAGoneModelAsksNoOne) {
  std::shared_ptr<WorkspaceCloseGroup> group;
  {
    const auto model = WorkspaceWindowModel::make(environment());
    group = model->closeGroup();
  }
  const auto approval = zelvora::testing::waitFor(group->closeApproval(nullptr, false));
  ASSERT_TRUE(approval);
  EXPECT_TRUE(approval->isCurrent());
}

}  // namespace
}  // namespace workspace_window_model_tests
