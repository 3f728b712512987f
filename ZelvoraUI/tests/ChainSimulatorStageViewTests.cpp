// The simulator stage over the real view model, a fake controller and a test platform record that
// builds plain widgets (and the stage's own buttons) and remembers what it was asked for.
#include "Simulator/ChainSimulatorStageView.hpp"
#include "Simulator/ZelvoraSimulationDistributionGrid.hpp"
#include "Simulator/ZelvoraSimulationStageLayout.hpp"
#include "Simulator/ZelvoraSimulationTimeline.hpp"
#include "Simulator/ZelvoraSimulatorButtonStyle.hpp"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "support/DifferingPixels.hpp"
#include "support/FadePictureDifference.hpp"
#include "support/PointerHover.hpp"
#include "Simulation/tests/SimulationViewModelFixture.hpp"

namespace zelvora::chain_simulator_stage_view_tests {
namespace {

using Kind = NativeSimulationConditionKind;
using Options = ChainSimulatorStagePlatform::Options;

struct Select {
  Options options;
  std::string selected;
  std::function<void(std::string)> onChange;
};

struct Configure {
  std::optional<NativeSimulationEndCondition> condition;
  bool usesDistribution;
  std::optional<std::string> start;
};

class ChainSimulatorStageViewTests : public testing::SimulationViewModelFixture {
protected:
  ChainSimulatorStagePlatform platform() {
    ChainSimulatorStagePlatform p;
    p.canvas = [this](auto presentation, auto) {
      presentationOf = presentation;
      auto* canvas = new QWidget;
      canvas->setObjectName("canvas");
      return canvas;
    };
    p.keyboard = [this](QWidget* content, auto handler) {
      keys = handler;
      auto* host = new QWidget;
      auto* layout = new QVBoxLayout(host);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(content);
      return host;
    };
    p.timelineSlider = [](auto, auto, auto) { return new QWidget; };
    p.conditionSelect = [this](Kind kind, auto onChange) {
      conditionShown = kind;
      conditionChange = onChange;
      return new QLabel("condition");
    };
    p.select = [this](Options options, std::string selected, std::string label, auto onChange) {
      selects[label] = {options, selected, onChange};
      std::string shown = selected;
      for (const auto& [key, title] : options)
        if (key == selected) shown = title;
      auto* widget = new QLabel(QString::fromStdString(shown));
      widget->setAccessibleName(QString::fromStdString(label));
      return widget;
    };
    p.seedField = [](std::string text, std::string placeholder, std::function<void(std::string)> onChange, auto) {
      auto* field = new QLineEdit(QString::fromStdString(text));
      field->setPlaceholderText(QString::fromStdString(placeholder));
      QObject::connect(field, &QLineEdit::textEdited, field,
                       [onChange](const QString& edited) { onChange(edited.toStdString()); });
      return field;
    };
    p.button = [](std::string title, bool primary, bool enabled, std::function<void()> action) {
      auto* button = new ZelvoraSimulatorButtonStyle(QString::fromStdString(title), primary, 120, 0.4);
      button->setEnabled(enabled);
      QObject::connect(button, &QAbstractButton::clicked, action);
      return button;
    };
    p.transportButton = [this](ZelvoraSimulationTransportGlyph, bool enabled, std::string label, auto) {
      transportLabels.push_back(label);
      auto* button = new QWidget;
      button->setEnabled(enabled);
      button->setAccessibleName(QString::fromStdString(label));
      return button;
    };
    p.closeButton = [] {
      auto* close = new QPushButton("x");
      close->setFixedSize(30, 30);
      close->setObjectName("close");
      return close;
    };
    p.formula = [](std::string latex, double) { return new QLabel(QString::fromStdString(latex)); };
    p.stageViewReady = [this](QWidget* view) { readyViews.push_back(view); };
    return p;
  }

  std::unique_ptr<ChainSimulatorStageView> makeStage(ChainSimulatorStageView::Inputs inputs = {}) {
    ChainSimulatorStageView::Actions actions;
    actions.configure = [this](std::optional<NativeSimulationEndCondition> condition, bool distribution,
                               std::optional<std::string> start) -> QCoro::Task<void> {
      configured.push_back({std::move(condition), distribution, std::move(start)});
      if (configureFailure) throw std::runtime_error(*configureFailure);
      co_return;
    };
    actions.close = [this] { ++closes; };
    actions.configureCondition = [this](Kind kind) { conditionsConfigured.push_back(kind); };
    auto stage = std::make_unique<ChainSimulatorStageView>(viewModel, control, document, inputs, platform(), actions);
    stage->resize(1424, 888);
    stage->show();
    return stage;
  }

