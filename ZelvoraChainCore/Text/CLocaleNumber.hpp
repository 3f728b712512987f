#pragma once
// Number reading and digit generation that never depend on the process locale.

#include <optional>
#include <string>
#include <string_view>

namespace CLocaleNumber {

// The C library's text-to-double conversion in the "C" locale, applied to the whole text:
// nothing when the text is empty, starts with whitespace or a NUL byte, or is not consumed
// completely. Correctly rounded; out-of-range magnitudes give an infinity (or zero) as strtod does.
std::optional<double> parseDouble(std::string_view text);

// As parseDouble, but also nothing when the conversion reports a range error (an overflow to
// infinity or an underflow towards zero).
std::optional<double> parseDoubleInRange(std::string_view text);

// The shortest decimal digits that read back to |x| (ties to the closer candidate), for a finite
// nonzero x: |x| = d1.d2...dk × 10^exponent, no trailing zero digits unless k = 1.
struct ShortestDecimal {
  std::string digits;
  int exponent = 0;
};
ShortestDecimal shortestDecimal(double x);

}  // namespace CLocaleNumber
