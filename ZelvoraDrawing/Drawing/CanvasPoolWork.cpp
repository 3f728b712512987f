/*
 * Holds one thread pool, made on first use, and sends cut-up work through a CanvasPoolRun that is
 * finished before the call returns.
 */
#include "Drawing/CanvasPoolWork.hpp"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include "Drawing/CanvasPoolRun.hpp"

namespace CanvasPoolWork {

QThreadPool& pool() {
  static QThreadPool* const made = [] {
    auto* threads = new QThreadPool;
    threads->setMaxThreadCount(std::max(QThread::idealThreadCount(), 1));
    return threads;
  }();
  return *made;
}

int threadCount() { return std::max(pool().maxThreadCount(), 1); }

void run(std::size_t count, const std::function<void(std::size_t)>& piece, int threads) {
  if (count == 0) return;
  // A single piece needs no pool task, and what it throws goes straight to the caller.
  if (count == 1) {
    piece(0);
    return;
  }
  CanvasPoolRun(count, piece, threads).finish();
}

}  // namespace CanvasPoolWork
