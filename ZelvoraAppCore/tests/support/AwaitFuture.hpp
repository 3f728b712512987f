#pragma once

#include <QFuture>
#include "Concurrency/FutureFinished.hpp"
#include <qcoro/qcorotask.h>

#include "WaitFor.hpp"

namespace zelvora::testing {

// Waits for the future in a nested event loop (so servers on the test's thread keep serving)
// and returns its result or rethrows its error.
template <typename T> T awaitFuture(QFuture<T> future) {
  return zelvora::testing::waitFor([](QFuture<T> awaited) -> QCoro::Task<T> {
    auto finished = FutureFinished(std::move(awaited));
    co_return co_await finished;
  }(std::move(future)));
}

} // namespace zelvora::testing
