#pragma once
// The opacity a modal layer is drawn at while its presence fades it. The presence publishes where
// its fade ends (0 at mount, 1 at the entrance, 0 as the exit starts); this eases there along the
// fade's curve over its time, from the value shown at that moment, so an exit begun during the
// entrance, or an entrance during the exit, turns back without a jump. Every other change of the
// published opacity is taken at once. `onFrame` runs on each eased frame and on each change.

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "Observation/Subscription.hpp"

#include <functional>
#include <memory>

class ZelvoraWorkspaceModalFade {
 public:
  ZelvoraWorkspaceModalFade(std::shared_ptr<ZelvoraWorkspaceModalPresence> presence, std::shared_ptr<ZelvoraFrameClock> clock,
                            std::function<void()> onFrame);
  ZelvoraWorkspaceModalFade(const ZelvoraWorkspaceModalFade&) = delete;
  ZelvoraWorkspaceModalFade& operator=(const ZelvoraWorkspaceModalFade&) = delete;

  // The opacity to draw the layer at now.
  double value() const { return opacity_.value(ticker_.now()); }

 private:
  void follow(double opacity);

  std::shared_ptr<ZelvoraWorkspaceModalPresence> presence_;
  std::function<void()> onFrame_;
  ZelvoraAnimatedValue opacity_;
  ZelvoraAnimationTicker ticker_;
  zelvora::Subscription subscription_;
};
