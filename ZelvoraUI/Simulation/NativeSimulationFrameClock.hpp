#pragma once

#include <cstdint>
#include <functional>

namespace zelvora {

// Where the simulator's animations take their time from: a monotonic clock, handlers called once
// per display frame with the frame's time, and work run later on the GUI thread. Everything runs
// on the GUI thread. The application uses the display clock, tests a clock moved by hand.
class NativeSimulationFrameClock {
public:
  using FrameHandler = std::function<void(double)>;
  using Token = std::uint64_t;

  virtual ~NativeSimulationFrameClock() = default;

  // Seconds on a monotonic clock.
  virtual double now() const = 0;
  // The handler runs once per frame until removed.
  virtual Token addFrameHandler(FrameHandler handler) = 0;
  // An unknown or already removed token is ignored.
  virtual void removeFrameHandler(Token token) = 0;
  // Runs the work after the current call stack has unwound, in posting order.
  virtual void post(std::function<void()> work) = 0;
};

} // namespace zelvora
