#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QPromise>
#include <QTimer>
#include "Concurrency/FutureFinished.hpp"
#include <qcoro/qcorotask.h>

namespace zelvora {

// A task kept in a field: its body starts on the next turn of the current thread's event loop,
// after the code that made it has stored it, any number of callers can await its value, and any
// of them can cancel it. Cancelling only asks: the
// body sees the request through the stop token it was given and ends by its own means. Copies
// share the one task; an empty handle refers to none.
template <typename T> class SharedTask {
public:
  SharedTask() = default;

  // body(std::stop_token) returns a QCoro::Task<T>; the body object lives until the task ends.
  template <typename Body> static SharedTask start(Body body) {
    SharedTask task;
    task.state_ = std::make_shared<State>();
    task.state_->promise.start();
    drive(task.state_, std::move(body));
    return task;
  }

  explicit operator bool() const { return state_ != nullptr; }
  bool isFinished() const { return state_ && state_->future.isFinished(); }
  bool isCancelled() const { return state_ && state_->stop.stop_requested(); }

  void cancel() const {
    if (state_) state_->stop.request_stop();
  }

  // The value or the body's error, once the body has ended; resumes on the awaiting thread.
  QCoro::Task<T> value() const {
    QFuture<T> future = state_->future;
    auto finished = FutureFinished(std::move(future));
    co_return co_await finished;
  }

  // Same task.
  friend bool operator==(const SharedTask& lhs, const SharedTask& rhs) { return lhs.state_ == rhs.state_; }

private:
  struct State {
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    std::stop_source stop;
  };

  // Resumes the awaiting coroutine from the event loop.
  struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { QTimer::singleShot(0, [handle] { handle.resume(); }); }
    void await_resume() const noexcept {}
  };

  template <typename Body> static QCoro::Task<void> drive(std::shared_ptr<State> state, Body body) {
    NextTurn nextTurn;
    co_await nextTurn;
    try {
      auto running = body(state->stop.get_token());
      if constexpr (std::is_void_v<T>) co_await std::move(running);
      else state->promise.addResult(co_await std::move(running));
    } catch (...) {
      state->promise.setException(std::current_exception());
    }
    state->promise.finish();
  }

  std::shared_ptr<State> state_;
};

} // namespace zelvora
