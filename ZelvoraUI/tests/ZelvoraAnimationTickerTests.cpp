#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "support/ManualFrameClock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zelvora_animation_ticker_tests {
namespace {

constexpr double start = 100;
constexpr double seconds = 0.18;
constexpr double end = start + seconds;
constexpr double interval = 1.0 / 60;

// A value easing from 4 to 0, as a backdrop's blur lifts, drawn by a ticker whose every frame
// takes `drawSeconds` of the clock: the clock runs on while the frame is drawn.
struct Easing {
  explicit Easing(double drawSeconds)
      : clock(std::make_shared<ManualFrameClock>()),
        value(4),
        ticker(
            clock,
            [this, drawSeconds] {
              drawn.push_back(value.value(clock->now));
              clock->now += drawSeconds;
            },
            [this](double now) { return value.isRunning(now); }) {
    clock->now = start;
    value.animateTo(0, start, seconds, ZelvoraReducedMotion::easeCurve());
    ticker.run();
  }

  // Frames at the given times, then one an interval after the last until the ticks stop.
  void frames(const std::vector<double>& times) {
    double at = start;
    for (double time : times) {
      at = time;
      clock->now = at;
      clock->frame();
    }
    for (int spare = 0; spare < 100 && ticker.isTicking(); ++spare) {
      at = std::max(at + interval, clock->now);
      clock->now = at;
      clock->frame();
    }
  }

  std::shared_ptr<ManualFrameClock> clock;
  ZelvoraAnimatedValue value;
  std::vector<double> drawn;
  ZelvoraAnimationTicker ticker;
};

struct Case {
  std::string name;
  std::vector<double> frames;
  double drawSeconds;
};

TEST(ZelvoraAnimationTicker, TheTicksStopOnlyAfterAFrameThatDrawsTheEndValue) {
  const std::vector<Case> cases = {
      // Read a hair before the end and done after it: the frame that would have been the last.
      {"a frame drawn across the end", {start + interval, end - 0.0005}, 0.002},
      {"a frame drawn long across the end (a loaded machine)", {end - 0.05}, 0.2},
      {"frames at 60 Hz that each take half a frame", {}, interval / 2},
      {"frames at 60 Hz drawn in no time", {}, 0},
      {"a frame exactly at the end", {end}, 0.001},
      {"the first frame long after the end", {end + 1}, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Easing easing(c.drawSeconds);
    easing.frames(c.frames);
    EXPECT_FALSE(easing.ticker.isTicking());
    ASSERT_FALSE(easing.drawn.empty());
    EXPECT_EQ(easing.drawn.back(), 0);
    // Once a frame has drawn the end, at most one more follows.
    std::size_t atEnd = 0;
    for (double value : easing.drawn) atEnd += value == 0 ? 1 : 0;
    EXPECT_LE(atEnd, 2u);
  }
}

TEST(ZelvoraAnimationTicker, AFrameThatStartsAnotherAnimationKeepsTheTicks) {
  auto clock = std::make_shared<ManualFrameClock>();
  clock->now = start;
  ZelvoraAnimatedValue value(0);
  bool turned = false;
  ZelvoraAnimationTicker ticker(
      clock,
      [&] {
        // The first frame past the end turns the value back.
        if (!turned && !value.isRunning(clock->now)) {
          turned = true;
          value.animateTo(0, clock->now, seconds, ZelvoraReducedMotion::easeCurve());
        }
      },
      [&](double now) { return value.isRunning(now); });
  value.animateTo(1, start, seconds, ZelvoraReducedMotion::easeCurve());
  ticker.run();
  clock->now = end;
  clock->frame();
  EXPECT_TRUE(turned);
  EXPECT_TRUE(ticker.isTicking());
  clock->now = end + seconds;
  clock->frame();
  EXPECT_FALSE(ticker.isTicking());
}

}  // namespace
}  // namespace zelvora_animation_ticker_tests