  // One step of a walk, to `state`.
  void walkTo(const std::string& state) {
    control->publish([&](NativeSimulationSnapshot& snapshot) {
      snapshot.currentStateID = state;
      snapshot.cursorStep += 1;
      snapshot.timelineHead += 1;
      snapshot.visits[state] += 1;
    });
  }

  // The stationary shares of A and B land, wider than the observed ones.
  void landStationary() {
    control->stationaryStatus = "unique";
    control->stationary = std::vector<NativeSimulationObservation::Probability>{{"A", 0.3125}, {"B", 0.6875}};
    control->revisionField = control->revisionField.value() + 1;
    control->publish([](NativeSimulationSnapshot&) {});
  }

  // The texts shown in a widget's subtree, in child order.
  static std::vector<std::string> texts(QWidget* root) {
    std::vector<std::string> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      if (widget->isHidden()) continue;
      if (auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(widget)) found.push_back(line->text().toStdString());
      else if (auto* grid = dynamic_cast<ZelvoraSimulationDistributionGrid*>(widget))
        for (const QString& text : grid->texts()) found.push_back(text.toStdString());
      else if (auto* button = dynamic_cast<QAbstractButton*>(widget)) found.push_back(button->text().toStdString());
      else if (auto* label = dynamic_cast<QLabel*>(widget)) found.push_back(label->text().toStdString());
    }
    return found;
  }

