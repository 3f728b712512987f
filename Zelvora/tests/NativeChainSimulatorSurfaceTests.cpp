// The simulator surface in a shown window over the real workspace model and engines: the stage it
// builds from the application's controls, the hand-off landing on it, the window's visibility
// reaching the controller, the keys, and a whole run from a calculator card's hand-over to closing.

#include <cstdlib>
#include <filesystem>
#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"
#include "ChainWorkspace/NativeChainSimulatorSurface.hpp"
#include "ChainWorkspaceModelFixture.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "NativeSimulationDisplay.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationSeed.hpp"
#include "Simulation/NativeSimulationViewModel.hpp"
#include "Simulator/ZelvoraSimulationPanelLayout.hpp"
#include "Simulator/ZelvoraSimulationStageLayout.hpp"
#include "Simulator/ZelvoraSimulationTimeline.hpp"
#include "Simulator/ZelvoraSimulatorButtonStyle.hpp"

namespace zelvora::testing::native_chain_simulator_surface_tests {
namespace {

namespace fs = std::filesystem;

// x holds half and moves a third to y and a sixth to z; y and z go back to x.
const std::string triangle = "directed\ncartesian\nnode x 0 0\nnode y 2 0\nnode z 1 2\n"
                             "edge x x 1/2\nedge x y 1/3\nedge x z 1/6\nedge y x 1\nedge z x 1";

// A workspace window: its canvas, the simulator layer over it when open, and the hand-off overlay
// over both.
struct Workspace {
  QWidget window;
  QWidget* canvas = new QWidget(&window);
  // The simulator layer's backdrop, which the workspace lays under the surface.
  QWidget* backdrop = new QWidget(&window);
  ZelvoraHandoffCanvasView* overlay = new ZelvoraHandoffCanvasView(&window);
  NativeChainSimulatorSurface* surface = nullptr;

  explicit Workspace(NativeChainWorkspaceModel& model) {
    window.resize(1424, 888);
    canvas->setGeometry(0, 0, 1424, 888);
    backdrop->setGeometry(0, 0, 1424, 888);
    backdrop->setAutoFillBackground(true);
    QPalette shade = backdrop->palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.02f, 0.02f, 0.02f, 0.52f));
    backdrop->setPalette(shade);
    backdrop->hide();
    overlay->setGeometry(0, 0, 1424, 888);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    model.setCanvasView(canvas);
    model.setTransitionView(overlay);
  }

  // The layer the workspace shows once the simulator presents its document.
  void showSurface(const std::shared_ptr<NativeChainWorkspaceModel>& model) {
    backdrop->show();
    surface = new NativeChainSimulatorSurface(model, *model->simulatorDocument(), NativeChainSimulatorCanvas::host(), &window);
    surface->setGeometry(0, 0, 1424, 888);
    surface->show();
    overlay->raise();
  }
};

class NativeChainSimulatorSurfaceTests : public ChainWorkspaceEngineFixture {
 protected:
  void TearDown() override {
    workspace.reset();
    ChainWorkspaceEngineFixture::TearDown();
  }

  // A started model with the chain, its workspace window, and the simulator opened onto the stage.
  std::shared_ptr<NativeChainWorkspaceModel> openOnStage(const std::string& chain) {
    auto model = startModel();
    EXPECT_TRUE(edit(*model, chain));
    workspace = std::make_unique<Workspace>(*model);
    model->openSimulator(false);
    landOnStage(model);
    return model;
  }

  void landOnStage(const std::shared_ptr<NativeChainWorkspaceModel>& model) {
    ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
    workspace->showSurface(model);
    ASSERT_TRUE(spinUntil([&] { return !*model->simulatorAnimating(); })) << "the hand-off did not land";
    EXPECT_FALSE(model->simulatorError()->has_value()) << **model->simulatorError();
    EXPECT_TRUE(*model->simulatorVisible());
    settle();
  }

  static void settle() {
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  }

  static std::string nodeID(const NativeChainWorkspaceModel& model, const std::string& name) {
    for (const auto& node : state(model).graph->nodes)
      if (node.name == name) return node.id;
    return name;
  }

  // The texts of the lines and buttons shown under a widget.
  static std::vector<std::string> texts(QWidget* root) {
    std::vector<std::string> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(root)) continue;
      if (auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(widget)) found.push_back(line->text().toStdString());
      else if (auto* button = dynamic_cast<ZelvoraSimulatorButtonStyle*>(widget)) found.push_back(button->text().toStdString());
    }
    return found;
  }
  static bool shows(QWidget* root, const std::string& text) {
    const auto all = texts(root);
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  ZelvoraSimulatorButtonStyle* button(const std::string& title) const {
    for (auto* button : workspace->surface->findChildren<ZelvoraSimulatorButtonStyle*>())
      if (button->text().toStdString() == title && button->isVisible()) return button;
    return nullptr;
  }

  std::unique_ptr<Workspace> workspace;
};

