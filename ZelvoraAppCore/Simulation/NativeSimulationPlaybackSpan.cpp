/*
 * Turns a fraction of elapsed time into a position among steps and commits each boundary passed,
 * in order and once. A pause request or a refused commit ends the span at a whole step, after
 * which frame() repeats its stored result.
 */
#include "Simulation/NativeSimulationPlaybackSpan.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {

// At 10 steps per second, 30 steps last 3 seconds and edgeDecay is 2 / 10 = 0.2 seconds. Both stay
// fixed when updateSpeed is called.
NativeSimulationPlaybackSpan::NativeSimulationPlaybackSpan(std::int64_t fromStep, std::int64_t count, double speed,
                                                           std::function<bool(std::int64_t)> commitBoundary)
    : fromStep(fromStep), count(count), initialSpeed(speed), duration(static_cast<double>(count) / speed),
      edgeDecay(((speed - 10) / 15 + 2) / speed), speed(speed), commitBoundary_(std::move(commitBoundary)) {}

NativeSimulationPlaybackSpan::Frame NativeSimulationPlaybackSpan::frame(bool ignoringPauseBoundary, double fraction) {
  if (frameValue && (cancelled || frameValue->completed || frameValue->stoppedAtBoundary)) return *frameValue;

  const double clamped = std::isnan(fraction) || fraction < 0 ? 0 : std::min(fraction, 1.0);
  const auto steps = static_cast<double>(count);
  double virtualCount = clamped * steps;
  bool stopped = false;
  if (!ignoringPauseBoundary && pauseAtBoundary && virtualCount >= static_cast<double>(*pauseAtBoundary)) {
    virtualCount = static_cast<double>(*pauseAtBoundary);
    stopped = true;
  }
  lastVirtualCount = virtualCount;

  std::int64_t completed = virtualCount < steps ? static_cast<std::int64_t>(std::floor(virtualCount)) : count;
  if (!cancelled) {
    // One frame may pass several boundaries: with 10 steps and 1 committed, fraction 0.45 commits
    // 2, 3 and 4. A refused boundary still counts as committed and completed, and the frame is
    // moved back to it.
    while (committedCount < completed) {
      ++committedCount;
      if (!commitBoundary_(committedCount)) {
        completed = committedCount;
        virtualCount = static_cast<double>(completed);
        stopped = true;
        break;
      }
    }
  }

  Frame result;
  result.virtualCount = virtualCount;
  result.completedCount = completed;
  result.activeIndex = std::min(count - 1, static_cast<std::int64_t>(std::floor(virtualCount)));
  result.localFraction = virtualCount >= steps ? 1 : virtualCount - static_cast<double>(completed);
  result.stoppedAtBoundary = stopped;
  result.completed = completed >= count;
  frameValue = result;
  return result;
}

// From position 2.4 or exactly 2.0 the pause falls at 3, never beyond count.
void NativeSimulationPlaybackSpan::requestGracefulPause() {
  pauseAtBoundary = std::min(count, static_cast<std::int64_t>(std::floor(lastVirtualCount)) + 1);
}

void NativeSimulationPlaybackSpan::updateSpeed(double newSpeed) {
  speed = newSpeed;
  if (onRetime) onRetime(newSpeed);
}

void NativeSimulationPlaybackSpan::cancel() {
  cancelled = true;
  onRetime = nullptr;
  onStart = nullptr;
}

} // namespace zelvora
