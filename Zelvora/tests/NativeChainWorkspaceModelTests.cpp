/*
 * Drives NativeChainWorkspaceModel through a shared fixture that supplies a storage folder,
 * scripted alert answers and helpers to start models, edit the chain and read its state. A test
 * starts one or more models, acts on them through text, clicks, keys, tools or a close request,
 * and compares document state, selection, toasts, alerts and files on disk. Models in one test
 * share the storage folder, so the order in which they start, save and stop decides who restores a
 * draft. Much of the model's work finishes on the event loop or a worker, so checks follow
 * processEvents, spinUntil or waitFor. The using aliases give one fixture several suite names.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainSelectionAnchor.hpp"
#include "ChainWorkspaceModelFixture.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Shell/WorkspaceAlertSheet.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Tools/ChainBuilderKind.hpp"
#include "Workspace/ChainWorkspaceCoreAdapter.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/EventLoop.hpp"
#include "Workspace/ChainWorkspaceDraftStore.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::testing::native_chain_workspace_model_tests {
namespace {

namespace fs = std::filesystem;

const std::string defaultText(NativeChainWorkspaceModel::defaultChainText);
// Three nodes, where the default chain has two, so a node count tells which chain is shown: the
// undo test reads 2 after Ctrl+Z and 3 again after the redo.
const std::string edited = "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nnode C 4 0\nedge A B\nedge B C\nedge C A";

using ChainWorkspaceModelLifecycle = ChainWorkspaceModelFixture;

// Hands the event straight to the model, without a window or keyboard focus. The result is the
// model's own answer on whether it took the key, so false means that the key is left for others.
bool press(NativeChainWorkspaceModel& model, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QKeyEvent event(QEvent::KeyPress, key, modifiers);
  return model.handleKeyDown(event);
}

// A draft goes to the first live model only; a second model started beside it gets the default
// chain. Once every model has stopped, the next one started counts as the first again.
TEST_F(ChainWorkspaceModelLifecycle, OnlyTheFirstLiveModelRestoresTheDraft) {
  auto writer = startModel();
  ASSERT_TRUE(*writer->document()) << writer->startupError()->value_or("");
  EXPECT_EQ(state(*writer).editorText, defaultText);
  ASSERT_TRUE(edit(*writer, edited));
  writer->saveWorkspaceDraft();
  // The writer object stays alive to the end of the test, yet the next model restores the draft,
  // so it is stop, not destruction, that ends a model's hold on it.
  writer->stop();

  auto first = startModel();
  auto second = startModel();
  // Compared with the writer's state instead of the literal, because applying a text sets the
  // editor to the text of the resulting graph, which may be written differently.
  EXPECT_EQ(state(*first).editorText, state(*writer).editorText);
  EXPECT_EQ(state(*second).editorText, defaultText);

  // The third model gets the edited chain again: restoring it in the first model did not use the
  // draft up, and stopping the second, which showed the default chain, did not replace it.
  first->stop();
  second->stop();
  auto third = startModel();
  EXPECT_EQ(state(*third).editorText, state(*writer).editorText);
}

// For a model that has its document, start works once: a repeat keeps the same document, and a
// start after stop does not open the model again.
TEST_F(ChainWorkspaceModelLifecycle, StartingAgainOrAfterStopChangesNothing) {
  auto model = startModel();
  // Holds on to the document itself, so the later comparisons ask for the same document, not for
  // one with equal text.
  const auto document = *model->document();
  model->start(NativeBundle::main());
  EXPECT_EQ(*model->document(), document);
  EXPECT_TRUE(model->isOpen());
  // Taken while the model is open. Stop has to change it, so whoever kept the old value can tell
  // that the model was stopped in between.
  const QUuid generation = model->lifecycleGeneration();
  model->stop();
  EXPECT_FALSE(model->isOpen());
  EXPECT_NE(model->lifecycleGeneration(), generation);
  model->start(NativeBundle::main());
  EXPECT_EQ(*model->document(), document);
  EXPECT_FALSE(model->isOpen());
}

TEST_F(ChainWorkspaceModelLifecycle, AnUnreadableDraftIsSetAsideBeforeTheStartReportsIt) {
  fs::create_directories(storageFolder());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before the model starts and reads it.
  std::ofstream(draftFile()) << "{\"version\": 7}";
  auto model = startModel();
  ASSERT_TRUE(model->startupError()->has_value());
  EXPECT_FALSE(*model->document());
  // A failed start leaves the model open but without a document, which is the state that lets the
  // second start below do its work.
  EXPECT_TRUE(model->isOpen());
  EXPECT_FALSE(fs::exists(draftFile()));
  // The set-aside name is matched by its beginning only, since the rest of it may vary. The count
  // of 1 shows that the draft was moved once and not lost.
  int setAside = 0;
  for (const auto& entry : fs::directory_iterator(storageFolder()))
    if (entry.path().filename().string().starts_with("ChainWorkspaceDraft.unreadable-")) ++setAside;
  EXPECT_EQ(setAside, 1);

  // Started again, it builds the default chain without reading a draft and keeps the first error.
  const std::string error = **model->startupError();
  // This repeat has an effect only because there is no document yet; compare the test above, where
  // a model with a document ignores it.
  model->start(NativeBundle::main());
  ASSERT_TRUE(*model->document());
  EXPECT_EQ(state(*model).editorText, defaultText);
  EXPECT_EQ(*model->startupError(), error);
}

// Here the file itself loads, unlike the one in the test before, and the failure comes later, when
// the chain is rebuilt from it. Both failures must end the same way, with the file moved aside.
TEST_F(ChainWorkspaceModelLifecycle, ADraftThatCannotBeRestoredIsSetAsideSoThatNoLaterSaveReplacesIt) {
  auto writer = startModel();
  ASSERT_TRUE(edit(*writer, edited));
  writer->saveWorkspaceDraft();
  writer->stop();
  std::optional<ChainWorkspaceDraft> draft = ChainWorkspaceDraftStore::load(storageFolder());
  ASSERT_TRUE(draft.has_value());
  // Only the graph data is spoiled and the rest of the draft stays as written, so the kept file
  // can later be recognised by both the edited chain and this marker.
  draft->active.graph.edit([](ChainCanvasSnapshot& graph) { graph.graphJSON = "not a graph"; });
  ChainWorkspaceDraftStore::save(*draft, storageFolder());

  auto failed = startModel();
  ASSERT_TRUE(failed->startupError()->has_value());
  EXPECT_FALSE(*failed->document());
  // The draft must already be out of the way when the failed start returns, because the next model
  // may save under the same name.
  EXPECT_FALSE(fs::exists(draftFile()));

  // The next window starts from the default chain, and the draft it leaves replaces nothing.
  auto next = startModel();
  ASSERT_TRUE(*next->document());
  // The save comes from a model showing the default chain. Had the spoiled draft still been at its
  // usual place, this would have written over the user's edited chain.
  next->saveWorkspaceDraft();
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(storageFolder()))
    if (entry.path().filename().string().starts_with("ChainWorkspaceDraft.unreadable-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream stream(aside[0]);
  // Reads the file character by character with its white space kept. The extra parentheses around
  // the first argument are needed, as the line could otherwise be parsed as a function
  // declaration.
  const std::string kept((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The node line comes from the edited chain and the marker from the spoiled graph data, so
  // together they show that the file set aside is the whole earlier draft and not the one just
  // saved.
  EXPECT_NE(kept.find("node C 4 0"), std::string::npos);
  EXPECT_NE(kept.find("not a graph"), std::string::npos);
}

// The expanded canvas is saved with the draft and taken up again at start. The writer saves before
// it stops, and stops before the next model starts, so that the next model is the one to restore.
TEST_F(ChainWorkspaceModelLifecycle, ADraftWithAnExpandedCanvasOpensExpanded) {
  auto writer = startModel();
  writer->toggleCanvasFullscreen();
  writer->saveWorkspaceDraft();
  writer->stop();
  EXPECT_TRUE(*startModel()->canvasExpanded());
}

TEST_F(ChainWorkspaceModelLifecycle, ViewportChangesReachNothingAndEditsRefreshOncePerBurst) {
  auto model = startModel();
  auto document = *model->document();
  // Delivers whatever the start left queued, so that the counter below sees only the changes made
  // by this test.
  QCoreApplication::processEvents();
  int announced = 0;
  // Declared after the counter that its callback refers to, so it is destroyed before the counter
  // is.
  const Subscription counting = model->objectWillChange().add([&] { ++announced; });

  // A viewport change alone must not announce anything, otherwise each step of panning or zooming
  // would refresh everything that listens to the model.
  document->setViewport({-5, -5, 5, 5});
  QCoreApplication::processEvents();
  EXPECT_EQ(announced, 0);

  document->setEditorText("directed");
  QCoreApplication::processEvents();
  // One edit may announce more than once, so the number is measured here and the burst is compared
  // with it instead of with 1.
  const int single = announced;
  EXPECT_GE(single, 1);

  announced = 0;
  // Three edits without a turn of the event loop between them. The refresh waits for that turn, so
  // the three together announce as often as the single edit did.
  document->setEditorText("directed\n");
  document->setEditorText("directed\ncartesian");
  document->setEditorText("directed\ncartesian\n");
  QCoreApplication::processEvents();
  EXPECT_EQ(announced, single);

  // After the stop, a change reaches nothing.
  model->stop();
  // Reset only after the stop, so that anything the stop itself announces is not counted. The
  // document is still held by the test and can go on changing without the model.
  announced = 0;
  document->setEditorText("undirected");
  QCoreApplication::processEvents();
  EXPECT_EQ(announced, 0);
}

// The flag starts as not dark, and the canvas style has to follow it in both directions, so a
// style that was set only once at start would not pass.
TEST_F(ChainWorkspaceModelLifecycle, ExportColourFollowsTheAppearance) {
  auto model = startModel();
  ASSERT_TRUE(*model->exportController());
  EXPECT_FALSE(*model->underlyingDarkTheme());
  model->setUnderlyingDarkTheme(true);
  EXPECT_EQ(*model->canvasStyle(), NativeChainCanvasStyle::dark());
  model->setUnderlyingDarkTheme(false);
  EXPECT_EQ(*model->canvasStyle(), NativeChainCanvasStyle::light());
}

using ChainWorkspaceModelClosing = ChainWorkspaceModelFixture;

TEST_F(ChainWorkspaceModelClosing, TheOnlyWindowClosesSilentlyAndWritesTheDraft) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, edited));
  // Checked first, because the silent close below proves something only if there really are
  // unsaved changes.
  ASSERT_TRUE((*model->library())->hasUnsavedChanges());
  // True tells the model that this is the last window. Its unsaved changes then go to the draft
  // file, from which the next start restores them, so there is no need to ask.
  const auto approval = zelvora::testing::waitFor(model->closeApproval(nullptr, true));
  ASSERT_TRUE(approval);
  EXPECT_TRUE(approval->isCurrent());
  EXPECT_TRUE(alerts->asked.empty());
  ASSERT_TRUE(fs::exists(draftFile()));
  EXPECT_EQ(ChainWorkspaceDraftStore::load(storageFolder())->active.editorText, state(*model).editorText);
}

TEST_F(ChainWorkspaceModelClosing, OneOfTwoWindowsWithChangesAsksFirst) {
  // Started first, so this model, not the one being closed, is the one that may restore a draft.
  // It is not touched again and stays live for the whole test.
  auto other = startModel();
  auto model = startModel();
  ASSERT_TRUE(edit(*model, edited));

  struct Case {
    // Index into the alert's buttons: 0 is Save, 1 is Discard, 2 is Cancel. The value -1 stands
    // for no button.
    int answer;
    bool approves;
  };
  // Discard, Cancel, and Escape (no button of its own: the alert answers as its escape button).
  for (const Case& test : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
    // Emptied in each round, so the size of 1 checked below means that this one close request
    // asked exactly once.
    alerts->asked.clear();
    alerts->answers = {test.answer};
    const auto approval = zelvora::testing::waitFor(model->closeApproval(nullptr, false));
    EXPECT_EQ(approval.has_value(), test.approves) << test.answer;
    ASSERT_EQ(alerts->asked.size(), 1u);
    EXPECT_EQ(alerts->asked[0].messageText, "Save changes before closing?");
    EXPECT_EQ(alerts->asked[0].informativeText, "Your unsaved chain changes will be lost if you discard them.");
    EXPECT_EQ(alerts->asked[0].buttons, (std::vector<QString>{"Save", "Discard", "Cancel"}));
    // Index 2 is Cancel, which is why the answer -1 ends like the answer 2, with no approval.
    EXPECT_EQ(alerts->asked[0].escapeButton, 2);
  }
  // With another window open the draft file is not used, whichever of the three answers was given,
  // Discard included.
  EXPECT_FALSE(fs::exists(draftFile()));

  alerts->answers = {1};
  const auto approval = zelvora::testing::waitFor(model->closeApproval(nullptr, false));
  ASSERT_TRUE(approval);
  EXPECT_TRUE(approval->isCurrent());
  // An approval holds only for the chain it was given for. An edit made between the answer and the
  // actual close makes it out of date, so the caller has to check isCurrent before closing.
  ASSERT_TRUE(edit(*model, defaultText));
  EXPECT_FALSE(approval->isCurrent());
}

TEST_F(ChainWorkspaceModelClosing, SaveClosesOnlyOnceTheLibrarySavedTheChain) {
  auto other = startModel();
  auto model = startModel();
  ASSERT_TRUE(edit(*model, edited));
  const auto library = *model->library();
  // Runs one close request that is answered with Save, waits for the library's save sheet, lets
  // the caller act on it and returns the approval, if there was one. The close stays undecided
  // while the sheet is open.
  const auto close = [&](const std::function<void()>& onSheet) {
    // Set before the request is made, since the alert takes its answer from here as soon as it is
    // asked.
    alerts->answers = {0};
    // Two levels: the outer one is filled when the request has ended in any way, the inner one
    // only when the close was approved. A single level could not tell a refusal from a request
    // that is still waiting.
    std::optional<std::optional<WorkspaceCloseApproval>> answer;
    // The coroutine gets what it needs as parameters, not captures. Parameters live in its frame,
    // while captures belong to the lambda object, which is gone after this statement although the
    // coroutine is still suspended. The answer is a reference, so it is declared before the
    // coroutine and is waited for below.
    auto asking = [](std::shared_ptr<NativeChainWorkspaceModel> model,
                     std::optional<std::optional<WorkspaceCloseApproval>>& answer) -> QCoro::Task<void> {
      auto approving = model->closeApproval(nullptr, false);
      answer = co_await std::move(approving);
    }(model, answer);
    EXPECT_TRUE(spinUntil([&] { return library->saveSession()->has_value(); }, 5000));
    EXPECT_EQ((*library->saveSession())->title, "Save before closing");
    onSheet();
    EXPECT_TRUE(spinUntil([&] { return answer.has_value(); }, 10000));
    // A request that has not ended in time has already failed the expectation above and counts as
    // a refusal here.
    return answer.value_or(std::nullopt);
  };

  // Cancelling the save sheet refuses the close and leaves the chain unsaved, which is why the
  // second request asks and opens the sheet again.
  EXPECT_FALSE(close([&] { library->cancelSave(); }));
  const auto approval = close([&] {
    // The name has to be set before confirming, as the chain is saved under the name the sheet
    // holds at that moment; the state checked below then carries it.
    library->updateSaveName("Triangle");
    library->confirmSave();
  });
  ASSERT_TRUE(approval);
  EXPECT_TRUE(approval->isCurrent());
  EXPECT_EQ(state(*model).name, "Triangle");
  // The chain went to the library, so no draft is written for it as well.
  EXPECT_FALSE(fs::exists(draftFile()));
}

TEST_F(ChainWorkspaceModelClosing, AWindowWithoutChangesOrWithoutALibraryClosesAtOnce) {
  auto other = startModel();
  auto model = startModel();
  EXPECT_TRUE(zelvora::testing::waitFor(model->closeApproval(nullptr, false)));
  // Made but not started, so it has no library to ask for changes. It is approved even as the last
  // window and writes no draft, as the check at the end shows.
  auto unstarted = makeModel();
  EXPECT_TRUE(zelvora::testing::waitFor(unstarted->closeApproval(nullptr, true)));
  EXPECT_TRUE(alerts->asked.empty());
  EXPECT_FALSE(fs::exists(draftFile()));
}

TEST_F(ChainWorkspaceModelClosing, ADraftThatCannotBeWrittenKeepsTheLastWindowOpen) {
  auto model = startModel();
  // A folder now stands where the draft file belongs, so writing the file must fail. It is created
  // after the start, which would otherwise meet it when looking for a draft.
  fs::create_directories(draftFile());
  alerts->answers = {0};
  // The chain was not edited, yet the draft is written: a last window saves it with or without
  // unsaved changes. When that fails, the close is refused after the single OK, so the window
  // remains and nothing is lost.
  EXPECT_FALSE(zelvora::testing::waitFor(model->closeApproval(nullptr, true)));
  ASSERT_EQ(alerts->asked.size(), 1u);
  EXPECT_EQ(alerts->asked[0].messageText, "Could not save workspace draft");
  EXPECT_EQ(alerts->asked[0].buttons, std::vector<QString>{"OK"});
}

// Clearing must also drop the selection and leave nothing unsaved, and the starter it returns to
// depends on the coordinates of the chain that was being edited.
TEST_F(ChainWorkspaceModelClosing, ClearingTheDraftStartsOverFromTheStarterChain) {
  struct Case {
    std::string chain;
    std::string expected;
  };
  // Expected for a chain in polar coordinates. The first case adds one edge, B to A, to this text
  // and must come back to it without that edge; the second is cartesian and must come back to the
  // default chain.
  const std::string polarStarter = "directed\npolar 12\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A";
  for (const Case& test : {Case{polarStarter + "\nedge B A", polarStarter}, Case{edited, defaultText}}) {
    auto model = startModel();
    ASSERT_TRUE(edit(*model, test.chain)) << *(*model->document())->message();
    // Selects something first, so that the empty selection checked after clearing is a result of
    // clearing.
    model->selectNode("A", false);
    model->clearLocalDraft();
    EXPECT_EQ(state(*model).editorText, test.expected);
    EXPECT_EQ(*(*model->document())->message(), "Draft cleared.");
    EXPECT_FALSE((*model->library())->hasUnsavedChanges());
    EXPECT_FALSE(model->selection()->has_value());
    // Ends this round's model, so that the one started in the next round is again the only live
    // one.
    model->stop();
  }
}

// Drawn inside its window, the alert stays where its window is, whatever places windows.
TEST_F(ChainWorkspaceModelClosing, TheStandardAlertIsASheetInsideItsWindowThatEscapeCancels) {
  auto other = startModel();
  // Uses the standard presenter in place of the scripted one, so a real sheet is shown. The model
  // is made by hand for this and has to be started explicitly.
  auto model = makeModel({}, WorkspaceAlertPresenter::standard());
  model->start(NativeBundle::main());
  ASSERT_TRUE(edit(*model, edited));
  QWidget window;
  window.resize(700, 500);
  window.show();
  std::optional<std::optional<WorkspaceCloseApproval>> answer;
  // The window and the answer are passed by pointer and reference. Both are declared before the
  // coroutine and the test waits for the answer, so they are still there when it resumes.
  auto asking = [](std::shared_ptr<NativeChainWorkspaceModel> model, QWidget* window,
                   std::optional<std::optional<WorkspaceCloseApproval>>& answer) -> QCoro::Task<void> {
    auto approving = model->closeApproval(window, false);
    answer = co_await std::move(approving);
  }(model, &window, answer);
  WorkspaceAlertSheet* sheet = nullptr;
  // The lookup is stored inside the condition, so once the wait succeeds the pointer is the sheet
  // that was found visible.
  ASSERT_TRUE(spinUntil([&] { return (sheet = WorkspaceAlertSheet::shownOn(&window)) != nullptr && sheet->isVisible(); }, 5000));
  // The sheet is a child widget laid over the full window rectangle, not a top-level window, so a
  // window manager has no say in where it appears.
  EXPECT_FALSE(sheet->isWindow());
  EXPECT_EQ(sheet->geometry(), window.rect());
  EXPECT_TRUE(QRect(QPoint(), window.size()).contains(sheet->panel()->geometry()));
  QStringList texts;
  for (const QLabel* label : sheet->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("Save changes before closing?")) << texts.join(" | ").toStdString();
  ASSERT_EQ(sheet->buttons().size(), 3u);
  // Sent to the window and not to the sheet, so the key must reach the sheet by Qt's own delivery.
  // The window handle exists only once the window has been shown.
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, 5000));
  // The request has ended, so the outer value is there, and it ended without approval, as with
  // Cancel.
  EXPECT_FALSE(answer->has_value());
}

using ChainWorkspaceModelDerived = ChainWorkspaceModelFixture;

TEST_F(ChainWorkspaceModelDerived, TheCheckerHighlightPublishesOnlyChanges) {
  auto model = startModel();
  int published = 0;
  const Subscription counting = model->checkerHighlight().subscribe([&](const auto&) { ++published; });
  // Subscribing may deliver the current value at once, so the count starts again from zero here.
  published = 0;
  model->selectNode("n", true);
  model->setCheckerHighlight("A", true);
  model->setCheckerHighlight("A", true);
  // Two equal calls publish once: the second finds the highlight as it already is. Switching it
  // off afterwards is a change again and brings the count to 2.
  EXPECT_EQ(published, 1);
  EXPECT_FALSE(model->edgeRedrawRequest()->has_value());
  model->setCheckerHighlight("A", false);
  EXPECT_EQ(published, 2);
}

TEST_F(ChainWorkspaceModelDerived, HiddenSelfLoopsCannotStaySelected) {
  auto model = startModel();
  std::string loop;
  std::string ordinary;
  // The conditional picks the string to assign to, so one pass finds both ids. If there are
  // several edges of a kind, the last one is kept.
  for (const auto& edge : state(*model).graph->edges) (edge.from == edge.to ? loop : ordinary) = edge.id;
  ASSERT_FALSE(loop.empty());
  ASSERT_FALSE(ordinary.empty());

  model->handleEdgeClick(ordinary);
  (*model->preferences())->setSelfLoopDisplay("hide");
  // The preference does not reach the document's graph within the call, so the test waits until
  // the graph itself says that self-loops are hidden.
  ASSERT_TRUE(spinUntil([&] { return state(*model).graph->selfLoopDisplay == "hide"; }, 5000));
  QCoreApplication::processEvents();
  // An ordinary edge is still drawn, so hiding the self-loops must leave its selection alone.
  EXPECT_EQ(*model->selection(), NativeChainInspectorSelection::edge(ordinary));
  model->handleEdgeClick(loop);
  // Refreshing the derived state is what drops a selection that points at a hidden self-loop,
  // however it came about.
  model->refreshDerivedState();
  EXPECT_FALSE(model->selection()->has_value());
}

TEST_F(ChainWorkspaceModelDerived, TheStartingDistributionIsReadyOnlyWhenItsMassesAddUp) {
  auto model = startModel();
  std::vector<ChainStartingMass> masses;
  // Each of the two nodes gets 1/2, which adds up to 1 and is ready. With the last entry removed
  // the sum is 1/2, and with no distribution there is nothing to add, so neither is ready.
  for (const auto& node : state(*model).graph->nodes) masses.push_back({node.id, "1/2", "1", "2"});
  model->applyStartingDistribution(masses);
  EXPECT_TRUE(*model->startingDistributionReady());
  masses.pop_back();
  model->applyStartingDistribution(masses);
  EXPECT_FALSE(*model->startingDistributionReady());
  model->applyStartingDistribution(std::nullopt);
  EXPECT_FALSE(*model->startingDistributionReady());
}

TEST_F(ChainWorkspaceModelDerived, ANewObstructionIsToldOnce) {
  // C -> A runs straight through B.
  const std::string obstructed = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 4 0\nedge A B 1\nedge B C 1\nedge C A 1 straight";
  // The same chain with B lifted from (2, 0) to (2, 1). The straight edge from C at (4, 0) to A at
  // (0, 0) runs along height 0 and now misses it.
  const std::string clear = "directed\ncartesian\nnode A 0 0\nnode B 2 1\nnode C 4 0\nedge A B 1\nedge B C 1\nedge C A 1 straight";
  auto model = startModel();
  // Counts the obstruction toasts and then removes all toasts, so each call reports only what was
  // added since the call before.
  const auto told = [&] {
    int count = 0;
    for (const auto& toast : *model->statusToasts().items) count += toast.id == "chain-straight-edge-obstruction";
    model->statusToasts().removeAll();
    return count;
  };
  ASSERT_TRUE(edit(*model, obstructed));
  ASSERT_TRUE(model->obstructedCommunications());
  ASSERT_EQ(model->obstructedCommunications()->size(), 1u) << "the chain has no obstructed straight edge";
  EXPECT_EQ(told(), 1);
  // The obstruction is still there but already known, so a refresh must not tell it again.
  model->refreshDerivedState();
  EXPECT_EQ(told(), 0);
  ASSERT_TRUE(edit(*model, clear));
  EXPECT_EQ(told(), 0);
  // The clear chain in between made the model forget the obstruction, so the same one counts as
  // new and is told once more.
  ASSERT_TRUE(edit(*model, obstructed));
  EXPECT_EQ(told(), 1);
}

using ChainWorkspaceModelCanvasPull = ChainWorkspaceModelFixture;

// No canvas, overlay or destination view is set in this test, so the pull has begun but cannot run
// to its end.
TEST_F(ChainWorkspaceModelCanvasPull, APanelClosedBeforeItsViewsCameClearsTheRoute) {
  auto model = startModel();
  model->setTool(NativeChainToolRoute::startingDistribution());
  EXPECT_TRUE(routeHasID(*model->canvasPullRoute(), "starting-distribution"));
  EXPECT_TRUE(*model->canvasPullAnimating());
  // While the pull is pending the key is taken, but no matrix opens. Letting it through would
  // switch panels in the middle of the transition.
  EXPECT_TRUE(press(*model, Qt::Key_M));
  EXPECT_FALSE(routeHasID(*model->tool(), "matrix"));

  model->setTool(std::nullopt);
  // Closing must clear the route and the animating flag at once. Waiting for an animation that has
  // no views would leave both set.
  EXPECT_FALSE(model->canvasPullRoute()->has_value());
  EXPECT_FALSE(*model->canvasPullAnimating());
}

TEST_F(ChainWorkspaceModelCanvasPull, TheAnalysisShowsEverySelfLoopAndTakesTheWorkspacesDrawingWhenItShowsThemToo) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A A 1/2\nedge A B 1/2\nedge B A 1"));
  const auto& edges = state(*model).graph->edges;
  ASSERT_TRUE(std::any_of(edges.begin(), edges.end(), [](const auto& edge) { return edge.from == edge.to; }));
  // Counts how often the source has prepared a drawing. The number stays the same across the first
  // openAnalysis, so the analysis takes over the drawing that the workspace already has.
  const int prepared = model->source()->snapshotPreparationCount();
  ASSERT_TRUE(model->openAnalysis());
  EXPECT_EQ(model->source()->snapshotPreparationCount(), prepared);
  EXPECT_EQ((*model->analysisDocument())->state()->graph, *state(*model).graph);
  model->setTool(std::nullopt);

  // With the workspace hiding them, the analysis draws the chain anew, its self-loops shown.
  (*model->document())->setSelfLoopDisplay("hide");
  ASSERT_EQ(state(*model).graph->selfLoopDisplay, "hide");
  // Read after the switch to hidden self-loops, because that restyling may prepare a drawing of
  // its own. From here, opening the analysis must add exactly one.
  const int restyled = model->source()->snapshotPreparationCount();
  ASSERT_TRUE(model->openAnalysis());
  const ::ChainCanvasSnapshot& shown = (*model->analysisDocument())->state()->graph;
  EXPECT_EQ(shown.selfLoopDisplay, "show");
  EXPECT_EQ(model->source()->snapshotPreparationCount(), restyled + 1);
  // Only the drawing differs between the two; the chain data behind them is the same.
  EXPECT_EQ(shown.graphJSON, state(*model).graph->graphJSON);
  EXPECT_FALSE((*model->document())->hasError().value()) << *(*model->document())->message();
}

TEST_F(ChainWorkspaceModelCanvasPull, TheGraphTravelsIntoThePanelAndBack) {
  // A static setting that outlasts the test, so it is switched off again in the last line.
  ZelvoraReducedMotion::setEnabled(true);
  auto model = startModel();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* canvas = new QWidget;
  auto* panel = new QWidget;
  layout->addWidget(canvas);
  layout->addWidget(panel);
  // A child of the window but not part of its layout. It is sized by hand to cover the canvas and
  // the panel together, so the graph can be drawn on its way from one to the other.
  auto* overlay = new ZelvoraHandoffCanvasView(&window);
  window.resize(900, 700);
  overlay->setGeometry(0, 0, 900, 700);
  window.show();
  // The pull needs all three views: the canvas it leaves, the overlay it is drawn on and the panel
  // it arrives in.
  model->setCanvasView(canvas);
  model->setCanvasPullView(overlay);
  model->setCanvasPullDestination(panel);

  model->setTool(NativeChainToolRoute::startingDistribution());
  zelvora::testing::waitFor(model->scheduleCanvasPull());
  EXPECT_FALSE(*model->canvasPullAnimating());
  EXPECT_TRUE(routeHasID(*model->canvasPullRoute(), "starting-distribution"));
  // The panel is fully shown at 1 when the pull has arrived, and back at 0 once it has been
  // closed.
  EXPECT_EQ(model->canvasPull().presentation->panelOpacity, 1);

  // Straight to the other pull panel: a new pull for it, none back to the canvas.
  EXPECT_TRUE(model->openAnalysis());
  // Kept to show at the end that closing the panel and opening it again gives the same analysis
  // and does not start a new one.
  const auto analysis = *model->analysis();
  ASSERT_TRUE(*model->analysisDocument());
  EXPECT_TRUE(routeHasID(*model->canvasPullRoute(), "analysis"));
  EXPECT_TRUE(*model->canvasPullAnimating());
  // The new route animates until it has a destination and its pull has run, so the panel is handed
  // over again even though it is the same widget.
  model->setCanvasPullDestination(panel);
  zelvora::testing::waitFor(model->scheduleCanvasPull());
  EXPECT_FALSE(*model->canvasPullAnimating());

  EXPECT_TRUE(press(*model, Qt::Key_P));
  // There is no wait between the key and these checks: tool, route and animation must be cleared
  // by the time the key press returns.
  EXPECT_FALSE(model->tool()->has_value());
  EXPECT_FALSE(model->canvasPullRoute()->has_value());
  EXPECT_FALSE(*model->canvasPullAnimating());
  EXPECT_EQ(model->canvasPull().presentation->panelOpacity, 0);
  EXPECT_TRUE(model->openAnalysis());
  EXPECT_EQ(*model->analysis(), analysis);
  EXPECT_FALSE((*model->document())->hasError().value()) << *(*model->document())->message();
  ZelvoraReducedMotion::setEnabled(false);
}

TEST(NativeChainSelectionAnchor, NothingWithoutASelectionOrWithAnEmptyLength) {
  ChainWorkspaceCoreAdapter adapter(fixedWidth);
  ChainWorkspaceSource source(fixedWidth);
  const ::ChainCanvasSnapshot snapshot =
      source.parseSnapshot(std::string(NativeChainWorkspaceModel::defaultChainText), {"fraction", "show", 0.55, false});
  const std::string node = snapshot.nodes.front().id;
  const ChainBounds bounds{-2, -2, 4, 2};
  const QRectF canvas(10, 20, 400, 300);
  const QRectF host(0, 0, 600, 400);
  const QSizeF viewport(600, 400);
  const QSizeF menu(120, 80);
  // The bounds have no extent here and still nothing is thrown: without a node or edge the answer
  // is simply empty.
  EXPECT_FALSE(nativeChainSelectionAnchor(snapshot, std::nullopt, std::nullopt, {0, 0, 0, 0}, {}, {}, {}, {}, 0.55, adapter));
  const std::optional<QPointF> placed = nativeChainSelectionAnchor(snapshot, node, std::nullopt, bounds, canvas, host, viewport, menu, 0.55, adapter);
  ASSERT_TRUE(placed);
  EXPECT_TRUE(host.contains(*placed));

  struct Case {
    QRectF canvas;
    QRectF host;
    QSizeF viewport;
    QSizeF menu;
  };
  // Each case spoils one length and keeps the rest valid: canvas width 0, host height 0, viewport
  // width 0 and menu height -1. Each one alone must give no anchor.
  for (const Case& test : {Case{QRectF(10, 20, 0, 300), host, viewport, menu}, Case{canvas, QRectF(0, 0, 600, 0), viewport, menu},
                           Case{canvas, host, QSizeF(0, 400), menu}, Case{canvas, host, viewport, QSizeF(120, -1)}})
    EXPECT_FALSE(nativeChainSelectionAnchor(snapshot, node, std::nullopt, bounds, test.canvas, test.host, test.viewport, test.menu, 0.55, adapter));
  // Bounds from 1 to 1 have no width. With a selection and usable sizes this is an error, not a
  // missing anchor, so it throws where the cases above return nothing.
  EXPECT_ANY_THROW(nativeChainSelectionAnchor(snapshot, node, std::nullopt, {1, -2, 1, 2}, canvas, host, viewport, menu, 0.55, adapter));
}

using ChainWorkspaceModelEditing = ChainWorkspaceModelFixture;

// The id of the node with the name.
std::string nodeID(const NativeChainWorkspaceModel& model, const std::string& name) {
  for (const auto& node : (*model.document())->state()->graph->nodes)
    if (node.name == name) return node.id;
  // An unknown name is returned as it is; the helper itself reports no failure.
  return name;
}

TEST_F(ChainWorkspaceModelEditing, ANodeClickWithAPendingSourceAddsTheEdgeOnce) {
  struct Case {
    std::string mode;
    std::string pending;
    std::string clicked;
    bool adds;
  };
  // The chain holds B -> A.
  for (const Case& test : {Case{"undirected", "A", "B", false}, Case{"directed", "A", "B", true}, Case{"directed", "B", "B", true}}) {
    auto model = startModel();
    ASSERT_TRUE(edit(*model, test.mode + "\ncartesian\nnode A 0 0\nnode B 2 0\nedge B A"));
    // Counted after the edit, so the comparison covers the click alone. Undirected, A to B is the
    // B to A already present and nothing is added; directed, it is a second edge, and B to B is a
    // self-loop that is still free.
    const std::size_t before = state(*model).graph->edges.size();
    model->setPendingEdgeFromID(nodeID(*model, test.pending));
    model->handleNodeClick(nodeID(*model, test.clicked));
    EXPECT_EQ(state(*model).graph->edges.size(), before + (test.adds ? 1 : 0)) << test.mode << test.pending << test.clicked;
    // The pending source is used up whether or not an edge was added, so a repeated click cannot
    // add another. The click does not select the node either.
    EXPECT_FALSE(model->pendingEdgeFromID()->has_value());
    EXPECT_FALSE(model->selection()->has_value());
    model->stop();
  }
}

TEST_F(ChainWorkspaceModelEditing, RapidEdgesAndEscapeStepBackOneLevelAtATime) {
  auto model = startModel();
  auto document = *model->document();
  const std::string a = nodeID(*model, "A");
  const std::string b = nodeID(*model, "B");
  document->openRapidEdge();
  model->handleNodeClick(b);
  // In rapid mode the first click only chooses the source; it takes the second click to add an
  // edge.
  EXPECT_EQ(state(*model).rapidEdgeSourceID, b);
  const std::size_t before = state(*model).graph->edges.size();
  model->handleNodeClick(a);
  EXPECT_EQ(state(*model).graph->edges.size(), before + 1);
  EXPECT_EQ(state(*model).rapidEdgeError, "");
  model->handleNodeClick(a);
  EXPECT_EQ(state(*model).rapidEdgeError, "Edge already exists.");
  EXPECT_EQ(state(*model).graph->edges.size(), before + 1);

  // The first Escape leaves rapid mode open, the second closes it, and the third has nothing left
  // to step back from and is reported as not handled.
  EXPECT_TRUE(model->handleCanvasCommand(CanvasInputCommand::escape));
  EXPECT_TRUE(state(*model).rapidEdgeOpen);
  EXPECT_TRUE(model->handleCanvasCommand(CanvasInputCommand::escape));
  EXPECT_FALSE(state(*model).rapidEdgeOpen);
  EXPECT_FALSE(model->handleCanvasCommand(CanvasInputCommand::escape));

  model->handleEdgeClick(state(*model).graph->edges.front().id);
  // The command deletes nodes only, so with an edge selected it is refused and the chain stays as
  // it is.
  EXPECT_FALSE(model->handleCanvasCommand(CanvasInputCommand::deleteSelectedNode));
  model->handleNodeClick(b);
  EXPECT_EQ(*model->selection(), NativeChainInspectorSelection::node(b));
  ASSERT_TRUE(model->edgeRedrawRequest()->has_value());
  EXPECT_EQ((*model->edgeRedrawRequest())->nodeID, b);
  EXPECT_TRUE(model->handleCanvasCommand(CanvasInputCommand::deleteSelectedNode));
  // One of the default chain's two nodes is left, and the selection must go with the deleted node.
  EXPECT_EQ(state(*model).graph->nodes.size(), 1u);
  EXPECT_FALSE(model->selection()->has_value());
}

TEST_F(ChainWorkspaceModelEditing, AppliedTextKeepsTheSelectionOnlyWhenTheChainIsTheSame) {
  auto model = startModel();
  auto document = *model->document();
  model->selectNode("A", false);
  // Remembered to show that applying the chain's own text asks for no new fit, which would move
  // the user's view for nothing.
  const std::uint64_t fits = *document->fitRequestID();
  document->setEditorText(state(*model).graph->text);
  EXPECT_TRUE(model->applyEditorText());
  EXPECT_TRUE(model->selection()->has_value());
  EXPECT_EQ(*document->fitRequestID(), fits);

  // The value "auto" is stored as "on", so the preference is compared with "on" and not with what
  // was passed in.
  model->setAutoFit("auto");
  EXPECT_EQ((*model->preferences())->snapshot()->autoFit, "on");
  model->setAutoFit("off");
  EXPECT_EQ((*model->preferences())->snapshot()->autoFit, "off");
  EXPECT_TRUE(edit(*model, edited));
  EXPECT_FALSE(model->selection()->has_value());
  // The chain did change here and the selection ended, but with auto-fit off the request number
  // stays where it was.
  EXPECT_EQ(*document->fitRequestID(), fits);
  EXPECT_FALSE(edit(*model, "edge"));
}

// A grid walk of rows × columns states, large enough that its drawing takes the worker a while.
std::string gridWalk(int rows, int columns) {
  std::string text = "directed\ncartesian\n";
  const auto cell = [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) text += "node " + cell(r, c) + " " + std::to_string(2 * c) + " " + std::to_string(2 * r) + "\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Each state gets a self-loop and one edge to the next column and the next row where there
      // is one. For 10 by 10 that is 100 + 90 + 90 = 280 edges on 100 nodes.
      text += "edge " + cell(r, c) + " " + cell(r, c) + "\n";
      if (c + 1 < columns) text += "edge " + cell(r, c) + " " + cell(r, c + 1) + "\n";
      if (r + 1 < rows) text += "edge " + cell(r, c) + " " + cell(r + 1, c) + "\n";
    }
  return text;
}

TEST_F(ChainWorkspaceModelEditing, AnApplyDrawnOnTheWorkerKeepsTheOldChainDrawnAndANewerApplySupersedesIt) {
  auto model = startModel();
  auto document = *model->document();
  QWidget window;
  window.resize(400, 300);
  ChainCanvasHost::Configuration configuration;
  // Fits the canvas to the chain's own bounds.
  configuration.fitBounds = [](const ChainCanvasSnapshot& snapshot, CanvasSize) { return snapshot.bounds; };
  auto* host = new ChainCanvasHost(document, configuration, &window);
  host->setGeometry(0, 0, 400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The text of the graph the renderer holds, or an empty string before it has one. This is how
  // the test tells the canvas apart from the document.
  const auto drawn = [&] { return host->renderer().graph() ? host->renderer().graph()->snapshot().text : std::string(); };
  const std::string original = state(*model).graph->text;
  ASSERT_TRUE(spinUntil([&] { return drawn() == original; }));
  EXPECT_FALSE(*model->applyingText());

  // The older Apply draws a 100-state grid, the newer one a small chain of its own.
  document->setEditorText(gridWalk(10, 10));
  model->startEditorTextApply();
  // No events are processed between the two starts, so the first result cannot have been taken
  // over when the second Apply replaces it.
  document->setEditorText(edited);
  model->startEditorTextApply();
  EXPECT_TRUE(*model->applyingText());
  // Starting an Apply only queues the work; the document's graph is unchanged when the call
  // returns.
  EXPECT_EQ(state(*model).graph->text, original);
  // Until the newer chain is ready the old one stays, in the document and on the canvas.
  while (*model->applyingText()) {
    EXPECT_EQ(state(*model).graph->text, original);
    EXPECT_EQ(drawn(), original);
    // Processes events for at most about five milliseconds and then returns to the loop condition,
    // so the old chain is checked again and again for as long as the Apply runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  EXPECT_EQ(state(*model).graph->nodes.size(), 3u);
  EXPECT_EQ(state(*model).editorText, state(*model).graph->text);
  EXPECT_FALSE(*document->hasError());
  // The canvas may draw the new chain a little after the document has it, so this waits instead of
  // comparing at once.
  EXPECT_TRUE(spinUntil([&] { return drawn() == state(*model).graph->text; }));
  // Only the newer chain was applied: one undo step leads back to the original.
  document->undo();
  EXPECT_EQ(state(*model).graph->text, original);
}

// Runs each text through the worker on one model and through the synchronous Apply on another. If
// nothing was edited meanwhile, both must end alike, down to the error message and the
// calculator's cards; if something was, the result is dropped.
TEST_F(ChainWorkspaceModelEditing, AnApplyOnTheWorkerEndsAsTheSynchronousOneOrGivesWayToNewerEdits) {
  struct Case {
    const char* name;
    std::string text;
    // Run on the document after the Apply started, before its result is back.
    std::function<void(ChainWorkspaceDocument&)> meanwhile;
    bool applies;
    bool reportsError;
  };
  // The last two cases change only the editor text and only the chain. Either is enough to make
  // the running Apply out of date, and neither counts as an error.
  const std::vector<Case> cases = {
      {"a chain text", edited, nullptr, true, false},
      {"a text that does not parse", "directed\nedge", nullptr, false, true},
      {"typed on meanwhile", edited, [](ChainWorkspaceDocument& d) { d.setEditorText(edited + "\nedge A C"); }, false, false},
      {"the chain edited meanwhile", edited, [](ChainWorkspaceDocument& d) { d.moveNode(d.state()->graph->nodes.front().id, 7, 7); },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = startModel();
    auto document = *model->document();
    // Each model's calculator follows the chain; the worker signs the new chain for it.
    const std::shared_ptr<ChainDynamicsController> dynamics = model->prepareDynamics();
    document->setEditorText(c.text);
    // What the synchronous Apply makes of the same text, on a model of its own.
    auto reference = startModel();
    const std::shared_ptr<ChainDynamicsController> referenceDynamics = reference->prepareDynamics();
    const bool referenceApplies = edit(*reference, c.text);
    model->startEditorTextApply();
    // Runs before the event loop turns again, so the edit is in place before the worker's result
    // can be taken over. An empty function tests as false and is skipped.
    if (c.meanwhile) c.meanwhile(*document);
    // Copied after the edit made meanwhile, so where the Apply does not go through, the check
    // below asks that this newer edit survives, not the state before it.
    const ChainWorkspaceDocument::State before = state(*model);
    ASSERT_TRUE(spinUntil([&] { return !*model->applyingText(); }));
    EXPECT_EQ(*document->hasError(), c.reportsError);
    // The calculator holds the chain shown, its cards signed as a domain of its own signs it, and
    // its domain goes on signing that chain so.
    ASSERT_TRUE(dynamics->graph().value());
    const ChainCanvasSnapshot& calculated = *dynamics->graph().value();
    EXPECT_EQ(calculated.graphJSON, state(*model).graph->graphJSON);
    ASSERT_FALSE(dynamics->states().value().empty());
    // A separate domain, so the expected signatures come from the shown chain alone and not from
    // anything the controller has stored.
    const auto signer = ChainDynamicsDomain::make(OstrelClient(nullptr));
    EXPECT_EQ(dynamics->calculatorHistory().signature(), signer->graphSignature("spectral-gap", calculated));
    for (const auto& [key, card] : dynamics->states().value()) {
      EXPECT_EQ(card.signature, signer->graphSignature(key, calculated)) << key;
      // Asks the controller's own domain as well. If it signed the same chain differently from the
      // card, the card would look out of date although the chain had not changed.
      EXPECT_EQ(dynamics->domain()->graphSignature(key, calculated), card.signature) << key;
    }
    if (c.applies) {
      ASSERT_TRUE(referenceApplies);
      EXPECT_EQ(state(*model).graph, state(*reference).graph);
      EXPECT_EQ(state(*model).editorText, state(*reference).editorText);
      EXPECT_EQ(dynamics->graph().value(), referenceDynamics->graph().value());
      EXPECT_EQ(dynamics->states().value(), referenceDynamics->states().value());
    } else {
      EXPECT_EQ(state(*model).graph, before.graph);
      EXPECT_EQ(state(*model).editorText, before.editorText);
    }
    if (c.reportsError) {
      EXPECT_EQ(*document->message(), *(*reference->document())->message());
    }
  }
}

TEST_F(ChainWorkspaceModelEditing, ABuiltChainReplacesTheChainAndEndsTheSelection) {
  auto model = startModel();
  auto document = *model->document();
  // Selection, starting distribution and viewport are all set up before the build, since each
  // belongs to the old chain and has to be gone afterwards.
  model->selectNode(state(*model).graph->nodes.front().id, false);
  model->applyStartingDistribution(std::vector<ChainStartingMass>{});
  document->setViewport({-5, -5, 5, 5});
  const ChainBuilderKind kind(ChainBuilderKind::random);
  // The random source returns 0.25 each time, so the chain built is the same on every run.
  const ChainWorkspaceBuiltGraph built = model->source()->buildChain(
      std::string(kind.rawValue()), engineJSONFromChainValue(ChainValue::object(kind.catalogParameters())), document->displayOptions(),
      [] { return 0.25; });
  model->applyGeneratedChain(built);
  EXPECT_EQ(state(*model).graph->graphJSON, built.snapshot.graphJSON);
  EXPECT_FALSE(model->selection()->has_value());
  EXPECT_FALSE(model->startingDistribution()->has_value());
  EXPECT_FALSE(state(*model).viewport) << "the canvas fits the built chain";
  // The request becomes 1 when the state has graph coupling and stays 0 otherwise.
  EXPECT_EQ(*model->liveExpandRequest(), state(*model).graphCoupling ? 1 : 0);
  EXPECT_EQ(*document->message(), "");
  ASSERT_EQ(model->statusToasts().items->size(), 1u);
  EXPECT_EQ(model->statusToasts().items->front().message, "Applied");
}

TEST_F(ChainWorkspaceModelEditing, TheInspectorAttachesBesideTheSelection) {
  auto model = startModel();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* canvas = new QWidget;
  layout->addWidget(canvas);
  window.resize(900, 700);
  window.show();
  model->setCanvasView(canvas);
  const QRectF container(0, 0, 900, 700);
  // The canvas is set and visible, so the missing selection is the reason that there is no anchor.
  EXPECT_FALSE(model->selectionAnchor(container, QSizeF(200, 150)));
  model->selectNode(state(*model).graph->nodes.front().id, false);
  const std::optional<QPointF> anchor = model->selectionAnchor(container, QSizeF(200, 150));
  ASSERT_TRUE(anchor);
  EXPECT_TRUE(container.contains(*anchor));
}

TEST_F(ChainWorkspaceModelEditing, NoZeroMassEdgesShowsAToastAndOpensNothing) {
  auto model = startModel();
  // The default chain has no such edge. False means that no panel was opened, and the toast tells
  // the user why.
  EXPECT_FALSE(model->openZeroEdgeRemoval());
  EXPECT_FALSE(model->tool()->has_value());
  ASSERT_EQ(model->statusToasts().items->size(), 1u);
  EXPECT_EQ(model->statusToasts().items->front().message, "No zero mass edges exist.");
}

TEST_F(ChainWorkspaceModelEditing, ALateLibraryOpenHookDoesNothing) {
  auto model = startModel();
  // Kept beyond the stop, as a library operation still under way would keep it. Its open hook must
  // then refuse the entry and leave the text alone.
  const auto library = *model->library();
  const std::string before = state(*model).editorText;
  model->stop();
  ChainLibraryEntry entry;
  entry.id = "x";
  entry.name = "Late";
  entry.probabilityDisplay = "fraction";
  EXPECT_FALSE(library->applyOpenedEntry(entry));
  EXPECT_EQ(state(*model).editorText, before);
}

using ChainWorkspaceModelKeys = ChainWorkspaceModelFixture;


TEST_F(ChainWorkspaceModelKeys, ASmallWindowSwallowsEveryKey) {
  auto model = startModel();
  // At a width of 599 each key is reported as taken and none of them acts, Ctrl+Z included, so
  // nothing changes behind the small-window view.
  model->applyWindowSize(599, 800);
  for (const int key : {Qt::Key_M, Qt::Key_F, Qt::Key_Escape, Qt::Key_Z, Qt::Key_Question})
    EXPECT_TRUE(press(*model, key, key == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier));
  EXPECT_FALSE(model->tool()->has_value());
  EXPECT_FALSE(*model->canvasExpanded());
}

TEST_F(ChainWorkspaceModelKeys, MTwiceOpensThenClosesTheMatrix) {
  auto model = startModel();
  EXPECT_TRUE(press(*model, Qt::Key_M));
  EXPECT_TRUE(routeHasID(*model->tool(), "matrix"));
  EXPECT_TRUE(press(*model, Qt::Key_M));
  EXPECT_FALSE(model->tool()->has_value());

  model->setTool(NativeChainToolRoute::interactions());
  // With another panel open, M is not taken and does not replace that panel; it closes only the
  // matrix that it opened.
  EXPECT_FALSE(press(*model, Qt::Key_M));
  EXPECT_TRUE(routeHasID(*model->tool(), "interactions"));
  // Shift with Slash and the Question key are the same key press as different keyboard layouts
  // report it. Both must toggle the panel: this one closes it, the one below opens it.
  EXPECT_TRUE(press(*model, Qt::Key_Slash, Qt::ShiftModifier));
  EXPECT_FALSE(model->tool()->has_value());
  model->clearConfirmation() = true;
  EXPECT_TRUE(press(*model, Qt::Key_Question, Qt::ShiftModifier));
  EXPECT_TRUE(routeHasID(*model->tool(), "interactions"));
}

TEST_F(ChainWorkspaceModelKeys, OptionFTogglesFullscreenWithOneNotice) {
  auto model = startModel();
  model->applyWindowSize(799, 800);
  // At 799 the canvas counts as expanded because of the window's width, while the stored flag is
  // false. The key is taken but neither sets the flag nor shows the notice.
  EXPECT_TRUE(model->isCanvasExpanded());
  EXPECT_TRUE(press(*model, Qt::Key_F, Qt::AltModifier));
  EXPECT_FALSE(*model->canvasExpanded());
  EXPECT_TRUE(model->statusToasts().items->empty());

  model->applyWindowSize(1000, 800);
  // Opened so that entering fullscreen has a panel to close.
  model->setTool(NativeChainToolRoute::colors());
  EXPECT_TRUE(press(*model, Qt::Key_F, Qt::AltModifier));
  EXPECT_TRUE(*model->canvasExpanded());
  EXPECT_FALSE(model->tool()->has_value());
  // Only Alt alone is accepted; with Ctrl added the key is left for others and fullscreen stays
  // on.
  EXPECT_FALSE(press(*model, Qt::Key_F, Qt::AltModifier | Qt::ControlModifier));
  EXPECT_TRUE(press(*model, Qt::Key_F, Qt::AltModifier));
  EXPECT_FALSE(*model->canvasExpanded());
  EXPECT_TRUE(press(*model, Qt::Key_F, Qt::AltModifier));
  EXPECT_TRUE(*model->canvasExpanded());
  // Fullscreen was entered twice in this test, yet the notice is there only once and is not
  // stacked.
  ASSERT_EQ(model->statusToasts().items->size(), 1u);
  EXPECT_EQ(model->statusToasts().items->front().message, "Entered fullscreen. Alt/Option F to close");
}

TEST_F(ChainWorkspaceModelKeys, CommandKeysEditTheChain) {
  auto model = startModel();
  auto document = *model->document();
  document->setEditorText("not a chain");
  EXPECT_TRUE(press(*model, Qt::Key_Return, Qt::ControlModifier));
  // The text is applied as the Apply button applies it: drawn on the worker, then shown.
  ASSERT_TRUE(spinUntil([&] { return !*model->applyingText(); }));
  EXPECT_TRUE(*document->hasError());
  ASSERT_TRUE(edit(*model, edited));
  EXPECT_TRUE(*document->canUndo());
  // Ctrl and Meta both count as the command key. Undo goes from three nodes back to two, and
  // Meta+Y brings the third one back.
  EXPECT_TRUE(press(*model, Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(state(*model).graph->nodes.size(), 2u);
  EXPECT_TRUE(press(*model, Qt::Key_Y, Qt::MetaModifier));
  EXPECT_EQ(state(*model).graph->nodes.size(), 3u);

  const QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
  // With Shift added, the same key is no longer this shortcut.
  const QKeyEvent saveAs(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(model->isCommandShortcut(save));
  EXPECT_FALSE(model->isCommandShortcut(saveAs));
  // Ctrl+S saves: the save sheet for the current chain, not the library's browser.
  EXPECT_TRUE(model->handleKeyDown(save));
  EXPECT_TRUE((*model->library())->saveSession()->has_value());
  EXPECT_FALSE(*(*model->library())->isLibraryVisible());
  EXPECT_TRUE(model->isLibraryOverlayActive());
  // While the save sheet covers the workspace, workspace keys are not taken, so that they can
  // reach the sheet.
  EXPECT_FALSE(press(*model, Qt::Key_M));
}

TEST_F(ChainWorkspaceModelKeys, ShowingTheLibraryAnswersWhetherItShowedIt) {
  auto model = startModel();
  EXPECT_TRUE(zelvora::testing::waitFor(model->showLibrary()));
  EXPECT_TRUE(*(*model->library())->isLibraryVisible());
  // R would otherwise act on the chain behind the library; the check below shows that rapid mode
  // stays closed.
  EXPECT_FALSE(press(*model, Qt::Key_R));
  EXPECT_FALSE(state(*model).rapidEdgeOpen);
  // A model that was not started has no library to show and answers false. The temporary lives to
  // the end of the whole expression, so it is still there while the wait runs.
  EXPECT_FALSE(zelvora::testing::waitFor(makeModel()->showLibrary()));
}

// The repair id carries its flag and its names in the order given, so A,B and B,A are two
// different routes. With no names it ends in a bare colon.
TEST(NativeChainToolRoute, IdsNameThePanels) {
  struct Case {
    NativeChainToolRoute route;
    std::string id;
  };
  for (const Case& test : {Case{NativeChainToolRoute::zeroEdges(), "zero-edges"}, Case{NativeChainToolRoute::matrix(), "matrix"},
                           Case{NativeChainToolRoute::startingDistribution(), "starting-distribution"},
                           Case{NativeChainToolRoute::exportPanel(), "export"},
                           Case{NativeChainToolRoute::repair({"A", "B"}, true), "repair:true:A,B"},
                           Case{NativeChainToolRoute::repair({"B", "A"}, true), "repair:true:B,A"},
                           Case{NativeChainToolRoute::repair({}, false), "repair:false:"}})
    EXPECT_EQ(test.route.id(), test.id);
  EXPECT_TRUE(sameRoute(NativeChainToolRoute::matrix(), NativeChainToolRoute::matrix()));
  EXPECT_FALSE(sameRoute(NativeChainToolRoute::repair({"A", "B"}, true), NativeChainToolRoute::repair({"B", "A"}, true)));
}

} // namespace
} // namespace zelvora::testing::native_chain_workspace_model_tests
