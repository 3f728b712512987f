#pragma once
// Keeps a frame clock's ticks coming while a view's animations run, redrawing it on each, and
// stops them after a frame begun once nothing moves, so the last frame drawn shows the end values.

#include "Kit/ZelvoraFrameClock.hpp"

#include <functional>
#include <memory>

class ZelvoraAnimationTicker {
 public:
  // `onFrame` runs on every tick; `isRunning(now)` tells whether another tick is wanted.
  ZelvoraAnimationTicker(std::shared_ptr<ZelvoraFrameClock> clock, std::function<void()> onFrame,
                         std::function<bool(double now)> isRunning);

  double now() const { return clock_->mediaTime(); }
  // Starts the ticks unless they already come or nothing moves.
  void run();
  bool isTicking() const { return link_ != nullptr; }

 private:
  void tick();

  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::function<void()> onFrame_;
  std::function<bool(double)> isRunning_;
  std::unique_ptr<ZelvoraDisplayLink> link_;
};
