// The starting-distribution overlay over a real editor and chain tools: the card's size, the mass
// slider's text, the bars and the vector of the footer, the dismissal rules, Apply and its
// shortcut, selection from the graph and the tray, and the shared hover.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "ChainWorkspace/NativeChainStartingDistributionView.hpp"
#include "ChainWorkspace/NativeChainStartingMassBars.hpp"
#include "ChainWorkspace/NativeChainStartingVectorRow.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "ChainPanels/ZelvoraStartingDistributionAttention.hpp"
#include "ChainPanels/ZelvoraStartingDistributionLayout.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Math/ZelvoraMathEditorView.hpp"
#include "View/CanvasSceneView.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/PointerHover.hpp"
#include "support/RenderWidget.hpp"

namespace native_chain_starting_distribution_view_tests {
namespace {

using zelvora::ChainStartingDraft;
using zelvora::ChainStartingMass;
using Source = NativeChainStartingDistributionView::HoverSource;

// Reduced motion for one test: eased values land at once.
struct ReducedMotion {
  ReducedMotion() { ZelvoraReducedMotion::setEnabled(true); }
  ~ReducedMotion() { ZelvoraReducedMotion::setEnabled(false); }
};

ChainStartingDraft::Entry entry(const std::string& id, const std::string& numerator, const std::string& denominator, double mass) {
  ChainStartingDraft::Entry made;
  made.stateId = id;
  made.stateName = id;
  made.latex = numerator == "0" ? "0" : numerator + "/" + denominator;
  made.valid = true;
  made.numerator = numerator;
  made.denominator = denominator;
  made.fractionLatex = "\\frac{" + numerator + "}{" + denominator + "}";
  made.visualMass = mass;
  return made;
}

TEST(NativeChainStartingDistribution, TheCardKeepsItsMarginsAndLimits) {
  EXPECT_EQ(NativeChainStartingDistributionView::cardSize({1000, 700}), QSizeF(904, 604));
  EXPECT_EQ(NativeChainStartingDistributionView::cardSize({800, 700}), QSizeF(752, 604));
  EXPECT_EQ(NativeChainStartingDistributionView::cardSize({2000, 1000}), QSizeF(920, 620));
}

TEST(NativeChainStartingDistribution, TheSliderWritesWholeHundredthsWithTwoDecimals) {
  const std::vector<std::pair<double, const char*>> cases = {{37, "0.37"}, {100, "1.00"}, {0, "0.00"}, {36.6, "0.37"}, {5, "0.05"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(NativeChainStartingDistributionView::sliderText(value), QString(text)) << value;
}

TEST(NativeChainStartingDistribution, BarsLieEndToEndAndSkipZeroMasses) {
  using Bar = NativeChainStartingMassBars::Bar;
  const std::vector<ChainStartingDraft::Entry> quarters = {entry("a", "1", "4", 0.25), entry("b", "3", "4", 0.75)};
  EXPECT_EQ(NativeChainStartingMassBars::bars(quarters, 200, std::nullopt),
            (std::vector<Bar>{{"a", "a", 0, 50, false}, {"b", "b", 50, 150, false}}));
  const std::vector<ChainStartingDraft::Entry> gap = {entry("a", "1", "4", 0.25), entry("z", "0", "1", 0), entry("b", "3", "4", 0.75)};
  EXPECT_EQ(NativeChainStartingMassBars::bars(gap, 200, "b"), (std::vector<Bar>{{"a", "a", 0, 50, false}, {"b", "b", 50, 150, true}}));
}

TEST(NativeChainStartingDistribution, TheStripDrawsEachBarAcrossItsShare) {
  const ReducedMotion reduced;
  std::vector<std::pair<std::string, bool>> hovers;
  NativeChainStartingMassBars bars([&](const std::string& id, bool hovering) { hovers.emplace_back(id, hovering); },
                                   [](const std::string&) {});
  bars.setEntries({entry("a", "1", "4", 0.25), entry("b", "3", "4", 0.75)});
  bars.resize(200, 20);
  const QColor accent = ZelvoraPalette::accent().resolve(&bars);
  const auto colour = [](const QImage& image, double x, double y) {
    return image.pixelColor(QPointF(x * image.devicePixelRatio(), y * image.devicePixelRatio()).toPoint()).rgb();
  };
  QImage image = renderWidget(bars);
  // Each bar fills its share but its last 2 points, 10 high about the middle.
  for (const double x : {1.5, 46.5, 51.5, 196.5}) EXPECT_EQ(colour(image, x, 10), accent.rgb()) << x;
  for (const double x : {48.5, 198.5}) EXPECT_NE(colour(image, x, 10), accent.rgb()) << x;
  EXPECT_NE(colour(image, 100, 4.5), accent.rgb());
  // Hovered, the second stands 18 high, past the strip's edges.
  bars.setHoveredID("b");
  image = renderWidget(bars);
  EXPECT_EQ(colour(image, 100, 2.5), accent.rgb());
  EXPECT_NE(colour(image, 25, 2.5), accent.rgb());
  EXPECT_DOUBLE_EQ(bars.barHeight("b"), 18);
  EXPECT_DOUBLE_EQ(bars.barHeight("a"), 10);
}

TEST(NativeChainStartingDistribution, RunsOfZerosStandAsOneEllipsisEach) {
  const std::vector<ChainStartingDraft::Entry> entries = {entry("a", "1", "2", 0.5), entry("b", "0", "1", 0), entry("c", "0", "1", 0),
                                                          entry("d", "0", "1", 0), entry("e", "1", "2", 0.5)};
  std::vector<std::string> selected;
  NativeChainStartingVectorRow row(entries, [&](const std::string& id) { selected.push_back(id); }, [](const std::string&, bool) {});
  EXPECT_EQ(row.pieces(), (std::vector<std::string>{"\\mu_0 = [", "a", ",", "\\cdots", ",", "e", "]"}));
  ASSERT_EQ(row.zeroRuns().size(), 1u);
  EXPECT_EQ(row.zeroRuns()[0]->toolTip(), QString("3 zero entries"));
  row.show();
  auto* button = dynamic_cast<QAbstractButton*>(row.entryButton("e"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(selected, std::vector<std::string>{"e"});

  const NativeChainStartingVectorRow single({entry("a", "1", "2", 0.5), entry("b", "0", "1", 0), entry("e", "1", "2", 0.5)}, {}, {});
  EXPECT_EQ(single.pieces(), (std::vector<std::string>{"\\mu_0 = [", "a", ",", "\\cdots", ",", "e", "]"}));
  EXPECT_EQ(single.zeroRuns()[0]->toolTip(), QString("1 zero entry"));
}

struct StartingDistribution : testing::Test {
  std::shared_ptr<zelvora::ChainWorkspaceTools> tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  ChainCanvasSnapshot graph = zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth)
                                  .parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B 1\nedge B C 1\nedge C A 1",
                                                 {"fraction", "show", 0.55, false});
  QWidget window;
  NativeChainStartingDistributionView* view = nullptr;
  std::vector<QWidget*> ready;
  std::vector<std::vector<ChainStartingMass>> applied;
  int cancelled = 0;

  StartingDistribution() {
    view = new NativeChainStartingDistributionView(
        graph, std::vector<ChainStartingMass>{{"n1", "1", "1", "1"}}, tools, NativeChainCanvasStyle::light(), ChainBounds{-1, -1, 3, 1},
        std::nullopt, nullptr, false, [this](QWidget* graphView) { ready.push_back(graphView); },
        [this](const std::vector<ChainStartingMass>& masses) { applied.push_back(masses); }, [this] { ++cancelled; }, &window);
    view->setGeometry(0, 0, 1000, 700);
    window.resize(1000, 700);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    // The lit graph's glow takes seconds a frame in a sanitised build; its inputs are read from the view.
    view->graphView()->hide();
  }
  void settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : view;
    QTest::keyClick(focus, key, modifiers);
    settle();
  }
  // Retypes a state's mass as the field would, and leaves the state selected.
  void type(const std::string& stateID, const std::string& text) {
    ASSERT_TRUE(view->editor().select(stateID));
    view->editor().setMass(text);
    settle();
  }
};

// The drawing's host may delete it before the view (its first child goes first while the host
// is destroyed): a hand-off or a graph refresh reached after that leaves the panel standing.
TEST_F(StartingDistribution, AHandoffAfterTheDrawingIsGoneIsHarmless) {
  ASSERT_NE(view->graphView()->painter(), nullptr);
  delete view->graphView()->painter();
  EXPECT_EQ(view->graphView()->painter(), nullptr);
  view->setGraphHiddenForHandoff(true);
  view->setGraphHiddenForHandoff(false);
  type("n1", "1");
  EXPECT_TRUE(*view->editor().draft());
}

TEST_F(StartingDistribution, TheCardIsPreparedAndCentred) {
  ASSERT_TRUE(*view->editor().draft());
  EXPECT_EQ(view->card()->geometry(), QRect(48, 48, 904, 604));
  EXPECT_TRUE(view->tray()->isVisible());
  for (const char* id : {"n1", "n2", "n3"}) EXPECT_NE(view->trayButton(id), nullptr) << id;
  EXPECT_GE(view->graphArea()->height(), 160);
  EXPECT_FALSE(view->applyButton().isEnabled());
  EXPECT_EQ(view->closeButton().accessibleName(), QString("Close starting distribution"));
  EXPECT_EQ(view->closeButton().geometry(), QRect(1000 - 24 - 34, 24, 34, 34)) << view->width();
  ASSERT_FALSE(ready.empty());
  EXPECT_EQ(ready.back(), view->graphView());
}

TEST_F(StartingDistribution, TheTrayLetsTheDimmedBackdropShowThrough) {
  // The card has no background of its own: what lies behind it, here a grey like the dimmed
  // workspace, shows around the tray's fields, on the screen as a user sees it.
  QPalette grey = window.palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  window.setPalette(grey);
  window.setAutoFillBackground(true);
  window.update();
  QTest::qWait(100);
  const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
  const double scale = screen.devicePixelRatio();
  const QRect tray(view->tray()->mapTo(&window, QPoint()), view->tray()->size());
  int dark = 0, all = 0;
  for (int y = tray.top(); y <= tray.bottom(); y += 2)
    for (int x = tray.left(); x <= tray.right(); x += 2, ++all)
      if (qGray(screen.pixel(int(x * scale), int(y * scale))) < 60) ++dark;
  ASSERT_GT(all, 0);
  EXPECT_LT(double(dark) / all, 0.1) << "the tray is drawn as a dark band";
}

TEST_F(StartingDistribution, AGraphClickRevealsTheTrayCellATrayClickDoesNot) {
  QAbstractButton* cell = view->trayButton("n2");
  QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
  settle();
  EXPECT_EQ(*view->editor().selectedID(), std::optional<std::string>("n2"));
  EXPECT_EQ(view->trayRevealRequest(), 0);
  ASSERT_NE(view->massEditor(), nullptr);
  EXPECT_TRUE(view->massEditor()->isVisible());
  EXPECT_EQ(view->massEditor()->width(), 180);

  view->graphView()->onNodeClick("n3");
  settle();
  EXPECT_EQ(*view->editor().selectedID(), std::optional<std::string>("n3"));
  EXPECT_EQ(view->trayRevealRequest(), 1);
  EXPECT_EQ(view->trayRevealID(), std::optional<std::string>("n3"));
  EXPECT_TRUE(view->trayCellEmphasized("n3"));
  EXPECT_FALSE(view->trayCellEmphasized("n2"));
}

// Tab from one state's mass goes to the next state's, Shift+Tab back, as from field to field of the
// tray; it used to go into the selected state's card instead (its slider, then the buttons behind).
TEST_F(StartingDistribution, TabGoesFromOneStatesMassToTheNextStates) {
  QAbstractButton* cell = view->trayButton("n1");
  QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
  settle();
  ASSERT_NE(view->massField(), nullptr);
  ASSERT_EQ(QApplication::focusWidget(), view->massField()) << "a selected state's mass takes the keyboard";
  const struct {
    Qt::Key key;
    const char* selected;
    bool inField;
  } steps[] = {{Qt::Key_Tab, "n2", true}, {Qt::Key_Tab, "n3", true}, {Qt::Key_Backtab, "n2", true},
               {Qt::Key_Tab, "n3", true}, {Qt::Key_Tab, "n3", false}};
  // Each press moves the keyboard once, straight to the next mass (a listener hears each move): the
  // card that left handed it to the control after it first.
  std::vector<QPointer<QWidget>> moves;
  const QMetaObject::Connection watch =
      QObject::connect(qApp, &QApplication::focusChanged, [&moves](QWidget*, QWidget* now) { moves.emplace_back(now); });
  for (const auto& step : steps) {
    SCOPED_TRACE(step.selected);
    moves.clear();
    key(step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    settle();
    EXPECT_EQ(*view->editor().selectedID(), std::optional<std::string>(step.selected));
    ASSERT_NE(view->massField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget() == view->massField(), step.inField);
    EXPECT_EQ(moves.size(), 1u) << "the keyboard moved " << moves.size() << " times";
  }
  QObject::disconnect(watch);
  // Past the last state the keyboard goes on to the card's next control, the slider.
  EXPECT_EQ(QApplication::focusWidget(), view->massSlider());
}

// The selected state's mass is written in ink on the card's surface, under the window's light
// colours (ink a shade off black, as the application window gives it). It was drawn in the dark
// appearance's near-white: the field's clear background stood for its window colour, darker than
// any ink.
TEST_F(StartingDistribution, TheSelectedMassIsInkOnTheCard) {
  QPalette colours = window.palette();
  colours.setColor(QPalette::Window, ZelvoraPalette::windowBackground().light);
  colours.setColor(QPalette::WindowText, ZelvoraPalette::ink().light);
  window.setPalette(colours);
  QAbstractButton* cell = view->trayButton("n2");
  QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
  settle();
  ASSERT_NE(view->massField(), nullptr);
  QTest::keyClicks(view->massField(), QStringLiteral("0.5"));
  settle();
  ASSERT_EQ(view->editor().selectedEntry()->latex, "0.5");
  const QImage card = renderWidget(*view->massEditor());
  const double scale = card.devicePixelRatio();
  const QRect field(view->massField()->mapTo(view->massEditor(), QPoint()), view->massField()->size());
  int darkest = 255;
  for (int y = int(field.top() * scale); y < int((field.bottom() + 1) * scale); ++y)
    for (int x = int(field.left() * scale); x < int((field.right() + 1) * scale); ++x) darkest = std::min(darkest, qGray(card.pixel(x, y)));
  EXPECT_LT(darkest, 80) << "the mass is drawn light on the light card";
  EXPECT_EQ(qGray(card.pixel(int(3 * scale), int(3 * scale))), 255) << "the card's surface";
}

TEST_F(StartingDistribution, TheSliderWritesTheSelectedMass) {
  view->select("n2", false);
  settle();
  WorkspaceCanvasSliderControl* slider = view->massSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximumValue(), 100);
  EXPECT_EQ(slider->accessibleName(), QString("Selected starting mass slider"));
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_End);
  settle();
  EXPECT_EQ(view->editor().selectedEntry()->latex, "1.00");
  EXPECT_TRUE(view->editor().hasChanges());
}

TEST_F(StartingDistribution, DismissalsCloseTheMassEditorThenPointAtTheButtons) {
  view->select("n2", false);
  settle();
  key(Qt::Key_Escape);
  EXPECT_FALSE(*view->editor().selectedID());
  EXPECT_EQ(view->massEditor(), nullptr);
  EXPECT_EQ(cancelled, 0);

  type("n2", "1/2");
  view->editor().clearSelection();
  settle();
  view->setFocus();
  key(Qt::Key_Escape);
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 600));
  QTest::mouseClick(&view->closeButton(), Qt::LeftButton, {}, view->closeButton().rect().center());
  settle();
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(*view->editor().attention(), 3);
  EXPECT_GT(view->applyAttention().value() + view->cancelAttention().value(), 0);
  QTest::mouseClick(&view->cancelButton(), Qt::LeftButton, {}, view->cancelButton().rect().center());
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(applied.empty());
}

