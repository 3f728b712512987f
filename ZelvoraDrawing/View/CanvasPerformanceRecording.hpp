#pragma once
// Where the drawing library reports its work: measured pieces of work and named counters. The
// application's performance recorder implements it; a view or renderer without one just works.

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "View/CanvasPerformanceWork.hpp"

class CanvasPerformanceRecording {
 public:
  virtual ~CanvasPerformanceRecording() = default;

  // Runs `body` once, at once, on the calling thread, whether or not a recording is active; an
  // exception of the body reaches the caller unchanged.
  virtual void measure(CanvasPerformanceWork work, const std::function<void()>& body) = 0;
  // Adds one to the named counter.
  virtual void count(const std::string& name) = 0;

  // measure for a body with a result: the body's value.
  template <typename Body>
  std::invoke_result_t<Body&> measured(CanvasPerformanceWork work, Body&& body) {
    using Result = std::invoke_result_t<Body&>;
    if constexpr (std::is_void_v<Result>) {
      measure(work, body);
    } else {
      std::optional<Result> result;
      measure(work, [&] { result.emplace(body()); });
      return std::move(*result);
    }
  }
};
