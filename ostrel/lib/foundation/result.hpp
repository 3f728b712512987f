#pragma once
// A value or an error, for the exact core's operations that report failure as data.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace Result {

// The error side of a result; wrap with `Result::error(e)`.
template <class E>
struct Error {
  E value;
};

struct No_payload {
  bool operator==(const No_payload&) const = default;
};

template <class E>
Error<std::decay_t<E>> error(E&& e) {
  return {std::forward<E>(e)};
}
inline Error<No_payload> error() { return {No_payload{}}; }

template <class T, class E = std::string>
class t {
 public:
  t(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  t(Error<E> e) : state_(std::in_place_index<1>, std::move(e.value)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T& value() & { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  const E& error() const { assert(!ok()); return std::get<1>(state_); }

  const T* operator->() const { return &value(); }
  const T& operator*() const { return value(); }

  bool operator==(const t&) const = default;

 private:
  std::variant<T, E> state_;
};

}  // namespace Result
