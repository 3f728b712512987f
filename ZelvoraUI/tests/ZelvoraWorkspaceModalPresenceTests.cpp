/*
 * Steps a modal's presence through its phases with a hand-driven clock, so each change comes from
 * an explicit call, frame() or finishAnimation(), and not from elapsed time. With a fade the modal
 * goes through mounting, entering and shown, then exiting, settling and hidden; without one it
 * goes straight to shown and straight to hidden. The fixture hands the same clock to the presence
 * and to the test. A fade leaves mounting only on a frame, and frames are requested only once an
 * anchor reports a window.
 */
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "support/ManualFrameClock.hpp"

#include <gtest/gtest.h>

namespace zelvora_workspace_modal_presence_tests {
namespace {

using Phase = ZelvoraWorkspaceModalPresence::Phase;

struct ModalPresenceFixture : testing::Test {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  // Must stay below clock: members initialise in declaration order, and create() takes it.
  std::shared_ptr<ZelvoraWorkspaceModalPresence> presence = ZelvoraWorkspaceModalPresence::create(clock);
  bool inWindow = true;
  // The callback reads inWindow when called, so a test can flip the flag and keep the same anchor.
  std::shared_ptr<ZelvoraWorkspaceModalPresence::Anchor> anchor =
      std::make_shared<ZelvoraWorkspaceModalPresence::Anchor>(ZelvoraWorkspaceModalPresence::Anchor{[this] { return inWindow; }});
};

TEST_F(ModalPresenceFixture, FadesInAfterOneFrameAndOutAfterTwo) {
  presence->setAnchor(anchor);
  presence->present(true, false);
  EXPECT_EQ(*presence->phase, Phase::mounting);
  EXPECT_TRUE(*presence->isMounted);
  EXPECT_EQ(*presence->opacity, 0);
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::entering);
  EXPECT_EQ(*presence->blurRadius, 4);
  EXPECT_EQ(*presence->opacity, 1);
  ASSERT_EQ(clock->animations.size(), 1u);
  EXPECT_EQ(clock->animations[0].seconds, 0.18);
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::shown);

  presence->dismiss(false);
  EXPECT_EQ(*presence->phase, Phase::exiting);
  EXPECT_EQ(*presence->opacity, 0);
  presence->dismiss(false);
  // The finished entrance has left the list, so this one entry is the first dismissal's exit; the
  // repeated dismissal added none.
  EXPECT_EQ(clock->animations.size(), 1u);
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::settling);
  clock->frame();
  // Settling spans two frames: the first changes nothing visible, the second unmounts.
  EXPECT_EQ(*presence->phase, Phase::settling);
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_FALSE(*presence->isMounted);
  EXPECT_FALSE(clock->linkRunning());
}

TEST_F(ModalPresenceFixture, WithoutFadeMountsAtOnceAndLeavesAtOnce) {
  presence->present(false, false);
  EXPECT_EQ(*presence->phase, Phase::shown);
  EXPECT_EQ(*presence->opacity, 1);
  EXPECT_EQ(*presence->blurRadius, 4);
  EXPECT_EQ(clock->linksStarted, 0);
  presence->dismiss(false);
  EXPECT_EQ(*presence->phase, Phase::hidden);
  const auto generation = presence->generation();
  presence->dismiss(true);
  // Dismissing a hidden modal does not start a new generation.
  EXPECT_EQ(presence->generation(), generation);
}

TEST_F(ModalPresenceFixture, WaitsForAWindowBeforeEntering) {
  presence->present(true, true);
  EXPECT_EQ(clock->linksStarted, 0);
  presence->setAnchor(anchor);
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::entering);
  EXPECT_EQ(clock->animations.back().seconds, 0.001);
  // Reduced motion leaves at once.
  presence->dismiss(false);
  EXPECT_EQ(*presence->phase, Phase::hidden);
  // The entrance is still pending here; its late completion must not bring the modal back.
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::hidden);
}

TEST_F(ModalPresenceFixture, LaterOperationsCancelEarlierSteps) {
  presence->setAnchor(anchor);
  presence->present(true, false);
  clock->frame();
  presence->dismiss(false);  // while entering: straight to exiting from full opacity
  EXPECT_EQ(*presence->phase, Phase::exiting);
  clock->finishAnimation();  // the entrance's completion leaves the exit alone
  EXPECT_EQ(*presence->phase, Phase::exiting);
  presence->present(true, false);
  clock->finishAnimation();  // the superseded exit does nothing
  EXPECT_EQ(*presence->phase, Phase::mounting);
  clock->frame();
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::shown);
}

TEST_F(ModalPresenceFixture, LosingTheWindowWhileSettlingUnmounts) {
  presence->setAnchor(anchor);
  presence->present(true, false);
  clock->frame();
  clock->finishAnimation();
  presence->dismiss(false);
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::settling);
  // Settling would need two more frames; releasing the anchor hides the modal without them.
  presence->releaseAnchor(anchor.get());
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(presence->anchor(), nullptr);

  inWindow = false;
  presence->setAnchor(anchor);
  presence->present(true, false);
  // One link was for the first entrance and one for settling, so this present() added none.
  EXPECT_EQ(clock->linksStarted, 2);  // no entrance frame without a window
  EXPECT_EQ(*presence->phase, Phase::mounting);
}

TEST(ZelvoraWorkspaceModalPresence, PanelScaleFollowsOpacity) {
  EXPECT_DOUBLE_EQ(ZelvoraWorkspaceModalPresence::panelScale(0, false), 0.985);
  // Scale grows linearly from 0.985 by 0.015 times opacity: 0.985 + 0.0075 = 0.9925. The flag in
  // the last case pins it to 1.
  EXPECT_DOUBLE_EQ(ZelvoraWorkspaceModalPresence::panelScale(0.5, false), 0.9925);
  EXPECT_DOUBLE_EQ(ZelvoraWorkspaceModalPresence::panelScale(1, false), 1);
  EXPECT_DOUBLE_EQ(ZelvoraWorkspaceModalPresence::panelScale(0, true), 1);
}

}  // namespace
}  // namespace zelvora_workspace_modal_presence_tests