TEST_F(NativeChainSimulatorSurfaceTests, TheStageIsBuiltFromTheApplicationsControlsAndTheHandoffLandsOnIt) {
  auto model = openOnStage(triangle);
  NativeChainSimulatorSurface& surface = *workspace->surface;
  ChainSimulatorStageView& stage = surface.stage();
  ASSERT_NE(stage.stage(), nullptr);

  // The canvas the hand-off landed on, with the stage's place and the model's style.
  auto* canvas = dynamic_cast<ChainCanvasHost*>(stage.canvas());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->geometry(), QRect(32, 64, 864, 638));
  EXPECT_EQ(canvas->configuration().style, model->canvasStyle()->withTransparentBackground());
  EXPECT_FALSE(canvas->configuration().interaction.allowsPanning || canvas->configuration().interaction.allowsZooming);
  EXPECT_TRUE(surface.isEnabled());
  EXPECT_EQ(surface.stageInputs().chromeOpacity, 1);

  // The transport row's five buttons, the timeline slider and the panel's sections.
  std::vector<std::string> transport;
  for (auto* button : stage.stage()->transport()->findChildren<WorkspacePrimitiveButton*>())
    if (button->isVisible()) transport.push_back(button->accessibleName().toStdString());
  EXPECT_EQ(transport, (std::vector<std::string>{"Skip to start", "Previous step", "Play", "Next step", "Skip forward"}))
      << "with the speed select beside them";
  auto* slider = stage.stage()->transport()->findChild<WorkspaceCanvasSliderControl*>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximumValue(), 1);
  EXPECT_EQ(slider->doubleValue(), 0);
  // A listener hears what the slider and the seed field are for.
  EXPECT_EQ(slider->accessibleName(), "Timeline");
  auto* seed = stage.panel()->findChild<QLineEdit*>();
  ASSERT_NE(seed, nullptr);
  EXPECT_EQ(seed->accessibleName(), "Seed");
  for (const char* caption : {"Start", "Seed", "Stop when"}) EXPECT_TRUE(shows(stage.panel(), caption)) << caption;
  auto* close = surface.findChild<WorkspaceModalCloseButton*>();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->accessibleName(), NativeChainSimulatorSurface::closeLabel);
  EXPECT_EQ(QRectF(close->geometry()).center(), QPointF(1424 - 41, 41));

  // Under the transport row the timeline, as wide as the row.
  ZelvoraSimulationTimeline* timeline = stage.timeline();
  ASSERT_NE(timeline, nullptr);
  EXPECT_TRUE(timeline->isVisibleTo(&workspace->window));
  EXPECT_TRUE(stage.stage()->transport()->isAncestorOf(timeline));
  EXPECT_EQ(timeline->width(), stage.stage()->transport()->width());
  // The speed select makes the row taller than the buttons: the transport column still shows the
  // whole timeline, its travelling label's band at the bottom included.
  EXPECT_EQ(timeline->visibleRegion().boundingRect(), timeline->rect());

  // The panel's sections that have content, top to bottom in their order.
  using Section = ZelvoraSimulationPanelLayout::Section;
  std::vector<Section> shownSections;
  int lastBottom = -1;
  for (const Section section : {Section::family, Section::start, Section::current, Section::distributions, Section::actions,
                                Section::status, Section::condition, Section::statistics}) {
    QWidget* widget = stage.panel()->section(section);
    if (widget == nullptr || !widget->isVisibleTo(stage.panel()) || widget->height() == 0) continue;
    const QRect frame(widget->mapTo(stage.panel(), QPoint(0, 0)), widget->size());
    EXPECT_GE(frame.top(), lastBottom) << int(section);
    lastBottom = frame.bottom();
    shownSections.push_back(section);
  }
  // The family line comes with the structural analysis of the chain, which
  // may answer before or after this point; when it has, it stands first.
  if (!shownSections.empty() && shownSections.front() == Section::family) shownSections.erase(shownSections.begin());
  EXPECT_EQ(shownSections, (std::vector<Section>{Section::start, Section::current, Section::distributions, Section::actions,
                                                 Section::condition, Section::statistics}))
      << "no status is shown before a run";

  const QImage grab = workspace->window.grab().toImage();
  const double scale = grab.devicePixelRatio();
  const QColor backdrop = grab.pixelColor(QPoint(20, 860) * scale);
  // The grab shows the chain drawn on the canvas over the backdrop.
  const QRect drawn(canvas->mapTo(&workspace->window, QPoint(0, 0)), canvas->size());
  int painted = 0;
  for (int y = drawn.top(); y <= drawn.bottom(); y += 2)
    for (int x = drawn.left(); x <= drawn.right(); x += 2)
      if (grab.pixelColor(QPoint(x, y) * scale) != backdrop) ++painted;
  EXPECT_GT(painted, 100);
  // The panel lies on the backdrop like the canvas: below its last section it shows the backdrop.
  EXPECT_EQ(grab.pixelColor(QPoint(1100, 860) * scale), backdrop);

  // The close button runs the closing hand-off back onto the workspace canvas.
  QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
  ASSERT_TRUE(spinUntil([&] { return !*model->simulatorAnimating(); }));
  EXPECT_FALSE(*model->simulatorVisible());
}

