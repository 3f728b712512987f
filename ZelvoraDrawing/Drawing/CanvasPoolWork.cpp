#include "Drawing/CanvasPoolWork.hpp"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace CanvasPoolWork {

namespace {

// The pieces of one run, taken one at a time by the calling thread and the pool's tasks alike.
// Once a piece has thrown, the pieces still to be taken are counted done without being called,
// so the run ends as soon as the pieces under way have returned, and the first exception is
// thrown to the caller then: never while another thread still runs a piece of `run`'s caller.
struct Claims {
  std::atomic<std::size_t> next{0};
  std::size_t count = 0;
  const std::function<void(std::size_t)>* piece = nullptr;
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable allDone;
  std::size_t done = 0;
  std::exception_ptr failure;
};

void doClaimedPieces(Claims& claims) {
  for (std::size_t piece = claims.next.fetch_add(1); piece < claims.count; piece = claims.next.fetch_add(1)) {
    std::exception_ptr thrown;
    if (!claims.failed.load()) {
      try {
        (*claims.piece)(piece);
      } catch (...) {
        thrown = std::current_exception();
        claims.failed = true;
      }
    }
    const std::lock_guard lock(claims.mutex);
    if (thrown && !claims.failure) claims.failure = thrown;
    if (++claims.done == claims.count) claims.allDone.notify_all();
  }
}

}  // namespace

int threadCount() { return std::max(QThreadPool::globalInstance()->maxThreadCount(), 1); }

void run(std::size_t count, const std::function<void(std::size_t)>& piece, int threads) {
  if (count == 0) return;
  if (count == 1) {
    piece(0);
    return;
  }
  const auto claims = std::make_shared<Claims>();
  claims->count = count;
  claims->piece = &piece;
  const std::size_t helpers =
      std::min({count - 1, static_cast<std::size_t>(threadCount()), threads > 0 ? static_cast<std::size_t>(threads - 1) : count});
  for (std::size_t k = 0; k < helpers; ++k) QThreadPool::globalInstance()->start([claims] { doClaimedPieces(*claims); });
  doClaimedPieces(*claims);
  std::unique_lock lock(claims->mutex);
  claims->allDone.wait(lock, [&] { return claims->done == claims->count; });
  if (claims->failure) std::rethrow_exception(claims->failure);
}

}  // namespace CanvasPoolWork
