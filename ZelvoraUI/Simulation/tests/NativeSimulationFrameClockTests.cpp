// The frame clocks and the timing of presented steps, edge highlights and spans.
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "NativeSimulationDisplayClock.hpp"
#include "NativeSimulationEdgeHighlight.hpp"
#include "NativeSimulationManualClock.hpp"
#include "NativeSimulationMotion.hpp"
#include "NativeSimulationSpanAnchor.hpp"

namespace zelvora::native_simulation_frame_clock_tests {
namespace {

// Absorbs rounding in the time arithmetic. Values at a clamped end, exactly 0 or 1, are mostly
// compared without it.
constexpr double tolerance = 1e-9;

TEST(NativeSimulationMotionTests, ProgressEasingAndLightOfPlaybackAndNavigationSteps) {
  // A lead of 0.11 s and a duration of 0.52 s put the arrival at 0.63. Movement waits for the
  // lead: at 0.24 the progress is (0.24 - 0.11) / 0.52 = 0.25, which eases to 3p² - 2p³ = 0.15625.
  // Light climbs during the lead (0.5 at 0.055), holds until arrival, then falls over 0.24 s: 0.5
  // at 0.75, dark at 0.87.
  const NativeSimulationMotion playback{0.52, 0.11, false, NativeSimulationMotion::defaultEdgeDecay};
  const struct {
    double tau;
    // Each row fills all three values, as the loop below dereferences them without a check.
    std::optional<double> progress, eased, light;
  } playbackCases[] = {
      {-1, 0, 0, 0},        {0.055, 0, 0, 0.5},    {0.24, 0.25, 0.15625, 1}, {0.37, 0.5, 0.5, 1},
      {0.63, 1, 1, 1},      {0.75, 1, 1, 0.5},     {0.87, 1, 1, 0},
  };
  EXPECT_NEAR(playback.arrivalTime(), 0.63, tolerance);
  for (const auto& c : playbackCases) {
    EXPECT_NEAR(playback.progress(c.tau), *c.progress, tolerance) << c.tau;
    EXPECT_NEAR(playback.eased(c.tau), *c.eased, tolerance) << c.tau;
    EXPECT_NEAR(playback.light(c.tau), *c.light, tolerance) << c.tau;
  }

  // With no lead the edge is fully lit from the start. At 0.27, 0.12 s after arrival, half of the
  // decay has passed.
  const NativeSimulationMotion navigation{0.15, 0, true, 0.24};
  EXPECT_NEAR(navigation.eased(0.075), 0.5, tolerance);
  EXPECT_NEAR(navigation.light(0.075), 1, tolerance);
  EXPECT_NEAR(navigation.arrivalTime(), 0.15, tolerance);
  EXPECT_NEAR(navigation.light(0.27), 0.5, tolerance);

  // A step without duration arrives at the end of its lead; one without decay goes dark at once.
  const NativeSimulationMotion instant{0, 0.1, false, 0};
  EXPECT_EQ(instant.progress(0.05), 0);
  // At this moment the elapsed share would be 0 / 0, so a zero duration needs its own case to give
  // 1 and not NaN.
  EXPECT_EQ(instant.progress(0.1), 1);
  EXPECT_EQ(instant.light(0.1), 0);

  NativeSimulationPresentationStep step;
  step.duration = 0.52;
  step.highlightLead = 0.11;
  // A step that sets no decay of its own falls back to 0.24; one that does keeps its value.
  EXPECT_EQ(NativeSimulationMotion::of(step).edgeDecay, 0.24);
  step.edgeDecay = 0.5;
  EXPECT_EQ(NativeSimulationMotion::of(step).edgeDecay, 0.5);
}

TEST(NativeSimulationMotionTests, HighlightsRiseOverTheirLeadAndFadeOut) {
  // Without a fade start the highlight rises over its lead and then holds at 1 indefinitely, so it
  // is never finished. Setting fadeStart is what begins the decay.
  NativeSimulationEdgeHighlight highlight{"e1", 100, 0.11, std::nullopt, 0.24};
  EXPECT_NEAR(highlight.intensity(100.055), 0.5, tolerance);
  EXPECT_EQ(highlight.intensity(99), 0);
  EXPECT_EQ(highlight.intensity(101), 1);
  EXPECT_FALSE(highlight.isFinished(101));
  highlight.fadeStart = 100.63;
  EXPECT_NEAR(highlight.intensity(100.75), 0.5, tolerance);
  EXPECT_FALSE(highlight.isFinished(100.75));
  EXPECT_TRUE(highlight.isFinished(100.87));
  // Zero lead means full light at the start time itself, and zero decay means finished at the
  // moment the fade starts; neither may divide by zero.
  EXPECT_EQ((NativeSimulationEdgeHighlight{"e", 0, 0, std::nullopt, 0}.intensity(0)), 1);
  EXPECT_TRUE((NativeSimulationEdgeHighlight{"e", 0, 0, 1.0, 0}.isFinished(1)));
}

TEST(NativeSimulationMotionTests, SpanAnchorsFollowTheSpeedFromTheirRetiming) {
  // The fraction is (count at the anchor + elapsed time * speed) / length: (0 + 0.1 * 20) / 5 =
  // 0.4.
  const NativeSimulationSpanAnchor first{10.0, 0, 20};
  EXPECT_NEAR(first.fraction(10.1, 5), 0.4, tolerance);
  // The new anchor takes over the count of 2.0 reached at 10.1 s, so the change of speed causes no
  // jump: a tenth of a second later the count is 2 + 0.1 * 10 = 3, or 0.6 of the span.
  const NativeSimulationSpanAnchor retimed{10.1, 2.0, 10};
  EXPECT_NEAR(retimed.fraction(10.2, 5), 0.6, tolerance);
  EXPECT_NEAR(retimed.fraction(10.4, 5), 1, tolerance);
  // An empty span counts as complete instead of dividing by zero.
  EXPECT_EQ(retimed.fraction(10.4, 0), 1);
}

TEST(NativeSimulationFrameClockTests, ManualClockDispatchesFramesAndPostedWorkInOrder) {
  NativeSimulationManualClock clock;
  std::vector<std::string> calls;
  NativeSimulationFrameClock::Token second = 0;
  NativeSimulationFrameClock::Token added = 0;
  const auto first = clock.addFrameHandler([&](double time) {
    calls.push_back("first " + std::to_string(time).substr(0, 3));
    clock.post([&] { calls.push_back("posted by first"); });
    // Removes a handler whose turn in the current frame has not come yet; it must not be called
    // any more, so "second" never appears in the log.
    clock.removeFrameHandler(second);
    // Zero stands for "not added yet", which limits this to the first frame. A handler added
    // during a frame is first called in the next one.
    if (added == 0) added = clock.addFrameHandler([&](double) { calls.push_back("added"); });
  });
  second = clock.addFrameHandler([&](double) { calls.push_back("second"); });
  clock.post([&] { calls.push_back("posted before"); });

  clock.advance(0.1);
  // Work posted before the advance runs ahead of the frame handlers, and work posted by a handler
  // runs after them within the same advance.
  EXPECT_EQ(calls, (std::vector<std::string>{"posted before", "first 0.1", "posted by first"}));

  calls.clear();
  clock.advance(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 0.2", "added", "posted by first"}));

  calls.clear();
  clock.removeFrameHandler(first);
  // Removing a token twice, or one that was never given out, has to be without effect.
  clock.removeFrameHandler(first);
  clock.removeFrameHandler(9999);
  clock.post([&] { calls.push_back("drained"); });
  // Draining runs posted work without a frame: the handler behind "added" is still registered here
  // but does not log anything.
  clock.drain();
  EXPECT_EQ(calls, (std::vector<std::string>{"drained"}));
  clock.removeFrameHandler(added);
  EXPECT_FALSE(clock.hasFrameHandlers());
}

TEST(NativeSimulationFrameClockTests, DisplayClockTicksOnlyWhileAHandlerIsRegistered) {
  NativeSimulationDisplayClock clock;
  EXPECT_FALSE(clock.isTicking());
  int frames = 0;
  double lastTime = -1;
  std::vector<std::string> order;
  NativeSimulationFrameClock::Token token = 0;
  // The handler captures the token by reference because its value exists only once addFrameHandler
  // has returned. On the third frame it removes itself from inside its own call.
  token = clock.addFrameHandler([&](double time) {
    EXPECT_GT(time, lastTime);
    lastTime = time;
    if (++frames == 3) clock.removeFrameHandler(token);
  });
  EXPECT_TRUE(clock.isTicking());
  clock.post([&] { order.push_back("posted"); });
  // Posted work has to wait for the event loop even when it is posted from the same thread, so
  // this entry comes first.
  order.push_back("after post");

  // Bounds the wait at about five seconds, so frames that come too slowly show up as a wrong count
  // below.
  QElapsedTimer waited;
  waited.start();
  while (frames < 3 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(clock.isTicking());
  EXPECT_EQ(order, (std::vector<std::string>{"after post", "posted"}));
  // A frame's time may not run ahead of the clock's own reading.
  EXPECT_LE(lastTime, clock.now());
}

} // namespace
} // namespace zelvora::native_simulation_frame_clock_tests
