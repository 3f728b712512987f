#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

namespace zelvora {

// Runs the work on a thread of the pool and hands its result back through a future; the future
// ends with the exception the work threw, unchanged.
template <typename Work> auto runOnPool(QThreadPool& pool, Work work) -> QFuture<std::invoke_result_t<Work&>> {
  using Result = std::invoke_result_t<Work&>;
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  pool.start([promise, work = std::move(work)]() mutable {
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

} // namespace zelvora