TEST_F(StartingDistribution, AnUnchangedPanelClosesOnEveryDismissal) {
  view->setFocus();
  key(Qt::Key_Escape);
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 600));
  QTest::mouseClick(&view->closeButton(), Qt::LeftButton, {}, view->closeButton().rect().center());
  EXPECT_EQ(cancelled, 3);
}

TEST_F(StartingDistribution, ApplyAndItsShortcutWorkOnlyWhileEnabled) {
  view->setFocus();
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(applied.empty());
  // An unreadable mass cannot be applied.
  type("n1", "q+");
  EXPECT_FALSE(view->applyButton().isEnabled());
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(applied.empty());
  type("n1", "1/2");
  type("n2", "1/2");
  ASSERT_TRUE(view->applyButton().isEnabled());
  key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(applied.size(), 1u);
  std::vector<std::string> masses;
  for (const ChainStartingMass& mass : applied[0]) masses.push_back(mass.stateId + "=" + mass.numerator + "/" + mass.denominator);
  EXPECT_EQ(masses, (std::vector<std::string>{"n1=1/2", "n2=1/2", "n3=0/1"}));
}

TEST_F(StartingDistribution, HoverIsSharedAndALateExitKeepsTheNewerHover) {
  const ReducedMotion reduced;
  view->setHover("n1", Source::bar, true);
  view->setHover("n2", Source::tray, true);
  view->setHover("n1", Source::bar, false);
  settle();
  EXPECT_EQ(view->hoveredID(), std::optional<std::string>("n2"));
  EXPECT_EQ(view->hoverSource(), std::optional<Source>(Source::tray));
  EXPECT_EQ(view->graphHoveredID(), std::optional<std::string>("n2"));
  EXPECT_TRUE(view->trayCellEmphasized("n2"));
  EXPECT_DOUBLE_EQ(view->bars()->barHeight("n1"), 10);

  // Hovering a node lights the tray and bars but hands the graph no hovered state.
  view->graphView()->onNodeHover(std::optional<std::string>("n1"));
  settle();
  EXPECT_EQ(view->hoveredID(), std::optional<std::string>("n1"));
  EXPECT_EQ(view->graphHoveredID(), std::nullopt);
  EXPECT_EQ(view->graphView()->hoveredID, std::nullopt);
  EXPECT_TRUE(view->trayCellEmphasized("n1"));
  view->setHover("n2", Source::tray, false);
  EXPECT_EQ(view->hoveredID(), std::optional<std::string>("n1"));
  view->graphView()->onNodeHover(std::nullopt);
  EXPECT_EQ(view->hoveredID(), std::nullopt);

  settle();
  // The pointer on the vector's entry of A enlarges A's bar and lights its tray cell.
  QWidget* entryOfA = view->vector()->entryButton("n1");
  ASSERT_NE(entryOfA, nullptr);
  pointer(*entryOfA, true);
  settle();
  EXPECT_EQ(view->hoverSource(), std::optional<Source>(Source::vector));
  EXPECT_DOUBLE_EQ(view->bars()->barHeight("n1"), 18);
  EXPECT_TRUE(view->trayCellEmphasized("n1"));
  pointer(*entryOfA, false);
  settle();
  EXPECT_EQ(view->hoveredID(), std::nullopt);
  EXPECT_DOUBLE_EQ(view->bars()->barHeight("n1"), 10);
}

