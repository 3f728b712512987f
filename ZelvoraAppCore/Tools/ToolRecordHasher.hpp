#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace zelvora {

// Feeds the fields of a record, in order, into one hash value.
class ToolRecordHasher {
public:
  void combine(std::size_t value) { state_ ^= value + 0x9e3779b97f4a7c15ULL + (state_ << 6) + (state_ >> 2); }
  void combine(const std::string& text) { combine(std::hash<std::string>{}(text)); }
  // +0.0 and -0.0 hash alike, as they compare equal.
  void combine(double value) { combine(std::hash<double>{}(value == 0 ? 0.0 : value)); }
  // A presence marker, then the value when there is one.
  template <typename T> void combine(const std::optional<T>& value) {
    combine(std::size_t{value.has_value()});
    if (value) combine(*value);
  }

  std::size_t value() const { return state_; }

private:
  std::size_t state_ = 0;
};

} // namespace zelvora
