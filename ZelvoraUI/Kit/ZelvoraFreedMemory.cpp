#include "Kit/ZelvoraFreedMemory.hpp"

#include <QCoreApplication>
#include <QPointer>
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
    QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
  }
  timer->start(delayMs);
}
