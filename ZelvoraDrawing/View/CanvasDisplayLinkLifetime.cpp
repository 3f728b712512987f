/*
 * Passes the shared refresh on as ticks stamped with seconds counted from the first
 * canvasMediaTime call, so timestamps suit differences, not wall-clock times.
 */
#include "View/CanvasDisplayLinkLifetime.hpp"

#include <QElapsedTimer>

double canvasMediaTime() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void CanvasDisplayLinkLifetime::invalidate() { link_.reset(); }

void CanvasDisplayLinkLifetime::start(Tick tick) {
  link_ = CanvasDisplayRefresh::subscribe([tick = std::move(tick)] { tick(canvasMediaTime()); });
}