// The graph is fitted by its states alone, so an outer state's self-loop and the labels of outer
// edges ("1.00") reach past the graph area, into the gaps by the tray and the footer. They are
// drawn whole there, on the screen, while the graph view keeps the area (the hand-off lands on
// it), a click on a state opens its mass card over the graph, and the tray, the footer and the
// backdrop keep their clicks.
struct StartingDistributionOnScreen : testing::Test {
  // A's loop above the highest state and the curved edges' labels below the lowest; then the
  // labels above and C's loop below.
  static constexpr const char* loopAtTheTop = "directed\ncartesian\nnode A 0 3\nnode B 0 0\nnode C 4 0\nedge A A 1\nedge B C 1\nedge C B 1";
  static constexpr const char* loopAtTheBottom = "directed\ncartesian\nnode A 0 3\nnode B 4 3\nnode C 4 0\nedge A B 1\nedge B A 1\nedge C C 1";
  zelvora::ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  std::shared_ptr<zelvora::ChainWorkspaceTools> tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  QWidget window;
  std::unique_ptr<NativeChainStartingDistributionView> view;
  ChainCanvasSnapshot graph;
  ChainBounds bounds;
  std::vector<QWidget*> ready;
  int cancelled = 0;

  StartingDistributionOnScreen() {
    QPalette grey = window.palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    window.setPalette(grey);
    window.setAutoFillBackground(true);
    window.resize(1000, 700);
  }
  void open(const std::string& text, const std::vector<ChainStartingMass>& masses = {{"n1", "1", "1", "1"}}) {
    ready.clear();
    view.reset();
    graph = source.parseSnapshot(text, {"decimal", "show", 0.55, false});
    bounds = source.graphBounds(graph.graphJSON, 1.0);
    view = std::make_unique<NativeChainStartingDistributionView>(
        graph, masses, tools, NativeChainCanvasStyle::light().withTransparentBackground(), bounds, std::nullopt, nullptr, false,
        [this](QWidget* graphView) { ready.push_back(graphView); }, [](const std::vector<ChainStartingMass>&) {},
        [this] { ++cancelled; }, &window);
    view->setGeometry(0, 0, 1000, 700);
    view->show();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
  }
  void settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    QTest::qWait(50);
  }
  QImage screen() const { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); }
  QRect inWindow(const QWidget& widget) const { return {widget.mapTo(&window, QPoint()), widget.size()}; }
  // The box, in window points, of the pixels that differ between two pictures of the window.
  static QRect changed(const QImage& with, const QImage& without) {
    const double scale = with.devicePixelRatio();
    QRect box;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) box |= QRect(int(x / scale), int(y / scale), 1, 1);
    return box;
  }
  // A real click of the window at a point of it.
  void click(QPoint point) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
    settle();
  }
  // Where a state is drawn, in window points.
  QPoint statePoint(const std::string& id) const {
    const QRect area = inWindow(*view->graphArea());
    const CanvasViewport viewport(bounds, {double(area.width()), double(area.height())});
    for (const ChainCanvasSnapshot::Node& node : graph.nodes)
      if (node.id == id) {
        const ChainPoint point = viewport.viewPoint({node.x, node.y});
        return area.topLeft() + QPointF(point.x, point.y).toPoint();
      }
    ADD_FAILURE() << "no state " << id;
    return {};
  }
};

