// The chain workspace screen in a shown window over the real workspace model and engines: its start
// states, the workspace it lays out, what covers and blurs the canvas, the escape chain and the
// sidebar's and the modals' wiring to the model and the focus registry.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Canvas/CanvasPositionedInspector.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "View/CanvasSceneView.hpp"
#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainCanvasSummary.hpp"
#include "ChainWorkspace/NativeChainApplyProgress.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Controls/WorkspaceCanvasMenuHeader.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceSettingsAngleField.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "ChainWorkspace/NativeChainInspector.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Builders/NativeChainBuilderView.hpp"
#include "Builders/WorkspaceBuilderDimensionInput.hpp"
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"
#include "ChainWorkspace/NativeChainAnalysisView.hpp"
#include "ChainWorkspace/NativeChainMatrixView.hpp"
#include "ChainWorkspace/NativeChainLibraryOverlay.hpp"
#include "ChainWorkspace/NativeChainModalBackdrop.hpp"
#include "Library/NativeChainLibraryViews.hpp"
#include "Library/NativeChainModeContinuationView.hpp"
#include "Library/ZelvoraLibraryModeContinuation.hpp"
#include "Library/ZelvoraLibraryBrowser.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"
#include "ChainWorkspace/NativeChainProbabilityRepairView.hpp"
#include "ChainWorkspace/NativeChainStartingDistributionView.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspaceToolError.hpp"
#include "Controls/WorkspaceToolHeader.hpp"
#include "Shell/WorkspaceAlertSheet.hpp"
#include "Shell/WorkspaceModalContainer.hpp"
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "Kit/ZelvoraHandoffEffects.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/MarkovChainHandoffTiming.hpp"
#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "ChainWorkspace/NativeChainSimulatorSurface.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "ChainWorkspace/NativeChainWorkspaceView.hpp"
#include "ChainWorkspaceModelFixture.hpp"
#include "support/FadePictureDifference.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/WaitFor.hpp"
#include "ChainDynamicsController.hpp"
#include "Dynamics/NativeChainDynamicsCatalogCard.hpp"
#include "Dynamics/NativeChainDynamicsSurface.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Controls/WorkspaceClearConfirmation.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Library/NativeWorkspaceExportView.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"
#include "Kit/ZelvoraWorkspaceBackdrop.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToastStack.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "Simulation/NativeSimulationConditionKind.hpp"

namespace zelvora::testing::native_chain_workspace_view_tests {
namespace {

const std::string threeStates = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 2\n"
                                "edge A A 1/2\nedge A B 1/2\nedge B C 1\nedge C A 1";

class NativeChainWorkspaceViewTests : public ChainWorkspaceEngineFixture {
 protected:
  void TearDown() override {
    delete window;
    ChainWorkspaceEngineFixture::TearDown();
  }

  // The screen over the model in a shown 1200 by 800 window.
  NativeChainWorkspaceView& show(const std::shared_ptr<NativeChainWorkspaceModel>& model, bool ownsWindowLifecycle = false,
                                 std::shared_ptr<ZelvoraFrameClock> clock = nullptr) {
    window = new QWidget;
    window->resize(1200, 800);
    NativeChainWorkspaceView::Options options;
    options.ownsWindowLifecycle = ownsWindowLifecycle;
    if (clock) options.clock = std::move(clock);
    options.defaults = std::make_shared<QSettings>(settings.filePath("view.ini"), QSettings::IniFormat);
    view = new NativeChainWorkspaceView(model, {}, window, options);
    view->setGeometry(0, 0, 1200, 800);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // The activation comes back from the display a round trip later; the fade picture tests
    // count the pictures an activation makes, so it lands before any test begins.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    settle();
    return *view;
  }

  // The screen over the three-state chain, its motion on (not reduced) and on a clock the test steps.
  NativeChainWorkspaceView& showInMotion(const std::shared_ptr<NativeChainWorkspaceModel>& model,
                                         std::shared_ptr<ManualFrameClock> clock) {
    EXPECT_TRUE(edit(*model, threeStates));
    ZelvoraReducedMotion::setEnabled(false);
    NativeChainWorkspaceView& screen = show(model, false, std::move(clock));
    EXPECT_NE(canvasHost(screen), nullptr);
    return screen;
  }

  // The one panel of a type under a layer, or null.
  template <class Panel>
  static Panel* panelIn(QWidget* layer) {
    Panel* found = nullptr;
    for (QWidget* widget : layer->findChildren<QWidget*>())
      if (auto* panel = dynamic_cast<Panel*>(widget)) found = panel;
    return found;
  }

  static void settle() {
    for (int turn = 0; turn < 6; ++turn) QApplication::processEvents();
  }

  // The screen's canvas host, once it is there and shows a viewport, and how many states its
  // renderer holds.
  static ChainCanvasHost* canvasHost(NativeChainWorkspaceView& screen) {
    const auto host = [&] { return screen.canvasArea() ? screen.canvasArea()->canvasHost() : nullptr; };
    return spinUntil([&] { return host() && host()->view().viewport(); }) ? host() : nullptr;
  }
  // The chain's ink (states, edges, labels; the grid is pale) in the canvas's own drawing, as
  // points of the workspace.
  static std::vector<QPoint> chainInk(NativeChainWorkspaceView& screen, ChainCanvasHost& host) {
    CanvasSceneView& canvas = host.view().canvas();
    const QImage drawn = canvas.grab().toImage();
    const double ratio = drawn.devicePixelRatio();
    std::vector<QPoint> ink;
    for (int y = 0; y < drawn.height(); y += 2)
      for (int x = 0; x < drawn.width(); x += 2)
        if (drawn.pixelColor(x, y).lightness() < 80)
          ink.push_back(canvas.mapTo(screen.workspaceBase(), QPoint(int(x / ratio), int(y / ratio))));
    return ink;
  }
  // The screen shown over `model`, motion not reduced, once its canvas has drawn: the chain's ink
  // (none when the canvas never came).
  std::vector<QPoint> showChainInk(const std::shared_ptr<NativeChainWorkspaceModel>& model) {
    ZelvoraReducedMotion::setEnabled(false);
    NativeChainWorkspaceView& screen = show(model);
    ChainCanvasHost* host = canvasHost(screen);
    if (host == nullptr) return {};
    settle();
    return chainInk(screen, *host);
  }
  // How many of the points `ink` are dark in `picture`, a picture of the workspace.
  static std::size_t inkedIn(const QImage& picture, const std::vector<QPoint>& ink) {
    const double scale = picture.devicePixelRatio();
    std::size_t inked = 0;
    for (const QPoint& point : ink) {
      const QPoint pixel = (QPointF(point) * scale).toPoint();
      if (picture.rect().contains(pixel) && picture.pixelColor(pixel).lightness() < 128) ++inked;
    }
    return inked;
  }
  static std::size_t drawnStates(const ChainCanvasHost& host) {
    return host.renderer().graph() ? host.renderer().graph()->snapshot().nodes.size() : 0u;
  }
  // The complete digraph on `states` states, ten to a row.
  static std::string completeDigraphText(int states) {
    std::string text = "directed\ncartesian\n";
    for (int i = 0; i < states; ++i) text += "node s" + std::to_string(i) + " " + std::to_string(2 * (i % 10)) + " " + std::to_string(2 * (i / 10)) + "\n";
    for (int i = 0; i < states; ++i)
      for (int j = 0; j < states; ++j)
        if (i != j) text += "edge s" + std::to_string(i) + " s" + std::to_string(j) + " 1/" + std::to_string(states - 1) + "\n";
    return text;
  }

  // Escape, as the keyboard sends it to whatever has the focus.
  void pressEscape() {
    settle();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Escape);
    settle();
  }

  QTemporaryDir settings;
  QWidget* window = nullptr;
  NativeChainWorkspaceView* view = nullptr;
};

TEST_F(NativeChainWorkspaceViewTests, TheSelectionsInspectorLiesOverTheCanvasCornerMenusItCovers) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  NativeChainCanvasArea& area = *screen.canvasArea();
  auto document = *model->document();
  // B at the canvas's top right: its inspector is placed clear of the graph settings and colours
  // menus there.
  document->setViewport({-5, -7.57, 3.2, 0.4});
  settle();
  std::string b;
  for (const auto& node : state(*model).graph->nodes)
    if (node.name == "B") b = node.id;
  model->handleNodeClick(b);
  ASSERT_TRUE(spinUntil([&] { return area.inspector() && area.positionedInspector()->isMenuVisible(); }));
  settle();
  QWidget* inspector = area.inspector();
  const std::array<QWidget*, 2> menus{area.toolbar().settingsMenu(), area.toolbar().colorsMenu()};
  for (QWidget* menu : menus) EXPECT_FALSE(menu->geometry().intersects(inspector->geometry())) << menu->accessibleName().toStdString();

  // Dragged by its title into the top right corner, it lies over both menus, and above them.
  const QPoint grip = inspector->mapTo(window, QPoint(inspector->width() / 2, 6));
  const QPoint corner(area.width() - inspector->geometry().right() - 1, -inspector->y());
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, grip);
  QTest::mouseMove(window->windowHandle(), grip + corner / 2);
  QTest::mouseMove(window->windowHandle(), grip + corner);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, grip + corner);
  settle();
  bool covers = false;
  for (QWidget* menu : menus) {
    const QRect both = menu->geometry() & inspector->geometry();
    if (both.isEmpty()) continue;
    covers = true;
    QWidget* top = area.childAt(both.center());
    EXPECT_TRUE(top == inspector || inspector->isAncestorOf(top)) << menu->accessibleName().toStdString();
  }
  EXPECT_TRUE(covers) << "the dragged inspector lies over no menu";
}

TEST_F(NativeChainWorkspaceViewTests, EachStateClickedInTurnShowsItsInspectorAndAnEdgeStartedFromItTakesItAway) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  NativeChainCanvasArea& area = *screen.canvasArea();
  std::vector<std::string> ids;
  for (const auto& node : state(*model).graph->nodes) ids.push_back(node.id);
  ASSERT_GE(ids.size(), 2u);
  // The open inspector is handed from state to state, and back to the first one.
  for (const std::string& id : {ids[0], ids[1], ids[0]}) {
    model->handleNodeClick(id);
    EXPECT_TRUE(spinUntil([&] {
      return area.inspector() && area.inspector()->selection() == NativeChainInspectorSelection::node(id) &&
             area.positionedInspector()->isMenuVisible();
    }, 5000)) << "no inspector for " << id;
  }

  QAbstractButton* addEdge = nullptr;
  for (QAbstractButton* button : area.inspector()->findChildren<QAbstractButton*>())
    if (button->text() == "Add Edge") addEdge = button;
  ASSERT_NE(addEdge, nullptr);
  addEdge->click();
  EXPECT_EQ(*model->pendingEdgeFromID(), ids[0]);
  EXPECT_TRUE(spinUntil([&] { return area.inspector() == nullptr; }, 5000)) << "the inspector stays while the edge is pending";
  model->handleNodeClick(ids[1]);  // the edge's end: the selection goes with the pending edge
  settle();
  EXPECT_FALSE(model->pendingEdgeFromID()->has_value());
  EXPECT_EQ(area.inspector(), nullptr);
}

TEST_F(NativeChainWorkspaceViewTests, OverAStartedModelItShowsTheSidebarTheDefaultChainAndTheToolbar) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  EXPECT_EQ(screen.progressIndicator(), nullptr);
  ASSERT_NE(screen.sidebar(), nullptr);
  EXPECT_TRUE(screen.sidebar()->isVisible());
  EXPECT_EQ(screen.sidebar()->width(), 380);
  EXPECT_EQ(screen.sidebar()->mapTo(&screen, QPoint(0, 0)).x(), 0);
  // The canvas column takes the rest of the width.
  EXPECT_EQ(screen.canvasArea()->mapTo(&screen, QPoint(0, 0)).x(), 380);
  EXPECT_EQ(screen.canvasArea()->canvasHost()->document(), *model->document());
  // The toasts cover the canvas column only.
  EXPECT_EQ(screen.toastStack()->mapTo(&screen, QPoint(0, 0)).x(), 380);
  EXPECT_EQ(screen.toastStack()->width(), 1200 - 380);
  std::vector<std::string> names;
  for (const auto& node : state(*model).graph->nodes) names.push_back(node.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  NativeChainCanvasToolbar& toolbar = screen.canvasArea()->toolbar();
  for (QWidget* control : std::initializer_list<QWidget*>{toolbar.analyzeButton(), toolbar.simulateButton(), toolbar.builderButton(),
                                                          toolbar.matrixButton()})
    EXPECT_TRUE(control->isVisible());
  EXPECT_FALSE(screen.isWorkspaceCovered());
  EXPECT_FALSE(screen.canvasBlurRadius().has_value());

  // B has no way out: repairing it floats its repair panel, 560 wide, over the covered canvas.
  std::string b;
  for (const auto& node : state(*model).graph->nodes)
    if (node.name == "B") b = node.id;
  screen.sidebarCallbacks().onFixProbability(b);
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainProbabilityRepairView>(screen.toolLayer()) != nullptr; }));
  settle();
  auto* repair = panelIn<NativeChainProbabilityRepairView>(screen.toolLayer());
  EXPECT_EQ(repair->header().title()->text(), "Fix B");
  EXPECT_EQ(repair->width(), NativeChainWorkspaceView::repairPanelWidth);
  EXPECT_TRUE(repair->isVisible());
  EXPECT_TRUE(screen.isWorkspaceCovered());
  EXPECT_FALSE(screen.workspaceBase()->isEnabled());
}

