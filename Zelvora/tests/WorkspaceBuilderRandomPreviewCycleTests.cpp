/*
 * Exercises the timing of the random preview without a view, by setting the cycle's elapsed time
 * and samples directly. Each candidate group carries a threshold; its edges fade in when the level
 * of the moment passes it and fade out when the level drops below, and under reduced motion a
 * fixed resting density takes the level's place. The random source is a scripted list, so each
 * draw is known in advance.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Builders/WorkspaceBuilderRandomPreviewCycle.hpp"

namespace workspace_builder_random_preview_cycle_tests {
namespace {

using Cycle = WorkspaceBuilderRandomPreviewCycle;

// A random source that repeats a list of numbers.
Cycle::Random sequence(std::vector<double> values) {
  // The position lives in the closure, so each copy of the source counts on its own. The list must
  // not be empty, as the remainder would then divide by zero.
  return [values, next = std::size_t(0)]() mutable { return values[next++ % values.size()]; };
}

TEST(WorkspaceBuilderRandomPreviewCycle, EasesWithTheSixteenHalvingSolver) {
  EXPECT_NEAR(Cycle::easeInOut(0.5), 0.499989, 1e-6);
  EXPECT_LT(Cycle::easeInOut(0.5), 0.5);
  EXPECT_NEAR(Cycle::easeInOut(0.25), 0.129156, 1e-6);
  // The solver stops just short of both ends, within 2e-10 of 0 and 1, which is why eased
  // opacities are compared with a tolerance.
  EXPECT_GT(Cycle::easeInOut(0), 0);
  EXPECT_NEAR(Cycle::easeInOut(0), 0, 2e-10);
  EXPECT_NEAR(Cycle::easeInOut(1), 1, 2e-10);
  EXPECT_LT(Cycle::easeInOut(1), 1);
}

TEST(WorkspaceBuilderRandomPreviewCycle, FadesAnEdgeInOverAQuarterOfTheFadeAndTurnsMidway) {
  Cycle cycle;
  cycle.sampledCandidates = {{0.0, {"a"}}};
  cycle.resting = 0.6;
  cycle.elapsed = 3.0;
  EXPECT_TRUE(cycle.refreshOpacities(false));
  EXPECT_NEAR(cycle.opacities.at("a"), 0, 2e-10);
  // The fade began at 3.0 and lasts 0.45 s, so 3.225 is half way, 0.225 / 0.45 = 0.5, and shows
  // the eased 0.499989; 3.45 is its end.
  cycle.elapsed = 3.225;
  cycle.refreshOpacities(false);
  EXPECT_NEAR(cycle.opacities.at("a"), 0.499989, 1e-6);
  cycle.elapsed = 3.45;
  cycle.refreshOpacities(false);
  EXPECT_NEAR(cycle.opacities.at("a"), 1, 2e-10);
  // A held level writes nothing once the fade is over.
  cycle.elapsed = 4;
  EXPECT_FALSE(cycle.refreshOpacities(false));

  // The target flips half way through a fade: the new fade starts from the partial opacity.
  cycle.sampledCandidates = {{0.99, {"a"}}};
  // With no fade on record, the stored opacity must supply the new fade's start. The threshold
  // 0.99 lies above the level at 10 s, so the target is 0.
  cycle.fades.clear();
  cycle.opacities = {{"a", 0.25}};
  cycle.elapsed = 10;
  cycle.refreshOpacities(false);
  EXPECT_EQ(cycle.fades.at("a").from, 0.25);
  EXPECT_EQ(cycle.fades.at("a").to, 0);
  EXPECT_NEAR(cycle.opacities.at("a"), 0.25, 1e-9);
}

TEST(WorkspaceBuilderRandomPreviewCycle, UnderReducedMotionShowsTheRestingDensityAtOnce) {
  Cycle cycle;
  // The thresholds lie just either side of the resting 0.6. No easing is involved, so the
  // opacities are exactly 0 and 1.
  cycle.sampledCandidates = {{0.59, {"shown"}}, {0.61, {"hidden"}}};
  cycle.resting = 0.6;
  cycle.elapsed = 2;
  cycle.refreshOpacities(true);
  EXPECT_EQ(cycle.opacities, (std::map<std::string, double>{{"hidden", 0}, {"shown", 1}}));
  EXPECT_TRUE(cycle.fades.empty());
}

TEST(WorkspaceBuilderRandomPreviewCycle, StartsEmptyAndDrawsANewCycleWhenItWraps) {
  // The thresholds of 7 are replaced by draws; "a" and "b" share a group and therefore one
  // threshold.
  const std::vector<WorkspaceBuilderPreviewCandidate> candidates = {{7, {"a", "b"}}, {7, {"c"}}};
  Cycle cycle;
  cycle.prepareIfNeeded(candidates, sequence({0.25, 0.5, 0.5, 0.25}), false);
  ASSERT_EQ(cycle.sampledCandidates.size(), 2u);
  EXPECT_EQ(cycle.sampledCandidates[0], (WorkspaceBuilderPreviewCandidate{0.25, {"a", "b"}}));
  EXPECT_GE(cycle.resting, 0);
  EXPECT_LE(cycle.resting, 1);
  for (const auto& [id, opacity] : cycle.opacities) EXPECT_NEAR(opacity, 0, 1e-9) << id;
  // A second appearance keeps the cycle.
  cycle.prepareIfNeeded(candidates, sequence({0.9}), false);
  EXPECT_EQ(cycle.sampledCandidates[0].threshold, 0.25);

  cycle.elapsed = 26.99;
  // 26.99 + 0.05 = 27.04 passes the 27 s cycle, and the 0.04 left over carries into the new one
  // instead of being dropped.
  cycle.advance(0.05, candidates, sequence({0.75, 0.5, 0.5}));
  EXPECT_NEAR(cycle.elapsed, 0.04, 1e-9);
  EXPECT_EQ(cycle.sampledCandidates[0].threshold, 0.75);
  // Fades are kept for each edge, not each group: two groups hold three edges.
  EXPECT_EQ(cycle.fades.size(), 3u);  // forgotten, then started afresh towards the low level
  for (const auto& [id, fade] : cycle.fades) EXPECT_NEAR(fade.start, 0.04, 1e-9) << id;
}

}  // namespace
}  // namespace workspace_builder_random_preview_cycle_tests
