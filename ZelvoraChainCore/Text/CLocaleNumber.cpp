/*
 * Converts between text and doubles with results that ignore the process locale. Reading goes
 * through one private helper, which converts the whole text and also reports a range error; the
 * two public readers differ only in whether they heed that error. Writing takes the shortest
 * scientific form from std::to_chars, which uses no locale, and splits it into digits and
 * exponent.
 */
#include "Text/CLocaleNumber.hpp"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <utility>

namespace CLocaleNumber {

namespace {

// Built on the first call and kept for the life of the process; the static's initialisation is
// thread-safe.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The whole text's conversion with the range error it reported.
std::optional<std::pair<double, bool>> convert(std::string_view text) {
  // strtod skips leading whitespace by itself, so the check for full consumption further down
  // would let " 1" through.
  if (text.empty() || isCSpace(text.front()) || text.front() == '\0') return std::nullopt;
  const std::string owned(text);  // strtod needs a terminated buffer
  if (owned.find('\0') != std::string::npos) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an older ERANGE would
  // be mistaken for this call's.
  errno = 0;
  const double value = strtod_l(owned.c_str(), &end, cLocale());
  const bool rangeError = errno == ERANGE;
  // Rejects trailing text: "1.5x" stops at the x, short of the end.
  if (end != owned.c_str() + owned.size()) return std::nullopt;
  return std::make_pair(value, rangeError);
}

}  // namespace

std::optional<double> parseDouble(std::string_view text) {
  const auto converted = convert(text);
  if (!converted) return std::nullopt;
  return converted->first;
}

std::optional<double> parseDoubleInRange(std::string_view text) {
  const auto converted = convert(text);
  // "1e999" is an infinity for parseDouble and nothing here.
  if (!converted || converted->second) return std::nullopt;
  return converted->first;
}

// For 1500 the buffer holds "1.5e+03", which gives digits "15" and exponent 3.
ShortestDecimal shortestDecimal(double x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  ShortestDecimal out;
  for (char c : text.substr(0, e))
    if (c != '.') out.digits.push_back(c);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  const std::string_view exponent = text.substr(e + 1);
  const bool negative = exponent.front() == '-';
  int value = 0;
  // from_chars accepts no plus sign, so parsing starts after the sign, which is applied
  // separately.
  std::from_chars(exponent.data() + 1, exponent.data() + exponent.size(), value);
  out.exponent = negative ? -value : value;
  return out;
}

}  // namespace CLocaleNumber