TEST_F(NativeChainWorkspaceViewTests, ALongApplyShowsBusyOverTheCanvasWhileTheOldChainStaysDrawn) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  ChainCanvasHost& host = *canvasHost(screen);
  QWidget* busy = screen.applyProgressIndicator();
  ASSERT_NE(busy, nullptr);
  EXPECT_FALSE(busy->isVisible());

  // The complete digraph on 30 states (870 edges) takes long enough to draw under the sanitizers
  // that the indicator shows; an optimised build draws it sooner, so the chain is doubled until an
  // Apply is long enough. A shorter one never shows the indicator.
  bool shown = false;
  for (int states = 30; !shown && states <= 120; states *= 2) {
    const std::size_t old = drawnStates(host);
    (*model->document())->setEditorText(completeDigraphText(states));
    settle();
    screen.sidebar()->source().applyButton()->click();
    while (*model->applyingText()) {
      if (busy->isVisible()) {
        shown = true;
        // Centred on the canvas column, over the old chain, which stays drawn.
        EXPECT_NEAR(busy->geometry().center().x(), busy->parentWidget()->rect().center().x(), 1);
        EXPECT_EQ(drawnStates(host), old);
      }
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(spinUntil([&] { return drawnStates(host) == static_cast<std::size_t>(states); }));
    // The indicator goes as the canvas shows the new chain.
    EXPECT_TRUE(spinUntil([&] { return !busy->isVisible(); }));
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(host.view().canvas().showsCurrentDrawing());
}

// The busy indicator tells what goes on and offers Cancel while the worker parses; a cancelled
// Apply leaves the chain on screen and the text unapplied. The counts above the canvas and the
// "Applied" toast come with the picture of the applied chain, not before it, however long the
// canvas takes to draw it ahead.
TEST_F(NativeChainWorkspaceViewTests, AnApplyCanBeCancelledAndItsCountsAndToastComeWithItsPicture) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  ChainCanvasHost& host = *canvasHost(screen);
  NativeChainCanvasSummary& summary = *screen.canvasArea()->summary();
  NativeChainApplyProgress* busy = screen.applyProgressIndicator();
  ASSERT_NE(busy, nullptr);
  const std::size_t old = drawnStates(host);
  const auto applied = [&] {
    for (const ZelvoraWorkspaceToast& toast : *model->statusToasts().items)
      if (toast.message == "Applied") return true;
    return false;
  };

  const std::string digraph = completeDigraphText(30);
  (*model->document())->setEditorText(digraph);
  settle();
  screen.sidebar()->source().applyButton()->click();
  ASSERT_TRUE(*model->applyingText());
  EXPECT_EQ(busy->label()->text(), QString::fromUtf8(NativeChainApplyProgress::applyingText));
  EXPECT_EQ(busy->cancelButton()->accessibleName(), "Cancel Apply");
  busy->cancelButton()->click();
  EXPECT_FALSE(*model->applyingText());
  // The worker's late answer changes nothing.
  QThreadPool::globalInstance()->waitForDone();
  settle();
  EXPECT_EQ(drawnStates(host), old);
  EXPECT_EQ((*model->document())->state()->editorText, digraph);
  EXPECT_TRUE((*model->document())->hasUnappliedText());
  EXPECT_FALSE(applied());
  EXPECT_FALSE(busy->isVisible());

  // Every drawing of the canvas is made ahead on the render queue, the last picture shown meanwhile.
  host.view().canvas().setDrawsAheadFrom(1);
  (*model->document())->setEditorText(completeDigraphText(5));
  settle();
  model->startEditorTextApply();
  bool counted = false;
  ASSERT_TRUE(spinUntil([&] {
    const bool pictured = drawnStates(host) == 5u && host.view().canvas().showsCurrentDrawing();
    const bool counts = summary.lines().join("\n").contains("Total States: 5");
    counted = counted || counts;
    EXPECT_TRUE(pictured || !counts) << "the counts came before the picture";
    EXPECT_TRUE(pictured || !applied()) << "the toast came before the picture";
    return counts && applied() && !*model->applyDrawing();
  }));
  EXPECT_TRUE(counted);
  settle();
  EXPECT_FALSE(busy->isVisible());
}

// The worker lays each Apply's chain out for the canvas too. A second Apply while the first is on
// its way ends with the second chain drawn, and nothing of the first one's result, graph or scene,
// is ever shown.
TEST_F(NativeChainWorkspaceViewTests, ASecondApplyWhileTheFirstIsOnItsWayEndsWithTheSecondChainDrawn) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  ChainCanvasHost& host = *canvasHost(screen);

  // The first Apply draws the complete digraph on 30 states, the second a cycle of five.
  const std::string path = "directed\ncartesian\nnode p0 0 0\nnode p1 2 0\nnode p2 4 0\nnode p3 6 0\nnode p4 8 0\n"
                           "edge p0 p1 1\nedge p1 p2 1\nedge p2 p3 1\nedge p3 p4 1\nedge p4 p0 1\n";
  (*model->document())->setEditorText(completeDigraphText(30));
  model->startEditorTextApply();
  (*model->document())->setEditorText(path);
  model->startEditorTextApply();
  while (*model->applyingText()) {
    EXPECT_NE(drawnStates(host), 30u);
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_TRUE(spinUntil([&] { return drawnStates(host) == 5u && host.view().canvas().showsCurrentDrawing(); }));
  // Once the first Apply's worker has finished too, nothing of it lands.
  QThreadPool::globalInstance()->waitForDone();
  settle();
  EXPECT_EQ(drawnStates(host), 5u);
  EXPECT_EQ(host.renderer().graph()->snapshot(), (*model->document())->canvasSnapshot());
}

TEST_F(NativeChainWorkspaceViewTests, ItStartsTheModelItIsShownOverAndStopsTheOneWhoseLifecycleItOwns) {
  auto model = makeModel();
  NativeChainWorkspaceView& screen = show(model, true);
  EXPECT_NE(screen.closeBridge(), nullptr);
  EXPECT_EQ(screen.closeBridge()->size(), QSize(0, 0));
  // The screen starts the model when it appears; until the document is there it shows progress.
  EXPECT_TRUE(*model->document() || screen.progressIndicator() != nullptr);
  ASSERT_TRUE(spinUntil([&] { return screen.sidebar() != nullptr; }));
  EXPECT_EQ(screen.progressIndicator(), nullptr);
  EXPECT_EQ(screen.startupErrorLabel(), nullptr);
  EXPECT_TRUE(model->isOpen());
  window->hide();
  EXPECT_FALSE(model->isOpen());
}

TEST_F(NativeChainWorkspaceViewTests, AFailedStartShowsItsErrorInPlaceOfTheWorkspace) {
  std::filesystem::create_directories(storageFolder());
  std::ofstream(draftFile()) << "{\"version\": 7}";
  auto model = makeModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(model->startupError()->has_value());
  settle();
  auto* label = dynamic_cast<QLabel*>(screen.startupErrorLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), **model->startupError());
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->margin(), 24);
  EXPECT_EQ(screen.progressIndicator(), nullptr);
  EXPECT_EQ(screen.sidebar(), nullptr);
  EXPECT_EQ(screen.workspaceBase(), nullptr);
}

TEST_F(NativeChainWorkspaceViewTests, TheBlurRadiusIsTheLargestMountedPresencesElseFourForTheCalculatorAndNoneForAPull) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  screen.toolPresence().isMounted = true;
  screen.toolPresence().blurRadius = 6;
  screen.builderPresence().isMounted = true;
  screen.builderPresence().blurRadius = 10;
  EXPECT_EQ(screen.canvasBlurRadius(), 10);
  EXPECT_TRUE(screen.isWorkspaceCovered());
  screen.toolPresence().isMounted = false;
  screen.builderPresence().isMounted = false;
  EXPECT_FALSE(screen.canvasBlurRadius().has_value());

  // The calculator wanted before its presence mounts.
  model->dynamicsVisible() = true;
  EXPECT_FALSE(*screen.dynamicsPresence().isMounted);
  EXPECT_EQ(screen.canvasBlurRadius(), 4);
  EXPECT_TRUE(screen.isWorkspaceCovered());
  model->dynamicsVisible() = false;
  settle();

  // A pull has no fixed radius, whatever else is mounted.
  screen.builderPresence().isMounted = true;
  screen.builderPresence().blurRadius = 10;
  screen.openToolRoute(NativeChainToolRoute::analysis());
  ASSERT_TRUE(model->canvasPullRoute()->has_value());
  EXPECT_FALSE(screen.canvasBlurRadius().has_value());
  EXPECT_TRUE(screen.isWorkspaceCovered());
  screen.builderPresence().isMounted = false;
}

TEST_F(NativeChainWorkspaceViewTests, RoutesOfTheToolbarMenusNeitherFloatNorCoverAndPulledRoutesCoverWithoutFloating) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  struct Case {
    NativeChainToolRoute route;
    bool floats;
    bool covers;
  };
  for (const Case& c : {Case{NativeChainToolRoute::settings(), false, false}, Case{NativeChainToolRoute::colors(), false, false},
                        Case{NativeChainToolRoute::matrix(), true, true}, Case{NativeChainToolRoute::interactions(), true, true},
                        Case{NativeChainToolRoute::analysis(), false, true}}) {
    SCOPED_TRACE(c.route.id());
    screen.openToolRoute(c.route);
    EXPECT_EQ(screen.displayedToolRoute().has_value(), c.floats);
    EXPECT_EQ(screen.panelRoute().has_value(), c.covers);
    EXPECT_EQ(screen.isWorkspaceCovered(), c.covers);
    screen.closeTool();
    ASSERT_TRUE(spinUntil([&] { return !model->canvasPullRoute()->has_value(); }));
  }
}

// Escape closes the graph settings wherever the keyboard is in them, a button or the slider as
// well as the angle field: the workspace's own exit command left the panel open under them.
TEST_F(NativeChainWorkspaceViewTests, EscapeClosesTheGraphSettingsFromEachOfItsControls) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  using Control = std::function<QWidget*(WorkspaceSettingsMenu&)>;
  const std::vector<std::pair<const char*, Control>> controls{
      {"the angle field", [](WorkspaceSettingsMenu& menu) { return &menu.angleField(); }},
      {"a frame choice", [](WorkspaceSettingsMenu& menu) { return menu.frameChoice()->choices()[1]; }},
      {"an auto-fit choice", [](WorkspaceSettingsMenu& menu) { return menu.autoFitChoice()->choices()[0]; }},
      {"the curvature slider", [](WorkspaceSettingsMenu& menu) -> QWidget* { return &menu.curveSlider(); }},
      {"the close button", [](WorkspaceSettingsMenu& menu) -> QWidget* { return &menu.header().closeButton(); }}};
  for (const auto& [name, control] : controls) {
    SCOPED_TRACE(name);
    screen.openToolRoute(NativeChainToolRoute::settings());
    // The panel is made again as the settings change: the one on screen.
    const auto shownMenu = [&]() -> WorkspaceSettingsMenu* {
      // The menu has no meta-object of its own: found by its C++ type.
      for (QWidget* widget : window->findChildren<QWidget*>())
        if (auto* menu = dynamic_cast<WorkspaceSettingsMenu*>(widget); menu != nullptr && menu->isVisible()) return menu;
      return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return shownMenu() != nullptr; }));
    settle();
    WorkspaceSettingsMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    QPointer<QWidget> focused = control(*menu);
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return focused && focused->hasFocus(); }));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(model->tool()->has_value()) << "Escape left the panel open";
    screen.closeTool();
    ASSERT_TRUE(spinUntil([&] { return shownMenu() == nullptr; }));
  }
}

// What a screen reader reaches from the window: every accessible down the tree that reads as
// showing, as a reader walks it (it skips what does not show).
std::vector<QObject*> showingAccessibles(QWidget& window) {
  std::vector<QObject*> reached;
  std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* element, int depth) {
    if (element == nullptr || depth > 60 || element->state().invisible) return;
    if (element->object() != nullptr) reached.push_back(element->object());
    for (int index = 0; index < element->childCount(); ++index) walk(element->child(index), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(&window), 0);
  return reached;
}

TEST_F(NativeChainWorkspaceViewTests, ACoveredWorkspaceIsHiddenFromAccessibilityUnderEveryPanel) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  QWidget* base = screen.workspaceBase();
  const auto reachesWorkspace = [&] {
    for (QObject* object : showingAccessibles(*screen.window()))
      if (object == base || base->isAncestorOf(qobject_cast<QWidget*>(object))) return true;
    return false;
  };
  const auto reaches = [&](QWidget* widget) {
    const std::vector<QObject*> reached = showingAccessibles(*screen.window());
    return std::find(reached.begin(), reached.end(), widget) != reached.end();
  };
  ASSERT_TRUE(reaches(screen.sidebar()));
  ASSERT_TRUE(reaches(screen.canvasArea()->toolbar().analyzeButton()));

  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
  };
  const std::vector<Case> cases{
      {"the analysis", [&] { screen.openToolRoute(NativeChainToolRoute::analysis()); }, [&] { screen.closeTool(); }},
      {"the matrix", [&] { screen.openToolRoute(NativeChainToolRoute::matrix()); }, [&] { screen.closeTool(); }},
      {"the calculator", [&] { model->openDynamics(); }, [&] { screen.closeDynamics(); }},
      {"the simulator", [&] { model->openSimulator(false); }, [&] { model->closeSimulator(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_TRUE(spinUntil([&] { return screen.isWorkspaceCovered() && !*model->simulatorAnimating(); }));
    settle();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(base)->state().invisible);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(base)->childCount(), 0);
    EXPECT_FALSE(reachesWorkspace());
    c.close();
    ASSERT_TRUE(spinUntil([&] { return !screen.isWorkspaceCovered() && !*model->simulatorAnimating(); }));
    settle();
    EXPECT_TRUE(reaches(screen.sidebar()));
    EXPECT_TRUE(reaches(screen.canvasArea()->toolbar().analyzeButton()));
  }
}