  std::function<::NativeChainCanvasPresentation()> presentationOf;
  std::function<bool(const ZelvoraWorkspaceKeyboardEvent&)> keys;
  std::map<std::string, Select> selects;
  std::optional<Kind> conditionShown;
  std::function<void(Kind)> conditionChange;
  std::vector<std::string> transportLabels;
  std::vector<QWidget*> readyViews;
  std::vector<Configure> configured;
  std::optional<std::string> configureFailure;
  std::vector<Kind> conditionsConfigured;
  int closes = 0;
};

TEST_F(ChainSimulatorStageViewTests, LaysOutTheStageFromThePlatformsControls) {
  auto stage = makeStage({"B", false, true, false, false, 1});
  settle();
  ASSERT_NE(stage->stage(), nullptr);
  EXPECT_EQ(stage->canvas()->geometry(), QRect(32, 64, 864, 638));
  EXPECT_EQ(stage->stage()->panel()->geometry(), QRect(960, 64, 432, 824));
  EXPECT_EQ(stage->stage()->close()->geometry().center(), QRect(1368, 26, 30, 30).center());
  EXPECT_EQ(transportLabels,
            (std::vector<std::string>{"Skip to start", "Previous step", "Play", "Next step", "Skip forward"}));
  EXPECT_EQ(selects.at("Playback speed").options.size(), NativeSimulationDisplay::speedOptions.size());
  EXPECT_EQ(selects.at("Playback speed").selected, "2");
  EXPECT_EQ(selects.at("Start").options,
            (Options{{"uniform", "Uniform start"}, {"distribution", "Starting distribution"}, {"state:A", "A"},
                     {"state:B", "B"}}));
  EXPECT_EQ(selects.at("Start").selected, "state:B");
  EXPECT_EQ(conditionShown, Kind::none);
  // The run at step 3: the timeline reaches step 3 and labels the cursor.
  EXPECT_EQ(stage->timeline()->maximum(), 3);
  EXPECT_EQ(stage->timeline()->positionLabel(), QString("Step 3"));
  // The canvas marks the run's start, not the chosen one.
  ASSERT_TRUE(presentationOf);
  const auto panelTexts = texts(stage->panel());
  const std::vector<std::string> inOrder{"Random Walk", "Start", "Seed", "A", "Stop when"};
  auto at = panelTexts.begin();
  for (const auto& expected : inOrder) {
    at = std::find(at, panelTexts.end(), expected);
    EXPECT_NE(at, panelTexts.end()) << expected;
  }

  QWidget window;
  QPalette dark = window.palette();
  dark.setColor(QPalette::Window, QColor(10, 10, 10));
  window.setPalette(dark);
  window.setAutoFillBackground(true);
  ChainSimulatorStageView* shown = stage.release();
  shown->setParent(&window);
  window.resize(1424, 888);
  shown->show();
  window.show();
}

TEST_F(ChainSimulatorStageViewTests, AnInvalidMatrixShowsOnlyTheWayBack) {
  auto stage = makeStage({std::nullopt, false, false, true, false, 1});
  ASSERT_NE(stage->unavailable(), nullptr);
  EXPECT_EQ(stage->stage(), nullptr);
  EXPECT_EQ(texts(stage.get()),
            (std::vector<std::string>{"Complete your transition matrix before using the simulator.", "Back to editor"}));
  QApplication::processEvents();
  EXPECT_EQ(readyViews, (std::vector<QWidget*>{stage->unavailable()}));
  // On a wide stage the message wraps in its 560-point column and is as tall as its lines.
  stage->resize(1100, 700);
  stage->show();
  QApplication::processEvents();
  const ZelvoraWorkspaceTextLine* message = nullptr;
  for (QWidget* child : stage->unavailable()->findChildren<QWidget*>()) {
    if (!message) message = dynamic_cast<const ZelvoraWorkspaceTextLine*>(child);
  }
  ASSERT_NE(message, nullptr);
  EXPECT_LE(message->width(), 560);
  EXPECT_GE(message->height(), message->heightForWidth(message->width()));
  EXPECT_GT(message->heightForWidth(message->width()), message->sizeHint().height());
  // Its lines are centred: the shorter second line's ink has as much room on either side.
  const QImage drawn = const_cast<ZelvoraWorkspaceTextLine*>(message)->grab().toImage();
  int left = drawn.width(), right = -1;
  for (int y = drawn.height() / 2; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      if (drawn.pixel(x, y) != drawn.pixel(0, 0)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  ASSERT_GE(right, left);
  EXPECT_NEAR(left, drawn.width() - 1 - right, 3 * drawn.devicePixelRatio());
  EXPECT_GT(left, drawn.width() / 4);
  QTest::mouseClick(stage->unavailable()->back(), Qt::LeftButton);
  EXPECT_EQ(closes, 1);

  // Once the matrix is complete the stage replaces the message.
  stage->setInputs({std::nullopt, false, false, false, false, 1});
  stage->refreshNow();
  EXPECT_EQ(stage->unavailable(), nullptr);
  EXPECT_NE(stage->stage(), nullptr);
}

TEST_F(ChainSimulatorStageViewTests, SpaceAndArrowsDriveTheTransport) {
  auto stage = makeStage();
  settle();
  ASSERT_TRUE(keys);
  const auto key = [](std::uint16_t code, bool repeat = false, bool modified = false) {
    return ZelvoraWorkspaceKeyboardEvent{code, repeat, modified};
  };
  EXPECT_FALSE(keys(key(49, true)));
  EXPECT_FALSE(keys(key(49, false, true)));
  EXPECT_FALSE(keys(key(53)));
  EXPECT_TRUE(control->calls.empty());
  EXPECT_TRUE(keys(key(49)));
  settle();
  ASSERT_FALSE(control->calls.empty());
  EXPECT_EQ(control->calls.front().rfind("play(", 0), 0u) << control->calls.front();
  control->calls.clear();
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.phase = NativeSimulationSnapshot::Phase::paused; });
  settle();
  EXPECT_TRUE(keys(key(123, true)));
  settle();
  ASSERT_FALSE(control->calls.empty());
  EXPECT_EQ(control->calls.front().rfind("navigate(by: -1", 0), 0u) << control->calls.front();
}

TEST_F(ChainSimulatorStageViewTests, ReturnAndEnterPressTheFocusedButtonWhileSpaceKeepsPlayingAndPausing) {
  auto stage = makeStage();
  settle();
  ASSERT_TRUE(keys);
  const auto key = [](std::uint16_t code, bool repeat = false) { return ZelvoraWorkspaceKeyboardEvent{code, repeat, false}; };
  const auto stopButton = [&]() -> QAbstractButton* {
    for (auto* button : stage->findChildren<QAbstractButton*>())
      if (button->text() == "Stop" || button->accessibleName() == "Stop") return button;
    return nullptr;
  };
  struct Case {
    NativeSimulationSnapshot::Phase phase;
    const char* spaceCall;
  };
  for (const Case& test : {Case{NativeSimulationSnapshot::Phase::playing, "pause("}, Case{NativeSimulationSnapshot::Phase::paused, "play("}}) {
    control->publish([&](NativeSimulationSnapshot& snapshot) { snapshot.phase = test.phase; });
    settle();
    QAbstractButton* stop = stopButton();
    ASSERT_NE(stop, nullptr);
    stop->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(stage->window()->focusWidget(), stop);
    for (const std::uint16_t press : {std::uint16_t(36), std::uint16_t(76)}) {
      control->calls.clear();
      EXPECT_TRUE(keys(key(press)));
      settle();
      EXPECT_NE(std::find(control->calls.begin(), control->calls.end(), "stop"), control->calls.end()) << press;
      control->publish([&](NativeSimulationSnapshot& snapshot) { snapshot.phase = test.phase; });
      settle();
      stopButton()->setFocus(Qt::TabFocusReason);
    }
    control->calls.clear();
    EXPECT_TRUE(keys(key(36, true))) << "a held Return presses once";
    EXPECT_TRUE(keys(key(49)));
    settle();
    ASSERT_FALSE(control->calls.empty());
    EXPECT_EQ(control->calls.front().rfind(test.spaceCall, 0), 0u) << control->calls.front();
    EXPECT_EQ(std::find(control->calls.begin(), control->calls.end(), "stop"), control->calls.end());
  }
  // With no button focused, Return is left to others.
  stage->setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(keys(key(36)));
}

TEST_F(ChainSimulatorStageViewTests, StartAndConditionChangesConfigureTheModel) {
  auto stage = makeStage({"B", false, true, false, false, 1});
  settle();
  selects.at("Start").onChange("distribution");
  selects.at("Start").onChange("state:A");
  selects.at("Start").onChange("uniform");
  settle();
  ASSERT_EQ(configured.size(), 3u);
  EXPECT_TRUE(configured[0].usesDistribution);
  EXPECT_EQ(configured[0].start, std::nullopt);
  EXPECT_EQ(configured[1].start, "A");
  EXPECT_FALSE(configured[2].usesDistribution || configured[2].start);

  conditionChange(Kind::cover);
  EXPECT_EQ(conditionsConfigured, std::vector<Kind>{Kind::cover});
  viewModel->setSelectedKind(Kind::hitting);
  conditionChange(Kind::none);
  settle();
  ASSERT_EQ(configured.size(), 4u);
  EXPECT_EQ(configured[3].condition, std::nullopt);
  EXPECT_EQ(configured[3].start, "B");
  EXPECT_EQ(viewModel->selectedKind().value(), Kind::none);

  // A failing configure becomes the action error and changes nothing else.
  configureFailure = "The chain changed.";
  viewModel->setSelectedKind(Kind::hitting);
  conditionChange(Kind::none);
  settle();
  EXPECT_EQ(viewModel->actionError().value(), "The chain changed.");
  EXPECT_EQ(viewModel->selectedKind().value(), Kind::hitting);
}

TEST_F(ChainSimulatorStageViewTests, TypingAfterARefusedSeedStaysInTheSeedField) {
  auto stage = makeStage();
  settle();
  viewModel->setSeedText("0x1f-");
  viewModel->perform(NativeSimulationDisplay::Action::start, control, NativeSimulationViewModel::Start{"B", false});
  settle();
  ASSERT_TRUE(viewModel->seedError().value());
  auto* field = stage->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->setCursorPosition(4);

  // The first key clears the error, which rebuilds the start section; the next keys still reach
  // the seed, at the caret, and never the transport's keys.
  QTest::keyClick(field, Qt::Key_Backspace);
  settle();
  EXPECT_FALSE(viewModel->seedError().value());
  auto* typing = qobject_cast<QLineEdit*>(stage->window()->focusWidget());
  ASSERT_NE(typing, nullptr);
  EXPECT_TRUE(stage->isAncestorOf(typing));
  QTest::keyClicks(typing, "2");
  settle();
  EXPECT_EQ(viewModel->seedText().value(), "0x12-");
  EXPECT_TRUE(control->calls.empty());
}

// Tab walks a panel's controls in the order of their widgets among their siblings, so a section or
// the transport row made anew takes its old place there as it does in the layout: the start
// section rebuilt for a refused seed came after "Stop when", and the speed after the timeline.
TEST_F(ChainSimulatorStageViewTests, ASectionMadeAnewKeepsItsPlaceAmongItsSiblings) {
  auto stage = makeStage({"B", false, true, false, false, 1});
  settle();
  viewModel->setSeedText("0x1f-");
  viewModel->perform(NativeSimulationDisplay::Action::start, control, NativeSimulationViewModel::Start{"B", false});
  walkTo("A");
  landStationary();
  settle();
  ASSERT_TRUE(viewModel->seedError().value());
  const std::function<void(QLayout*, std::vector<QWidget*>&)> placed = [&](QLayout* layout, std::vector<QWidget*>& into) {
    for (int i = 0; i < layout->count(); ++i) {
      if (QWidget* widget = layout->itemAt(i)->widget()) into.push_back(widget);
      else if (QLayout* inner = layout->itemAt(i)->layout()) placed(inner, into);
    }
  };
  int checked = 0;
  for (QWidget* parent : stage->findChildren<QWidget*>()) {
    if (parent->layout() == nullptr) continue;
    std::vector<QWidget*> inLayout;
    placed(parent->layout(), inLayout);
    std::vector<QWidget*> inChildren;
    for (QObject* child : parent->children())
      if (std::find(inLayout.begin(), inLayout.end(), child) != inLayout.end()) inChildren.push_back(static_cast<QWidget*>(child));
    EXPECT_EQ(inChildren, inLayout) << parent->metaObject()->className() << " holding " << inLayout.size();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(ChainSimulatorStageViewTests, ALongStateNameKeepsThePanelsWidth) {
  auto chain = testing::abChain();
  chain.nodes[0].name = std::string(90, 'W');
  document = ChainWorkspaceDocument::make(chain, ChainWorkspaceDocument::Operations{}, 0.55);
  // The long name is the chosen start and the current state.
  auto stage = makeStage({"A", false, false, false, false, 1});
  settle();
  QWidget* panel = stage->stage()->panel();
  ASSERT_EQ(panel->width(), 432);
  for (auto* widget : panel->findChildren<QWidget*>()) {
    if (auto* grid = dynamic_cast<ZelvoraSimulationDistributionGrid*>(widget))
      for (std::size_t cell = 0; cell < grid->cellCount(); ++cell) {
        const QRect inPanel(grid->mapTo(panel, grid->cellRect(cell).topLeft()), grid->cellRect(cell).size());
        EXPECT_GE(inPanel.left(), 0) << grid->text(cell).toStdString();
        EXPECT_LE(inPanel.right(), panel->width()) << grid->text(cell).toStdString();
      }
    auto* line = dynamic_cast<ZelvoraWorkspaceTextLine*>(widget);
    auto* select = dynamic_cast<QLabel*>(widget);
    if ((!line && !select) || !widget->isVisibleTo(panel)) continue;
    const QRect inPanel(widget->mapTo(panel, QPoint(0, 0)), widget->size());
    const std::string shown = line ? line->text().toStdString() : select->text().toStdString();
    EXPECT_GE(inPanel.left(), 0) << shown;
    EXPECT_LE(inPanel.right(), panel->width()) << shown;
  }
}

TEST_F(ChainSimulatorStageViewTests, TheCanvasHidesForTheHandoffWhileTheChromeFollowsIt) {
  auto stage = makeStage({std::nullopt, false, false, false, true, 0.4});
  settle();
  const auto opacity = [](QWidget* widget) {
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
  };
  EXPECT_EQ(opacity(stage->canvas()), 0);
  EXPECT_DOUBLE_EQ(opacity(stage->stage()->transport()), 0.4);
  EXPECT_DOUBLE_EQ(opacity(stage->stage()->panel()), 0.4);
  EXPECT_DOUBLE_EQ(opacity(stage->stage()->close()), 0.4);
  stage->setInputs({std::nullopt, false, false, false, false, 1});
  stage->refreshNow();
  EXPECT_EQ(opacity(stage->canvas()), 1);
  EXPECT_EQ(opacity(stage->stage()->panel()), 1);
}

TEST_F(ChainSimulatorStageViewTests, EachFrameOfTheChromesFadeBehindTheHiddenCanvasDrawsTheWindowOnce) {
  control->observedStates = {"A", "B"};
  auto stage = makeStage({std::nullopt, false, false, false, true, 0.2});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
  settle();
  class Paints : public QObject {
   public:
    int count = 0;

   protected:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::UpdateRequest) ++count;
      return false;
    }
  } paints;
  stage->installEventFilter(&paints);
  const auto opacity = [](QWidget* widget) {
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
  };
  struct Frame {
    bool canvasHidden;
    double chrome;
    bool takenAtOnce;
  };
  // The opening's frames with the canvas hidden, then its landing: showing the canvas again is left
  // to the stage's own turn, after the frame's paint, so that it does not share a tick with the
  // workspace's own refresh.
  for (const Frame frame : {Frame{true, 0.4, true}, Frame{true, 0.6, true}, Frame{true, 0.8, true},
                            Frame{false, 1.0, false}}) {
    SCOPED_TRACE(frame.chrome);
    paints.count = 0;
    bool ticked = false;
    std::optional<double> taken;
    // As in a frame of the hand-off: its clock's tick redraws the travelling chain, and the surface
    // hands the stage the frame's presentation on the turn after the tick.
    QTimer::singleShot(1, stage.get(), [&] {
      stage->update();
      QMetaObject::invokeMethod(
          stage.get(),
          [&] {
            stage->setInputs({std::nullopt, false, false, false, frame.canvasHidden, frame.chrome});
            taken = opacity(stage->stage()->transport());
          },
          Qt::QueuedConnection);
      ticked = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked && taken; }));
    EXPECT_EQ(*taken == frame.chrome, frame.takenAtOnce);
    settle();
    if (frame.takenAtOnce) {
      EXPECT_EQ(paints.count, 1);
    }
    EXPECT_DOUBLE_EQ(opacity(stage->stage()->transport()), frame.chrome);
    EXPECT_DOUBLE_EQ(opacity(stage->stage()->close()), frame.chrome);
    EXPECT_EQ(opacity(stage->canvas()), frame.canvasHidden ? 0 : 1);
  }
  stage->removeEventFilter(&paints);
}

