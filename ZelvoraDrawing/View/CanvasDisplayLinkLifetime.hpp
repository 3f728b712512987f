#pragma once
// The owner of a view's display link: a subscription to the display's refresh that calls back
// each frame with the media time. Releasing the owner stops its link.

#include <functional>
#include <memory>

#include "View/CanvasDisplayRefresh.hpp"

// Seconds on the process's monotonic clock.
double canvasMediaTime();

class CanvasDisplayLinkLifetime {
 public:
  using Tick = std::function<void(double timestamp)>;

  // Replaces any running link with one that calls `tick` every frame.
  void start(Tick tick);
  // Stops the link; a tick may invalidate its own link.
  void invalidate();
  bool isRunning() const { return link_ != nullptr; }

 private:
  std::unique_ptr<CanvasDisplayRefresh::Subscription> link_;
};