TEST_F(NativeChainWorkspaceViewTests, EscapeClosesTheSimulatorThenTheCalculatorBackToTheSimulatorThenTheThemePicker) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));

  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible() && !*model->simulatorAnimating(); }));
  ASSERT_NE(screen.simulatorLayer(), nullptr);
  EXPECT_TRUE(screen.modalFocus().mounted.count("simulator"));
  pressEscape();
  ASSERT_TRUE(spinUntil([&] { return !*model->simulatorVisible() && !*model->simulatorAnimating(); }));
  settle();
  EXPECT_EQ(screen.simulatorLayer(), nullptr);
  EXPECT_FALSE(screen.modalFocus().mounted.count("simulator"));

  // A card the simulator asked for: Escape closes it and goes back to the simulator.
  model->requestConditionCard(zelvora::NativeSimulationConditionKind::escape);
  ASSERT_TRUE(*model->dynamicsVisible());
  ASSERT_TRUE(spinUntil([&] { return screen.dynamicsLayer() != nullptr; }));
  // The calculator opened on the card: its own Escape steps back to the catalogue first.
  pressEscape();
  EXPECT_FALSE((*model->dynamics())->selectedCardKey()->has_value());
  EXPECT_TRUE(*model->dynamicsVisible());
  pressEscape();
  EXPECT_FALSE(*model->dynamicsVisible());
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible() && !*model->simulatorAnimating(); }));
  pressEscape();
  ASSERT_TRUE(spinUntil([&] { return !*model->simulatorVisible() && !*model->simulatorAnimating(); }));
  ASSERT_TRUE(spinUntil([&] { return !*screen.dynamicsPresence().isMounted; }));
  // Nothing covers the canvas any more: it is sharp again.
  ASSERT_TRUE(spinUntil([&] { return screen.shownBlurRadius() == 0; })) << screen.shownBlurRadius();
  EXPECT_FALSE(screen.isWorkspaceCovered());

  screen.setThemePickerVisible(true);
  pressEscape();
  EXPECT_FALSE(screen.themePickerVisible());

  // The other workspace shown: Escape does nothing.
  screen.setThemePickerVisible(true);
  WorkspaceSwitchPresentation::setIsActive(&screen, false);
  screen.exitCommand();
  EXPECT_TRUE(screen.themePickerVisible());
}

TEST_F(NativeChainWorkspaceViewTests, AClosedSimulatorLeavesTheScreenAtOnceAndIsDeletedAfterItEvenWhenOpenedAgainAtOnce) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  // Settled, and followed by the screen.
  const auto settled = [&](bool visible) {
    const bool done = spinUntil([&] { return *model->simulatorVisible() == visible && !*model->simulatorAnimating(); });
    settle();
    return done;
  };

  model->openSimulator(false);
  ASSERT_TRUE(settled(true));
  const QPointer<QWidget> first = screen.simulatorLayer();
  ASSERT_NE(first, nullptr);
  const QPointer<NativeChainSimulatorSurface> firstSurface = panelIn<NativeChainSimulatorSurface>(first);
  ASSERT_NE(firstSurface, nullptr);
  EXPECT_TRUE(firstSurface->stageVisible());

  // Watches the closed layer as it goes. When it is hidden: whether the screen had let go of it, it
  // was no longer a modal of the window and its stage was no longer seen; the simulator is opened
  // again on the next turn, as a key pressed at once after the close would be, not inside the
  // screen's own following of the close. The new layer still comes long before the old one's
  // deletion however slowly the test runs. When the old layer is deleted: whether it had been
  // hidden first, and whether the new layer was on the screen by then.
  struct RetireWatch : QObject {
    NativeChainWorkspaceView* screen = nullptr;
    NativeChainWorkspaceModel* model = nullptr;
    NativeChainSimulatorSurface* surface = nullptr;
    QWidget* layer = nullptr;
    bool hidden = false;
    bool retiredWhenHidden = false;
    bool hiddenBeforeDeletion = false;
    bool replacedBeforeDeletion = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::Hide || hidden) return false;
      hidden = true;
      retiredWhenHidden = screen->simulatorLayer() == nullptr &&
                          WorkspaceModalContainer::topmostModal(screen->window()) != layer && !surface->stageVisible();
      QMetaObject::invokeMethod(this, [opened = model] { opened->openSimulator(false); }, Qt::QueuedConnection);
      return false;
    }
  } watch;
  watch.screen = &screen;
  watch.model = model.get();
  watch.surface = firstSurface;
  watch.layer = first;
  first->installEventFilter(&watch);
  QObject::connect(first, &QObject::destroyed, &watch, [&] {
    watch.hiddenBeforeDeletion = watch.hidden;
    watch.replacedBeforeDeletion = screen.simulatorLayer() != nullptr;
  });

  // Landed, the closed stage is off the screen and out of the open list at once, its stage no
  // longer seen, and deleted only a moment later. Opened again at once, the new stage takes the
  // hand-off and the open list's entry, and keeps them when the old one is deleted.
  model->closeSimulator();
  ASSERT_TRUE(spinUntil([&] { return watch.hidden; }));
  EXPECT_TRUE(watch.retiredWhenHidden);
  ASSERT_TRUE(settled(true)) << model->simulatorError()->value_or("");
  QWidget* second = screen.simulatorLayer();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.data());
  ASSERT_TRUE(spinUntil([&] { return first.isNull(); }));
  EXPECT_TRUE(watch.hiddenBeforeDeletion);
  EXPECT_TRUE(watch.replacedBeforeDeletion);
  EXPECT_EQ(screen.simulatorLayer(), second);
  EXPECT_TRUE(second->isVisible());
  EXPECT_TRUE(screen.modalFocus().mounted.count("simulator"));
  auto* secondSurface = panelIn<NativeChainSimulatorSurface>(second);
  ASSERT_NE(secondSurface, nullptr);
  EXPECT_TRUE(secondSurface->stageVisible());

  // Escape closes the new one the same way.
  pressEscape();
  ASSERT_TRUE(settled(false));
  EXPECT_EQ(screen.simulatorLayer(), nullptr);
  EXPECT_FALSE(screen.modalFocus().mounted.count("simulator"));
  const QPointer<QWidget> secondLayer = second;
  EXPECT_TRUE(spinUntil([&] { return secondLayer.isNull(); }));
}

// The canvas hides its graph while the simulator shows it; once the simulator has closed, the
// canvas shows the scene it showed before it opened, as it kept it (not built again), and draws the
// same picture.
TEST_F(NativeChainWorkspaceViewTests, TheCanvasShowsTheSceneItKeptOnceTheSimulatorCloses) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ChainCanvasHost* host = canvasHost(screen);
  ASSERT_NE(host, nullptr);
  settle();
  CanvasSceneView& canvas = host->view().canvas();
  ASSERT_TRUE(canvas.scene());
  const CanvasScene before = *canvas.scene();
  const QImage picture = canvas.grab().toImage();
  const int kept = host->renderer().keptSceneCount();
  const auto settled = [&](bool visible) {
    const bool done = spinUntil([&] { return *model->simulatorVisible() == visible && !*model->simulatorAnimating(); });
    settle();
    return done;
  };

  model->openSimulator(false);
  ASSERT_TRUE(settled(true)) << model->simulatorError()->value_or("");
  EXPECT_FALSE(canvas.retainsVectorLayers());
  model->closeSimulator();
  ASSERT_TRUE(settled(false));
  EXPECT_EQ(host->renderer().keptSceneCount(), kept + 1);
  ASSERT_TRUE(canvas.scene());
  EXPECT_EQ(*canvas.scene(), before);
  EXPECT_TRUE(canvas.grab().toImage() == picture);
}

// The blur lifting from a closing panel is made from a picture of the workspace taken as it lifts,
// with the chain in its place on the canvas. (A panel the chain travels to lifts its blur as the
// chain travels back: TheBlurFollowsAHandoffFrameByFrame.)
TEST_F(NativeChainWorkspaceViewTests, TheBlurLiftingFromAClosedPanelShowsTheChainInItsPlace) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  const std::vector<QPoint> ink = showChainInk(model);
  ASSERT_GT(ink.size(), 100u);
  NativeChainWorkspaceView& screen = *view;
  QWidget* base = screen.workspaceBase();

  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shown;
    std::function<void()> close;
  };
  const std::vector<Case> cases{
      {"the calculator", [&] { model->openDynamics(); },
       [&] { return *screen.dynamicsPresence().phase == ZelvoraWorkspaceModalPresence::Phase::shown; }, [&] { screen.closeDynamics(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto backdrop = [&] { return ZelvoraWorkspaceBackdrop::of(*base); };
    // The lift eases in real time over a fifth of a second: a turn that stalls the test past it
    // (two loaded cores, a debug build) lets the blur go in one step, with no lifting frame to
    // look at. The panel is then opened and closed again; what the lifting frame shows is checked
    // on the first round that has one.
    QImage lifting;
    for (int round = 0; round < 3 && lifting.isNull(); ++round) {
      c.open();
      ASSERT_TRUE(spinUntil([&] { return c.shown() && backdrop() != nullptr && screen.shownBlurRadius() == backdrop()->radius(); }));
      settle();
      ASSERT_NE(backdrop(), nullptr);
      const double resting = backdrop()->radius();
      ASSERT_GT(resting, 0);
      const int pictures = backdrop()->picturesTaken();
      c.close();
      ASSERT_TRUE(spinUntil([&] {
        if (backdrop() != nullptr && backdrop()->radius() < resting && backdrop()->picturesTaken() > pictures)
          lifting = backdrop()->picture();
        return !lifting.isNull() || backdrop() == nullptr;
      }));
      if (lifting.isNull()) {
        ASSERT_TRUE(spinUntil([&] { return backdrop() == nullptr; }));
        settle();
      }
    }
    ASSERT_FALSE(lifting.isNull()) << "the blur went without lifting, three times";
    EXPECT_GT(inkedIn(lifting, ink), ink.size() * 8 / 10) << "of " << ink.size() << " points of the chain's ink";
    ASSERT_TRUE(spinUntil([&] { return backdrop() == nullptr; }));
    settle();
  }
}

// The simulator opened beneath the calculator, its chain taken from the canvas while the
// calculator's blur stood: once the calculator has gone, the simulator's blurred workspace shows
// no chain where the canvas drew it (the calculator's picture of it stayed behind the stage).
TEST_F(NativeChainWorkspaceViewTests, TheBlurBehindTheSimulatorShowsNoChainTakenFromTheCanvasBeneathTheCalculator) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  const std::vector<QPoint> ink = showChainInk(model);
  ASSERT_GT(ink.size(), 100u);
  NativeChainWorkspaceView& screen = *view;
  const auto backdrop = [&] { return ZelvoraWorkspaceBackdrop::of(*screen.workspaceBase()); };

  model->openDynamics();
  ASSERT_TRUE(spinUntil([&] { return *screen.dynamicsPresence().phase == ZelvoraWorkspaceModalPresence::Phase::shown && backdrop(); }));
  settle();
  ASSERT_GT(inkedIn(backdrop()->picture(), ink), ink.size() * 8 / 10) << "the calculator's blur shows the chain";
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible() && !*model->simulatorAnimating(); }));
  screen.closeDynamics();
  ASSERT_TRUE(spinUntil([&] { return !*screen.dynamicsPresence().isMounted; }));
  settle();
  ASSERT_NE(backdrop(), nullptr) << "the simulator's stage blurs the workspace";
  EXPECT_LT(inkedIn(backdrop()->picture(), ink), ink.size() / 10) << "of " << ink.size() << " points of the chain's ink";
}

// The theme changed while the simulator covers the workspace (from another window): the blurred
// workspace behind the stage is the workspace in its new colours, under a chain drawn in them (it
// stayed the old picture, a dark one behind a chain drawn black for the light theme).
TEST_F(NativeChainWorkspaceViewTests, TheBlurBehindTheSimulatorFollowsAThemeChangedBeneathIt) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  ZelvoraReducedMotion::setEnabled(false);
  NativeChainWorkspaceView& screen = show(model);
  screen.setThemePreference("dark");
  ChainCanvasHost* host = canvasHost(screen);
  ASSERT_NE(host, nullptr);
  const QWidget& canvas = host->view().canvas();
  settle();
  const auto backdrop = [&] { return ZelvoraWorkspaceBackdrop::of(*screen.workspaceBase()); };
  // The lightness most of the picture has: the workspace's background.
  const auto background = [](const QImage& picture) {
    std::map<int, int> counts;
    for (int y = 0; y < picture.height(); y += 4)
      for (int x = 0; x < picture.width(); x += 4) ++counts[picture.pixelColor(x, y).lightness() / 8];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first * 8;
  };
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible() && !*model->simulatorAnimating() && backdrop(); }));
  settle();
  ASSERT_LT(background(backdrop()->picture()), 80) << "the dark workspace behind the stage";
  for (const char* preference : {"light", "dark"}) {
    const bool dark = std::string_view(preference) == "dark";
    screen.setThemePreference(preference);
    settle();
    ASSERT_NE(backdrop(), nullptr);
    const QImage& picture = backdrop()->picture();
    const int shown = background(picture);
    EXPECT_TRUE(dark ? shown < 80 : shown > 200) << preference << ": the workspace pictured at lightness " << shown;
    // The canvas drawn in the new colours too, a little in from its corner, off the grid's lines.
    const QPoint inCanvas = canvas.mapTo(screen.workspaceBase(), QPoint(canvas.width() / 2 + 11, canvas.height() - 13));
    const int canvasShown = picture.pixelColor((QPointF(inCanvas) * picture.devicePixelRatio()).toPoint()).lightness();
    EXPECT_TRUE(dark ? canvasShown < 80 : canvasShown > 200) << preference << ": the canvas pictured at lightness " << canvasShown;
  }
}

