#pragma once

#include <coroutine>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include "Concurrency/CancellationError.hpp"

namespace zelvora {

// Awaits a future's end, `FutureFinished finished(future); co_await finished;`, and gives a copy of
// its result (nothing for a future without one); a failed future rethrows at the resumption, and
// one that ended without giving a result (its promise went, or it was cancelled) reports a
// cancellation. The watcher belongs to the wait: it is cut off when it resumes the waiting
// coroutine and whenever the wait goes, so it resumes that coroutine once at the most and never
// after the wait has ended (QCoro's own wait leaves its watcher connected until the watcher is
// deleted later, and a finish the watcher reports once more then resumes a coroutine that has run
// on, or whose frame is gone).
// Every wait for a QFuture goes through here, never through `co_await future` itself.
template <typename T> class FutureFinished {
public:
  explicit FutureFinished(QFuture<T> future) : future_(std::move(future)) {}

  class Awaiter {
  public:
    explicit Awaiter(QFuture<T> future) : future_(std::move(future)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() { letGo(); }

    bool await_ready() const noexcept { return future_.isFinished() || future_.isCanceled(); }
    void await_suspend(std::coroutine_handle<> waiting) {
      watcher_ = new QFutureWatcher<void>();
      QObject::connect(watcher_, &QFutureWatcherBase::finished, watcher_, [this, waiting] {
        letGo();
        waiting.resume();
      });
      watcher_->setFuture(QFuture<void>(future_));
    }
    // Finished by now: this does not block; it rethrows the future's exception.
    T await_resume() {
      future_.waitForFinished();
      if constexpr (!std::is_void_v<T>) {
        if (future_.resultCount() == 0) throw CancellationError();
        return future_.result();
      }
    }

  private:
    // The watcher may be the one whose signal runs: it goes once control is back in the loop.
    void letGo() {
      if (watcher_ == nullptr) return;
      QObject::disconnect(watcher_, nullptr, nullptr, nullptr);
      watcher_->deleteLater();
      watcher_ = nullptr;
    }

    QFuture<T> future_;
    QFutureWatcher<void>* watcher_ = nullptr;
  };

  // Only a named wait is awaited: a temporary made inside the co_await expression does not compile,
  // as GCC 12 destroys such temporaries twice.
  Awaiter operator co_await() & { return Awaiter(std::move(future_)); }

private:
  QFuture<T> future_;
};

} // namespace zelvora
