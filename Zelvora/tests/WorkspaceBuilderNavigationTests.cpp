/*
 * Takes the move between the catalog and a detail page through its stages on a hand-driven clock.
 * A move begins with showDetail or showCatalog, waits until updateTitleFrames has supplied the
 * frame the title travels to, and then starts its animation from a task on the event loop; the
 * animation's completion lands it. Time and tasks advance separately: changing clock->now alters
 * what the opacities and progress report, yield() lets a queued task run, and finishAnimation()
 * delivers the completion. The callbacks append to lists, so the tests see how often and in what
 * order they were called.
 */
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Builders/WorkspaceBuilderNavigation.hpp"
#include "support/ManualFrameClock.hpp"

namespace workspace_builder_navigation_tests {
namespace {

using Navigation = WorkspaceBuilderNavigation<int>;
using Slot = WorkspaceBuilderTitleSlot<int>;

// The clock is declared before the navigation because members are initialised in that order and
// the navigation is built from it.
struct NavigationFixture : testing::Test {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  Navigation navigation{clock};
  std::vector<bool> changes;
  std::vector<int> landed;

  // Records true when a transition starts and false when it ends or is abandoned, so a complete
  // move adds the pair true, false.
  Navigation::TransitionChanged changed() {
    return [this](bool running) { changes.push_back(running); };
  }
  Navigation::DetailLanded lands() {
    return [this](const int& kind) { landed.push_back(kind); };
  }
  // Frames differ only in y, which is how the tests tell them apart: 100 is the row in the
  // catalog, 10 the header of the detail page.
  static WorkspaceMovingTitleFrame frame(double y) { return {QRectF(10, y, 80, 20), 15, 16, 0, 0}; }
  // The state before the detail page's header has been measured: the title has a place to leave
  // from but none to go to.
  Navigation::Frames rowOnly() { return {{Slot::rowOf(3), frame(100)}}; }
  Navigation::Frames both() { return {{Slot::rowOf(3), frame(100)}, {Slot::header(3), frame(10)}}; }
  // The transition's task resumes after one turn of the event loop.
  static void yield() { QCoreApplication::processEvents(); }
};

TEST_F(NavigationFixture, UnderReducedMotionSwitchesAtOnceWithoutATransition) {
  // Both frames are known here, so it is reduced motion, not a missing measurement, that makes the
  // switch immediate.
  navigation.updateTitleFrames(both(), changed(), lands());
  navigation.showDetail(3, true, changed(), lands());
  EXPECT_EQ(*navigation.selected, 3);
  EXPECT_EQ(*navigation.displayedDetail, 3);
  EXPECT_EQ(landed, std::vector<int>{3});
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(navigation.detailOpacity(), 1);
  navigation.showCatalog(true, changed(), lands());
  EXPECT_FALSE(*navigation.selected || *navigation.displayedDetail);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(navigation.catalogOpacity(), 1);
  // An unmeasured row switches at once too.
  navigation.updateTitleFrames({}, changed(), lands());
  // Motion is allowed this time, but row 4 has no frame for the title to start from. The page
  // still lands, and no transition is reported.
  navigation.showDetail(4, false, changed(), lands());
  EXPECT_EQ(landed, (std::vector<int>{3, 4}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(NavigationFixture, WaitsForTheDestinationThenAnimatesAndLands) {
  navigation.updateTitleFrames(rowOnly(), changed(), lands());
  navigation.showDetail(3, false, changed(), lands());
  ASSERT_TRUE(*navigation.transition);
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_EQ(*navigation.displayedDetail, 3);
  // While the move waits, the detail page is already displayed but fully transparent, and the
  // catalog stays opaque.
  EXPECT_EQ(navigation.catalogOpacity(), 1);
  EXPECT_EQ(navigation.detailOpacity(), 0);
  // Requests while a move waits are dropped.
  navigation.showCatalog(false, changed(), lands());
  navigation.showDetail(5, false, changed(), lands());
  EXPECT_EQ(*navigation.selected, 3);
  yield();
  // The task found no destination and ended instead of polling, so the next updateTitleFrames has
  // to set the move going again.
  EXPECT_FALSE((*navigation.transition)->destination);
  EXPECT_FALSE(navigation.hasTask());

  navigation.updateTitleFrames(both(), changed(), lands());
  EXPECT_EQ((*navigation.transition)->destination, frame(10));
  // The first header frame is kept: a later measurement at y 40 does not redirect a move already
  // bound for y 10.
  navigation.updateTitleFrames({{Slot::rowOf(3), frame(100)}, {Slot::header(3), frame(40)}}, changed(), lands());
  EXPECT_EQ((*navigation.transition)->destination, frame(10));
  yield();
  // Two updates arrived with a header frame, yet only one animation was started.
  ASSERT_EQ(clock->animations.size(), 1u);
  EXPECT_EQ(clock->animations[0].seconds, 0.4);
  // 0.1 s into the 0.4 s move the catalog is fading and the detail page still waits. The next step
  // makes it 0.3 s, past the 0.18 s delay, so the detail page has begun to show and the catalog is
  // gone.
  clock->now += 0.1;
  EXPECT_GT(navigation.titleProgress(), 0);
  EXPECT_LT(navigation.catalogOpacity(), 1);
  EXPECT_EQ(navigation.detailOpacity(), 0);  // the incoming page waits 0.18 s
  clock->now += 0.2;
  EXPECT_EQ(navigation.catalogOpacity(), 0);
  EXPECT_GT(navigation.detailOpacity(), 0);
  clock->now += 0.1;
  // Reaching 0.4 s on the clock does not end the move; the completion has to be delivered.
  clock->finishAnimation();
  EXPECT_FALSE(*navigation.transition);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(landed, std::vector<int>{3});
  // Landing puts the progress and both fades back to their starting values for the next move,
  // while the detail page itself stays opaque.
  EXPECT_EQ(navigation.titleProgress(), 0);
  EXPECT_EQ(navigation.outgoingOpacity(), 1);
  EXPECT_EQ(navigation.incomingOpacity(), 0);
  EXPECT_EQ(navigation.detailOpacity(), 1);

  // Going back finds the row at once; landing removes the detail page.
  navigation.showCatalog(false, changed(), lands());
  EXPECT_TRUE((*navigation.transition)->destination);
  EXPECT_EQ(*navigation.displayedDetail, 3);
  yield();
  clock->now += 0.4;
  clock->finishAnimation();
  EXPECT_FALSE(*navigation.displayedDetail);
  // Landing on the catalog is no detail landing, so the list still holds only the first move's 3.
  EXPECT_EQ(landed, std::vector<int>{3});
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(NavigationFixture, DisappearingMidFlightAbandonsTheMoveOnce) {
  // With no move under way the disappearance still reports false once.
  navigation.shellDidDisappear(changed());
  EXPECT_EQ(changes, std::vector<bool>{false});
  changes.clear();

  navigation.updateTitleFrames(both(), changed(), lands());
  navigation.showDetail(3, false, changed(), lands());
  // Lets the task start its animation, so that the disappearance interrupts a running move and not
  // a waiting one.
  yield();
  navigation.shellDidDisappear(changed());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  clock->finishAnimation();  // the late completion finds no transition
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(landed.empty());
  // Abandoning keeps the page that was chosen, although its landing was never reported.
  EXPECT_EQ(*navigation.selected, 3);
  EXPECT_EQ(*navigation.displayedDetail, 3);

  // A return cancelled before its task resumed starts no animation and keeps the old page named.
  navigation.showCatalog(false, changed(), lands());
  navigation.shellDidDisappear(changed());
  yield();
  EXPECT_TRUE(clock->animations.empty());
  EXPECT_FALSE(*navigation.selected);
  EXPECT_EQ(*navigation.displayedDetail, 3);
  // The leftover page is named but invisible, since nothing is selected. It must not block the
  // next showDetail, which lands on 2.
  EXPECT_EQ(navigation.detailOpacity(), 0);
  navigation.showDetail(2, true, changed(), lands());
  EXPECT_EQ(landed, std::vector<int>{2});
}

}  // namespace
}  // namespace workspace_builder_navigation_tests