// A chain carried into a panel lands where and as large as the panel's canvas then shows it, and
// one carried back sets out from there: no jump at either end of the flight.
TEST_F(NativeChainWorkspaceViewTests, AChainCarriedToAPanelLandsAsThePanelShowsIt) {
  auto travel = std::make_shared<ManualFrameClock>();
  handoffClock = travel;
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  ZelvoraReducedMotion::setEnabled(false);
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  // The box around the chain's dark ink (outlines, labels) in a drawing of the widget, in points
  // of the window.
  const auto inkBounds = [&](QWidget* widget) {
    QRect bounds;
    if (widget == nullptr) return bounds;
    const QImage drawn = widget->grab().toImage();
    const double ratio = drawn.devicePixelRatio();
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (const QColor colour = drawn.pixelColor(x, y); colour.alpha() > 200 && colour.lightness() < 80)
          bounds |= QRect(widget->mapTo(window, QPoint(int(x / ratio), int(y / ratio))), QSize(1, 1));
    return bounds;
  };
  const auto near = [](const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2 && std::abs(a.right() - b.right()) <= 2 &&
           std::abs(a.bottom() - b.bottom()) <= 2;
  };
  const auto print = [](const QRect& r) { return ::testing::PrintToString(std::vector<int>{r.x(), r.y(), r.width(), r.height()}); };
  const auto stageCanvas = [&]() -> QWidget* {
    auto* host = screen.simulatorLayer() ? panelIn<ChainCanvasHost>(screen.simulatorLayer()) : nullptr;
    return host ? &host->view().canvas() : nullptr;
  };
  const auto pulledCanvas = [&]() -> QWidget* {
    QWidget* layer = screen.canvasPullLayer();
    if (layer == nullptr) return nullptr;
    if (auto* host = panelIn<ChainCanvasHost>(layer)) return &host->view().canvas();
    // The minigraph's drawing is held by the panel around it.
    auto* minigraph = panelIn<NativeChainToolMinigraphView>(layer);
    return minigraph ? minigraph->painter() : nullptr;
  };

  struct Case {
    const char* name;
    MarkovChainHandoffTiming timing;
    std::function<void()> open;
    std::function<bool()> landed;
    std::function<void()> close;
    std::function<bool()> closed;
    std::function<ZelvoraHandoffCanvasView*()> overlay;
    std::function<QWidget*()> canvas;
  };
  const std::vector<Case> cases{
      {"the simulator", MarkovChainHandoffTiming::simulator, [&] { model->openSimulator(false); },
       [&] { return *model->simulatorVisible() && !*model->simulatorAnimating(); }, [&] { model->closeSimulator(); },
       [&] { return !*model->simulatorVisible() && !*model->simulatorAnimating(); }, [&] { return screen.simulatorHandoffView(); },
       stageCanvas},
      {"the starting distribution", MarkovChainHandoffTiming::startingDistribution,
       [&] { screen.openToolRoute(NativeChainToolRoute::startingDistribution()); },
       [&] { return screen.canvasPullLayer() != nullptr && !*model->canvasPullAnimating(); }, [&] { screen.closeTool(); },
       [&] { return !model->canvasPullRoute()->has_value() && !*model->canvasPullAnimating(); },
       [&] { return screen.canvasPullHandoffView(); }, pulledCanvas},
      {"the analysis", MarkovChainHandoffTiming::analysis, [&] { EXPECT_TRUE(model->openAnalysis()); },
       [&] { return screen.canvasPullLayer() != nullptr && !*model->canvasPullAnimating(); }, [&] { screen.closeTool(); },
       [&] { return !model->canvasPullRoute()->has_value() && !*model->canvasPullAnimating(); },
       [&] { return screen.canvasPullHandoffView(); }, pulledCanvas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double duration = timing(c.timing).duration;
    const int startedBefore = travel->linksStarted;
    c.open();
    ASSERT_TRUE(spinUntil([&] { return travel->linksStarted > startedBefore && travel->linkRunning(); }));
    settle();
    // Its last frame before the landing, then the landing.
    travel->now += duration - 0.004;
    travel->frame();
    settle();
    const QRect flying = inkBounds(c.overlay());
    travel->now += 0.01;
    travel->frame();
    ASSERT_TRUE(spinUntil(c.landed));
    // The panel's drawing may fade in after the landing.
    QRect landed;
    ASSERT_TRUE(spinUntil([&] { return !(landed = inkBounds(c.canvas())).isEmpty(); })) << "the panel shows no chain";
    EXPECT_TRUE(near(flying, landed)) << "flying " << print(flying) << ", landed " << print(landed);

    // The first frame of the way back, drawn as it sets out.
    const int closingBefore = travel->linksStarted;
    c.close();
    ASSERT_TRUE(spinUntil([&] { return travel->linksStarted > closingBefore; }));
    settle();
    const QRect leaving = inkBounds(c.overlay());
    EXPECT_TRUE(near(leaving, landed)) << "leaving " << print(leaving) << ", landed " << print(landed);
    travel->now += duration + 0.01;
    travel->frame();
    ASSERT_TRUE(spinUntil(c.closed));
    settle();
  }
}

// While a chain travels into the simulator or a pulled panel, the workspace's blur follows the
// hand-off frame by frame: it grows as the chain leaves and lifts as it comes back (from a picture
// taken as it set out back), the panel's scrim fades with it, and the workspace under the blur
// takes no paint meanwhile. Once the chain has landed back the blur is gone and
// the canvas shows it in its place.
TEST_F(NativeChainWorkspaceViewTests, TheBlurFollowsAHandoffFrameByFrame) {
  auto travel = std::make_shared<ManualFrameClock>();
  handoffClock = travel;
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  ZelvoraReducedMotion::setEnabled(false);
  NativeChainWorkspaceView& screen = show(model);
  ChainCanvasHost* host = canvasHost(screen);
  ASSERT_NE(host, nullptr);
  QWidget* base = screen.workspaceBase();
  const auto backdrop = [&] { return ZelvoraWorkspaceBackdrop::of(*base); };
  // The chain's ink on the canvas at rest, as points of the window.
  CanvasSceneView& canvas = host->view().canvas();
  const QImage drawn = canvas.grab().toImage();
  std::vector<QPoint> ink;
  for (int y = 0; y < drawn.height(); y += 2)
    for (int x = 0; x < drawn.width(); x += 2)
      if (drawn.pixelColor(x, y).lightness() < 80)
        ink.push_back(canvas.mapTo(window, QPoint(int(x / drawn.devicePixelRatio()), int(y / drawn.devicePixelRatio()))));
  ASSERT_GT(ink.size(), 100u);
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } sidebarPaints;
  screen.sidebar()->installEventFilter(&sidebarPaints);

  struct Case {
    const char* name;
    MarkovChainHandoffTiming timing;
    std::function<void()> open;
    std::function<bool()> landed;
    std::function<void()> close;
    std::function<bool()> closed;
    const ZelvoraGraphHandoff& transition;
    std::function<QWidget*()> layer;
    // Whether asking for it again turns back a closing in flight (the pulled panels).
    bool reopensInFlight;
  };
  const std::vector<Case> cases{
      {"the simulator", MarkovChainHandoffTiming::simulator, [&] { model->openSimulator(false); },
       [&] { return *model->simulatorVisible() && !*model->simulatorAnimating(); }, [&] { model->closeSimulator(); },
       [&] { return !*model->simulatorVisible() && !*model->simulatorAnimating(); }, model->handoff(),
       [&] { return screen.simulatorLayer(); }, false},
      {"the starting distribution", MarkovChainHandoffTiming::startingDistribution,
       [&] { screen.openToolRoute(NativeChainToolRoute::startingDistribution()); },
       [&] { return screen.canvasPullLayer() != nullptr && !*model->canvasPullAnimating(); }, [&] { screen.closeTool(); },
       [&] { return !model->canvasPullRoute()->has_value() && !*model->canvasPullAnimating(); }, model->canvasPull(),
       [&] { return screen.canvasPullLayer(); }, true},
      {"the analysis", MarkovChainHandoffTiming::analysis, [&] { EXPECT_TRUE(model->openAnalysis()); },
       [&] { return screen.canvasPullLayer() != nullptr && !*model->canvasPullAnimating(); }, [&] { screen.closeTool(); },
       [&] { return !model->canvasPullRoute()->has_value() && !*model->canvasPullAnimating(); }, model->canvasPull(),
       [&] { return screen.canvasPullLayer(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double duration = timing(c.timing).duration;
    // Three frames at a quarter, half and three quarters of the way: the blur shown at each is the
    // frame's, and between the last two nothing paints the workspace under it.
    const auto followed = [&](bool opening) {
      std::vector<double> radii;
      // Heading back, the picture the blur lifts from was taken as the transition set out, and so
      // was the one it rises from heading for the simulator, whose chain had left the workspace's
      // canvas by then. A pulled panel's blur rises from a picture taken at its first frame.
      const bool pictured = !opening || &c.transition == &model->handoff();
      ASSERT_EQ(backdrop() != nullptr, pictured);
      const int pictures = pictured ? backdrop()->picturesTaken() : 1;
      if (opening && pictured) {
        const QImage& picture = backdrop()->picture();
        std::size_t inked = 0;
        for (const QPoint& point : ink) {
          const QPoint pixel = (QPointF(base->mapFrom(window, point)) * picture.devicePixelRatio()).toPoint();
          if (picture.rect().contains(pixel) && picture.pixelColor(pixel).lightness() < 128) ++inked;
        }
        EXPECT_LT(inked, ink.size() / 10) << "of " << ink.size() << " points of the chain's ink in the picture";
      }
      for (int step = 1; step <= 3; ++step) {
        if (step == 3) sidebarPaints.paints = 0;
        travel->now += duration / 4;
        travel->frame();
        settle();
        ASSERT_TRUE(*c.transition.isRunning);
        const double radius = ZelvoraHandoffEffects::blurRadius(*c.transition.presentation, std::nullopt);
        EXPECT_GT(radius, 0);
        EXPECT_LT(radius, 3);
        EXPECT_EQ(screen.shownBlurRadius(), radius) << "step " << step;
        ASSERT_NE(backdrop(), nullptr) << "step " << step;
        EXPECT_EQ(backdrop()->radius(), radius) << "step " << step;
        // The panel's dimmed scrim fades with the same frame.
        auto* scrim = c.layer() ? panelIn<NativeChainModalBackdrop>(c.layer()) : nullptr;
        ASSERT_NE(scrim, nullptr);
        EXPECT_EQ(scrim->opacity(), c.transition.presentation->interfaceOpacity) << "step " << step;
        radii.push_back(radius);
      }
      window->repaint();
      EXPECT_EQ(sidebarPaints.paints, 0) << "the workspace under the blur was painted";
      EXPECT_EQ(backdrop()->picturesTaken(), pictures) << "a picture taken in the transition's frames";
      EXPECT_TRUE(opening ? std::is_sorted(radii.begin(), radii.end()) : std::is_sorted(radii.rbegin(), radii.rend()))
          << ::testing::PrintToString(radii);
    };

    // Asks for a transition and waits for its drawing to set out.
    const auto setOut = [&](const std::function<void()>& ask) {
      const int before = travel->linksStarted;
      ask();
      ASSERT_TRUE(spinUntil([&] { return travel->linksStarted > before && travel->linkRunning(); }));
      settle();
    };
    const auto halfway = [&] {
      travel->now += duration / 2;
      travel->frame();
      settle();
    };
    // Its last frame, and the landing a frame after it.
    const auto finish = [&](const char* what, const std::function<bool()>& ended) {
      SCOPED_TRACE(what);
      for (int frame = 0; frame < 2; ++frame) {
        travel->now += duration;
        travel->frame();
      }
      ASSERT_TRUE(spinUntil(ended));
      settle();
    };

    setOut(c.open);
    if (HasFatalFailure()) return;
    followed(true);
    if (HasFatalFailure()) return;
    finish("opened", c.landed);
    if (HasFatalFailure()) return;

    setOut(c.close);
    if (HasFatalFailure()) return;
    followed(false);
    if (HasFatalFailure()) return;
    finish("closed", c.closed);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spinUntil([&] { return backdrop() == nullptr; }));
    EXPECT_EQ(screen.shownBlurRadius(), 0);
    const QImage shown = window->grab().toImage();
    std::size_t inked = 0;
    for (const QPoint& point : ink) {
      const QPoint pixel = (QPointF(point) * shown.devicePixelRatio()).toPoint();
      if (shown.rect().contains(pixel) && shown.pixelColor(pixel).lightness() < 128) ++inked;
    }
    EXPECT_GT(inked, ink.size() * 8 / 10) << "of " << ink.size() << " points of the chain's ink";

    // Turned back halfway, the blur follows the frames back: an opening closed in flight lifts it,
    // a closing asked for again blurs again.
    const auto followedBack = [&](bool rising) {
      std::vector<double> radii;
      for (int step = 1; step <= 2; ++step) {
        travel->now += duration / 8;
        travel->frame();
        settle();
        ASSERT_TRUE(*c.transition.isRunning);
        const double radius = ZelvoraHandoffEffects::blurRadius(*c.transition.presentation, std::nullopt);
        EXPECT_EQ(screen.shownBlurRadius(), radius) << "step " << step;
        ASSERT_NE(backdrop(), nullptr) << "step " << step;
        EXPECT_EQ(backdrop()->radius(), radius) << "step " << step;
        radii.push_back(radius);
      }
      EXPECT_TRUE(rising ? radii[0] < radii[1] : radii[0] > radii[1]) << ::testing::PrintToString(radii);
    };
    {
      SCOPED_TRACE("an opening closed in flight");
      setOut(c.open);
      if (HasFatalFailure()) return;
      halfway();
      c.close();
      settle();
      followedBack(false);
      if (HasFatalFailure()) return;
      finish("closed", c.closed);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(spinUntil([&] { return backdrop() == nullptr; }));
    }
    if (c.reopensInFlight) {
      SCOPED_TRACE("a closing asked for again in flight");
      setOut(c.open);
      if (HasFatalFailure()) return;
      finish("opened", c.landed);
      if (HasFatalFailure()) return;
      setOut(c.close);
      if (HasFatalFailure()) return;
      halfway();
      c.open();
      settle();
      followedBack(true);
      if (HasFatalFailure()) return;
      finish("opened again", c.landed);
      if (HasFatalFailure()) return;
      setOut(c.close);
      if (HasFatalFailure()) return;
      finish("closed at last", c.closed);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(spinUntil([&] { return backdrop() == nullptr; }));
    }
  }
}

TEST_F(NativeChainWorkspaceViewTests, ASimulatorClosedAndOpenedAgainBeforeTheScreenFollowsShowsTheNewCopyOfTheChain) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible() && !*model->simulatorAnimating(); }));
  settle();
  QWidget* layer = screen.simulatorLayer();
  ASSERT_NE(layer, nullptr);

  // Transitions land at once here, and the same chain opens without configuring: both in one turn.
  const auto before = *model->simulatorDocument();
  model->closeSimulator();
  model->openSimulator(false);
  ASSERT_TRUE(*model->simulatorVisible());
  ASSERT_NE(*model->simulatorDocument(), before);
  settle();
  // The stage shown is rebuilt over the new copy in the same layer.
  EXPECT_EQ(screen.simulatorLayer(), layer);
  auto* surface = panelIn<NativeChainSimulatorSurface>(layer);
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->stageVisible());
  EXPECT_TRUE(screen.modalFocus().mounted.count("simulator"));
}

