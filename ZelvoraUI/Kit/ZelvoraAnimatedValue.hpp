#pragma once
// A number that eases from where it stands toward a target over a set time, read at a media time
// of a frame clock. A new target starts from the value shown at that moment, so a reversal never
// jumps.

#include <QEasingCurve>

class ZelvoraAnimatedValue {
 public:
  explicit ZelvoraAnimatedValue(double value = 0) : from_(value), to_(value) {}

  // Eases toward `target` from the value at `now` over `seconds`; no time at all lands at once.
  // The target it already holds or moves to starts nothing.
  void animateTo(double target, double now, double seconds, const QEasingCurve& curve);
  void jumpTo(double target);

  double value(double now) const;
  double target() const { return to_; }
  bool isRunning(double now) const { return seconds_ > 0 && now < start_ + seconds_; }

 private:
  double from_;
  double to_;
  double start_ = 0;
  double seconds_ = 0;
  QEasingCurve curve_;
};
