#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QFuture>
#include "Concurrency/FutureFinished.hpp"
#include <qcoro/qcorotask.h>

namespace zelvora {

// The object a coroutine works on, held strongly only while the coroutine runs. across() lets go
// of it for the length of one wait and takes it again afterwards, so no wait keeps the object
// alive. After each wait the hold is empty when the object went meanwhile; the coroutine must
// then end without touching it.
template <typename T> class HeldBetweenWaits {
public:
  explicit HeldBetweenWaits(std::weak_ptr<T> weak) : weak_(std::move(weak)), strong_(weak_.lock()) {}
  HeldBetweenWaits(const HeldBetweenWaits&) = delete;
  HeldBetweenWaits& operator=(const HeldBetweenWaits&) = delete;

  explicit operator bool() const { return strong_ != nullptr; }
  T* operator->() const { return strong_.get(); }
  T* get() const { return strong_.get(); }

  // The task's value or failure, awaited without holding the object.
  template <typename R> QCoro::Task<R> across(QCoro::Task<R> task) { return released<R>(std::move(task)); }
  template <typename R> QCoro::Task<R> across(QFuture<R> future) { return released<R>(FutureFinished(std::move(future))); }

private:
  template <typename R, typename Awaitable> QCoro::Task<R> released(Awaitable awaitable) {
    strong_.reset();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<R>) {
      try {
        co_await awaitable;
      } catch (...) {
        failure = std::current_exception();
      }
      strong_ = weak_.lock();
      if (failure) std::rethrow_exception(failure);
    } else {
      std::optional<R> value;
      try {
        value.emplace(co_await awaitable);
      } catch (...) {
        failure = std::current_exception();
      }
      strong_ = weak_.lock();
      if (failure) std::rethrow_exception(failure);
      co_return std::move(*value);
    }
  }

  std::weak_ptr<T> weak_;
  std::shared_ptr<T> strong_;
};

} // namespace zelvora