TEST_F(NativeChainWorkspaceViewTests, TheCalculatorsBlurOnlyGrowsAsItOpensAndEndsAsTheLastOpenOrCloseSays) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  using Phase = ZelvoraWorkspaceModalPresence::Phase;
  const auto atRest = [&] {
    const Phase phase = *screen.dynamicsPresence().phase;
    const double blur = screen.shownBlurRadius();
    return (phase == Phase::shown && blur == ZelvoraWorkspaceModalPresence::restingBlur) || (phase == Phase::hidden && blur == 0);
  };

  // Opened, the canvas blurs from sharp to the resting radius without ever easing back.
  model->openDynamics();
  std::vector<double> radii{screen.shownBlurRadius()};
  ASSERT_TRUE(spinUntil([&] {
    radii.push_back(screen.shownBlurRadius());
    return *screen.dynamicsPresence().phase == Phase::shown && radii.back() == ZelvoraWorkspaceModalPresence::restingBlur;
  }));
  EXPECT_TRUE(std::is_sorted(radii.begin(), radii.end())) << ::testing::PrintToString(radii);
  screen.closeDynamics();
  ASSERT_TRUE(spinUntil([&] { return !*screen.dynamicsPresence().isMounted && atRest(); }));

  // Closed or opened again at each point of the other's fade: the last word holds.
  enum class Step { open, close, escape };
  struct Case {
    const char* name;
    std::vector<std::pair<Step, int>> steps;  // each with the turns let run after it
    bool shown;
  };
  for (const Case& c : {Case{"closed in the opening's turn", {{Step::open, 0}, {Step::close, 0}}, false},
                        Case{"Escape while it opens", {{Step::open, 3}, {Step::escape, 0}}, false},
                        Case{"opened again while it closes", {{Step::open, 30}, {Step::close, 3}, {Step::open, 0}}, true},
                        Case{"closed and opened in one turn", {{Step::open, 30}, {Step::close, 0}, {Step::open, 0}}, true}}) {
    SCOPED_TRACE(c.name);
    for (const auto& [step, turns] : c.steps) {
      if (step == Step::open) model->openDynamics();
      else if (step == Step::close) screen.closeDynamics();
      else screen.exitCommand();
      for (int turn = 0; turn < turns; ++turn) {
        QApplication::processEvents();
        QTest::qWait(5);
      }
    }
    ASSERT_TRUE(spinUntil([&] { return atRest() && *screen.dynamicsPresence().isMounted == c.shown; }));
    settle();
    EXPECT_EQ(*model->dynamicsVisible(), c.shown);
    EXPECT_EQ(screen.dynamicsLayer() != nullptr, c.shown);
    if (c.shown) {
      screen.closeDynamics();
      ASSERT_TRUE(spinUntil([&] { return !*screen.dynamicsPresence().isMounted && atRest(); }));
    }
  }
}

TEST_F(NativeChainWorkspaceViewTests, AClosedCalculatorLeavesTheScreenAndTheModalsBeforeItIsTakenApart) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  const auto openAndSettle = [&] {
    model->openDynamics();
    return spinUntil([&] { return *screen.dynamicsPresence().phase == ZelvoraWorkspaceModalPresence::Phase::shown; });
  };
  // Watches the layer as it goes: when it is hidden, whether the screen had already let go of it
  // and it was no longer a modal of the window; when its deletion comes, whether the window had
  // been asked to repaint since.
  struct RetireWatch : QObject {
    NativeChainWorkspaceView* screen = nullptr;
    QWidget* window = nullptr;
    bool hidden = false;
    bool retiredWhenHidden = false;
    bool repaintedBeforeDeletion = false;
    bool repaintAsked = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched == window) {
        if (event->type() == QEvent::UpdateRequest && hidden) repaintAsked = true;
      } else if (event->type() == QEvent::Hide && !hidden) {
        hidden = true;
        retiredWhenHidden = screen->dynamicsLayer() == nullptr && WorkspaceModalContainer::topmostModal(window) != watched;
      } else if (event->type() == QEvent::DeferredDelete) {
        repaintedBeforeDeletion = repaintAsked;
      }
      return false;
    }
  };
  // Closes the calculator, watched, and runs turns until the screen has let go of its layer.
  const auto close = [&](QPointer<QWidget>& layer, RetireWatch& watch) {
    layer = screen.dynamicsLayer();
    watch.screen = &screen;
    watch.window = window;
    layer->installEventFilter(&watch);
    window->installEventFilter(&watch);
    screen.closeDynamics();
    return spinUntil([&] { return screen.dynamicsLayer() == nullptr; });
  };

  ASSERT_TRUE(openAndSettle());
  QPointer<QWidget> layer;
  {
    RetireWatch watch;
    EXPECT_TRUE(close(layer, watch));
    EXPECT_TRUE(spinUntil([&] { return layer == nullptr; }));
    EXPECT_TRUE(watch.retiredWhenHidden);
    EXPECT_TRUE(watch.repaintedBeforeDeletion);
  }

  // Opened again while the old layer waits to go: the old one takes nothing of the new one's with it.
  ASSERT_TRUE(openAndSettle());
  RetireWatch watch;
  EXPECT_TRUE(close(layer, watch));
  EXPECT_TRUE(watch.retiredWhenHidden);
  model->openDynamics();
  ASSERT_TRUE(spinUntil([&] {
    return layer == nullptr && *screen.dynamicsPresence().phase == ZelvoraWorkspaceModalPresence::Phase::shown;
  }));
  EXPECT_TRUE(watch.repaintedBeforeDeletion);
  settle();
  ASSERT_NE(screen.dynamicsLayer(), nullptr);
  EXPECT_TRUE(screen.dynamicsLayer()->isVisible());
  EXPECT_EQ(WorkspaceModalContainer::topmostModal(window), screen.dynamicsLayer());
  EXPECT_TRUE(screen.dynamicsLayer()->isAncestorOf(QApplication::focusWidget()));
  EXPECT_TRUE(*model->dynamicsVisible());
}

// The opacity the calculator layer is drawn at: its fade effect's, 1 without one.
double layerOpacity(const NativeChainWorkspaceView& screen) {
  if (screen.dynamicsLayer() == nullptr) return 0;
  const auto* effect = dynamic_cast<const QGraphicsOpacityEffect*>(screen.dynamicsLayer()->graphicsEffect());
  return effect != nullptr ? effect->opacity() : 1;
}

TEST_F(NativeChainWorkspaceViewTests, TheCalculatorFadesInAndOutAlongThePresencesFadeAndTurnsBackWithoutAJump) {
  auto model = startModel();
  auto clock = std::make_shared<ManualFrameClock>();
  NativeChainWorkspaceView& screen = showInMotion(model, clock);
  using Phase = ZelvoraWorkspaceModalPresence::Phase;
  const auto phase = [&] { return *screen.dynamicsPresence().phase; };
  // Steps the clock by `seconds` in frames of 40 ms and collects the opacity of each frame.
  const auto run = [&](double seconds) {
    std::vector<double> seen;
    for (double t = 0; t < seconds - 1e-9; t += 0.04) {
      clock->now += 0.04;
      clock->frame();
      settle();
      seen.push_back(layerOpacity(screen));
    }
    return seen;
  };
  const auto eases = [](const std::vector<double>& seen, bool up) {
    if (seen.empty()) return false;
    int between = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] > 0 && seen[i] < 1) ++between;
      if (i > 0 && (up ? seen[i] < seen[i - 1] : seen[i] > seen[i - 1])) return false;
    }
    return between >= 3;
  };
  const auto open = [&] {
    model->openDynamics();
    EXPECT_TRUE(spinUntil([&] { return phase() == Phase::mounting && screen.dynamicsLayer() != nullptr; }));
  };
  const auto finishAnimations = [&] {
    while (!clock->animations.empty()) clock->finishAnimation();
    settle();
  };
  const auto endClose = [&] {
    finishAnimations();
    for (int i = 0; i < 3; ++i) clock->frame();
    EXPECT_TRUE(spinUntil([&] { return phase() == Phase::hidden && screen.dynamicsLayer() == nullptr; }));
  };

  // The catalogue's cards built so far.
  const auto cardsBuilt = [&] {
    auto* surface = panelIn<NativeChainDynamicsSurface>(screen.dynamicsLayer());
    std::size_t built = 0;
    for (const auto& card : (*model->dynamics())->catalog().value()) built += surface->card(card.cardKey) != nullptr;
    return built;
  };
  const std::size_t everyCard = (*model->dynamics())->catalog().value().size();

  // Opened: nothing is drawn in the mounting frame; the entrance eases up to 1 over the fade, and
  // fully shown the layer is drawn live, without an effect. The sections out of sight are built
  // once it is shown, not in the opening's frames.
  open();
  EXPECT_EQ(layerOpacity(screen), 0);
  const std::size_t shownFirst = cardsBuilt();
  EXPECT_GT(shownFirst, 0u);
  EXPECT_LT(shownFirst, everyCard);
  clock->frame();
  settle();
  EXPECT_EQ(phase(), Phase::entering);
  EXPECT_EQ(cardsBuilt(), shownFirst);
  EXPECT_TRUE(eases(run(0.24), true));
  finishAnimations();
  EXPECT_EQ(phase(), Phase::shown);
  EXPECT_EQ(screen.dynamicsLayer()->graphicsEffect(), nullptr);
  // One card a frame.
  EXPECT_TRUE(spinUntil([&] {
    clock->frame();
    return cardsBuilt() == everyCard;
  }));

  // Closed with Escape: it eases down to 0 while it is still on screen.
  pressEscape();
  EXPECT_EQ(phase(), Phase::exiting);
  EXPECT_TRUE(eases(run(0.24), false));
  endClose();

  // Closed during the entrance: the exit starts from the opacity shown, not from 1.
  open();
  clock->frame();
  run(0.08);
  const double halfIn = layerOpacity(screen);
  ASSERT_GT(halfIn, 0.1);
  ASSERT_LT(halfIn, 0.9);
  screen.closeDynamics();
  settle();
  EXPECT_NEAR(layerOpacity(screen), halfIn, 0.02);
  std::vector<double> down = run(0.24);
  down.insert(down.begin(), halfIn);
  EXPECT_TRUE(eases(down, false));
  EXPECT_EQ(down.back(), 0);

  // Opened again during the exit, before the layer went: it turns up from where it stands.
  finishAnimations();
  endClose();
  open();
  clock->frame();
  run(0.27);
  finishAnimations();
  ASSERT_EQ(phase(), Phase::shown);
  screen.closeDynamics();
  settle();
  run(0.08);
  const double halfOut = layerOpacity(screen);
  ASSERT_GT(halfOut, 0.1);
  ASSERT_LT(halfOut, 0.9);
  model->openDynamics();
  ASSERT_TRUE(spinUntil([&] { return phase() == Phase::mounting && screen.dynamicsLayer() != nullptr; }));
  clock->frame();
  settle();
  EXPECT_EQ(phase(), Phase::entering);
  EXPECT_LE(std::abs(layerOpacity(screen) - halfOut), 0.1);
  std::vector<double> up = run(0.24);
  up.insert(up.begin(), halfOut - 0.1);
  EXPECT_TRUE(eases(up, true));
  EXPECT_EQ(up.back(), 1);
}