TEST_F(ChainSimulatorStageViewTests, TheFadingPanelsPictureIsThePanelDrawnAnewAfterEachChange) {
  control->observedStates = {"A", "B"};
  auto stage = makeStage({std::nullopt, false, false, false, false, 0.3});
  // Until the server has mapped the window a repaint draws nothing, and there is no picture yet.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
  settle();
  QWidget* panel = stage->stage()->panel();
  auto* effect = dynamic_cast<WorkspaceFadePictureEffect*>(panel->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(fadePictureDifference(*stage, *panel, *effect), 0);
  auto* button = panel->findChild<ZelvoraSimulatorButtonStyle*>();
  ASSERT_NE(button, nullptr);
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(160);
  const auto step = [&](const char* state) {
    walkTo(state);
    settle();
  };
  // Waits for the focused field's caret to show or hide.
  const auto blink = [] {
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    const QImage shown = field->grab().toImage();
    for (int wait = 0; wait < 100 && field->grab().toImage() == shown; ++wait) QTest::qWait(10);
  };

  // Only the opacity eases: the picture is kept as it is. Each other change redraws what it changed,
  // as the hand-off's frames go on: the walk's steps, the stationary shares landing in the table,
  // the hover easing on a button, the seed field's caret blinking.
  const struct {
    const char* change;
    std::function<void()> make;
    bool redraws;
  } changes[] = {
      {"a walk step", [&] { step("B"); }, true},
      {"the opacity eases", [&] { stage->setInputs({std::nullopt, false, false, false, false, 0.5}); stage->refreshNow(); }, false},
      {"another walk step", [&] { step("A"); }, true},
      {"the stationary shares land",
       [&] {
         landStationary();
         settle();
       },
       true},
      {"the opacity eases again", [&] { stage->setInputs({std::nullopt, false, false, false, false, 0.7}); stage->refreshNow(); }, false},
      // The hover's look follows the clock: it is compared once it has eased on.
      {"the pointer comes over a button", [&] { pointer(*button, true); QTest::qWait(400); }, true},
      {"the seed field takes the focus",
       [&] {
         stage->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(stage.get()));
         auto* field = panel->findChild<QLineEdit*>();
         ASSERT_NE(field, nullptr);
         field->setFocus();
         QApplication::processEvents();
         ASSERT_TRUE(field->hasFocus());
       },
       true},
      {"its caret blinks", blink, true},
      {"and blinks again", blink, true},
  };
  for (const auto& [change, make, redraws] : changes) {
    SCOPED_TRACE(change);
    stage->repaint();
    const QImage before = fadeLayerDrawnAnew(*panel, *effect);
    const int made = effect->picturesMade(), parts = effect->partsRedrawn();
    make();
    EXPECT_EQ(fadePictureDifference(*stage, *panel, *effect), 0);
    if (redraws) {
      EXPECT_GT(differingPixels(before, fadeLayerDrawnAnew(*panel, *effect)), 0) << "the change is drawn";
    } else {
      EXPECT_EQ(effect->picturesMade(), made);
      EXPECT_EQ(effect->partsRedrawn(), parts);
    }
  }
  QApplication::setCursorFlashTime(flashTime);
}