TEST_F(NativeChainSimulatorSurfaceTests, LongArcsReachPastTheGraphFrameWholeWithThePictureTheFrameHas) {
  // A 12 by 12 grid, too large for the fit to leave room around it. Each row runs left to right
  // and back from its end to its start in one long arc; the outer rows run back both ways, so one
  // of their long arcs bows out of the grid, past the frame the grid is fitted to.
  std::string grid = "directed\ncartesian\n";
  const auto name = [](int row, int column) { return "n" + std::to_string(row) + "_" + std::to_string(column); };
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column < 12; ++column)
      grid += "node " + name(row, column) + " " + std::to_string(column) + " " + std::to_string(row) + "\n";
  for (int row = 0; row < 12; ++row) {
    const bool outer = row == 0 || row == 11;
    grid += "edge " + name(row, 0) + " " + name(row, 1) + (outer ? " 1/2\n" : " 1\n");
    if (outer) grid += "edge " + name(row, 0) + " " + name(row, 11) + " 1/2\n";
    for (int column = 1; column < 11; ++column) grid += "edge " + name(row, column) + " " + name(row, column + 1) + " 1\n";
    grid += "edge " + name(row, 11) + " " + name(row, 0) + " 1\n";
  }
  auto model = openOnStage(grid);
  ChainSimulatorStageView& stage = workspace->surface->stage();
  ASSERT_NE(stage.stage(), nullptr);
  auto* canvas = dynamic_cast<ChainCanvasHost*>(stage.canvas());
  ASSERT_NE(canvas, nullptr);
  const QRect frame = stage.stage()->graphFrame()->geometry();
  EXPECT_EQ(frame, QRect(32, 64, 864, 638));

  // Every state is where fitting the chain into the frame puts it.
  const ChainCanvasSnapshot& shown = *(*model->simulatorDocument())->state()->graph;
  const std::optional<CanvasViewport>& viewport = canvas->view().viewport();
  ASSERT_TRUE(viewport.has_value());
  const CanvasViewport expected(NativeChainCanvasCallbacks(model).fitCanvasBounds(shown, QSizeF(frame.size())),
                                {double(frame.width()), double(frame.height())});
  const QPoint canvasOrigin = canvas->geometry().topLeft();
  for (const ChainCanvasSnapshot::Node& node : shown.nodes) {
    const ChainPoint drawn = viewport->viewPoint({node.x, node.y});
    const ChainPoint wanted = expected.viewPoint({node.x, node.y});
    EXPECT_NEAR(drawn.x + canvasOrigin.x(), wanted.x + frame.left(), 0.01) << node.id;
    EXPECT_NEAR(drawn.y + canvasOrigin.y(), wanted.y + frame.top(), 0.01) << node.id;
  }

  // The arc bowing out above the grid is drawn above the frame too, over the backdrop.
  const QImage grab = workspace->window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const double ratio = grab.devicePixelRatio();
  const QColor backdrop = grab.pixelColor(QPoint(20, 20) * ratio);
  int inkAbove = 0;
  for (int y = 0; y < frame.top(); ++y)
    for (int x = frame.left(); x <= frame.right(); ++x)
      if (std::abs(grab.pixelColor(QPoint(x, y) * ratio).lightness() - backdrop.lightness()) > 24) ++inkAbove;
  EXPECT_GT(inkAbove, 20);
}

