#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zelvora::testing {

// Runs the event loop until the condition holds, for at most the given milliseconds; answers
// whether it holds.
template <typename Condition> bool spinUntil(Condition condition, int milliseconds = 20'000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition() && elapsed.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return condition();
}

} // namespace zelvora::testing