TEST_F(StartingDistributionOnScreen, ALoopPastTheGraphAreaIsDrawnWhole) {
  const struct Case {
    const char* what;
    const char* text;
  } cases[] = {{"a loop at the top, labels of curved edges at the bottom", loopAtTheTop},
               {"labels of curved edges at the top, a loop at the bottom", loopAtTheBottom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.text);
    const QImage with = screen();
    view->graphView()->hide();
    settle();
    const QImage without = screen();
    const QRect ink = changed(with, without);
    const QRect area = inWindow(*view->graphArea());
    // The drawing's own extent, from what it draws, whatever clips it.
    const QRect drawn = inWindow(*view->graphView()->painter());
    ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
    ASSERT_LT(drawn.top(), area.top());
    ASSERT_GT(drawn.bottom(), area.bottom());
    // On the screen the ink reaches that extent above and below the area: no edge cuts it.
    EXPECT_LT(ink.top(), area.top());
    EXPECT_GT(ink.bottom(), area.bottom());
    EXPECT_LE(std::abs(ink.top() - drawn.top()), 1) << "ink from " << ink.top() << ", the drawing from " << drawn.top();
    EXPECT_LE(std::abs(ink.bottom() - drawn.bottom()), 1) << "ink to " << ink.bottom() << ", the drawing to " << drawn.bottom();
    // While the hand-off draws the graph, the panel's own drawing is gone.
    view->graphView()->show();
    view->setGraphHiddenForHandoff(true);
    settle();
    EXPECT_TRUE(changed(screen(), without).isEmpty()) << "the drawing shows during the hand-off";
    view->setGraphHiddenForHandoff(false);
    settle();
    EXPECT_EQ(changed(screen(), with), QRect());
  }
}