TEST_F(ChainSimulatorStageViewTests, ChangesToThePanelReachTheScreenAtRestAndWhileItFades) {
  control->observedStates = {"A", "B"};
  const auto onScreen = [](QWidget& window) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QWidget& panel = *static_cast<ChainSimulatorStageView&>(window).stage()->panel();
    const qreal ratio = window.devicePixelRatioF();
    const QRect area(panel.mapTo(&window, QPoint()), panel.size());
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32)
        .copy(QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect());
  };
  // A walk step changes the current state and the shares; the stationary shares landing widen
  // their column, which moves the columns beside it.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a walk step", [&] { walkTo("B"); }},
      {"the stationary shares land",
       [&] { landStationary(); }},
  };
  for (double opacity : {1.0, 0.4}) {
    control->stationaryStatus = "pending";
    control->stationary = std::nullopt;
    control->publish([](NativeSimulationSnapshot& snapshot) {
      snapshot.currentStateID = "A";
      snapshot.visits["A"] += 1;
    });
    const ChainSimulatorStageView::Inputs inputs{std::nullopt, false, false, false, false, opacity};
    auto stage = makeStage(inputs);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stage.get()));
    settle();
    for (const auto& [change, make] : changes) {
      SCOPED_TRACE(std::to_string(opacity) + " " + change);
      const QImage before = onScreen(*stage);
      make();
      settle();
      const QImage shown = onScreen(*stage);
      EXPECT_GT(differingPixels(before, shown), 0);
      // A stage made now is what the screen shows.
      auto fresh = makeStage(inputs);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
      settle();
      EXPECT_EQ(differingPixels(onScreen(*fresh), shown), 0);
    }
  }
}

