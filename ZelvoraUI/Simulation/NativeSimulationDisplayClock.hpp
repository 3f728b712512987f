#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "NativeSimulationFrameClock.hpp"
#include "NativeSimulationFrameHandlers.hpp"

namespace zelvora {

// The application's frame clock: a monotonic timer started with the clock and a precise 16 ms
// timer that runs only while a frame handler is registered, so an idle simulator costs no
// wake-ups. Posted work is a queued call on the GUI thread, dropped when the clock goes.
class NativeSimulationDisplayClock final : public NativeSimulationFrameClock {
public:
  static constexpr int frameInterval = 16;  // milliseconds

  NativeSimulationDisplayClock();

  double now() const override;
  Token addFrameHandler(FrameHandler handler) override;
  void removeFrameHandler(Token token) override;
  void post(std::function<void()> work) override;

  bool isTicking() const { return timer_.isActive(); }

private:
  void tick();

  QElapsedTimer elapsed_;
  QObject context_;
  QTimer timer_;
  NativeSimulationFrameHandlers handlers_;
};

} // namespace zelvora
