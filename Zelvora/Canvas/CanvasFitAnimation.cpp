/*
 * Computes the bounds between start and target for a given time, easing all four edges alike.
 */
#include "Canvas/CanvasFitAnimation.hpp"

#include <algorithm>
#include <cmath>

ChainBounds CanvasFitAnimation::boundsAt(double now) const {
  if (finishedAt(now)) return target;
  double t = (now - startedAt) / duration;
  // Clamping would let NaN through, so it is tested first; times before the start give the start.
  t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
  const double eased = t * t * (3 - 2 * t);
  const auto step = [eased](double from, double to) { return from + (to - from) * eased; };
  return {step(start.minX, target.minX), step(start.minY, target.minY), step(start.maxX, target.maxX), step(start.maxY, target.maxY)};
}
