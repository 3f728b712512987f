/*
 * Checks how a playback span turns a fraction of its duration into a frame and commits each step
 * boundary it passes, in order. A fraction times the step count gives a virtual count, whose whole
 * part is the number of completed steps. Pausing, a refused commit, completion and cancelling each
 * hold the span in place, and later frames must respect that. The last test checks the phase names
 * and default values of a snapshot.
 */
#include "Simulation/NativeSimulationPlaybackSpan.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Simulation/NativeSimulationSnapshot.hpp"

namespace zelvora::native_simulation_playback_span_tests {
namespace {

using Frame = NativeSimulationPlaybackSpan::Frame;

// A span that records the boundaries it commits and refuses the one given.
struct Recorded {
  // The default of -1 matches no boundary, since boundaries here count up from 1. The callback
  // captures this, so a Recorded must stay where it was built.
  explicit Recorded(std::int64_t count, std::int64_t refused = -1)
      : span(0, count, 2, [this, refused](std::int64_t boundary) {
          // The boundary is noted before the answer is given, so a refused one also shows up in
          // the list.
          committed.push_back(boundary);
          return boundary != refused;
        }) {}
  // Declared ahead of span, so it is built before and destroyed after the span whose callback
  // writes to it.
  std::vector<std::int64_t> committed;
  NativeSimulationPlaybackSpan span;
};

TEST(NativeSimulationPlaybackSpan, TimesItsSteps) {
  const NativeSimulationPlaybackSpan span(3, 4, 2, [](std::int64_t) { return true; });
  EXPECT_DOUBLE_EQ(span.duration, 2);
  // All four speeds tested fit (2 + (speed - 10) / 15) / speed; speed 25 gives 3/25 = 0.12.
  EXPECT_NEAR(span.edgeDecay, (-8.0 / 15 + 2) / 2, 1e-12);
  for (const auto& [speed, decay] : std::initializer_list<std::pair<double, double>>{{1, 1.4}, {10, 0.2}, {25, 0.12}})
    EXPECT_NEAR(NativeSimulationPlaybackSpan(0, 1, speed, [](std::int64_t) { return true; }).edgeDecay, decay, 1e-12);
}

TEST(NativeSimulationPlaybackSpan, CommitsBoundariesAsTheFrameAdvances) {
  struct Case {
    const char* name;
    double fraction;
    Frame frame;
    std::vector<std::int64_t> committed;
  };
  // Of five steps, 0.5 gives the virtual count 2.5: two done and half of the step with index 2. At
  // the end the index stays at 4 with progress 1 instead of moving to a sixth step. Fractions
  // above 1 are cut to the end; negative ones and NaN count as 0 and commit nothing.
  const Case cases[] = {
      {"part way", 0.6, {3.0, 3, 3, 0.0, false, false}, {1, 2, 3}},
      {"within a step", 0.5, {2.5, 2, 2, 0.5, false, false}, {1, 2}},
      {"at the end", 1.0, {5.0, 5, 4, 1.0, false, true}, {1, 2, 3, 4, 5}},
      {"beyond the end", 7.0, {5.0, 5, 4, 1.0, false, true}, {1, 2, 3, 4, 5}},
      {"negative", -0.5, {0.0, 0, 0, 0.0, false, false}, {}},
      {"not a number", NAN, {0.0, 0, 0, 0.0, false, false}, {}},
  };
  for (const Case& c : cases) {
    // A span remembers what it has committed, so each case needs a new one.
    Recorded recorded(5);
    EXPECT_EQ(recorded.span.frame(false, c.fraction), c.frame) << c.name;
    EXPECT_EQ(recorded.committed, c.committed) << c.name;
    EXPECT_EQ(recorded.span.frameValue, c.frame) << c.name;
  }
}

TEST(NativeSimulationPlaybackSpan, StopsAtBoundariesAndKeepsFinalFrames) {
  Recorded completed(5);
  const Frame last = completed.span.frame(false, 1.0);
  // A completed span does not run backwards: a smaller fraction returns the final frame.
  EXPECT_EQ(completed.span.frame(false, 0.2), last);

  Recorded paused(5);
  paused.span.pauseAtBoundary = 2;
  // The fraction asks for 4.5 steps, but the frame stops at boundary 2 and stays there even when
  // the full duration is requested.
  EXPECT_EQ(paused.span.frame(false, 0.9), (Frame{2.0, 2, 2, 0.0, true, false}));
  EXPECT_EQ(paused.span.frame(false, 1.0), (Frame{2.0, 2, 2, 0.0, true, false}));

  Recorded ignoring(5);
  ignoring.span.pauseAtBoundary = 2;
  // A true first argument makes the frame run past the pause boundary.
  EXPECT_EQ(ignoring.span.frame(true, 0.9).completedCount, 4);

  Recorded refused(5, 2);
  EXPECT_EQ(refused.span.frame(false, 0.9), (Frame{2.0, 2, 2, 0.0, true, false}));
  // The refused boundary still counts as committed, and no later one is offered. The last virtual
  // count keeps the requested 4.5, not the 2 that is shown.
  EXPECT_EQ(refused.span.committedCount, 2);
  EXPECT_DOUBLE_EQ(refused.span.lastVirtualCount, 4.5);
  EXPECT_EQ(refused.committed, (std::vector<std::int64_t>{1, 2}));

  Recorded cancelled(5);
  bool retimed = false;
  cancelled.span.onRetime = [&retimed](double) { retimed = true; };
  cancelled.span.onStart = [] {};
  cancelled.span.frame(false, 0.2);
  cancelled.span.cancel();
  // Cancelling drops both callbacks, so the speed change below reaches no listener, and later
  // frames stay at the one step already done.
  EXPECT_FALSE(cancelled.span.onRetime || cancelled.span.onStart);
  cancelled.span.updateSpeed(8);
  EXPECT_FALSE(retimed);
  EXPECT_EQ(cancelled.span.frame(false, 1.0).completedCount, 1);
  EXPECT_EQ(cancelled.committed, std::vector<std::int64_t>{1});
}

TEST(NativeSimulationPlaybackSpan, PausesGracefullyAndRetimes) {
  Recorded recorded(5);
  recorded.span.frame(false, 0.5);  // virtual count 2.5
  recorded.span.requestGracefulPause();
  // From the virtual count 2.5 a graceful pause lets the current step finish, so the boundary is
  // 3; at the end it is 5 and does not go past the last step.
  EXPECT_EQ(recorded.span.pauseAtBoundary, 3);
  recorded.span.clearGracefulPause();
  EXPECT_EQ(recorded.span.pauseAtBoundary, std::nullopt);
  recorded.span.frame(false, 1.0);
  recorded.span.requestGracefulPause();
  EXPECT_EQ(recorded.span.pauseAtBoundary, 5);

  double heard = 0;
  recorded.span.onRetime = [&heard](double speed) { heard = speed; };
  recorded.span.updateSpeed(12);
  EXPECT_EQ(heard, 12);
  EXPECT_EQ(recorded.span.speed, 12);
  // Retiming changes the current speed but keeps the speed the span was built with.
  EXPECT_EQ(recorded.span.initialSpeed, 2);
}

TEST(NativeSimulationSnapshot, PhasesReadOnlyTheirRawValues) {
  using Phase = NativeSimulationSnapshot::Phase;
  EXPECT_EQ(NativeSimulationSnapshot::phaseNamed("paused"), Phase::paused);
  EXPECT_EQ(NativeSimulationSnapshot::phaseNamed("completed"), Phase::completed);
  // Names are matched with their case, so a capital letter gives no phase.
  EXPECT_EQ(NativeSimulationSnapshot::phaseNamed("Paused"), std::nullopt);
  EXPECT_EQ(NativeSimulationSnapshot::rawValue(Phase::playing), "playing");
  EXPECT_EQ(NativeSimulationSnapshot(), (NativeSimulationSnapshot{Phase::configuring, std::nullopt, std::nullopt, 0, 0, 0,
                                                                  {}, std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt, false, false, std::nullopt}));
}

} // namespace
} // namespace zelvora::native_simulation_playback_span_tests
