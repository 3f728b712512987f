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
  QTest::qWait(120);
  EXPECT_EQ(ticks, 1);
  EXPECT_GT(lastTime, 0);
  EXPECT_LE(lastTime, clock->mediaTime());
}

}  // namespace
}  // namespace zelvora_frame_clock_tests
