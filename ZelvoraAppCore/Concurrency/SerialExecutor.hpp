#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

namespace zelvora {

// Runs work one piece at a time, in the order it was queued, on one thread of its own, and hands
// each result or error back through a future. The file stores are built on it.
class SerialExecutor {
public:
  SerialExecutor();
  // Waits for the work already queued.
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  // The future ends with the work's result, or with the exception it threw, unchanged.
  template <typename Work> auto run(Work work) -> QFuture<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool_->start([promise, work = std::move(work)]() mutable {
      try {
        if constexpr (std::is_void_v<Result>) work();
        else promise->addResult(work());
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    return future;
  }

private:
  std::unique_ptr<QThreadPool> pool_;
};

} // namespace zelvora
