#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace zelvora::testing {

namespace detail {

template <typename T> struct Captured {
  std::optional<T> value;
  std::exception_ptr error;
};
template <> struct Captured<void> {
  std::exception_ptr error;
};

template <typename T> QCoro::Task<Captured<T>> capture(QCoro::Task<T> task) {
  Captured<T> captured;
  try {
    if constexpr (std::is_void_v<T>) co_await std::move(task);
    else captured.value.emplace(co_await std::move(task));
  } catch (...) {
    captured.error = std::current_exception();
  }
  co_return captured;
}

} // namespace detail

// Runs the task to its end in a nested event loop and returns its value or rethrows its error
// (QCoro::waitFor of this QCoro version never returns when the task throws).
template <typename T> T waitFor(QCoro::Task<T>&& task) {
  auto captured = QCoro::waitFor(detail::capture(std::move(task)));
  if (captured.error) std::rethrow_exception(captured.error);
  if constexpr (!std::is_void_v<T>) return std::move(*captured.value);
}

// The description of the error the task ends with, or "" when it succeeds.
template <typename T> std::string failureOf(QCoro::Task<T>&& task) {
  try {
    zelvora::testing::waitFor(std::move(task));
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

} // namespace zelvora::testing