TEST_F(StartingDistributionOnScreen, TheGraphAreaKeepsItsLandingAndTheClicksTheirPlaces) {
  open(loopAtTheTop);
  // The hand-off lands on the graph view, which fills the area.
  ASSERT_FALSE(ready.empty());
  EXPECT_EQ(ready.back(), view->graphView());
  EXPECT_EQ(view->graphView()->geometry(), view->graphArea()->rect());

  // A click on the loop's drawing past the area, between the tray and the area, is the backdrop's:
  // an unchanged panel closes.
  const QRect area = inWindow(*view->graphArea());
  const QRect tray = inWindow(*view->tray());
  const QPoint gap(statePoint("n1").x(), (tray.bottom() + area.top()) / 2);
  click(gap);
  EXPECT_EQ(cancelled, 1);

  // A click on a state opens its mass card beside it, over the graph.
  click(statePoint("n3"));
  ASSERT_EQ(*view->editor().selectedID(), std::optional<std::string>("n3"));
  ASSERT_NE(view->massEditor(), nullptr);
  const QSizeF card(180, view->massEditor()->sizeHint().height());
  const QPointF centre = ZelvoraStartingDistributionLayout::panelPlacement(graph.nodes[2], bounds, graph.nodeRadius, card,
                                                                          QSizeF(view->graphArea()->size()));
  EXPECT_EQ(view->massEditor()->geometry(), QRectF(centre - QPointF(90, card.height() / 2), card).toRect());
  const QPoint onCard = inWindow(*view->massEditor()).center();
  EXPECT_TRUE(view->massEditor()->isAncestorOf(window.childAt(onCard)) || window.childAt(onCard) == view->massEditor());
  // The lit graph's glow is slow to draw in a sanitised build; the clicks below need no graph.
  view->graphView()->hide();

  // The tray's cells and the footer's vector keep their clicks.
  click(inWindow(*view->trayButton("n2")).center());
  EXPECT_EQ(*view->editor().selectedID(), std::optional<std::string>("n2"));
  QWidget* entryOfA = view->vector()->entryButton("n1");
  ASSERT_NE(entryOfA, nullptr);
  click(inWindow(*entryOfA).center());
  EXPECT_EQ(*view->editor().selectedID(), std::optional<std::string>("n1"));
  EXPECT_EQ(cancelled, 1);
}