TEST_F(ChainSimulatorStageViewTests, SectionsChangedWhilePlayingAreOnScreenInTheirPlaceAtOnceAndTheScrollStays) {
  auto stage = makeStage();
  // A panel lower than its sections, scrolled to its end.
  stage->resize(1424, 420);
  settle();
  ZelvoraSimulationPanelLayout* panel = stage->panel();
  auto* scroll = panel->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  const int scrolled = bar->value();
  using Section = ZelvoraSimulationPanelLayout::Section;
  const auto place = [&](Section section) {
    QWidget* widget = panel->section(section);
    return std::pair(widget->isVisible(), widget->geometry());
  };

  // Each step moves the walker and the observed distribution, and the stage shows them anew. The
  // window may paint on any turn after that, before the layout's own turns: what it paints then
  // must be what it paints once they have run.
  for (const char* state : {"B", "A", "B"}) {
    SCOPED_TRACE(state);
    const std::vector<std::string> shown = texts(panel->section(Section::current));
    control->publish([&](NativeSimulationSnapshot& snapshot) {
      snapshot.currentStateID = state;
      snapshot.cursorStep += 1;
      snapshot.timelineHead += 1;
      snapshot.visits[state] += 1;
    });
    std::vector<std::pair<bool, QRect>> changed;
    for (int turn = 0; turn < 4 && changed.empty(); ++turn) {
      clock->drain();
      stage->refreshNow();
      if (texts(panel->section(Section::current)) != shown)
        for (Section section : {Section::current, Section::distributions, Section::actions}) changed.push_back(place(section));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    ASSERT_FALSE(changed.empty()) << "the current state's section shows the new state";
    EXPECT_TRUE(changed[0].first && changed[1].first && changed[2].first);
    EXPECT_EQ(bar->value(), scrolled);
    settle();
    EXPECT_EQ(changed, (std::vector{place(Section::current), place(Section::distributions), place(Section::actions)}));
    EXPECT_EQ(bar->value(), scrolled);
  }
}

TEST_F(ChainSimulatorStageViewTests, SectionsWhoseTextsChangeInPlaceDrawAsSectionsMadeAnew) {
  using Section = ZelvoraSimulationPanelLayout::Section;
  control->observedStates = {"A", "B"};
  control->comparison = EngineJSON::decode(R"({"values":[{"stateId":"A","observed":{"status":"unavailable"},
    "theoretical":{"stateId":"A","status":"unavailable"}},{"stateId":"B","observed":{"status":"finite","value":4.5,
    "completedReturnCount":2},"theoretical":{"stateId":"B","status":"unavailable"}}]})");
  auto stage = makeStage();
  settle();
  const std::array<Section, 3> walked{Section::current, Section::distributions, Section::statistics};
  std::vector<QWidget*> made;

  // A walk of a few steps: the current state, the observed shares and the return line of the state
  // reached change at each, in the sections made at the run's first step, and a stage made at
  // that step draws its panel as the walked one.
  int step = 0;
  for (const char* state : {"B", "A", "B", "B", "A"}) {
    SCOPED_TRACE(std::to_string(++step) + " " + state);
    walkTo(state);
    settle();
    for (std::size_t i = 0; i < walked.size(); ++i) {
      if (step == 1) made.push_back(stage->panel()->section(walked[i]));
      EXPECT_EQ(stage->panel()->section(walked[i]), made[i]);
    }
    auto fresh = makeStage();
    settle();
    for (Section section : walked) EXPECT_EQ(texts(fresh->panel()->section(section)), texts(stage->panel()->section(section)));
    EXPECT_EQ(fresh->panel()->grab().toImage(), stage->panel()->grab().toImage());
  }
}

