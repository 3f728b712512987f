#pragma once
// The display's refresh as this system stands it in: one ~60 Hz timer on the main thread that
// calls every subscriber in the same turn, in the order they subscribed. Everything that animates
// moves in the same frame and the window paints it once; timers of their own each ticked at a
// phase of their own, each tick a turn of the event loop and a repaint after it.

#include <functional>
#include <memory>

class CanvasDisplayRefresh {
 public:
  // Subscribed until destroyed, which may happen inside any tick, its own included: it is not
  // called again, and a tick running it finishes first.
  class Subscription {
   public:
    virtual ~Subscription() = default;
  };

  // Calls `tick` at every refresh from the next one on. The first subscription makes the timer,
  // a child of the application.
  static std::unique_ptr<Subscription> subscribe(std::function<void()> tick);
};
