/*
 * Converts and measures UTF-16 text through ICU and prints numbers with std::to_chars, which
 * ignores the locale.
 */
#include "Support/MTUnicode.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <charconv>

namespace MTUnicode {

std::string toUTF8(std::u16string_view text) {
  std::string out;
  // The false argument makes ICU read the caller's units in place, without a copy and without
  // expecting a terminating zero.
  icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
  return out;
}

std::size_t unicodeLength(std::u16string_view text) {
  return static_cast<std::size_t>(
      icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).countChar32());
}

bool isWhitespaceOrNewline(char16_t unit) { return u_isUWhiteSpace(unit); }

namespace {
std::u16string widen(const char* begin, const char* end) { return std::u16string(begin, end); }
}  // namespace

std::u16string decimal(std::int64_t value) {
  // The longest result, the smallest 64-bit number, takes 20 characters with its sign.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return widen(buffer, result.ptr);
}

std::u16string hex4(std::uint32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::u16string digits = widen(buffer, result.ptr);
  for (char16_t& c : digits)
    if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
  // Pads short numbers only: 0x3B1 becomes 03B1, while the five digits of 1D6A4 stay as they are.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), u'0');
  return digits;
}

std::u16string fixed1(double value) {
  // Fixed notation writes out the largest double with 309 digits before the point, so a small
  // buffer would not do.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  return widen(buffer, result.ptr);
}

}  // namespace MTUnicode
