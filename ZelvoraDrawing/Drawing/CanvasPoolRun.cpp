#include "Drawing/CanvasPoolRun.hpp"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "Drawing/CanvasPoolWork.hpp"

// The pieces of one run, taken one at a time by the finishing thread and the pool's tasks alike.
// Once a piece has thrown, or the run was let go, the pieces still to be taken are counted done
// without being called, so the run ends as soon as the pieces under way have returned, and the
// first exception is thrown to the finishing thread then: never while another thread still runs a
// piece that reaches into its frame.
struct CanvasPoolRun::Claims : std::enable_shared_from_this<Claims> {
  std::atomic<std::size_t> next{0};
  std::size_t count = 0;
  std::function<void(std::size_t)> piece;
  // Set once a piece has thrown or the run was let go.
  std::atomic<bool> leavesRest{false};
  std::mutex mutex;
  std::condition_variable allDone;
  std::size_t done = 0;
  std::exception_ptr failure;

  // The pool tasks started by the first one, or by the finishing thread where that has not yet run
  // (the pool busy, or no core free for it).
  std::size_t others = 0;
  std::atomic<bool> othersStarted{false};
  void startOthers() {
    if (othersStarted.exchange(true)) return;
    for (std::size_t k = 0; k < others; ++k) {
      CanvasPoolWork::pool().start([claims = shared_from_this()] { claims->doClaimedPieces(); });
    }
  }

  void doClaimedPieces() {
    for (std::size_t taken = next.fetch_add(1); taken < count; taken = next.fetch_add(1)) {
      std::exception_ptr thrown;
      if (!leavesRest.load()) {
        try {
          piece(taken);
        } catch (...) {
          thrown = std::current_exception();
          leavesRest = true;
        }
      }
      const std::lock_guard lock(mutex);
      if (thrown && !failure) failure = thrown;
      if (++done == count) allDone.notify_all();
    }
  }
};

CanvasPoolRun::CanvasPoolRun(std::size_t count, std::function<void(std::size_t)> piece, int threads)
    : claims_(std::make_shared<Claims>()) {
  claims_->count = count;
  claims_->piece = std::move(piece);
  if (count < 2) return;
  const std::size_t helpers = std::min({count - 1, static_cast<std::size_t>(CanvasPoolWork::threadCount()),
                                        threads > 0 ? static_cast<std::size_t>(threads - 1) : count});
  if (helpers == 0) return;
  // One task, which starts the others: every thread woken may take the waker's core on a busy
  // machine, and the one that starts the work has its own to get on with (a paint, an input event).
  claims_->others = helpers - 1;
  CanvasPoolWork::pool().start([claims = claims_] {
    claims->startOthers();
    claims->doClaimedPieces();
  });
}

CanvasPoolRun::~CanvasPoolRun() {
  // Let go unfinished: no piece is begun any more.
  if (claims_) claims_->leavesRest = true;
}

CanvasPoolRun::CanvasPoolRun(CanvasPoolRun&&) noexcept = default;

CanvasPoolRun& CanvasPoolRun::operator=(CanvasPoolRun&& other) noexcept {
  if (this != &other) {
    if (claims_) claims_->leavesRest = true;
    claims_ = std::move(other.claims_);
  }
  return *this;
}

void CanvasPoolRun::finishLettingGoOnPool() {
  // Held past finish(), whose own hold would be the last one once every piece has returned.
  std::shared_ptr<Claims> claims = claims_;
  try {
    finish();
  } catch (...) {
    if (claims) CanvasPoolWork::release(std::move(claims));
    throw;
  }
  if (claims) CanvasPoolWork::release(std::move(claims));
}

void CanvasPoolRun::finish() {
  if (!claims_) return;
  const std::shared_ptr<Claims> claims = std::move(claims_);
  claims->startOthers();
  claims->doClaimedPieces();
  std::unique_lock lock(claims->mutex);
  claims->allDone.wait(lock, [&] { return claims->done == claims->count; });
  if (claims->failure) std::rethrow_exception(claims->failure);
}
