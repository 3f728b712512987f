#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace zelvora {

// A one-shot answer a presenter waits for. Resolving it resumes the waiting coroutine at once, on
// the resolving call's stack; resolving it again does nothing. Copies share the one answer.
class NativeSimulationAwaiter {
public:
  NativeSimulationAwaiter() : state_(std::make_shared<State>()) {}

  void resolve(bool answer) const {
    if (state_->answer) return;
    state_->answer = answer;
    if (const std::coroutine_handle<> waiting = std::exchange(state_->waiting, nullptr)) waiting.resume();
  }

  bool isResolved() const { return state_->answer.has_value(); }

  auto operator co_await() const {
    struct Awaitable {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->answer.has_value(); }
      void await_suspend(std::coroutine_handle<> handle) const noexcept { state->waiting = handle; }
      bool await_resume() const noexcept { return *state->answer; }
    };
    return Awaitable{state_};
  }

private:
  struct State {
    std::optional<bool> answer;
    std::coroutine_handle<> waiting;
  };
  std::shared_ptr<State> state_;
};

} // namespace zelvora
