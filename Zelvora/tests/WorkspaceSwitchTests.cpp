// The workspace switch: anchors captured from both hosts, the timeline on a manual frame clock, the
// looks of the live inks, the overlay and the heading.
#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "../../ZelvoraUI/tests/support/ManualFrameClock.hpp"
#include "Shell/WorkspaceHeading.hpp"
#include "Shell/WorkspaceSwitchAnchorView.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Shell/WorkspaceSwitchOverlay.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"

namespace workspace_switch_tests {
namespace {

using Look = WorkspaceSwitchLiveInk::Look;
using Pair = WorkspaceSwitchPresentation::Pair;

// Runs three passes over the queue, because handling one event may post another that only a later
// pass delivers, such as a layout followed by its repaint.
void settle() {
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// Smoothstep is 3t² - 2t³, so a quarter of the way gives 3 · 0.0625 - 2 · 0.015625 = 0.15625.
// These values have exact binary forms, which is why plain equality works here.
TEST(WorkspaceSwitchTimeline, ProgressIsSmoothstep) {
  EXPECT_EQ(WorkspaceSwitchPresentation::progress(0.25), 0.15625);
  EXPECT_EQ(WorkspaceSwitchPresentation::progress(0.5), 0.5);
  EXPECT_EQ(WorkspaceSwitchPresentation::progress(1), 1);
}

// Expected looks at p = 0.25. The item travels from (10, 20) to (30, 60), that is by (20, 40): the
// outgoing side is moved by p of it, (5, 10), and the incoming one by p - 1 of it, (-15, -30), so
// both lie on the same spot. For content the first number is 1 - p going out and p coming in, and
// the second is 10p and 10(1 - p).
TEST(WorkspaceSwitchLiveInk, LooksFollowTheInkAndThePair) {
  const Pair both{QRectF(10, 20, 50, 10), QRectF(30, 60, 80, 10)};
  const Pair one{QRectF(10, 20, 50, 10), std::nullopt};
  const double p = 0.25;
  struct Case {
    WorkspaceSwitchInk ink;
    bool isTarget;
    std::optional<Pair> pair;
    Look look;
  };
  // An offset needs both ends of the pair, so a lone source or no pair at all leaves the point at
  // zero. A steady item with both ends hides its outgoing side altogether, but without a partner
  // it falls back to the weight p. Stationary ink swaps at once from 0 to 1 and never moves, even
  // with a full pair.
  const std::vector<Case> cases = {
      {WorkspaceSwitchInk::content, false, both, {0.75, 2.5, QPointF(5, 10)}},
      {WorkspaceSwitchInk::content, true, both, {0.25, 7.5, QPointF(-15, -30)}},
      {WorkspaceSwitchInk::content, false, one, {0.75, 2.5, QPointF()}},
      {WorkspaceSwitchInk::content, true, std::nullopt, {0.25, 7.5, QPointF()}},
      {WorkspaceSwitchInk::steady, false, both, {0, 0, QPointF(5, 10)}},
      {WorkspaceSwitchInk::rule, true, both, {1, 0, QPointF(-15, -30)}},
      {WorkspaceSwitchInk::steady, true, one, {0.25, 0, QPointF()}},
      {WorkspaceSwitchInk::stationary, false, both, {0, 0, QPointF()}},
      {WorkspaceSwitchInk::stationary, true, both, {1, 0, QPointF()}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(WorkspaceSwitchLiveInk::look(test.ink, true, test.isTarget, p, test.pair), test.look)
        << int(test.ink) << " " << test.isTarget;
  }
  // With the second argument false the look is the default one, although ink, progress and pair
  // would call for another.
  EXPECT_EQ(WorkspaceSwitchLiveInk::look(WorkspaceSwitchInk::content, false, false, p, both), Look{});
}

// A window with two stacked workspace hosts, each with a heading, and the overlay above them.
struct SwitchWindow : testing::Test {
  // Members are built in the order they are declared: the clock and the window have to stand above
  // the presentation, hosts, headings and overlay that take them. The clock moves only when a test
  // sets `now` and calls `frame()`.
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  QWidget window;
  WorkspaceSwitchPresentation presentation{clock};
  QWidget* chain = new QWidget(&window);
  QWidget* graphs = new QWidget(&window);
  QString selected = "chain";
  int switches = 0;
  WorkspaceHeading* chainHeading = new WorkspaceHeading("Chain", " Lab", [this] { switchTo("graphs"); }, chain);
  WorkspaceHeading* graphsHeading = new WorkspaceHeading("Graphs", "", [this] { switchTo("chain"); }, graphs);
  WorkspaceSwitchOverlay* overlay = new WorkspaceSwitchOverlay(&presentation, &window);

  // Both hosts cover the same rectangle, so the way between two anchors comes from the headings
  // alone: (40, 90) - (20, 30) = (20, 60). The graphs host is hidden before the window shows, so a
  // first switch has to capture a host that is not on screen.
  SwitchWindow() {
    window.resize(600, 400);
    for (QWidget* host : {chain, graphs}) host->setGeometry(0, 0, 600, 400);
    chainHeading->setGeometry(20, 30, 200, 30);
    graphsHeading->setGeometry(40, 90, 200, 30);
    WorkspaceSwitchPresentation::setOwner(&window, &presentation);
    WorkspaceSwitchPresentation::setName(chain, "chain");
    WorkspaceSwitchPresentation::setName(graphs, "graphs");
    presentation.setHost("chain", chain);
    presentation.setHost("graphs", graphs);
    graphs->hide();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Starts from whatever is selected now. The callback is the commit of the switch; `switches`
  // therefore counts the switches carried out, not the ones requested. It shows both hosts and
  // hides neither.
  void switchTo(const QString& name, bool reduceMotion = false) {
    presentation.begin(selected, name, reduceMotion, [this, name] {
      ++switches;
      selected = name;
      chain->setVisible(true);
      graphs->setVisible(true);
    });
  }
};

// The switch is committed without a run: the overlay stays away and the clock is never asked for
// frames.
TEST_F(SwitchWindow, ReducedMotionSwitchesAtOnce) {
  switchTo("graphs", true);
  settle();
  EXPECT_EQ(selected, "graphs");
  EXPECT_FALSE(*presentation.isRunning());
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_EQ(clock->linksStarted, 0);
}

TEST_F(SwitchWindow, ASwitchCapturesBothHostsAndRunsForItsDuration) {
  switchTo("graphs");
  // No event has been processed since the request, so the commit happened inside `begin` itself
  // and not at the end of the animation.
  EXPECT_EQ(switches, 1);
  ASSERT_TRUE(*presentation.isRunning());
  EXPECT_EQ(presentation.target(), QString("graphs"));
  // The hidden graphs host was laid out and hidden again; its anchors were captured.
  const Pair word = presentation.frames().at("heading-word");
  ASSERT_TRUE(word.source && word.destination);
  EXPECT_EQ(word.destination->topLeft() - word.source->topLeft(), QPointF(20, 60));
  // The chain heading has the suffix " Lab" and the graphs heading has none, so this key is
  // present with a source but no destination.
  EXPECT_FALSE(presentation.frames().at("heading-suffix").destination);

  switchTo("chain");  // dropped while running
  EXPECT_EQ(switches, 1);

  settle();
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_TRUE(clock->linkRunning());
  EXPECT_EQ(clock->linksStarted, 1);
  QTest::mouseClick(graphsHeading->word(), Qt::LeftButton, {}, graphsHeading->word()->rect().center());
  EXPECT_EQ(switches, 1);  // the overlay takes the pointer

  // The first frame fixes the start of the run, here 10. Progress is already above 0 on it, since
  // it is worked out for the frame's target time and not for `now`.
  clock->now = 10;
  clock->frame();
  const double first = *presentation.timeline().progress;
  EXPECT_GT(first, 0);
  presentation.tick(9, 9.5);  // a target before the start gives 0
  EXPECT_EQ(*presentation.timeline().progress, 0);
  // The run lasts 0.45 s, so a target of 10 + 0.45 / 4 is a quarter of the way, which smoothstep
  // turns into 0.15625. The first argument, 10.1, does not enter into the value.
  presentation.tick(10.1, 10 + 0.45 / 4);
  EXPECT_NEAR(*presentation.timeline().progress, 0.15625, 1e-12);
  // Half a second after the start is past the 0.45 s, and progress is capped at 1. The switch
  // still counts as running on this frame; the next one ends it, drops the captured frames and
  // stops the link.
  clock->now = 10.5;
  clock->frame();
  EXPECT_EQ(*presentation.timeline().progress, 1);
  EXPECT_TRUE(*presentation.isRunning());
  clock->now = 10.52;
  clock->frame();
  EXPECT_FALSE(*presentation.isRunning());
  EXPECT_TRUE(presentation.frames().empty());
  EXPECT_FALSE(clock->linkRunning());
  settle();
  EXPECT_FALSE(overlay->isVisible());
  auto* ink = WorkspaceSwitchLiveInk::of(graphsHeading->word());
  ASSERT_NE(ink, nullptr);
  // Once the run is over the live word is back to its default look; anything else would leave it
  // faded or shifted after the overlay has gone.
  EXPECT_EQ(ink->currentLook(), Look{});
}

// Deleting the host also deletes the heading inside it, so both pointers are cleared. The request
// goes to `begin` directly because the callback in `switchTo` would use the deleted host.
TEST_F(SwitchWindow, AMissingHostCommitsAtOnce) {
  delete graphs;
  graphs = nullptr;
  graphsHeading = nullptr;
  presentation.begin("chain", "graphs", false, [this] { ++switches; });
  EXPECT_EQ(switches, 1);
  EXPECT_FALSE(*presentation.isRunning());
}

// Four anchors in the chain host: two share the key "marker", one sits in a hidden parent and one
// has no width. The host lies at the window's origin, so the captured rectangle equals the
// geometry set here.
TEST_F(SwitchWindow, TheLaterOfTwoAnchorsUnderOneKeyWinsAndHiddenOnesAreSkipped) {
  auto* early = new WorkspaceSwitchAnchorView(chain);
  early->key = "marker";
  early->setGeometry(1, 2, 3, 4);
  auto* hiddenParent = new QWidget(chain);
  auto* hidden = new WorkspaceSwitchAnchorView(hiddenParent);
  hidden->key = "hidden";
  hidden->setGeometry(0, 0, 5, 5);
  hiddenParent->hide();
  auto* late = new WorkspaceSwitchAnchorView(chain);
  late->key = "marker";
  late->setGeometry(7, 8, 9, 10);
  auto* empty = new WorkspaceSwitchAnchorView(chain);
  empty->key = "empty";
  empty->setGeometry(7, 8, 0, 10);
  // Widgets added to a parent that is already visible stay hidden until shown. Showing the one
  // inside `hiddenParent` still does not make it visible, which is the case to be skipped.
  for (QWidget* anchor : {static_cast<QWidget*>(early), static_cast<QWidget*>(hidden), static_cast<QWidget*>(late),
                          static_cast<QWidget*>(empty)}) {
    anchor->show();
  }
  const auto anchors = presentation.anchors("chain");
  ASSERT_TRUE(anchors);
  EXPECT_EQ(anchors->at("marker"), QRectF(7, 8, 9, 10));
  EXPECT_EQ(anchors->count("hidden"), 0u);
  EXPECT_EQ(anchors->count("empty"), 0u);
  // An unknown host gives no value at all, which differs from a known host without anchors.
  EXPECT_FALSE(presentation.anchors("elsewhere"));
}

TEST_F(SwitchWindow, TheOverlayDrawsAGlidingItemOnItsWay) {
  // Puts the same red item under the same key into a host, so that the two copies form a pair that
  // differs only in x.
  const auto box = [](QWidget* host, int x) {
    auto* view = new QWidget(host);
    view->setGeometry(x, 200, 20, 20);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::red);
    view->setPalette(palette);
    workspaceSwitchItem(view, "box", WorkspaceSwitchInk::steady);
    view->show();
  };
  box(chain, 10);
  box(graphs, 110);
  switchTo("graphs");
  settle();
  // The first tick sets the start to 0, so the next one, with its target at 0.225 of 0.45 s, is
  // exactly half way. The box then covers x from 60 to 80, with its middle at 70.
  presentation.tick(0, 0);
  presentation.tick(0.2, 0.225);  // half the duration: progress 0.5
  settle();
  const QImage image = window.grab().toImage();
  // Turns points into picture pixels at two pixels to a point: (70, 210) reads pixel (140, 420).
  const auto isRed = [&](int x, int y) { return image.pixelColor(x * 2, y * 2) == QColor(Qt::red); };
  EXPECT_TRUE(isRed(70, 210));   // the incoming copy, half way from 10 to 110
  EXPECT_FALSE(isRed(20, 210));  // the outgoing copy is not shown
  EXPECT_FALSE(isRed(120, 210));
}

// An item whose content fades by an opacity effect of its own (an open panel, a dimmed row): its
// picture taken for the switch holds that content too, at the content's opacity.
TEST_F(SwitchWindow, TheOverlayPictureOfAnItemHoldsItsFadedContent) {
  // Only the chain host has this item, so it has no partner to glide to. The faded child covers x
  // 30 to 60 and y 210 to 230 of the window, inside an item that starts at x = 10.
  auto* item = new QWidget(chain);
  item->setGeometry(10, 200, 60, 40);
  auto* faded = new QWidget(item);
  faded->setGeometry(20, 10, 30, 20);
  faded->setAutoFillBackground(true);
  QPalette palette = faded->palette();
  palette.setColor(QPalette::Window, Qt::blue);
  faded->setPalette(palette);
  auto* fade = new QGraphicsOpacityEffect(faded);
  fade->setOpacity(0.6);
  faded->setGraphicsEffect(fade);
  workspaceSwitchItem(item, "panel", WorkspaceSwitchInk::steady);
  item->show();
  settle();
  switchTo("graphs");
  settle();
  presentation.tick(0, 0);
  // 0.1 of 0.45 s is t ≈ 0.222, and smoothstep makes that a progress of about 0.126.
  presentation.tick(0.05, 0.1);  // early on: the outgoing item is still mostly shown
  settle();
  const QImage image = window.grab().toImage();
  const double scale = image.devicePixelRatio();
  // Samples the middle of the faded child and a spot of the item to its left. Blue minus red
  // measures the tint alone: a grey background gives about 0 however light it is, so the check
  // does not depend on the window's colour.
  const QColor inside = image.pixelColor(int(45 * scale), int(220 * scale));
  const QColor beside = image.pixelColor(int(15 * scale), int(220 * scale));
  EXPECT_GT(inside.blue() - inside.red(), 60) << inside.name().toStdString();
  EXPECT_LT(std::abs(beside.blue() - beside.red()), 10) << beside.name().toStdString();
}

TEST(WorkspaceHeading, TheSwitchingWordShowsThePointerEvenWhenDisabled) {
  WorkspaceHeading heading("Chain", " Lab", [] {});
  ASSERT_NE(heading.suffix(), nullptr);
  heading.word()->setEnabled(false);
  EXPECT_EQ(heading.word()->cursor().shape(), Qt::PointingHandCursor);
}

TEST(WorkspaceHeading, ASuffixlessHeadingWithoutSwitchIsPlainText) {
  WorkspaceHeading heading("Graphs", "");
  EXPECT_EQ(heading.suffix(), nullptr);
  // Without a switch callback the word is no button and cannot be clicked, yet it still carries
  // live ink, so it can take part in a switch.
  EXPECT_EQ(dynamic_cast<QAbstractButton*>(heading.word()), nullptr);
  EXPECT_NE(WorkspaceSwitchLiveInk::of(heading.word()), nullptr);
}

}  // namespace
}  // namespace workspace_switch_tests