// The footer's vector is written out at its own width, its pieces 8 apart from the scroll view's
// left: three zero masses read "\mu_0 = [ \cdots ]" together, not spread over the footer. A vector
// longer than the footer scrolls, each entry whole, instead of being squeezed into it.
TEST_F(StartingDistributionOnScreen, TheVectorKeepsItsOwnWidthAndScrollsWhenLonger) {
  std::string many = "directed\ncartesian\n";
  std::vector<ChainStartingMass> masses;
  for (int state = 1; state <= 30; ++state) {
    many += "node S" + std::to_string(state) + " " + std::to_string(state) + " 0\n";
    masses.push_back({"n" + std::to_string(state), "1", "1", "1"});
  }
  const struct Case {
    const char* what;
    std::string text;
    std::vector<ChainStartingMass> masses;
    bool scrolls;
  } cases[] = {{"thirty masses", many, masses, true},
               {"three zero masses", "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode Cee 4 0\nedge A B 1\nedge B Cee 1\nedge Cee A 1", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.text, c.masses);
    view->graphView()->hide();
    settle();
    NativeChainStartingVectorRow* vector = view->vector();
    ASSERT_NE(vector, nullptr);
    QScrollArea* scroll = nullptr;
    for (QWidget* up = vector->parentWidget(); up != nullptr && scroll == nullptr; up = up->parentWidget())
      scroll = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(scroll, nullptr);
    const QRect viewport = inWindow(*scroll->viewport());
    EXPECT_EQ(vector->width(), vector->sizeHint().width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, c.scrolls) << scroll->horizontalScrollBar()->maximum();
    for (const ChainStartingMass& mass : c.masses) {
      QWidget* entry = vector->entryButton(mass.stateId);
      ASSERT_NE(entry, nullptr) << mass.stateId;
      EXPECT_GE(entry->width(), entry->sizeHint().width()) << mass.stateId;
    }
    // On the screen: the row's ink starts at the viewport's left and ends within the row's width.
    const QImage with = screen();
    vector->hide();
    settle();
    const QRect ink = changed(with, screen()) & viewport;
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(std::abs(ink.left() - viewport.left()), 2) << "the row's ink starts at " << ink.left();
    if (!c.scrolls) {
      EXPECT_LE(ink.width(), vector->sizeHint().width()) << "the row's ink spans " << ink.width();
    }
  }
  // A mass given to B rebuilds the row; the footer follows its new width.
  ASSERT_TRUE(view->editor().select("n2"));
  view->editor().setMass("1/2");
  settle();
  NativeChainStartingVectorRow* grown = view->vector();
  ASSERT_NE(grown->entryButton("n2"), nullptr);
  EXPECT_EQ(grown->width(), grown->sizeHint().width());
  EXPECT_GE(grown->parentWidget()->width(), grown->width());
}

}  // namespace
}  // namespace native_chain_starting_distribution_view_tests
