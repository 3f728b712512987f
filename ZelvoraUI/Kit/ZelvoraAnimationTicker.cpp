#include "Kit/ZelvoraAnimationTicker.hpp"

ZelvoraAnimationTicker::ZelvoraAnimationTicker(std::shared_ptr<ZelvoraFrameClock> clock, std::function<void()> onFrame,
                                               std::function<bool(double)> isRunning)
    : clock_(std::move(clock)), onFrame_(std::move(onFrame)), isRunning_(std::move(isRunning)) {}

void ZelvoraAnimationTicker::run() {
  if (link_ != nullptr || !isRunning_(now())) return;
  // The link is ours: destroying it, with this ticker or once nothing moves, ends the ticks.
  link_ = clock_->startLink([this](double) { tick(); });
}

void ZelvoraAnimationTicker::tick() {
  // The clock runs on while a frame is drawn. A frame that read its values just before the
  // animations ended, and was done just after, would otherwise be the last one, and leave them
  // short of where they rest (a blur at a hair's radius covering the workspace for good). So the
  // ticks stop only after a frame begun once nothing moved, which draws the end values.
  const bool ended = !isRunning_(now());
  onFrame_();
  if (ended && !isRunning_(now())) link_.reset();
}