TEST_F(NativeChainSimulatorSurfaceTests, AWalkShowsOnScreenWhatADrawingOfTheWholeWindowShowsAtEachFrame) {
  // The stage's canvas repaints only the areas its frames change: what the display shows of it,
  // frame after frame, is what drawing the whole window anew shows.
  auto model = openOnStage(triangle);
  ChainSimulatorStageView& stage = workspace->surface->stage();
  QWidget& window = workspace->window;
  const QRect canvas(stage.canvas()->mapTo(&window, QPoint(0, 0)), stage.canvas()->size());
  ZelvoraSimulatorButtonStyle* start = button("Start");
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
  const auto shownOnScreen = [&] {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(canvas);
  };
  // Twelve frames at least, and on until the walk has taken two steps: the walk goes at its own
  // pace (two steps a second), which twelve frames of an optimised build do not always span.
  std::set<std::int64_t> steps;
  for (int frame = 0; frame < 12 || (steps.size() < 3 && frame < 120); ++frame) {
    QTest::qWait(35);
    const QImage shown = shownOnScreen();
    steps.insert(*model->simulatorUI()->presentedCursor());
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(canvas);
    ASSERT_EQ(shown.size(), drawn.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0) << "frame " << frame << " at step " << *model->simulatorUI()->presentedCursor();
  }
  EXPECT_GE(steps.size(), 3u) << "the walk moved over the frames compared";
}

TEST_F(NativeChainSimulatorSurfaceTests, AnInvalidChainLandsOnTheUnavailableContentAndGoesBack) {
  auto model = openOnStage("directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/3");
  EXPECT_TRUE(*model->simulatorMatrixInvalid());
  ChainSimulatorStageView& stage = workspace->surface->stage();
  ASSERT_NE(stage.unavailable(), nullptr);
  EXPECT_EQ(stage.stage(), nullptr);
  EXPECT_EQ(texts(&stage), (std::vector<std::string>{ZelvoraSimulationUnavailableContent::message, "Back to editor"}));
  ZelvoraSimulatorButtonStyle* back = button("Back to editor");
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
  ASSERT_TRUE(spinUntil([&] { return !*model->simulatorAnimating(); }));
  EXPECT_FALSE(*model->simulatorVisible());
  EXPECT_FALSE(model->simulatorError()->has_value()) << **model->simulatorError();
}

TEST_F(NativeChainSimulatorSurfaceTests, WhileTheHandoffRunsTheStageTakesNoPointerYetLooksAsItWillOnceLanded) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, triangle));
  workspace = std::make_unique<Workspace>(*model);
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
  workspace->showSurface(model);
  ASSERT_TRUE(*model->simulatorAnimating());
  // The canvas is told it is hidden, so that it lays its scene out on the pool meanwhile.
  auto* canvas = dynamic_cast<ChainCanvasHost*>(workspace->surface->stage().canvas());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->configuration().presentation.opacity, 0);

  // The controls fade in with the hand-off as they are, not greyed out to light up on landing.
  ZelvoraSimulatorButtonStyle* start = button("Start");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isEnabled());
  QWidget* window = &workspace->window;
  const auto reaches = [&](QWidget* button) {
    QWidget* hit = window->childAt(button->mapTo(window, button->rect().center()));
    return hit == button || button->isAncestorOf(hit);
  };
  EXPECT_FALSE(reaches(start));
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, start->mapTo(window, start->rect().center()));

  ASSERT_TRUE(spinUntil([&] { return !*model->simulatorAnimating(); }));
  settle();
  EXPECT_FALSE(NativeSimulationDisplay::runExists(*model->simulation()->snapshot()))
      << "the click during the hand-off started nothing";
  EXPECT_EQ(canvas->configuration().presentation.opacity, 1);
  start = button("Start");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(reaches(start));
}

TEST_F(NativeChainSimulatorSurfaceTests, TheControllerHearsWhetherTheWindowShowsTheStage) {
  auto model = openOnStage(triangle);
  NativeChainSimulatorSurface& surface = *workspace->surface;
  const auto visible = [&] { return *model->simulation()->presentationVisible(); };
  EXPECT_TRUE(surface.stageVisible());
  EXPECT_TRUE(visible());

  workspace->window.setWindowState(Qt::WindowMinimized);
  settle();
  EXPECT_FALSE(surface.stageVisible());
  EXPECT_FALSE(visible());
  workspace->window.setWindowState(Qt::WindowNoState);
  settle();
  EXPECT_TRUE(visible());

  workspace->window.hide();
  settle();
  EXPECT_FALSE(visible());
  workspace->window.show();
  settle();
  EXPECT_TRUE(visible());

  // The surface going tells the controller nobody sees the stage.
  delete workspace->surface;
  workspace->surface = nullptr;
  EXPECT_FALSE(visible());
}