TEST_F(NativeChainWorkspaceViewTests, TheFadingCalculatorsPictureIsTheCalculatorDrawnAnewAfterEachChange) {
  auto model = startModel();
  auto clock = std::make_shared<ManualFrameClock>();
  NativeChainWorkspaceView& screen = showInMotion(model, clock);
  model->openDynamics();
  ASSERT_TRUE(spinUntil([&] { return screen.dynamicsLayer() != nullptr; }));
  clock->frame();
  // Held late in the entrance, once the catalogue's own motion (its rail's shift) has ended.
  clock->now += 0.15;
  clock->frame();
  settle();
  QWidget* layer = screen.dynamicsLayer();
  auto* effect = dynamic_cast<WorkspaceFadePictureEffect*>(layer->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  auto* surface = panelIn<NativeChainDynamicsSurface>(layer);
  ASSERT_NE(surface, nullptr);

  const auto stalePixels = [&] { return fadePictureDifference(*window, *layer, *effect); };
  // Once the previews have been laid out, one a turn, and the picture kept while nothing changes.
  // Each preview laid out draws only its own part of the picture again.
  window->repaint();
  const int wholeBeforeTurns = effect->picturesMade();
  for (int turn = 0; turn < 20; ++turn) {
    QApplication::processEvents();
    EXPECT_EQ(stalePixels(), 0) << "turn " << turn;
  }
  EXPECT_EQ(effect->picturesMade(), wholeBeforeTurns);
  EXPECT_GT(effect->partsRedrawn(), 0);
  const int made = effect->picturesMade();
  clock->now += 0.01;
  clock->frame();
  window->repaint();
  EXPECT_EQ(effect->picturesMade(), made);
  EXPECT_GT(layerOpacity(screen), 0);
  EXPECT_LT(layerOpacity(screen), 1);

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"section",
       [&] {
         (*model->dynamics())->selectAdjacentSection(1);
         settle();
         // One frame of the pages' slide, while the fade still runs.
         clock->now += 0.005;
         clock->frame();
       }},
      {"resize", [&] { screen.resize(1100, 760); }},
      {"theme", [&] { screen.setThemePreference("dark"); }},
  };
  for (const Change& change : changes) {
    const QImage before = effect->picture().toImage();
    change.make();
    settle();
    EXPECT_NE(fadeLayerDrawnAnew(*layer, *effect), before) << change.name << " changed nothing on screen";
    EXPECT_EQ(stalePixels(), 0) << change.name;
    EXPECT_GT(layerOpacity(screen), 0);
    EXPECT_LT(layerOpacity(screen), 1);
  }
}

// The calculator's modal moves Tab's focus itself, ahead of the catalogue's own key handling: the
// cards it reaches must still show their ring, and Space opens the one focused.
TEST_F(NativeChainWorkspaceViewTests, TabReachesTheCalculatorsCardsWithTheirRingAndSpaceOpensTheOneFocused) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  model->openDynamics();
  ASSERT_TRUE(spinUntil([&] { return *screen.dynamicsPresence().phase == ZelvoraWorkspaceModalPresence::Phase::shown; }));
  auto* surface = panelIn<NativeChainDynamicsSurface>(screen.dynamicsLayer());
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ((*model->dynamics())->sectionKey().value(), "standard");
  QWindow* keyboard = window->windowHandle();
  // The ring's band just inside the card's border, as drawn.
  const auto ringPixel = [](NativeChainDynamicsCatalogCard& card) { return card.grab().toImage().pixel(2, card.height() / 2); };
  const QRgb unfocused = ringPixel(*surface->card("mixing"));

  std::vector<std::string> reached;
  for (int press = 0; press < 3; ++press) {
    QTest::keyClick(keyboard, Qt::Key_Tab);
    settle();
    const std::optional<std::string> focused = surface->focusedCatalogCard();
    reached.push_back(focused.value_or("none"));
    if (!focused) continue;
    EXPECT_TRUE(surface->catalogFocusIsVisible()) << *focused;
    EXPECT_NE(ringPixel(*surface->card(*focused)), unfocused) << *focused << " shows no ring";
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"splitting", "hitting-time", "n-step"}));

  QTest::keyClick(keyboard, Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] { return (*model->dynamics())->selectedCardKey().value() == std::optional<std::string>("n-step"); }));
  EXPECT_EQ(surface->catalogOpener(), (NativeChainDynamicsSurface::Opener{"n-step", true}));
}

TEST_F(NativeChainWorkspaceViewTests, AClosedPanelGivesTheKeyboardBackToTheFieldThatHadIt) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_NE(canvasHost(screen), nullptr);
  QLineEdit* name = nullptr;
  for (auto* field : screen.findChildren<QLineEdit*>())
    if (field->isVisible() && field->isEnabled()) name = field;
  ASSERT_NE(name, nullptr);
  QWindow* keyboard = window->windowHandle();

  enum class Close { escape, closeButton, tap };
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<QWidget*()> shownLayer;  // the panel's layer once it is open and still
    std::function<bool()> closed;
    Close close;
  };
  const auto calculator = [&] {
    return *screen.dynamicsPresence().phase == ZelvoraWorkspaceModalPresence::Phase::shown ? screen.dynamicsLayer() : nullptr;
  };
  const auto calculatorClosed = [&] { return screen.dynamicsLayer() == nullptr; };
  const auto analysis = [&] { return *model->canvasPullAnimating() ? nullptr : screen.canvasPullLayer(); };
  const auto analysisClosed = [&] { return screen.canvasPullLayer() == nullptr; };
  const std::vector<Case> cases{
      {"the calculator, closed with Escape", [&] { model->openDynamics(); }, calculator, calculatorClosed, Close::escape},
      {"the calculator, closed with its close button", [&] { model->openDynamics(); }, calculator, calculatorClosed, Close::closeButton},
      {"the analysis, closed with Escape", [&] { ASSERT_TRUE(model->openAnalysis()); }, analysis, analysisClosed, Close::escape},
      {"the analysis, closed with a tap beside it", [&] { ASSERT_TRUE(model->openAnalysis()); }, analysis, analysisClosed, Close::tap},
      {"the interactions panel, closed with Escape", [&] { screen.openToolRoute(NativeChainToolRoute::interactions()); },
       [&] { return screen.modalFocus().mounted.count("interactions") == 1 ? screen.toolLayer() : nullptr; },
       [&] { return screen.modalFocus().mounted.count("interactions") == 0; }, Close::escape},
      {"the simulator, closed with Escape", [&] { model->openSimulator(false); },
       [&] { return *model->simulatorVisible() && !*model->simulatorAnimating() ? screen.simulatorLayer() : nullptr; },
       [&] { return !*model->simulatorVisible() && !*model->simulatorAnimating() && screen.simulatorLayer() == nullptr; }, Close::escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    name->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), name);
    c.open();
    QPointer<QWidget> layer;
    ASSERT_TRUE(spinUntil([&] { return (layer = c.shownLayer()) != nullptr; }));
    settle();
    ASSERT_TRUE(layer->isAncestorOf(QApplication::focusWidget()));
    switch (c.close) {
      case Close::escape:
        QTest::keyClick(keyboard, Qt::Key_Escape);
        break;
      case Close::closeButton: {
        auto* button = layer->findChild<WorkspaceModalCloseButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        break;
      }
      case Close::tap:
        QTest::mouseClick(panelIn<NativeChainModalBackdrop>(layer), Qt::LeftButton, {}, QPoint(4, 4));
        break;
    }
    ASSERT_TRUE(spinUntil(c.closed));
    settle();
    // Typed keys go on into the field as before the panel opened.
    const QString before = name->text();
    QTest::keyClick(keyboard, Qt::Key_Z);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->text(), before + "z");
    name->setText(before);
  }
}

TEST_F(NativeChainWorkspaceViewTests, TheCalculatorStaysWhileTheOtherWorkspaceShowsAndGoesWhenTheScreenDisappears) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  model->openDynamics();
  ASSERT_TRUE(*model->dynamicsVisible());
  ASSERT_TRUE(spinUntil([&] { return screen.dynamicsLayer() != nullptr; }));

  // The window's retained host hides the inactive screen and shows it again.
  WorkspaceSwitchPresentation::setIsActive(&screen, false);
  screen.hide();
  settle();
  WorkspaceSwitchPresentation::setIsActive(&screen, true);
  screen.show();
  settle();
  EXPECT_TRUE(*screen.dynamicsPresence().isMounted);
  EXPECT_NE(screen.dynamicsLayer(), nullptr);

  // A screen that really goes takes the calculator's layer away at once.
  screen.hide();
  settle();
  EXPECT_FALSE(*screen.dynamicsPresence().isMounted);
  EXPECT_EQ(screen.dynamicsLayer(), nullptr);
}

TEST_F(NativeChainWorkspaceViewTests, ASimulatorThatCannotOpenShowsItsAlertWhileTheErrorLasts) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  // Drawn inside the window as a sheet: a window of its own is placed where the window system
  // likes, on Wayland away from the window it speaks for.
  const auto alert = [&]() -> WorkspaceAlertSheet* {
    WorkspaceAlertSheet* sheet = WorkspaceAlertSheet::shownOn(screen.window());
    return sheet != nullptr && sheet->isVisible() ? sheet : nullptr;
  };
  const auto texts = [&] {
    QStringList shown;
    for (const QLabel* label : alert()->findChildren<QLabel*>())
      if (label->isVisible()) shown << label->text();
    return shown;
  };
  // A card that asks the simulator to start from a distribution the chain does not have.
  const auto failToOpen = [&] {
    ChainDynamicsInputs inputs;
    inputs.useStartingDistribution = true;
    model->updateSimulatorCondition(std::string(rawValue(NativeSimulationConditionKind::cover)), inputs);
  };

  failToOpen();
  ASSERT_TRUE(spinUntil([&] { return alert() != nullptr; })) << model->simulatorError()->value_or("no error");
  ASSERT_TRUE(model->simulatorError()->has_value());
  EXPECT_FALSE(alert()->isWindow());
  EXPECT_EQ(texts(), (QStringList{"Simulator unavailable", QString::fromStdString(**model->simulatorError())}));
  ASSERT_EQ(alert()->buttons().size(), 1u);
  EXPECT_EQ(alert()->buttons()[0]->text(), "Back to editor");
  // The sheet takes the workspace's keys.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
  EXPECT_TRUE(screen.handleWorkspaceKey(key));
  QTest::mouseClick(alert()->buttons()[0], Qt::LeftButton);
  settle();
  EXPECT_FALSE(model->simulatorError()->has_value());
  EXPECT_EQ(alert(), nullptr);

  // Escape answers it as its one button does.
  failToOpen();
  ASSERT_TRUE(spinUntil([&] { return alert() != nullptr; }));
  QTest::keyClick(screen.window()->windowHandle(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(model->simulatorError()->has_value());
  EXPECT_EQ(alert(), nullptr);

  // An error the model clears by itself takes the alert with it.
  failToOpen();
  ASSERT_TRUE(spinUntil([&] { return alert() != nullptr; }));
  model->clearSimulatorError();
  ASSERT_TRUE(spinUntil([&] { return alert() == nullptr; }));
  EXPECT_FALSE(model->simulatorError()->has_value());
}

TEST_F(NativeChainWorkspaceViewTests, AContinuationOfferShowsItsPanelInTheCoordinatesModalAndStartingFreshTakesItAway) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  const auto library = *model->library();
  const auto coordinates = *model->coordinates();
  ASSERT_NE(coordinates, nullptr);

  // The chain saved in the library, changed, then saved again on the way to the polar mode.
  library->saveChain();
  library->updateSaveName("Walk");
  zelvora::testing::waitFor(library->confirmSave());
  ASSERT_TRUE(state(*model).libraryEntry.has_value());
  (*model->document())->setEditorText("directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1\nedge B A 1");
  QCoro::Task<void> switching = coordinates->switchGrid("polar");
  ASSERT_TRUE(library->saveSession()->has_value());
  zelvora::testing::waitFor(library->confirmSave());
  zelvora::testing::waitFor(std::move(switching));
  ASSERT_EQ(coordinates->grid(), "polar");
  EXPECT_FALSE(screen.modalFocus().mounted.count("coordinates"));

  // Back in the cartesian mode the saved chain is offered.
  zelvora::testing::waitFor(coordinates->switchGrid("cartesian"));
  ASSERT_TRUE(coordinates->hasContinuationOffer());
  ASSERT_TRUE(spinUntil([&] {
    auto* offer = panelIn<NativeChainModeContinuationView>(screen.continuationLayer());
    return offer != nullptr && offer->panel() != nullptr;
  }));
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("coordinates") == 1; }));
  settle();
  ZelvoraLibraryModeContinuation* panel = panelIn<NativeChainModeContinuationView>(screen.continuationLayer())->panel();
  EXPECT_EQ(panel->titleLabel()->text(), "Continue working on Walk?");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(*screen.coordinatePresence().isMounted);
  EXPECT_FALSE(screen.continuationLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(screen.isWorkspaceCovered());
  EXPECT_FALSE(screen.workspaceBase()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return screen.shownBlurRadius() > 0; })) << screen.shownBlurRadius();
  EXPECT_EQ(screen.canvasBlurRadius(), ZelvoraWorkspaceModalPresence::restingBlur);

  // Start fresh declines the offer: the mode begins again from the starter chain and the layer goes.
  QTest::mouseClick(static_cast<QAbstractButton*>(panel->startFreshButton()), Qt::LeftButton);
  EXPECT_FALSE(coordinates->hasContinuationOffer());
  EXPECT_TRUE(coordinates->continuationPointers().empty());
  EXPECT_FALSE(state(*model).libraryEntry.has_value());
  std::vector<std::string> names;
  for (const auto& node : state(*model).graph->nodes) names.push_back(node.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("coordinates") == 0; }));
  ASSERT_TRUE(spinUntil([&] { return !*screen.coordinatePresence().isMounted; }));
  EXPECT_EQ(panelIn<NativeChainModeContinuationView>(screen.continuationLayer()), nullptr);
  EXPECT_TRUE(screen.continuationLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(screen.isWorkspaceCovered());
  ASSERT_TRUE(spinUntil([&] { return screen.shownBlurRadius() == 0; })) << screen.shownBlurRadius();
}

