#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Learning/RecordHasher.hpp"
#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// Equality and hashing of a plain record over the tuple of its fields (std::tie of them), by the
// rules of the application's records: texts by canonical equivalence, everything else by its
// own equality; hashes agree with that equality.
namespace RecordFields {

inline bool fieldEqual(const std::string& lhs, const std::string& rhs) { return recordTextsEqual(lhs, rhs); }
inline bool fieldEqual(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs) {
  return recordTextsEqual(lhs, rhs);
}
inline bool fieldEqual(const std::vector<std::string>& lhs, const std::vector<std::string>& rhs) {
  return std::ranges::equal(lhs, rhs, [](const std::string& l, const std::string& r) { return recordTextsEqual(l, r); });
}
template <class T>
bool fieldEqual(const T& lhs, const T& rhs) {
  return lhs == rhs;
}

template <class... Fields>
bool equal(const std::tuple<Fields...>& lhs, const std::tuple<Fields...>& rhs) {
  return [&]<std::size_t... index>(std::index_sequence<index...>) {
    return (fieldEqual(std::get<index>(lhs), std::get<index>(rhs)) && ...);
  }(std::index_sequence_for<Fields...>());
}

inline void addField(RecordHasher& hasher, const std::string& text) { hasher.add(std::string_view(text)); }
template <class T>
void addField(RecordHasher& hasher, const T& value) {
  hasher.add(value);
}

template <class... Fields>
std::size_t hash(const std::tuple<Fields...>& fields) {
  RecordHasher hasher;
  std::apply([&](const auto&... field) { (addField(hasher, field), ...); }, fields);
  return hasher.value();
}

} // namespace RecordFields

} // namespace zelvora
