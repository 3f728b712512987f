#pragma once
// What stands in for a window's display link: a source of frame ticks carrying the media time,
// a monotonic clock, and the end of a timed animation. The app uses timers on the GUI thread;
// tests drive ticks and completions by hand, so phases and generations need no screen.

#include <functional>
#include <memory>

// A running link; destroying it stops the ticks.
class ZelvoraDisplayLink {
 public:
  virtual ~ZelvoraDisplayLink() = default;
};

class ZelvoraFrameClock {
 public:
  virtual ~ZelvoraFrameClock() = default;
  // Starts calling `tick` once per frame with the media time until the link is destroyed.
  virtual std::unique_ptr<ZelvoraDisplayLink> startLink(std::function<void(double mediaTime)> tick) = 0;
  // Seconds on a monotonic clock.
  virtual double mediaTime() const = 0;
  // Runs `completion` once an animation of `seconds` has fully finished.
  virtual void afterAnimation(double seconds, std::function<void()> completion) = 0;

  // The clock of the app: the display's refresh, every link ticking in the same turn, and the
  // steady clock.
  static std::shared_ptr<ZelvoraFrameClock> standard();
};