TEST_F(NativeChainWorkspaceViewTests, TheThemeChoiceForcesTheSchemeAndTheCanvasFollowsIt) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  struct Case {
    const char* preference;
    std::optional<bool> forced;
  };
  for (const Case& c : {Case{"dark", true}, Case{"light", false}, Case{"system", std::nullopt}, Case{"", std::nullopt},
                        Case{"Dark", std::nullopt}})
    EXPECT_EQ(WorkspaceThemePreference::forcedDarkScheme(c.preference), c.forced) << c.preference;
  screen.setThemePreference("dark");
  EXPECT_TRUE(screen.isDarkScheme());
  EXPECT_TRUE(*model->underlyingDarkTheme());
  screen.setThemePreference("light");
  EXPECT_FALSE(screen.isDarkScheme());
  EXPECT_FALSE(*model->underlyingDarkTheme());
  EXPECT_EQ(screen.themePreference(), "light");

  // The library's previews follow the theme while the library is open.
  model->showLibrary();
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainLibraryOverlay>(screen.libraryLayer()) != nullptr; }));
  auto* library = panelIn<NativeChainLibraryOverlay>(screen.libraryLayer());
  EXPECT_EQ(library->style(), NativeChainCanvasStyle::builderPreview(false));
  screen.setThemePreference("dark");
  settle();
  EXPECT_EQ(library->style(), NativeChainCanvasStyle::builderPreview(true));
}

TEST_F(NativeChainWorkspaceViewTests, TheSidebarRoutesRepairsAndHighlightsToTheModel) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 2\nedge A B 1/3\nedge B C 1\nedge C C 1/2"));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return model->probabilityRows()->size() == 3; }));
  std::vector<std::string> invalid;
  for (const auto& row : *model->probabilityRows())
    if (!row.valid) invalid.push_back(row.id);
  ASSERT_EQ(invalid.size(), 2u);

  const NativeChainSidebar::Callbacks& callbacks = screen.sidebarCallbacks();
  callbacks.onFixAll();
  ASSERT_TRUE(model->tool()->has_value());
  EXPECT_EQ((*model->tool())->nodeIDs, invalid);
  EXPECT_TRUE((*model->tool())->isBatch);
  screen.closeTool();
  callbacks.onFixProbability(invalid.front());
  EXPECT_EQ((*model->tool())->id(), "repair:false:" + invalid.front());
  screen.closeTool();

  model->setCheckerHighlight(invalid.front(), false);
  callbacks.onCheckerHighlightEnd(std::string("other"));
  EXPECT_TRUE(model->checkerHighlight()->has_value());
  callbacks.onCheckerHighlightEnd(std::nullopt);
  EXPECT_FALSE(model->checkerHighlight()->has_value());
}

// Fix all over two invalid states, one of them without outgoing edges, clicked through: a repair
// that cannot make every state sum to one says which and leaves the panel and the chain as they
// were; the self-loop repairs both, and the panel closes on a chain whose every row is valid.
TEST_F(NativeChainWorkspaceViewTests, BatchFixRepairsEveryInvalidStateOrSaysWhichItCannot) {
  auto model = startModel();
  const std::string chain = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 2\nedge A B 1/5\nedge A C 3/10\nedge C A 1";
  ASSERT_TRUE(edit(*model, chain));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return model->probabilityRows()->size() == 3; }));
  const auto invalidStates = [&] {
    std::vector<std::string> names;
    for (const auto& row : *model->probabilityRows())
      if (!row.valid) names.push_back(row.name);
    return names;
  };
  ASSERT_EQ(invalidStates(), (std::vector<std::string>{"A", "B"}));
  const std::string applied = state(*model).editorText;
  const auto clickOn = [](QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
  };
  clickOn(screen.sidebar()->checker().fixAllButton());
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainProbabilityRepairView>(screen.toolLayer()) != nullptr; }));
  settle();
  QPointer<NativeChainProbabilityRepairView> repair = panelIn<NativeChainProbabilityRepairView>(screen.toolLayer());
  EXPECT_EQ(repair->header().title()->text(), "Batch Fix");

  clickOn(&repair->optionButton("uniform"));
  clickOn(&repair->saveButton());
  settle();
  ASSERT_TRUE(repair);
  EXPECT_TRUE(repair->isVisible());
  EXPECT_EQ(repair->error(), "This repair cannot make the outgoing probabilities of B sum to one.");
  EXPECT_TRUE(repair->errorLine()->isVisible());
  ASSERT_TRUE(model->tool()->has_value());
  EXPECT_TRUE((*model->tool())->isBatch);
  EXPECT_EQ(state(*model).editorText, applied);
  EXPECT_EQ(invalidStates(), (std::vector<std::string>{"A", "B"}));

  clickOn(&repair->optionButton("self-loop"));
  clickOn(&repair->saveButton());
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainProbabilityRepairView>(screen.toolLayer()) == nullptr; }));
  EXPECT_FALSE(model->tool()->has_value());
  EXPECT_TRUE(invalidStates().empty());
  EXPECT_NE(state(*model).editorText.find("edge A A \"1/2\""), std::string::npos) << state(*model).editorText;
  EXPECT_NE(state(*model).editorText.find("edge B B 1"), std::string::npos) << state(*model).editorText;
}

TEST_F(NativeChainWorkspaceViewTests, RemovingZeroEdgesWhenThereAreNoneDropsTheSessionsOfUnmountedModals) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  screen.modalFocus().sessions["zero-edges"] = std::make_shared<WorkspaceModalFocusSession>();
  screen.modalFocus().sessions["library"] = std::make_shared<WorkspaceModalFocusSession>();
  screen.modalFocus().mounted.insert("library");
  screen.sidebarCallbacks().onRemoveZeroEdges();
  EXPECT_FALSE(model->tool()->has_value());
  EXPECT_EQ(screen.modalFocus().sessions.count("zero-edges"), 0u);
  EXPECT_EQ(screen.modalFocus().sessions.count("library"), 1u);
  screen.modalFocus().mounted.erase("library");
}

TEST_F(NativeChainWorkspaceViewTests, TheClearConfirmationClearsTheDraftAndCompletesItsSessionOnlyWhenTheDocumentChanged) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  model->clearConfirmation() = true;
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("clear") == 1; }));
  auto session = std::make_shared<WorkspaceModalFocusSession>();
  screen.modalFocus().sessions["clear"] = session;
  WorkspaceClearConfirmation* panel = nullptr;
  for (QWidget* widget : screen.clearLayer()->findChildren<QWidget*>())
    if (auto* found = dynamic_cast<WorkspaceClearConfirmation*>(widget)) panel = found;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(screen.isWorkspaceCovered());
  settle();
  // Centred in the window, 400 wide.
  const QRect shown(panel->mapTo(&screen, QPoint(0, 0)), panel->size());
  EXPECT_NEAR(shown.center().x(), 600, 30);
  QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
  EXPECT_FALSE(*model->clearConfirmation());
  EXPECT_TRUE(session->completed);
  std::vector<std::string> names;
  for (const auto& node : state(*model).graph->nodes) names.push_back(node.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("clear") == 0; }));
  EXPECT_EQ(screen.modalFocus().sessions.count("clear"), 0u);
}

TEST_F(NativeChainWorkspaceViewTests, AToolPanelMountsUnderItsRouteIdAndItsBackdropClosesIt) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  screen.openToolRoute(NativeChainToolRoute::interactions());
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("interactions") == 1; }));
  NativeChainModalBackdrop* backdrop = nullptr;
  for (QWidget* widget : screen.toolLayer()->findChildren<QWidget*>())
    if (auto* found = dynamic_cast<NativeChainModalBackdrop*>(widget)) backdrop = found;
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(screen.canvasBlurRadius().has_value());
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(model->tool()->has_value());
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("interactions") == 0; }));

  // Escape in the panel closes it too.
  screen.openToolRoute(NativeChainToolRoute::interactions());
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("interactions") == 1; }));
  pressEscape();
  EXPECT_FALSE(model->tool()->has_value());
}

TEST_F(NativeChainWorkspaceViewTests, ThePulledPanelsReceiveTheGraphTheAnalysisClosesOnATapBesideItAndOpensTheSampleLibrary) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));

  // The starting distribution: its panel over the whole screen receives the pulled graph.
  screen.openToolRoute(NativeChainToolRoute::startingDistribution());
  ASSERT_TRUE(spinUntil([&] { return screen.canvasPullLayer() != nullptr; }));
  settle();
  auto* starting = panelIn<NativeChainStartingDistributionView>(screen.canvasPullLayer());
  ASSERT_NE(starting, nullptr);
  EXPECT_EQ(starting->size(), screen.size());
  ASSERT_TRUE(spinUntil([&] { return !*model->canvasPullAnimating(); }));
  EXPECT_TRUE(model->canvasPullRoute()->has_value()) << *(*model->document())->message();
  EXPECT_TRUE(starting->isEnabled());
  screen.closeTool();
  ASSERT_TRUE(spinUntil([&] { return screen.canvasPullLayer() == nullptr; }));

  // The analysis shows the analysis panel, and a tap beside it cancels the analysis and closes.
  ASSERT_TRUE(model->openAnalysis());
  ASSERT_TRUE(spinUntil([&] { return screen.canvasPullLayer() != nullptr; }));
  settle();
  ASSERT_NE(screen.canvasPullLayer(), nullptr);
  auto* analysis = panelIn<NativeChainAnalysisView>(screen.canvasPullLayer());
  ASSERT_NE(analysis, nullptr);
  // The analysis lays itself out over the whole screen, and the graph lands in it.
  EXPECT_EQ(analysis->size(), screen.size());
  ASSERT_TRUE(spinUntil([&] { return !*model->canvasPullAnimating(); }));
  EXPECT_TRUE(model->canvasPullRoute()->has_value()) << *(*model->document())->message();
  EXPECT_FALSE(screen.canvasHistory().has_value());
  QTest::mouseClick(panelIn<NativeChainModalBackdrop>(screen.canvasPullLayer()), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(model->tool()->has_value());
  ASSERT_TRUE(spinUntil([&] { return !model->canvasPullRoute()->has_value(); }));

  ASSERT_TRUE(model->openAnalysis());
  screen.openSampleLibrary();
  EXPECT_FALSE(model->tool()->has_value());
  const auto library = *model->library();
  ASSERT_TRUE(spinUntil([&] { return *library->isLibraryVisible() && *library->selectedSource() == "samples"; }));
  ASSERT_TRUE(spinUntil([&] { return *screen.libraryPresence().isMounted; }));
  EXPECT_NE(panelIn<NativeChainLibraryOverlay>(screen.libraryLayer()), nullptr);
  EXPECT_TRUE(screen.modalFocus().mounted.count("library"));
  // The library's blur once its entrance begins.
  ASSERT_TRUE(spinUntil([&] { return *screen.libraryPresence().blurRadius > 0; }));
  EXPECT_EQ(screen.canvasBlurRadius(), ZelvoraWorkspaceModalPresence::restingBlur);
  // Escape hides the browser.
  pressEscape();
  EXPECT_FALSE(*library->isLibraryVisible());
  ASSERT_TRUE(spinUntil([&] { return !*screen.libraryPresence().isMounted; }));
  EXPECT_FALSE(screen.modalFocus().mounted.count("library"));
}

