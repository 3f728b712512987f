/*
 * Turns the end values a presence publishes into an opacity that moves over time. It starts from
 * the opacity current at construction; follow then picks easing or a jump for each change.
 */
#include "Kit/ZelvoraWorkspaceModalFade.hpp"

#include "Kit/ZelvoraReducedMotion.hpp"

// opacity_ reads through presence_, not the moved-from parameter, so presence_ must stay declared
// before it.
ZelvoraWorkspaceModalFade::ZelvoraWorkspaceModalFade(std::shared_ptr<ZelvoraWorkspaceModalPresence> presence,
                                                     std::shared_ptr<ZelvoraFrameClock> clock, std::function<void()> onFrame)
    : presence_(std::move(presence)),
      onFrame_(std::move(onFrame)),
      opacity_(*presence_->opacity),
      ticker_(std::move(clock), [this] { onFrame_(); }, [this](double now) { return opacity_.isRunning(now); }) {
  subscription_ = presence_->opacity.subscribe([this](double opacity) { follow(opacity); });
}

void ZelvoraWorkspaceModalFade::follow(double opacity) {
  using Phase = ZelvoraWorkspaceModalPresence::Phase;
  const Phase phase = *presence_->phase;
  // The phase is read when the opacity changes, so the presence must set its phase first;
  // otherwise this would jump instead of easing.
  if (phase == Phase::entering && opacity == 1) {
    const bool reduced = presence_->reducedMotion();
    opacity_.animateTo(1, ticker_.now(),
                       reduced ? ZelvoraWorkspaceModalPresence::reducedFadeSeconds : ZelvoraWorkspaceModalPresence::fadeSeconds,
                       ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  } else if (phase == Phase::exiting && opacity == 0) {
    // No reduced duration is needed here, since dismiss unmounts at once under reduced motion.
    opacity_.animateTo(0, ticker_.now(), ZelvoraWorkspaceModalPresence::fadeSeconds, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  } else {
    opacity_.jumpTo(opacity);
  }
  onFrame_();
}
