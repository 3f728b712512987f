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
  onFrame_();
  if (!isRunning_(now())) link_.reset();
}