TEST_F(ChainSimulatorStageViewTests, TheStationaryDistributionLandingKeepsTheRowsAndDrawsAsMadeAnew) {
  using Section = ZelvoraSimulationPanelLayout::Section;
  using Probability = NativeSimulationObservation::Probability;
  control->observedStates = {"A", "B"};
  control->publish([](NativeSimulationSnapshot& snapshot) {
    snapshot.currentStateID = "A";
    snapshot.cursorStep = 1;
    snapshot.timelineHead = 1;
    snapshot.visits["A"] = 1;
  });
  auto stage = makeStage();
  settle();
  QWidget* const rows = stage->panel()->section(Section::distributions);
  ASSERT_NE(rows, nullptr);

  // The analysis lands, fails, or is asked again: the note under the rows comes, goes or changes,
  // and the stationary column fills or empties, in the section already shown.
  const std::optional<std::vector<Probability>> shares = std::vector<Probability>{{"A", 0.25}, {"B", 0.75}};
  const struct {
    const char* status;
    std::optional<std::vector<Probability>> stationary;
    bool noted;
  } cases[] = {{"unique", shares, false}, {"unavailable", std::nullopt, true}, {"unique", shares, false},
               {"pending", std::nullopt, true}, {"waiting", std::nullopt, true}};
  for (const auto& [status, stationary, noted] : cases) {
    SCOPED_TRACE(status);
    control->stationaryStatus = status;
    control->stationary = stationary;
    control->revisionField = control->revisionField.value() + 1;
    control->publish([](NativeSimulationSnapshot&) {});
    settle();
    EXPECT_EQ(stage->panel()->section(Section::distributions), rows);
    const std::vector<std::string> shown = texts(stage->panel()->section(Section::distributions));
    EXPECT_EQ(shown.size(), noted ? 10u : 9u);
    auto fresh = makeStage();
    settle();
    EXPECT_EQ(texts(fresh->panel()->section(Section::distributions)), shown);
    EXPECT_EQ(fresh->panel()->grab().toImage(), stage->panel()->grab().toImage());
  }
}

