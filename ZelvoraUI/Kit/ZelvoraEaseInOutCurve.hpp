#pragma once
// The ease-in-out timing curve, the cubic Bezier through (0.42, 0) and (0.58, 1), solved for its
// parameter by bisection. Callers fix the number of halvings: each keeps its own precision, as the
// result at 0.5 shows (16 halvings give 0.499989, the last midpoint lying just below 0.5).

namespace ZelvoraEaseInOutCurve {

// The curve's value at x, clamped to [0, 1] (not a number counts as 0).
inline double value(double x, int halvings) {
  if (!(x > 0)) x = 0;
  if (x > 1) x = 1;
  double lo = 0;
  double hi = 1;
  for (int step = 0; step < halvings; ++step) {
    const double t = (lo + hi) / 2;
    const double at = 3 * 0.42 * t * (1 - t) * (1 - t) + 3 * 0.58 * t * t * (1 - t) + t * t * t;
    if (at < x) lo = t;
    else hi = t;
  }
  const double t = (lo + hi) / 2;
  return 3 * t * t * (1 - t) + t * t * t;
}

}  // namespace ZelvoraEaseInOutCurve
