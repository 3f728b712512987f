/*
 * Checks number literals with a single left-to-right scan that never backtracks, and converts
 * single hexadecimal digits.
 */
#include "Text/JSONGrammar.hpp"

namespace JSONGrammar {

bool isNumberLiteral(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  // No digit may follow a leading zero: for "01" the scan stops at index 1 and the final length
  // test fails.
  if (i < t.size() && t[i] == '0') {
    ++i;
  } else if (i < t.size() && t[i] >= '1' && t[i] <= '9') {
    digits();
  } else {
    return false;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    // At least one digit must follow the point, so "1." is refused.
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace JSONGrammar
