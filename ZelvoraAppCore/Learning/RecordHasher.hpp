#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// Builds hashes of records that agree with their equality: texts hash by their NFC form (texts
// compare by canonical equivalence), an absent optional differs from every present value, and
// lists hash element by element in order.
class RecordHasher {
public:
  void add(std::string_view text);
  void add(std::int64_t value) { mix(static_cast<std::uint64_t>(value)); }
  void add(bool value) { mix(value ? 1u : 2u); }
  void add(std::size_t value) { mix(static_cast<std::uint64_t>(value)); }

  template <class T>
  void add(const std::optional<T>& value) {
    mix(value ? 1u : 0u);
    if (value) add(*value);
  }

  template <class T>
  void add(const std::vector<T>& values) {
    mix(values.size());
    for (const auto& value : values) add(value);
  }

  // A sorted map is visited in key order, so its contribution does not depend on insertion order.
  void add(const std::map<std::string, std::string>& values);

  // Any record with a hashValue() member.
  template <class T>
    requires requires(const T& value) { { value.hashValue() } -> std::same_as<std::size_t>; }
  void add(const T& value) {
    mix(value.hashValue());
  }

  std::size_t value() const { return static_cast<std::size_t>(state_); }

private:
  void mix(std::uint64_t word);

  std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

} // namespace zelvora
