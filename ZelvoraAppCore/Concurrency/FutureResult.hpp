#pragma once

#include <type_traits>
#include <utility>

#include <QFuture>
#include <qcoro/qcorotask.h>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureFinished.hpp"

namespace zelvora {

// Waits for the future and hands its result over, moved out of it: awaiting a QFuture itself
// copies the result (QCoro reads it with result()), which for an engine's answer or a request's
// encoded arguments costs about as much on the waiting thread as making it did on the pool. The
// future ends with its exception, rethrown here, or, when its promise went without giving a result
// (a queue torn down with the work still in it), as cancelled. The future given is its result's
// only reader.
template <typename T> QCoro::Task<T> takeResult(QFuture<T> future) {
  // QFuture moves a result out only when moving cannot throw; otherwise it copies.
  static_assert(std::is_nothrow_move_constructible_v<T>, "the result would be copied out of the future");
  // Awaited as a future without a result, which reads none; a failed future rethrows here.
  FutureFinished<void> finished{QFuture<void>(future)};
  co_await finished;
  if (future.resultCount() == 0) throw CancellationError();
  co_return future.takeResult();
}

} // namespace zelvora
