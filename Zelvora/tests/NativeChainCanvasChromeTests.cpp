/*
 * These tests build small canvas widgets in real Qt windows, click their buttons or feed them new
 * state, then compare the resulting text, geometry, stacking order or rendered pixels with
 * expected values. The toolbar tests share one fixture, which joins a fixed-size area, a focus
 * registry and a log of the actions that ran. Animated widgets get a hand-driven clock: a test
 * advances its time, calls its frame function and reads the value reached. The reduced-motion
 * setting lives outside any one widget, so each test that turns it on turns it off again before it
 * ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChainPanels/ChainRapidEdgePanel.hpp"
#include "ChainWorkspace/NativeChainAnalysisSymbol.hpp"
#include "ChainWorkspace/NativeChainCanvasSummary.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "ChainWorkspace/NativeChainSettingsPanel.hpp"
#include "ChainWorkspace/NativeChainSimulateIcon.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Controls/WorkspaceThemePicker.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"
#include "support/ChainLibraryWindow.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/NativeResourcesFolder.hpp"

namespace native_chain_canvas_chrome_tests {
namespace {

using zelvora::ChainWorkspaceDocument;
using zelvora::ChainWorkspaceProbabilityRow;
using zelvora::ChainWorkspaceSource;

// The edit operations come from the same source that parsed the text. Callers declare the source
// before the document, so it is destroyed after it.
std::shared_ptr<ChainWorkspaceDocument> makeDocument(ChainWorkspaceSource& source, const std::string& text) {
  return ChainWorkspaceDocument::make(source.parseSnapshot(text, {"fraction", "show", 0.55, false}), source.editOperations(), 0.55);
}

// Ten transitions, three of them self-loops.
const char* tenEdges =
    "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 0 2\nnode D 2 2\nedge A A 1/4\nedge B B 1/4\nedge C C 1/4\nedge A B 3/4\n"
    "edge B C 1/4\nedge C D 3/4\nedge D A 1/2\nedge B A 1/2\nedge D B 1/4\nedge D C 1/4";

TEST(NativeChainCanvasSummary, CountsSelfLoopsVisibleEdgesAndStatesUnderEachDisplay) {
  ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  auto document = makeDocument(source, tenEdges);
  NativeChainCanvasSummary summary(document, nullptr);
  // The checks below index into the lines, so a wrong count has to stop the test here.
  ASSERT_EQ(summary.lines().size(), 3);
  EXPECT_EQ(summary.lines()[0], "Self Loops (3):Show/Dim/Hide");
  EXPECT_EQ(summary.lines()[1], "Visible Edges: 10 (directed)");
  EXPECT_EQ(summary.lines()[2], "Total States: 4");
  for (QAbstractButton* button : summary.displayButtons())
    if (button->accessibleName() == "Hide") button->click();
  // The click is expected to write the choice into the document's graph, not just into the
  // summary. The lines are read again only after an explicit refresh.
  EXPECT_EQ(document->state()->graph->selfLoopDisplay, "hide");
  summary.refresh();
  EXPECT_EQ(summary.lines()[0], "Self Loops (3):Show/Dim/Hide");
  // Hiding lowers only the visible count: 10 transitions less the loops on A, B and C leave 7. The
  // self-loop line still says 3, since it counts the loops that exist, not those drawn.
  EXPECT_EQ(summary.lines()[1], "Visible Edges: 7 (directed)");

  ::ChainCanvasSnapshot empty;
  // With no nodes or edges, the hide setting must not push the visible count below zero.
  empty.selfLoopDisplay = "hide";
  EXPECT_EQ(NativeChainCanvasSummary::counts(empty), (NativeChainCanvasSummary::Counts{0, 0, 0}));
}

TEST(NativeChainCanvasSummary, TheChipBeginsItsFocusSessionBeforeOpeningTheStartingDistribution) {
  ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  auto document = makeDocument(source, tenEdges);
  QWidget window;
  WorkspaceModalFocusRegistry registry;
  // The registry is attached to the window before the summary is created inside it, so the summary
  // can find it through its parent.
  WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
  bool sessionFirst = false;
  std::vector<double> widths;
  // The opening callback looks for the session at the moment it runs. Looking after the click
  // would pass even if the session began second.
  auto* summary = new NativeChainCanvasSummary(
      document, [&] { sessionFirst = registry.sessions.contains("starting-distribution"); }, [&](double width) { widths.push_back(width); },
      &window);
  window.show();
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();
  EXPECT_EQ(summary->chip()->accessibleName(), "Starting distribution");
  EXPECT_EQ(summary->chip()->size(), QSize(42, 42));
  summary->chip()->click();
  EXPECT_TRUE(sessionFirst);
  // Calling back() on an empty vector is undefined, so at least one width report is required
  // first.
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(widths.back(), summary->content()->width());
}

// A 1200 by 800 canvas area with the toolbar, a manual clock and a focus registry.
struct ToolbarFixture {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  QWidget area;
  WorkspaceModalFocusRegistry registry;
  std::vector<std::string> calls;
  QString theme = "system";
  NativeChainCanvasToolbar* toolbar = nullptr;

  ToolbarFixture() {
    WorkspaceAssetIcon::setNativeResourcesFolder(testNativeResourcesFolder());
    WorkspaceModalFocusRegistry::setEnvironmentValue(&area, &registry);
    area.resize(1200, 800);
    NativeChainCanvasToolbar::Actions actions;
    // Each recorder captures the fixture's address and appends its name when run, so the log keeps
    // the order of calls. The fixture must therefore stay where it was constructed.
    const auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
    actions.clear = record("clear");
    actions.exportChain = record("export");
    actions.fit = record("fit");
    actions.analyze = record("analyze");
    actions.simulate = record("simulate");
    actions.openRapidEdge = record("rapid");
    // The preference is a getter and setter pair over the theme member, so a choice made through
    // the toolbar is readable from the fixture.
    actions.themePreference = {[this] { return theme; }, [this](const QString& value) { theme = value; }};
    toolbar = new NativeChainCanvasToolbar(&area, actions, {}, clock);
    // Showing the area and processing events lets pending show and layout work finish before a
    // test reads geometry.
    area.show();
    QApplication::setActiveWindow(&area);
    QCoreApplication::processEvents();
  }
};

TEST(NativeChainCanvasToolbar, ControlsSitInTheirCornersOfA1200By800Canvas) {
  ToolbarFixture fixture;
  NativeChainCanvasToolbar& toolbar = *fixture.toolbar;
  // QRect::right() and bottom() name the last pixel inside the rectangle, so 1 is added to get the
  // outer edge. Here that edge is 1188, a margin of 12.
  EXPECT_EQ(toolbar.exportButton()->geometry().right() + 1, 1200 - 12);
  EXPECT_EQ(toolbar.exportButton()->geometry().top(), 12);
  EXPECT_EQ(toolbar.clearButton()->geometry().right() + 1 + 8, toolbar.exportButton()->geometry().left());
  EXPECT_EQ(toolbar.fitButton()->geometry().top(), 54);
  const QRect simulate = toolbar.simulateButton()->geometry();
  EXPECT_EQ(simulate.bottom() + 1, 800 - 12);
  // A centre computed in whole pixels can fall half a step to one side, hence the tolerance of 1.
  EXPECT_LE(std::abs(simulate.center().x() - 600), 1);
  // This works out as a rectangle at 1072, 754. Its top explains the matrix button's inset of 54
  // below: 12 of margin, 34 of closed menu and a gap of 8.
  EXPECT_EQ(toolbar.rapidEdgeMenu()->geometry(), QRect(1200 - 12 - 116, 800 - 12 - 34, 116, 34));
  EXPECT_EQ(toolbar.dynamicsButton()->geometry().bottom() + 1, 800 - 12);
  EXPECT_EQ(toolbar.dynamicsButton()->geometry().left(), 12);
  EXPECT_EQ(toolbar.builderButton()->geometry().bottom() + 1 + 8, toolbar.dynamicsButton()->geometry().top());
  EXPECT_NE(WorkspaceCanvasButtonStyle::badge(*toolbar.builderButton()), nullptr);
  EXPECT_EQ(WorkspaceCanvasButtonStyle::badge(*toolbar.dynamicsButton()), nullptr);
  EXPECT_EQ(toolbar.matrixButton()->geometry().bottom() + 1, 800 - 54);
  EXPECT_EQ(toolbar.matrixButton()->geometry().right() + 1, 1200 - 12);
}

TEST(NativeChainCanvasToolbar, TheBuildersBetaBadgeStraddlesItsTopTrailingCornerAndIsDrawnWhole) {
  ToolbarFixture fixture;
  NativeChainCanvasToolbar& toolbar = *fixture.toolbar;
  // If the button's outer right edge is R and its top is T, the badge starts at R - 10 and ends at
  // T + 10. It thus overlaps the button by a 10 by 10 corner and sticks out 18 both ways.
  const QRect builder = toolbar.builderButton()->geometry();
  QWidget* badge = WorkspaceCanvasButtonStyle::badge(*toolbar.builderButton());
  ASSERT_NE(badge, nullptr);
  // The 28-point frame shares the face's top trailing corner, moved 18 points right and 18 up.
  EXPECT_EQ(badge->geometry(), QRect(builder.right() + 1 - 28 + 18, builder.top() - 18, 28, 28));
  EXPECT_TRUE(fixture.area.rect().contains(badge->geometry()));
  EXPECT_FALSE(badge->geometry().intersects(toolbar.themePicker()->geometry()));

  // Its red tag lies within its frame, over the Builder's face, and at its full width.
  const QImage image = fixture.area.grab().toImage();
  // Widget coordinates are logical while the image is in device pixels, so each point is
  // multiplied by this ratio before a pixel is read.
  const double ratio = image.devicePixelRatio();
  QRect red;
  // The scan reaches 60 points above and to the right of the button, so red drawn outside the
  // badge's frame is also found and fails the containment check.
  for (int y = builder.top() - 60; y <= builder.bottom(); ++y)
    for (int x = 0; x <= builder.right() + 60; ++x) {
      const QColor pixel = image.pixelColor(QPoint(x, y) * ratio);
      // Red must be strong and clearly above both other channels: 200, 60, 60 counts, while 200,
      // 150, 150 does not. Each match widens one bounding box.
      if (pixel.red() > 150 && pixel.red() - pixel.green() > 80 && pixel.red() - pixel.blue() > 80) red |= QRect(x, y, 1, 1);
    }
  ASSERT_FALSE(red.isEmpty());
  EXPECT_TRUE(badge->geometry().contains(red)) << red.x() << "," << red.y() << " " << red.width() << "x" << red.height();
  EXPECT_TRUE(red.intersects(builder));
  // A tag cut off at the frame would still lie within it, so the minimum width is what detects
  // clipping.
  EXPECT_GE(red.width(), 25);
}

TEST(NativeChainCanvasToolbar, OpeningRapidEdgeLiftsTheAnalysisColumnOverItsTime) {
  struct Case {
    bool reducedMotion;
    double halfway;
  };
  for (const Case& example : {Case{false, 0}, Case{true, 182}}) {
    ToolbarFixture fixture;
    // The setting is chosen before the state change that starts the movement.
    ZelvoraReducedMotion::setEnabled(example.reducedMotion);
    NativeChainCanvasToolbar::State state;
    state.rapidEdgeOpen = true;
    fixture.toolbar->setState(state);
    // At 0.11 seconds the animated inset must be strictly between its ends, 54 closed and 182
    // open. With reduced motion it must already be 182.
    fixture.clock->now += 0.11;
    fixture.clock->frame();
    const double halfway = fixture.toolbar->bottomRightInset();
    if (example.reducedMotion) {
      EXPECT_EQ(halfway, 182);
    } else {
      EXPECT_GT(halfway, 54);
      EXPECT_LT(halfway, 182);
    }
    // This brings the total to 0.23 seconds, by which time the lift must be complete.
    fixture.clock->now += 0.12;
    // The manual clock drives one link at a time, and the opening menu took it.
    fixture.toolbar->layOut();
    EXPECT_EQ(fixture.toolbar->matrixButton()->geometry().bottom() + 1, 800 - 182);
    EXPECT_TRUE(fixture.toolbar->rapidEdgeMenu()->isOpen());
    // The checks in this loop are non-fatal, so this reset runs even when one fails. A fatal check
    // above it would return early and leave the setting on for later tests.
    ZelvoraReducedMotion::setEnabled(false);
  }
}

TEST(NativeChainCanvasToolbar, AnalyzeDimsUnlessEveryRowIsValidAndLaunchersBeginTheirSessions) {
  const ChainWorkspaceProbabilityRow good{"A", "A", true, "1", "1", "1"};
  const ChainWorkspaceProbabilityRow bad{"B", "B", false, "0.5", "1", "2"};
  // An empty list dims too, although "every row is valid" would hold trivially for it.
  EXPECT_EQ(NativeChainCanvasToolbar::analyzeOpacity({}), 0.48);
  EXPECT_EQ(NativeChainCanvasToolbar::analyzeOpacity({good, bad}), 0.48);
  EXPECT_EQ(NativeChainCanvasToolbar::analyzeOpacity({good}), 1);

  ToolbarFixture fixture;
  EXPECT_EQ(fixture.toolbar->shownAnalyzeOpacity(), 0.48);
  // The button takes part in the workspace switch and is drawn dimmed: its strongest ink lies 48% of
  // the way from the canvas to where it lies undimmed.
  const auto* ink = WorkspaceSwitchLiveInk::of(fixture.toolbar->analyzeButton());
  ASSERT_NE(ink, nullptr);
  EXPECT_EQ(ink->key(), "canvas-analysis");
  {
    const QRect button = fixture.toolbar->analyzeButton()->geometry();
    // The dimmed picture is taken first, while the toolbar still has no rows. The valid state is
    // then set only for the second picture.
    const QImage dimmed = fixture.area.grab().toImage();
    NativeChainCanvasToolbar::State valid;
    valid.probabilityRows = {good};
    fixture.toolbar->setState(valid);
    const QImage full = fixture.area.grab().toImage();
    fixture.toolbar->setState({});
    const double ratio = full.devicePixelRatio();
    // The middle of the area serves as the sample of bare canvas colour.
    const QColor canvas = full.pixelColor(QPoint(600, 400) * ratio);
    QPoint strongest;
    int most = -1;
    for (int y = button.top(); y <= button.bottom(); ++y)
      for (int x = button.left(); x <= button.right(); ++x) {
        // Only the red channel is compared, and the pixel furthest from the canvas is taken as the
        // ink.
        const int difference = std::abs(full.pixelColor(QPoint(x, y) * ratio).red() - canvas.red());
        if (difference > most) {
          most = difference;
          strongest = QPoint(x, y);
        }
      }
    // The ink needs enough contrast for the next check to mean something. At a difference of 40,
    // undimmed ink would miss the expected value by about 21, well beyond the tolerance of 8.
    ASSERT_GT(most, 40);
    // For example, a canvas of 240 and full ink of 40 give 240 - 0.48 * 200 = 144.
    const double expected = canvas.red() + 0.48 * (full.pixelColor(strongest * ratio).red() - canvas.red());
    EXPECT_NEAR(dimmed.pixelColor(strongest * ratio).red(), expected, 8);
  }
  // The rows were cleared again above, so this click lands on a dimmed button and must still run
  // its action. Dimming is not disabling.
  fixture.toolbar->analyzeButton()->click();
  fixture.toolbar->exportButton()->click();
  fixture.toolbar->fitButton()->click();
  EXPECT_EQ(fixture.calls, (std::vector<std::string>{"analyze", "export", "fit"}));
  EXPECT_TRUE(fixture.registry.sessions.contains("analysis"));
  EXPECT_TRUE(fixture.registry.sessions.contains("export"));
  EXPECT_EQ(fixture.registry.sessions.size(), 2u) << "Fit opens no modal";

  // Simulate is disabled while the simulator animates; its walker is held while it is shown.
  NativeChainCanvasToolbar::State state;
  state.simulatorVisible = true;
  state.probabilityRows = {good};
  fixture.toolbar->setState(state);
  EXPECT_TRUE(fixture.toolbar->simulateButton()->isEnabled());
  EXPECT_TRUE(fixture.toolbar->simulateIcon()->held());
  EXPECT_EQ(fixture.toolbar->shownAnalyzeOpacity(), 1);
  state.simulatorAnimating = true;
  fixture.toolbar->setState(state);
  EXPECT_FALSE(fixture.toolbar->simulateButton()->isEnabled());
}

TEST(NativeChainCanvasToolbar, TheOpenTopMenuLiesOverTheOther) {
  ToolbarFixture fixture;
  // Qt paints siblings in the order of their parent's child list, later ones on top, so a higher
  // index means nearer the viewer. Both widgets must be direct children of the area, because
  // indexOf gives -1 for anything else.
  const auto above = [&](QWidget* upper, QWidget* lower) {
    const QObjectList& order = fixture.area.children();
    return order.indexOf(upper) > order.indexOf(lower);
  };
  EXPECT_FALSE(fixture.toolbar->settingsMenu()->isOpen());
  NativeChainCanvasToolbar::State state;
  state.toolID = "colors";
  fixture.toolbar->setState(state);
  EXPECT_TRUE(fixture.toolbar->colorsMenu()->isOpen());
  EXPECT_TRUE(above(fixture.toolbar->colorsMenu(), fixture.toolbar->settingsMenu()));
  // One tool ID selects the open menu, so switching it must close the first menu as well as open
  // and raise the second.
  state.toolID = "settings";
  fixture.toolbar->setState(state);
  EXPECT_TRUE(fixture.toolbar->settingsMenu()->isOpen());
  EXPECT_FALSE(fixture.toolbar->colorsMenu()->isOpen());
  EXPECT_TRUE(above(fixture.toolbar->settingsMenu(), fixture.toolbar->colorsMenu()));
}

TEST(NativeChainSimulateIcon, TheWalkerFollowsHoverUnlessHeld) {
  auto clock = std::make_shared<ManualFrameClock>();
  QWidget button;
  auto* icon = new NativeChainSimulateIcon(false, &button, clock);
  // Hover is simulated by setting the environment value on the parent button, with no mouse events
  // involved.
  WorkspaceEnvironment::set(&button, WorkspaceCanvasButtonHoveredKey, true);
  clock->now += 0.07;
  clock->frame();
  EXPECT_GT(icon->walkerProgress(), 0);
  EXPECT_LT(icon->walkerProgress(), 1);
  // The steps of 0.07 and 0.08 add up to 0.15 seconds, when the walker must have arrived exactly
  // at 1.
  clock->now += 0.08;
  clock->frame();
  EXPECT_EQ(icon->walkerProgress(), 1);

  // The hold is set before hover ends. A full second then passes, far longer than the walk took,
  // so any return would show.
  icon->setHeld(true);
  WorkspaceEnvironment::set(&button, WorkspaceCanvasButtonHoveredKey, false);
  clock->now += 1;
  clock->frame();
  EXPECT_EQ(icon->walkerProgress(), 1);

  // Reduced motion is turned on before the release, so the walker must drop to 0 at once, without
  // another clock frame.
  ZelvoraReducedMotion::setEnabled(true);
  icon->setHeld(false);
  EXPECT_EQ(icon->walkerProgress(), 0);
  ZelvoraReducedMotion::setEnabled(false);
}

TEST(NativeChainAnalysisSymbol, ItsLineBoxIsSnappedAtEachDisplayScale) {
  for (double scale : {1.0, 2.0}) {
    const ZelvoraWorkspaceTextLineBox box = NativeChainAnalysisSymbol::lineBox(scale);
    // A value passes only if it is a whole number of 1/64 device pixels. A baseline of 18 + 1/128
    // would give 1152.5 at scale 1 and fail, yet give 2305 at scale 2 and pass, so both scales are
    // tried.
    EXPECT_EQ(std::round(box.baseline * scale * 64), box.baseline * scale * 64) << scale;
    EXPECT_EQ(std::round(box.height * scale * 64), box.height * scale * 64) << scale;
  }
  NativeChainAnalysisSymbol symbol;
  EXPECT_GE(symbol.sizeHint().height(), 24);
  EXPECT_GT(symbol.sizeHint().width(), 0);
}

TEST(NativeChainSettingsPanel, IsFilledFromPreferencesCoordinatesAndTheDocument) {
  // Preferences and library both live in this temporary folder, which keeps the test away from the
  // user's own settings. Being declared first, it is removed last.
  QTemporaryDir folder;
  QSettings defaults(folder.filePath("defaults.ini"), QSettings::IniFormat);
  zelvora::ChainLibraryStore store{std::filesystem::path(folder.path().toStdString())};
  zelvora::testing::ChainLibraryWindow window{store};
  const std::shared_ptr<ChainWorkspaceDocument>& document = window.document;
  zelvora::ChainWorkspaceViewPreferences preferences(window.tools, defaults);
  // The controller gets stub callbacks, since the panel only needs to read coordinate settings
  // from it.
  zelvora::ChainWorkspaceCoordinateController coordinates(
      document, window.tools, window.library, window.starter, [] { return true; }, [] {}, [] {}, [] { return std::nullopt; },
      [](const std::optional<zelvora::EngineJSON>&) {});

  // A document alone is not enough: without preferences and coordinates the panel must come up
  // with no menu rather than fail.
  NativeChainSettingsPanel::Sources empty;
  empty.document = document;
  NativeChainSettingsPanel nothing(empty);
  EXPECT_EQ(nothing.menu(), nullptr);

  std::vector<std::string> calls;
  // The members are filled by position, so this order has to match the declaration of Sources.
  NativeChainSettingsPanel::Sources sources{&preferences, &coordinates, document,
                                            [&](bool editing) { calls.push_back(editing ? "editing" : "done"); },
                                            [&](const std::string& value) { calls.push_back("frame " + value); },
                                            [&](const std::string& value) { calls.push_back("fit " + value); },
                                            [&] { calls.push_back("close"); }};
  NativeChainSettingsPanel panel(sources);
  ASSERT_NE(panel.menu(), nullptr);
  EXPECT_EQ(panel.width(), 286);
  const WorkspaceCanvasSettings shown = panel.menu()->settings();
  EXPECT_FALSE(shown.isPolar);
  EXPECT_EQ(shown.angularDivisions, 12);
  // Curve strength and auto-fit are compared with the live preferences instead of literals, so the
  // test checks that values are passed through and does not depend on the defaults.
  EXPECT_EQ(shown.curveStrength, preferences.snapshot()->polarEdgeCurveStrength);
  EXPECT_EQ(shown.autoFit, QString::fromStdString(preferences.snapshot()->autoFit));
}

}  // namespace
}  // namespace native_chain_canvas_chrome_tests