TEST_F(ChainSimulatorStageViewTests, APanelShortenedForAMomentIsScrolledBackWhereItWasLeft) {
  auto stage = makeStage();
  stage->resize(1424, 420);
  settle();
  QApplication::setActiveWindow(stage.get());
  ZelvoraSimulationPanelLayout* panel = stage->panel();
  QScrollBar* bar = panel->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 40);
  bar->setValue(bar->maximum() - 20);
  const int scrolled = bar->value();
  // Run again, pressed with the panel scrolled down, starts a run whose actions are none until it
  // has started: the column is shorter for a moment, and the pressed button goes with its section.
  auto* button = panel->section(ZelvoraSimulationPanelLayout::Section::actions)->findChild<QAbstractButton*>();
  ASSERT_NE(button, nullptr);
  button->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(button->hasFocus());
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.isStarting = true; });
  settle();
  ASSERT_LT(bar->maximum(), scrolled) << "the shorter column cannot be scrolled as far";
  EXPECT_EQ(bar->value(), bar->maximum());
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.isStarting = false; });
  settle();
  EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(ChainSimulatorStageViewTests, SectionsAreBuiltWithoutAWindowOfTheirOwnComingOnScreen) {
  // Every widget shown as a window: a part shown before it is placed is mapped at the screen's
  // corner for a moment, over whatever is there.
  class ShownWindows : public QObject {
   public:
    std::vector<const QWidget*> shown;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        shown.push_back(static_cast<QWidget*>(watched));
      return false;
    }
  } windows;
  qApp->installEventFilter(&windows);
  const auto republish = [&] {
    control->revisionField = control->revisionField.value() + 1;
    control->publish([](NativeSimulationSnapshot&) {});
    settle();
  };
  control->observedStates = {"A"};
  control->stationaryStatus = "pending";
  auto stage = makeStage();
  settle();
  EXPECT_EQ(windows.shown, std::vector<const QWidget*>{stage.get()}) << "the stage made with the distribution's note";

  // The rows made anew for another count, and the note going and coming back in place.
  const struct {
    const char* change;
    std::vector<std::string> observed;
    std::string status;
  } changes[] = {{"a second state observed", {"A", "B"}, "pending"},
                 {"the note gone", {"A", "B"}, "unique"},
                 {"the note back", {"A", "B"}, "unavailable"},
                 {"the rows made anew with the note", {"A"}, "waiting"}};
  for (const auto& [change, observed, status] : changes) {
    SCOPED_TRACE(change);
    windows.shown.clear();
    control->observedStates = observed;
    control->stationaryStatus = status;
    republish();
    EXPECT_EQ(windows.shown, std::vector<const QWidget*>{});
  }
  qApp->removeEventFilter(&windows);
}

// The table of shares, which draws its cells itself, reads to a listener as its rows in turn, each
// share after its column's header, as it shows them now: it was an unnamed filler.
TEST(ZelvoraSimulationDistributionGridTest, AListenerReadsTheRowsInTurnAsTheyAreShown) {
  const ZelvoraWorkspaceTextLineModifier style{12, QFont::Normal, std::nullopt, std::nullopt};
  ZelvoraSimulationDistributionGrid grid({"State", "Observed", "Stationary"}, {"A", "0.583", "0.667", "B", "0.417", "0.333"},
                                         {style, style, style}, Qt::black);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&grid);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::StaticText);
  EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "A: Observed 0.583, Stationary 0.667; B: Observed 0.417, Stationary 0.333");
  grid.setText(4, "0.500");
  EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "A: Observed 0.583, Stationary 0.667; B: Observed 0.500, Stationary 0.333");
}

} // namespace
} // namespace zelvora::chain_simulator_stage_view_tests
