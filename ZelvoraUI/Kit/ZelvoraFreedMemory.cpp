#include "Kit/ZelvoraFreedMemory.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

#include <utility>
#include <vector>

namespace {

// The objects waiting to be deleted.
std::vector<QPointer<QObject>>& waitingDeletions() {
  static std::vector<QPointer<QObject>> objects;
  return objects;
}

// The references waiting to be let go.
std::vector<std::shared_ptr<const void>>& waitingReleases() {
  static std::vector<std::shared_ptr<const void>> held;
  return held;
}

// The thread that frees and returns memory, one job at a time, so that a return follows the
// releases asked for before it; the application waits for a job under way as it ends.
QThreadPool* freeingThread(QCoreApplication& application) {
  static QPointer<QThreadPool> thread;
  if (!thread) {
    thread = new QThreadPool(&application);
    thread->setMaxThreadCount(1);
  }
  return thread;
}

} // namespace

void ZelvoraFreedMemory::releaseSoon(std::shared_ptr<const void> held) {
  QCoreApplication* application = QCoreApplication::instance();
  if (held == nullptr || application == nullptr || QThread::currentThread() != application->thread()) return;
  std::vector<std::shared_ptr<const void>>& waiting = waitingReleases();
  waiting.push_back(std::move(held));
  if (waiting.size() > 1) return;
  // One queued turn lets go of all the references gathered in this one (a panel's labels), after
  // the views that held them have gone, on the thread that returns freed memory.
  QMetaObject::invokeMethod(
      application,
      [application] {
        auto batch = std::make_shared<std::vector<std::shared_ptr<const void>>>(std::exchange(waitingReleases(), {}));
        freeingThread(*application)->start([batch] { batch->clear(); });
      },
      Qt::QueuedConnection);
}

void ZelvoraFreedMemory::deleteSoon(QObject* object) {
  if (object == nullptr) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) {
    delete object;
    return;
  }
  waitingDeletions().emplace_back(object);
  // One timer for the application, started again by each request, as for the returns; the pages
  // the deletions free are given back after them.
  static QPointer<QTimer> timer;
  if (!timer) {
    timer = new QTimer(application);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] {
      for (const QPointer<QObject>& waiting : std::exchange(waitingDeletions(), {})) delete waiting.data();
      returnSoon();
    });
  }
  timer->start(deletionDelayMs);
}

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
    // the main arena). It runs after the releases queued before it, whose pages it gives back.
    QThreadPool* returns = freeingThread(*application);
    QObject::connect(timer, &QTimer::timeout, returns, [returns] { returns->start([] { malloc_trim(0); }); });
  }
  timer->start(delayMs);
}
