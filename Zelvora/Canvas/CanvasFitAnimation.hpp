#pragma once
// An animated fit of the canvas's viewport: from the bounds shown when it started to the fitted
// bounds, over 0.42 seconds of the media clock, eased in and out. A frame at or after the end
// lands exactly on the target.

#include "Chain/ChainPoint.hpp"

struct CanvasFitAnimation {
  static constexpr double duration = 0.42;

  ChainBounds start;
  ChainBounds target;
  // Seconds on the media clock.
  double startedAt = 0;

  bool finishedAt(double now) const { return now - startedAt >= duration; }
  // The bounds shown at `now`: the target once finished; a time that is not a number counts as
  // the start.
  ChainBounds boundsAt(double now) const;

  friend bool operator==(const CanvasFitAnimation&, const CanvasFitAnimation&) = default;
};
