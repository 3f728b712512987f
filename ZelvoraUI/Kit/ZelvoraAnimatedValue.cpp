/*
 * Blends from_ into to_ by the curve's output at the elapsed share of seconds_, while a seconds_
 * of zero marks a value at rest and keeps value() from dividing by zero.
 */
#include "Kit/ZelvoraAnimatedValue.hpp"

#include <algorithm>

void ZelvoraAnimatedValue::animateTo(double target, double now, double seconds, const QEasingCurve& curve) {
  if (seconds <= 0) {
    jumpTo(target);
    return;
  }
  if (target == to_) return;  // already there, or on its way
  // Read before the fields below change, since value() computes from them: halfway from 0 to 10 on
  // a linear curve, the new run starts at 5.
  from_ = value(now);
  to_ = target;
  start_ = now;
  seconds_ = seconds;
  curve_ = curve;
}

void ZelvoraAnimatedValue::jumpTo(double target) {
  from_ = to_ = target;
  seconds_ = 0;
}

double ZelvoraAnimatedValue::value(double now) const {
  if (!isRunning(now)) return to_;
  const double progress = std::clamp((now - start_) / seconds_, 0.0, 1.0);
  return from_ + (to_ - from_) * curve_.valueForProgress(progress);
}
