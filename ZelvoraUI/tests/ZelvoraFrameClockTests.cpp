#include "Kit/ZelvoraFrameClock.hpp"

#include <QTest>

#include <gtest/gtest.h>

namespace zelvora_frame_clock_tests {
namespace {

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

}  // namespace
}  // namespace zelvora_frame_clock_tests
