#include "Drawing/CanvasPoolWork.hpp"

#include <QThreadPool>

#include <algorithm>

#include "Drawing/CanvasPoolRun.hpp"

namespace CanvasPoolWork {

int threadCount() { return std::max(QThreadPool::globalInstance()->maxThreadCount(), 1); }

void run(std::size_t count, const std::function<void(std::size_t)>& piece, int threads) {
  if (count == 0) return;
  if (count == 1) {
    piece(0);
    return;
  }
  CanvasPoolRun(count, piece, threads).finish();
}

}  // namespace CanvasPoolWork
