/*
 * Feeds registered handlers one shared time reading per timer timeout, starting the timer with the
 * first handler and stopping it with the last.
 */
#include "NativeSimulationDisplayClock.hpp"

#include <QMetaObject>

namespace zelvora {

NativeSimulationDisplayClock::NativeSimulationDisplayClock() {
  elapsed_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(frameInterval);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { tick(); });
}

double NativeSimulationDisplayClock::now() const { return static_cast<double>(elapsed_.nsecsElapsed()) / 1e9; }

NativeSimulationFrameClock::Token NativeSimulationDisplayClock::addFrameHandler(FrameHandler handler) {
  const Token token = handlers_.add(std::move(handler));
  // Starting an active QTimer again would restart its interval, so a handler added between frames
  // must not delay the frame that those already registered are waiting for.
  if (!timer_.isActive()) timer_.start();
  return token;
}

void NativeSimulationDisplayClock::removeFrameHandler(Token token) {
  handlers_.remove(token);
  if (handlers_.empty()) timer_.stop();
}

void NativeSimulationDisplayClock::post(std::function<void()> work) {
  QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

void NativeSimulationDisplayClock::tick() {
  handlers_.dispatch(now());
  if (handlers_.empty()) timer_.stop();
}

} // namespace zelvora