// The analysis's graph travels as a drawing laid out on the pool before each way starts: the
// opening's as the panel is asked for, the closing's as the opening lands. A pull turned back on
// its way, or opened again, takes only a drawing made for it.
TEST_F(NativeChainWorkspaceViewTests, TheAnalysisGraphTravelsLaidOutAheadEachWayAlsoWhenTurnedBackOrOpenedAgain) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  ZelvoraHandoffCanvasView* pull = screen.canvasPullHandoffView();
  ASSERT_NE(pull, nullptr);
  // How many of the travelling drawing's builds took a prepared one; -1 before any was built.
  const auto taken = [&] { return pull->canvas() != nullptr ? pull->canvas()->takenPreparedSceneCount() : -1; };
  const auto travelling = [&] { return spinUntil([&] { return *model->canvasPull().isRunning; }); };
  // Landed, and closed only once the panel's layer has gone.
  const auto landed = [&](bool open) {
    return spinUntil([&] {
      return !*model->canvasPullAnimating() && model->canvasPullRoute()->has_value() == open &&
             (open || screen.canvasPullLayer() == nullptr);
    });
  };
  const auto noError = [&] { return !(*model->document())->hasError().value(); };

  // The fixture lands every transition at once; these steps need them on their way.
  const auto inMotion = [](bool moving) { ZelvoraReducedMotion::setEnabled(!moving); };

  // Opened and closed in full: each way takes the drawing prepared for it. Closed at once, the
  // closing lays its drawing out as it starts; left open a while, the closing's drawing is laid out
  // a little after the landing and the closing takes that one.
  const auto openAndClose = [&](bool leftOpenAWhile = false) {
    ASSERT_TRUE(model->openAnalysis());
    ASSERT_TRUE(landed(true));
    EXPECT_EQ(taken(), 1);
    if (leftOpenAWhile) {
      ASSERT_TRUE(spinUntil([&] { return model->canvasPull().holdsPreparedChain(); }))
          << "the closing's drawing was never laid out while the panel stayed open";
    }
    screen.closeTool();
    ASSERT_TRUE(landed(false));
    EXPECT_EQ(taken(), 1);
    EXPECT_TRUE(noError()) << *(*model->document())->message();
  };
  openAndClose();
  ASSERT_NO_FATAL_FAILURE(openAndClose(true));

  // Closed while it travels in: the opening turns back in flight and lands closed; the next
  // opening and closing take drawings of their own.
  inMotion(true);
  ASSERT_TRUE(model->openAnalysis());
  ASSERT_TRUE(travelling());
  EXPECT_EQ(taken(), 1);
  screen.closeTool();
  ASSERT_TRUE(landed(false));
  inMotion(false);
  openAndClose();

  // Asked for again while it travels in: no second pull starts, and the closing takes the
  // drawing prepared as the opening landed, of the chain the panel shows then.
  inMotion(true);
  ASSERT_TRUE(model->openAnalysis());
  ASSERT_TRUE(travelling());
  ASSERT_TRUE(model->openAnalysis());
  ASSERT_TRUE(landed(true));
  inMotion(false);
  screen.closeTool();
  ASSERT_TRUE(landed(false));
  EXPECT_EQ(taken(), 1);

  // Escape while it travels in turns it back too.
  inMotion(true);
  ASSERT_TRUE(model->openAnalysis());
  ASSERT_TRUE(travelling());
  pressEscape();
  ASSERT_TRUE(landed(false));
  EXPECT_FALSE(model->tool()->has_value());
  inMotion(false);
  openAndClose();
  EXPECT_TRUE(noError()) << *(*model->document())->message();

  // Asked for again while it travels back, after landing or turned back on its way in: the
  // drawing turns back once more and lands open in the panel it was leaving.
  for (const bool landedFirst : {true, false}) {
    SCOPED_TRACE(landedFirst ? "closed once landed" : "closed on its way in");
    inMotion(true);
    ASSERT_TRUE(model->openAnalysis());
    ASSERT_TRUE(landedFirst ? landed(true) : travelling());
    const QPointer<QWidget> panel = screen.canvasPullLayer();
    ASSERT_FALSE(panel.isNull());
    screen.closeTool();
    ASSERT_TRUE(*model->canvasPull().isRunning);
    ASSERT_TRUE(model->openAnalysis());
    ASSERT_TRUE(landed(true));
    EXPECT_TRUE(model->tool()->has_value());
    EXPECT_EQ(screen.canvasPullLayer(), panel.data());
    EXPECT_TRUE(screen.modalFocus().mounted.count("analysis"));
    EXPECT_EQ(model->canvasPull().presentation->panelOpacity, 1);
    inMotion(false);
    screen.closeTool();
    ASSERT_TRUE(landed(false));
    EXPECT_FALSE(model->tool()->has_value());
  }

  // Closed before its graph has begun to travel: the drawing laid out for it is let go.
  ASSERT_TRUE(model->openAnalysis());
  EXPECT_TRUE(model->canvasPull().holdsPreparedChain());
  screen.closeTool();
  ASSERT_TRUE(landed(false));
  EXPECT_FALSE(model->canvasPull().holdsPreparedChain());
  openAndClose();
}

// Closed and asked for again within one turn, before the screen has redrawn (keys typed together):
// the new opening gets a panel of its own, its graph lands in it, and it closes as usual.
TEST_F(NativeChainWorkspaceViewTests, TheAnalysisClosedAndAskedForAgainInOneTurnOpensInFull) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  const auto landed = [&](bool open) {
    return spinUntil([&] {
      return !*model->canvasPullAnimating() && model->canvasPullRoute()->has_value() == open &&
             (open ? screen.canvasPullLayer() != nullptr : screen.canvasPullLayer() == nullptr);
    });
  };
  const struct {
    const char* when;
    bool moving;
    std::function<bool()> ready;
  } cases[] = {
      {"landed open", false, [&] { return landed(true); }},
      {"its panel up, its graph not yet on its way", true, [&] { return spinUntil([&] { return screen.canvasPullLayer() != nullptr; }); }},
  };
  for (const auto& step : cases) {
    SCOPED_TRACE(step.when);
    ZelvoraReducedMotion::setEnabled(!step.moving);
    ASSERT_TRUE(model->openAnalysis());
    ASSERT_TRUE(step.ready());
    // On a fast machine the graph may already be on its way: then the reopening turns it back and
    // keeps its panel, else the panel is made afresh.
    const bool travelling = *model->canvasPull().isRunning;
    const QPointer<QWidget> first = screen.canvasPullLayer();
    screen.closeTool();
    ASSERT_TRUE(model->openAnalysis());
    ZelvoraReducedMotion::setEnabled(true);
    ASSERT_TRUE(landed(true));
    EXPECT_TRUE(model->tool()->has_value());
    EXPECT_TRUE(screen.modalFocus().mounted.count("analysis"));
    EXPECT_EQ(first.isNull(), !travelling);
    screen.closeTool();
    ASSERT_TRUE(landed(false));
    EXPECT_FALSE(screen.modalFocus().mounted.count("analysis"));
    EXPECT_FALSE((*model->document())->hasError().value()) << *(*model->document())->message();
  }
}

TEST_F(NativeChainWorkspaceViewTests, TheExportPanelCompletesItsSessionAndStaysOpenAndTheUndoFollowsWhatCoversTheCanvas) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(screen.canvasHistory().has_value());
  EXPECT_TRUE(screen.canvasHistory()->canUndo);

  model->openExport();
  ASSERT_TRUE(routeHasID(*model->tool(), "export"));
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeWorkspaceExportView>(screen.toolLayer()) != nullptr; }));
  EXPECT_FALSE(screen.canvasHistory().has_value());
  auto session = std::make_shared<WorkspaceModalFocusSession>();
  screen.modalFocus().sessions["export"] = session;
  screen.completeSession("export");
  EXPECT_TRUE(session->completed);
  EXPECT_TRUE(routeHasID(*model->tool(), "export"));

  // The host's looks: the primary button with the workspace type, the plain one a bare button
  // keeping its label.
  ZelvoraButtonConfiguration configuration{"Export", nullptr, [] {}};
  std::unique_ptr<QAbstractButton> primary(NativeWorkspaceExportView::primaryButtonStyle().make(configuration));
  auto* face = dynamic_cast<ZelvoraWorkspaceButton*>(primary.get());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->primary());
  EXPECT_TRUE(face->typography());
  std::unique_ptr<QAbstractButton> plain(NativeWorkspaceExportView::plainButtonStyle().make(configuration));
  EXPECT_EQ(plain->accessibleName(), "Export");
  EXPECT_NE(plain->findChild<QLabel*>(), nullptr);
}

TEST_F(NativeChainWorkspaceViewTests, TheBuilderGeneratesIntoTheWorkspaceAndCompletesItsSession) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  model->builderVisible() = true;
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainBuilderView>(screen.builderLayer()) != nullptr; }));
  settle();
  EXPECT_TRUE(screen.modalFocus().mounted.count("builder"));
  auto session = std::make_shared<WorkspaceModalFocusSession>();
  screen.modalFocus().sessions["builder"] = session;
  auto* builder = panelIn<NativeChainBuilderView>(screen.builderLayer());
  EXPECT_EQ(builder->size(), screen.size());
  builder->select(ChainBuilderKind::cycle);
  settle();
  auto* nodes = builder->dimensionInput("n");
  ASSERT_NE(nodes, nullptr);
  QTest::keyClicks(&nodes->field(), "6");
  QTest::keyClick(&nodes->field(), Qt::Key_Return);
  EXPECT_EQ(state(*model).graph->nodes.size(), 6u);
  EXPECT_FALSE(*model->builderVisible());
  EXPECT_TRUE(session->completed);
  ASSERT_TRUE(spinUntil([&] { return screen.modalFocus().mounted.count("builder") == 0; }));
}

TEST_F(NativeChainWorkspaceViewTests, TheWorkspaceKeysReachTheModelOnlyWhileTheScreenIsActive) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  const QKeyEvent matrixKey(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, "m");
  WorkspaceSwitchPresentation::setIsActive(&screen, false);
  EXPECT_FALSE(screen.handleWorkspaceKey(matrixKey));
  EXPECT_FALSE(screen.handleOverlayKeyDown(matrixKey));
  EXPECT_FALSE(model->tool()->has_value());
  WorkspaceSwitchPresentation::setIsActive(&screen, true);
  // Through the window's key bridge, with no text field holding the keys.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  QTest::keyClick(window, Qt::Key_M, Qt::NoModifier);
  ASSERT_TRUE(routeHasID(*model->tool(), "matrix"));
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainMatrixView>(screen.toolLayer()) != nullptr; }));
  // A session of a modal that is not on screen goes with the next key.
  screen.modalFocus().sessions["gone"] = std::make_shared<WorkspaceModalFocusSession>();
  EXPECT_TRUE(screen.handleOverlayKeyDown(matrixKey));
  EXPECT_FALSE(model->tool()->has_value());
  EXPECT_EQ(screen.modalFocus().sessions.count("gone"), 0u);
}

TEST_F(NativeChainWorkspaceViewTests, TheLibraryOverlayShowsTheChainBrowserWithoutSearchAndCancelsTheSaveThroughTheController) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  NativeChainWorkspaceView& screen = show(model);
  const auto library = *model->library();
  ASSERT_TRUE(zelvora::testing::waitFor(model->showLibrary()));
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainLibraryBrowserView>(screen.libraryLayer()) != nullptr; }));
  settle();
  auto* browser = panelIn<NativeChainLibraryBrowserView>(screen.libraryLayer());
  const QLineEdit* search = browser->browser()->searchField();
  const QComboBox* sort = browser->browser()->sortMenu();
  EXPECT_TRUE(search == nullptr || !search->isVisible());
  EXPECT_TRUE(sort == nullptr || !sort->isVisible());

  // The save form over the browser; its cancel is the controller's.
  library->saveChain();
  ASSERT_TRUE(library->saveSession()->has_value());
  ASSERT_TRUE(spinUntil([&] { return panelIn<NativeChainLibrarySaveView>(screen.libraryLayer()) != nullptr; }));
  settle();
  pressEscape();
  EXPECT_FALSE(library->saveSession()->has_value());
  EXPECT_TRUE(*library->isLibraryVisible()) << "the browser stays under a cancelled save";
}

TEST_F(NativeChainWorkspaceViewTests, AnExpandedCanvasTakesTheSidebarsPlaceAndTheSidebarTakesNoPointer) {
  auto model = startModel();
  NativeChainWorkspaceView& screen = show(model);
  ASSERT_TRUE(spinUntil([&] { return screen.canvasArea() && screen.canvasArea()->canvasHost(); }));
  model->toggleCanvasFullscreen();
  ASSERT_TRUE(model->isCanvasExpanded());
  ASSERT_TRUE(spinUntil([&] { return screen.shownExpansion() == 1 && screen.canvasArea()->mapTo(&screen, QPoint(0, 0)).x() == 0; }));
  EXPECT_LE(screen.sidebar()->mapTo(&screen, QPoint(0, 0)).x() + screen.sidebar()->width(), 0);
  EXPECT_TRUE(screen.sidebar()->testAttribute(Qt::WA_TransparentForMouseEvents));
  model->toggleCanvasFullscreen();
  ASSERT_TRUE(spinUntil([&] { return screen.shownExpansion() == 0 && screen.canvasArea()->mapTo(&screen, QPoint(0, 0)).x() == 380; }));
  EXPECT_FALSE(screen.sidebar()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The sidebar is laid out at its place from its first frame: its column fits a 800-point window,
// so its scroll indicator never shows. The base was shown before it was placed and the sidebar
// before its slot had a height, so the column was first laid out at the sidebar's own size hint
// and overflowed: the overlay scroller flashed at the column's edge as the window first drew.
TEST_F(NativeChainWorkspaceViewTests, TheSidebarTakesItsPlaceBeforeItShowsSoItsIndicatorStaysHiddenAtStart) {
  struct Watch : QObject {
    std::vector<int> heights;
    int barsShown = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget == nullptr) return false;
      if (event->type() == QEvent::Resize && dynamic_cast<NativeChainSidebar*>(widget) != nullptr) heights.push_back(widget->height());
      if (event->type() == QEvent::Show && qobject_cast<QScrollBar*>(widget) != nullptr)
        for (QWidget* above = widget->parentWidget(); above != nullptr; above = above->parentWidget())
          if (dynamic_cast<NativeChainSidebar*>(above) != nullptr) ++barsShown;
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  // As in the application: the screen is up before its model has started.
  auto model = makeModel();
  NativeChainWorkspaceView& screen = show(model, true);
  ASSERT_TRUE(spinUntil([&] { return screen.sidebar() != nullptr && screen.sidebar()->isVisible(); }));
  settle();
  qApp->removeEventFilter(&watch);
  QScrollArea& column = *screen.sidebar()->scrollArea();
  ASSERT_EQ(column.verticalScrollBar()->maximum(), 0) << "the column fits the window";
  EXPECT_EQ(watch.barsShown, 0);
  EXPECT_EQ(watch.heights, std::vector<int>{screen.sidebar()->height()});
}

}  // namespace
} // namespace zelvora::testing::native_chain_workspace_view_tests
