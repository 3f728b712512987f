#include "Kit/ZelvoraFrameClock.hpp"

#include "support/EventLoop.hpp"

#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace zelvora_frame_clock_tests {
namespace {

// Turns of the event loop, told apart by a mark posted at the first thing heard in each: the mark
// is delivered once the turn is over.
class EventLoopTurns {
 public:
  int current() {
    if (!open_) {
      ++turn_;
      open_ = true;
      QMetaObject::invokeMethod(&context_, [this] { open_ = false; }, Qt::QueuedConnection);
    }
    return turn_;
  }

 private:
  QObject context_;
  int turn_ = 0;
  bool open_ = false;
};

TEST(ZelvoraFrameClock, ALinkMayEndItselfFromItsOwnTick) {
  auto clock = ZelvoraFrameClock::standard();
  std::unique_ptr<ZelvoraDisplayLink> link;
  int ticks = 0;
  double lastTime = -1;
  link = clock->startLink([&](double mediaTime) {
    ++ticks;
    lastTime = mediaTime;
    link.reset();
  });
  // The first tick comes when the event loop next runs past its interval, which a busy machine may
  // put off; once it has come, a few more intervals show that no second one follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }));
  QTest::qWait(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_GT(lastTime, 0);
  EXPECT_LE(lastTime, clock->mediaTime());
}

// Everything animating moves in the same frame: every running link ticks in one turn of the event
// loop, before anything posted during it; a link ended by an earlier one in that turn is not
// called, and one started during it first ticks at a later turn.
TEST(ZelvoraFrameClock, RunningLinksTickInTheSameTurn) {
  auto clock = ZelvoraFrameClock::standard();
  std::unique_ptr<ZelvoraDisplayLink> first, second, third, started;
  int secondTicks = 0, thirdTicks = 0, startedTicks = 0;
  bool acted = false, posted = false, postedBeforeSecond = false, postedBeforeStarted = false;
  QObject context;
  first = clock->startLink([&](double) {
    if (!second || acted) return;
    acted = true;
    QMetaObject::invokeMethod(&context, [&] { posted = true; }, Qt::QueuedConnection);
    third.reset();
  });
  third = clock->startLink([&](double) { ++thirdTicks; });
  // Started a few milliseconds after the others, as a view's animations are (the spin runs the
  // event loop turn by turn: QTest's waits sleep between turns, letting timers due apart fire
  // together).
  zelvora::testing::spinUntil([] { return false; }, 6);
  thirdTicks = 0;
  second = clock->startLink([&](double) {
    if (!acted || ++secondTicks > 1) return;
    postedBeforeSecond = posted;
    started = clock->startLink([&](double) {
      if (++startedTicks == 1) postedBeforeStarted = posted;
    });
    EXPECT_EQ(startedTicks, 0);
  });
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return startedTicks > 0; }));
  EXPECT_FALSE(postedBeforeSecond);
  EXPECT_TRUE(postedBeforeStarted);
  EXPECT_EQ(thirdTicks, 0);
}

// Qt's animations advance in the same turn as the display links, whichever of them ticks first.
TEST(ZelvoraFrameClock, QtAnimationsAdvanceInTheTurnOfTheLinks) {
  auto clock = ZelvoraFrameClock::standard();
  QObject context;
  EventLoopTurns turns;
  const auto currentTurn = [&] { return turns.current(); };
  std::set<int> linkTurns;
  std::vector<int> animationTurns;
  QVariantAnimation animation;
  animation.setStartValue(0.0);
  animation.setEndValue(1.0);
  animation.setDuration(300);
  QObject::connect(&animation, &QVariantAnimation::valueChanged, &context, [&] {
    if (!linkTurns.empty()) animationTurns.push_back(currentTurn());
  });
  // The animation starts a few milliseconds after a tick, as one a click starts does.
  const std::unique_ptr<ZelvoraDisplayLink> link = clock->startLink([&](double) {
    if (linkTurns.empty()) QTimer::singleShot(6, &context, [&] { animation.start(); });
    linkTurns.insert(currentTurn());
  });
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return animation.state() == QAbstractAnimation::Stopped && !animationTurns.empty(); }));
  for (const int animated : animationTurns) EXPECT_TRUE(linkTurns.count(animated)) << "turn " << animated;
}

// An animation's end is heard at the first refresh once it is over, in the links' turn, so that
// what it changes is drawn in that frame rather than in one of its own between two.
TEST(ZelvoraFrameClock, AnAnimationEndsInTheTurnOfTheLinks) {
  auto clock = ZelvoraFrameClock::standard();
  QObject context;
  EventLoopTurns turns;
  const auto currentTurn = [&] { return turns.current(); };
  std::set<int> linkTurns;
  int endTurn = 0;
  double endedAt = 0, startedAt = 0;
  const std::unique_ptr<ZelvoraDisplayLink> link = clock->startLink([&](double) {
    if (linkTurns.empty()) {
      // Started a few milliseconds after a tick, as one a click starts is.
      QTimer::singleShot(6, &context, [&] {
        startedAt = clock->mediaTime();
        clock->afterAnimation(0.05, [&] {
          endTurn = currentTurn();
          endedAt = clock->mediaTime();
        });
      });
    }
    linkTurns.insert(currentTurn());
  });
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return endTurn != 0; }));
  EXPECT_TRUE(linkTurns.count(endTurn));
  EXPECT_GE(endedAt - startedAt, 0.05 - 0.001);
}

}  // namespace
}  // namespace zelvora_frame_clock_tests
