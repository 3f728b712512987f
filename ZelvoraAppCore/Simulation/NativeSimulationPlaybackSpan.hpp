#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace zelvora {

// A run of consecutive steps presented as one continuous animation. The controller and the
// presenter share one span: the presenter asks for the frame at each moment, and the span
// commits every step boundary it passes through commitBoundary, which may refuse one.
class NativeSimulationPlaybackSpan {
public:
  struct Frame {
    double virtualCount = 0;          // position within the span in steps, 0 to count
    std::int64_t completedCount = 0;  // whole steps completed
    std::int64_t activeIndex = 0;     // index of the step being animated
    double localFraction = 0;         // progress within the active step, 0 to 1
    bool stoppedAtBoundary = false;   // a requested pause or a refused commit stopped it
    bool completed = false;           // all steps are completed

    friend bool operator==(const Frame&, const Frame&) = default;
  };

  // speed is in steps per second; the span lasts count / speed seconds.
  NativeSimulationPlaybackSpan(std::int64_t fromStep, std::int64_t count, double speed,
                               std::function<bool(std::int64_t)> commitBoundary);
  NativeSimulationPlaybackSpan(const NativeSimulationPlaybackSpan&) = delete;
  NativeSimulationPlaybackSpan& operator=(const NativeSimulationPlaybackSpan&) = delete;

  // The frame at a fraction of the duration, committing the boundaries up to it. Once a frame is
  // stopped or completed, or the span cancelled, the stored frame is returned unchanged.
  Frame frame(bool ignoringPauseBoundary, double fraction);

  // Stops the animation at the next step boundary.
  void requestGracefulPause();
  void clearGracefulPause() { pauseAtBoundary = std::nullopt; }
  void updateSpeed(double newSpeed);
  // Commits nothing more and releases the callbacks.
  void cancel();

  const std::int64_t fromStep;
  const std::int64_t count;
  const double initialSpeed;
  const double duration;   // seconds
  const double edgeDecay;  // seconds

  double speed;
  std::int64_t committedCount = 0;
  double lastVirtualCount = 0;
  std::optional<std::int64_t> pauseAtBoundary;
  bool cancelled = false;
  std::optional<Frame> frameValue;
  std::function<void(double)> onRetime;
  std::function<void()> onStart;

private:
  const std::function<bool(std::int64_t)> commitBoundary_;
};

} // namespace zelvora
