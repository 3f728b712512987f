#include "Kit/ZelvoraFreedMemory.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

void ZelvoraFreedMemory::returnSoon() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  // One timer for the application, started again by each request: the return follows the last
  // of a run of requests (a panel that typesets its placeholders, then the matrix), not the first.
  static QPointer<QTimer> timer;
  if (!timer) {
    timer = new QTimer(application);
    timer->setSingleShot(true);
    // The return walks every arena and hands its free pages back one system call at a time (20 to
    // 70 ms after a large panel), so it runs on a thread of its own, one return at a time, while
    // the main thread goes on drawing (an allocation of its own still waits while the return holds
    // the main arena). The application waits for a return under way as it ends.
    auto* returns = new QThreadPool(application);
    returns->setMaxThreadCount(1);
    QObject::connect(timer, &QTimer::timeout, returns, [returns] { returns->start([] { malloc_trim(0); }); });
  }
  timer->start(delayMs);
}
