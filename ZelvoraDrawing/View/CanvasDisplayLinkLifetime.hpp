#pragma once
// The owner of a view's display link: a ~60 Hz timer on the main thread that calls back each frame
// with the media time. Releasing the owner stops its link.

#include <QTimer>

#include <functional>
#include <memory>

// Seconds on the process's monotonic clock.
double canvasMediaTime();

class CanvasDisplayLinkLifetime {
 public:
  using Tick = std::function<void(double timestamp)>;

  // Replaces any running link with one that calls `tick` every frame.
  void start(Tick tick);
  // Stops the link. A tick may invalidate its own link: the timer is kept, stopped, until the next
  // start or the owner's end, so it is never deleted inside its own signal.
  void invalidate();
  bool isRunning() const { return link_ != nullptr; }

 private:
  std::unique_ptr<QTimer> link_;
  std::unique_ptr<QTimer> stopped_;
};
