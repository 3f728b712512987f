/*
 * Overloads one equality test for plain, optional and listed strings, so that a record's
 * operator== can treat its text fields alike.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Text/UnicodeText.hpp"

// Text equality of the account records: canonically equivalent texts are equal.
namespace zelvora::AccountText {

inline bool same(const std::string& lhs, const std::string& rhs) { return UnicodeText::canonicallyEqual(lhs, rhs); }

inline bool same(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs) {
  return UnicodeText::canonicallyEqualOptional(lhs, rhs);
}

inline bool same(const std::vector<std::string>& lhs, const std::vector<std::string>& rhs) {
  // Order and count matter: {"a", "b"} differs from {"b", "a"} and from {"a"}.
  return std::ranges::equal(lhs, rhs, [](const std::string& l, const std::string& r) { return same(l, r); });
}

} // namespace zelvora::AccountText