TEST_F(NativeChainSimulatorSurfaceTests, SpaceReachesTheStageThroughTheWindowsKeys) {
  auto model = openOnStage(triangle);
  const auto& snapshot = model->simulation()->snapshot();
  const auto phase = [&] { return snapshot->phase; };
  ZelvoraSimulatorButtonStyle* start = button("Start");
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
  ASSERT_TRUE(spinUntil([&] { return phase() == NativeSimulationSnapshot::Phase::playing; }));
  model->simulation()->pause(false);
  ASSERT_TRUE(spinUntil([&] { return phase() == NativeSimulationSnapshot::Phase::paused && !*model->simulatorUI()->isBusy(); }));
  settle();

  QWidget* window = &workspace->window;
  window->activateWindow();
  QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Escape);
  settle();
  EXPECT_EQ(phase(), NativeSimulationSnapshot::Phase::paused) << "Command-space and Escape are the window's";

  QTest::keyClick(window, Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] { return phase() == NativeSimulationSnapshot::Phase::playing; }));

  // While the seed is edited, space is typed into it.
  model->simulation()->pause(false);
  ASSERT_TRUE(spinUntil([&] { return phase() == NativeSimulationSnapshot::Phase::paused; }));
  auto* seed = workspace->surface->findChild<QLineEdit*>();
  ASSERT_NE(seed, nullptr);
  seed->setFocus();
  QTest::keyClick(seed, Qt::Key_Space);
  settle();
  EXPECT_EQ(phase(), NativeSimulationSnapshot::Phase::paused);
  EXPECT_TRUE(model->simulatorUI()->seedText().value().ends_with(' '));
}

TEST_F(NativeChainSimulatorSurfaceTests, AHittingRunHandedOverFromItsCardRunsTwiceAndClosesBackToTheWorkspace) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, triangle));
  workspace = std::make_unique<Workspace>(*model);
  model->openDynamics();
  ASSERT_TRUE(*model->dynamicsVisible());
  ChainDynamicsInputs inputs;
  inputs.targetStateIDs = {nodeID(*model, "z")};
  model->updateSimulatorCondition("hitting", inputs);
  landOnStage(model);
  EXPECT_FALSE(*model->dynamicsVisible());
  EXPECT_EQ(model->simulation()->condition(), NativeSimulationEndCondition::hitting({nodeID(*model, "z")}));
  EXPECT_FALSE(model->simulatorStartID()->has_value());
  EXPECT_FALSE(*model->simulatorUsesDistribution());

  ChainSimulatorStageView& stage = workspace->surface->stage();
  auto* seed = workspace->surface->findChild<QLineEdit*>();
  ASSERT_NE(seed, nullptr);
  seed->setFocus();
  seed->selectAll();
  QTest::keyClicks(seed, "0x2");
  EXPECT_EQ(model->simulatorUI()->seedText().value(), "0x2");

  const auto& snapshot = model->simulation()->snapshot();
  const auto completed = [&] { return model->simulation()->completion().has_value(); };
  ZelvoraSimulatorButtonStyle* start = button("Start");
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
  ASSERT_TRUE(spinUntil(completed, 20000));
  EXPECT_EQ(snapshot->initialStateID, nodeID(*model, "y"));
  EXPECT_EQ(model->simulation()->completion()->step, 4);
  EXPECT_EQ(model->simulation()->completion()->stateID, nodeID(*model, "z"));
  settle();
  EXPECT_TRUE(shows(stage.panel(), "Seed 0x0000000000000002")) << ::testing::PrintToString(texts(stage.panel()));

  ZelvoraSimulatorButtonStyle* again = button("Run again");
  ASSERT_NE(again, nullptr);
  QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
  const std::optional<std::string> firstSeed = snapshot->seed;
  ASSERT_TRUE(spinUntil([&] { return snapshot->seed != firstSeed && completed(); }, 20000));
  // The run again takes the next seed of the typed series.
  EXPECT_EQ(firstSeed, "2");
  EXPECT_EQ(model->simulatorUI()->seedText().value(), "0x2-0001");
  EXPECT_EQ(snapshot->seed, std::to_string(*NativeSimulationSeed::parse("0x2-0001")));
  ASSERT_TRUE(spinUntil([&] { return shows(stage.panel(), "Runs: 2 \u00b7 Samples: 2"); }, 20000)) << ::testing::PrintToString(texts(stage.panel()));

  auto* close = workspace->surface->findChild<WorkspaceModalCloseButton*>();
  QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
  ASSERT_TRUE(spinUntil([&] { return !*model->simulatorAnimating(); }));
  EXPECT_FALSE(*model->simulatorVisible());
  EXPECT_FALSE(model->simulatorError()->has_value()) << **model->simulatorError();
}

} // namespace
}// namespace zelvora::testing::native_chain_simulator_surface_tests
