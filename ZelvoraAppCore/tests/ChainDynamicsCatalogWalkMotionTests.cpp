/*
 * Checks the picture that a Cover or Coalescence motion gives at hand-picked times. beginHover and
 * endHover tell the motion about the pointer, and sample takes an absolute time and returns
 * walkers and opacities. sample also moves the phase on, so a time past the end changes the motion
 * as well as returning the resting picture.
 */
#include "Dynamics/ChainDynamicsCatalogWalkMotion.hpp"

#include <gtest/gtest.h>

namespace zelvora::chain_dynamics_catalog_walk_motion_tests {
namespace {

using Motion = ChainDynamicsCatalogWalkMotion;

Motion hoveredCover(std::vector<std::string> path, double start) {
  Motion motion(Motion::Cover{std::move(path)});
  motion.beginHover(start, false);
  return motion;
}

TEST(ChainDynamicsCatalogWalkMotion, TwoStateCoverWalkArrivesAndEnds) {
  const std::vector<std::string> states{"s", "a", "x"};
  struct Case {
    double elapsed;
    Motion::Walker walker;
    double stillOpacity;
    double unvisited;  // the opacity of x, off the path
  };
  // The rows follow from a 0.25 lead-in, 0.6 per leg and a 0.3 fade. At 0.55 the walker has done
  // (0.55 - 0.25) / 0.6 = 0.5 of its leg; at 1.0 the fade is (1.0 - 0.85) / 0.3 = 0.5 done, which
  // lifts x to 0.3 + 0.7 * 0.5 = 0.65.
  const Case cases[] = {
      {-1, {"s", "a", 0, 0}, 1, 1},        // before the start: the picture at 0
      {0.25, {"s", "a", 0, 1}, 0, 0.3},    // lead-in done
      {0.55, {"s", "a", 0.5, 1}, 0, 0.3},  // halfway along the leg
      {0.85, {"s", "a", 1, 1}, 0, 0.3},    // arrived
      {1.0, {"s", "a", 1, 0.5}, 0.5, 0.65},  // fading back
  };
  for (const Case& c : cases) {
    // A fresh motion per row, since sampling may advance the phase. The start at 10 shows that
    // time counts from the hover, not from zero.
    Motion motion = hoveredCover({"s", "a"}, 10);
    const Motion::Sample sample = motion.sample(10 + c.elapsed, states);
    ASSERT_EQ(sample.walkers.size(), 1u);
    EXPECT_EQ(sample.walkers[0].from, c.walker.from) << c.elapsed;
    EXPECT_NEAR(sample.walkers[0].progress, c.walker.progress, 1e-12) << c.elapsed;
    EXPECT_NEAR(sample.walkers[0].opacity, c.walker.opacity, 1e-12) << c.elapsed;
    EXPECT_NEAR(sample.trajectoryOpacity, c.stillOpacity, 1e-12) << c.elapsed;
    EXPECT_NEAR(sample.nodeOpacities.at("x"), c.unvisited, 1e-12) << c.elapsed;
    EXPECT_FALSE(sample.nodeOpacities.contains("s"));
    EXPECT_TRUE(motion.isAnimating());
  }
  Motion motion = hoveredCover({"s", "a"}, 10);
  // 0.85 plus the 0.3 fade is 1.15, so the walk is over and the phase drops to Idle, while hovered
  // stays true because no endHover came.
  EXPECT_EQ(motion.sample(11.15, states), Motion::Sample());
  EXPECT_EQ(motion.phase, Motion::Phase(Motion::Idle{}));
  EXPECT_TRUE(motion.hovered);
}

TEST(ChainDynamicsCatalogWalkMotion, RevisitedStatesLightAtFirstArrivalAndArrowheadsFadeIn) {
  Motion motion = hoveredCover({"s", "a", "s", "b"}, 0);
  const std::vector<std::string> states{"s", "a", "b"};
  // a is reached at 0.85 and lights during 0.65 to 0.85; b at 2.05, lighting from 1.85.
  const Motion::Sample sample = motion.sample(0.85, states);
  EXPECT_NEAR(sample.nodeOpacities.at("a"), 1, 1e-12);
  EXPECT_NEAR(sample.nodeOpacities.at("b"), 0.3, 1e-12);
  EXPECT_FALSE(sample.nodeOpacities.contains("s"));
  ASSERT_EQ(sample.arrowheadOpacities.size(), 3u);
  EXPECT_NEAR(sample.arrowheadOpacities[0], 1, 1e-12);
  EXPECT_NEAR(sample.arrowheadOpacities[1], 0, 1e-12);
  EXPECT_EQ(motion.sample(2.2, states).walkers[0].to, "b");
  EXPECT_TRUE(Motion(Motion::Cover{{"s"}}).sample(0, states).arrowheadOpacities.empty());

  // A path of one state has no leg to walk, so hovering leaves the motion equal to a fresh one.
  Motion single = hoveredCover({"s"}, 0);
  EXPECT_EQ(single.sample(0.1, states), Motion::Sample());
  EXPECT_EQ(single, Motion(Motion::Cover{{"s"}}));
}

TEST(ChainDynamicsCatalogWalkMotion, CoalescenceHoldsUnderThePointerAndReturnsFromItsEnd) {
  const std::vector<std::string> states{"A", "B", "C", "D", "E"};
  struct Case {
    double elapsed;
    Motion::Walker leader;
    double second;  // opacity of the walker from B
  };
  // Half of a 0.6 leg is done at 0.3, 1.15 and 2.35, which puts the last arrival at 2.35 + 0.3 =
  // 2.65. At 0.7 the leader rests at C, written as a step from C to C.
  for (const Case& c : {Case{0.3, {"A", "C", 0.5, 1}, 1}, Case{0.7, {"C", "C", 0, 1}, 0},
                        Case{1.15, {"C", "D", 0.5, 1}, 0}, Case{2.35, {"E", "C", 0.5, 1}, 0}}) {
    Motion motion(Motion::Coalescence{});
    motion.beginHover(5, false);
    const Motion::Sample sample = motion.sample(5 + c.elapsed, states);
    ASSERT_EQ(sample.walkers.size(), 2u);
    EXPECT_EQ(sample.walkers[0].from, c.leader.from) << c.elapsed;
    EXPECT_EQ(sample.walkers[0].to, c.leader.to) << c.elapsed;
    EXPECT_NEAR(sample.walkers[0].progress, c.leader.progress, 1e-12) << c.elapsed;
    EXPECT_NEAR(sample.walkers[1].opacity, c.second, 1e-12) << c.elapsed;
  }

  Motion held(Motion::Coalescence{});
  held.beginHover(0, false);
  held.beginHover(1, false);  // does not restart
  EXPECT_EQ(held.sample(2.7, states).walkers, (std::vector<Motion::Walker>{{"C", "C", 0, 1}}));
  EXPECT_EQ(held.phase, Motion::Phase(Motion::Held{}));
  held.endHover(4);
  EXPECT_EQ(held.phase, Motion::Phase(Motion::Returning{4}));

  // The pointer left during the walk: the return is dated from 2.65.
  Motion left(Motion::Coalescence{});
  left.beginHover(0, false);
  left.endHover(1);
  const Motion::Sample returning = left.sample(2.8, states);
  // The return takes 0.3, so at 2.8 it is (2.8 - 2.65) / 0.3 = 0.5 done: the static walkers come
  // back as the moving one fades.
  EXPECT_NEAR(returning.staticWalkerOpacity, 0.5, 1e-12);
  EXPECT_NEAR(returning.walkers.at(0).opacity, 0.5, 1e-12);
  EXPECT_EQ(left.phase, Motion::Phase(Motion::Returning{2.65}));

  Motion late(Motion::Coalescence{});
  late.beginHover(0, false);
  late.endHover(0.5);
  // Nothing was sampled in between, so this one call passes through both the walk and the return,
  // which ends at 2.65 + 0.3 = 2.95.
  EXPECT_EQ(late.sample(2.95, states), Motion::Sample());
  EXPECT_FALSE(late.isAnimating());

  Motion reduced(Motion::Coalescence{});
  reduced.beginHover(0, true);
  EXPECT_EQ(reduced.sample(1, states), Motion::Sample());
  EXPECT_TRUE(reduced.hovered);
}

} // namespace
} // namespace zelvora::chain_dynamics_catalog_walk_motion_tests
