#pragma once
// An optional value kept on the heap: a pointer's size while absent, for the fields of a value held
// by the hundred thousand (a dense chain's paints) that few of them set. It reads and assigns as
// std::optional does, copies its value, and compares by value.

#include <memory>
#include <optional>
#include <utility>

template <typename T>
class CanvasHeldOptional {
 public:
  CanvasHeldOptional() = default;
  CanvasHeldOptional(std::nullopt_t) {}
  CanvasHeldOptional(T value) : value_(std::make_unique<T>(std::move(value))) {}
  CanvasHeldOptional(const std::optional<T>& value) : value_(value ? std::make_unique<T>(*value) : nullptr) {}
  CanvasHeldOptional(std::optional<T>&& value) : value_(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}
  CanvasHeldOptional(const CanvasHeldOptional& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  CanvasHeldOptional(CanvasHeldOptional&&) noexcept = default;
  CanvasHeldOptional& operator=(const CanvasHeldOptional& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  CanvasHeldOptional& operator=(CanvasHeldOptional&&) noexcept = default;

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }
  const T& value() const {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  void reset() { value_.reset(); }
  operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

  friend bool operator==(const CanvasHeldOptional& a, const CanvasHeldOptional& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || *a.value_ == *b.value_);
  }

 private:
  std::unique_ptr<T> value_;
};
