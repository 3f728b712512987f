/*
 * Adds up scroll travel in points and gives a page step at 80, starting afresh when the direction
 * turns.
 */
#include "Builders/WorkspacePageWheelGesture.hpp"

#include <algorithm>
#include <cmath>

WorkspacePageWheelStep WorkspacePageWheelGesture::step(const WorkspacePageWheelSample& sample, bool canPage,
                                                       double milliseconds) {
  if (releaseAt && milliseconds >= *releaseAt) reset();
  if (canPage) {
    // The test is whether the input reports momentum at all, not its value: only input that says
    // nothing needs a 100 ms pause to end the gesture.
    releaseAt = sample.isMomentum ? std::nullopt : std::optional(milliseconds + releaseMilliseconds);
  }
  if (sample.deltaY == 0) return {};
  if (std::abs(sample.deltaX) >= std::abs(sample.deltaY) || !canPage) return {};
  // Momentum after a swipe turns no further page and does not scroll the content below either.
  if (sample.isMomentum.value_or(false)) {
    reset();
    return {true, std::nullopt};
  }
  const double scale = sample.unit == WorkspacePageWheelDeltaUnit::pages   ? std::max(sample.pageHeight, 1.0)
                       : sample.unit == WorkspacePageWheelDeltaUnit::lines ? lineHeight
                                                                           : 1.0;
  const double delta = sample.deltaY * scale;
  const int dir = delta > 0 ? 1 : delta < 0 ? -1 : 0;
  if (dir != direction) {
    travel = 0;
    direction = dir;
    locked = false;
  }
  if (!sample.isMomentum && locked) return {true, std::nullopt};
  travel += std::abs(delta);
  if (travel >= pageTravel) {
    // Surplus travel is dropped: 70 and then 50 make one step, and counting restarts at 0. Five
    // wheel lines of 16 also make one.
    travel = 0;
    locked = !sample.isMomentum;
    return {true, dir};
  }
  return {true, std::nullopt};
}
