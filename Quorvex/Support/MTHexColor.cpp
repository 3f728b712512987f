/*
 * Parses a colour in three steps: check the #, double a three-digit form, and read the rest as one
 * number whose low three bytes become the channels.
 */
#include "Support/MTHexColor.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Gives -1 for anything but a hexadecimal digit, which the callers test with >= 0.
int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

std::uint32_t scanHex(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  // "0x" counts as a prefix only when a digit follows it; otherwise the "0" is the number.
  if (text.size() - at >= 3 && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X') &&
      hexDigit(text[at + 2]) >= 0) {
    at += 2;
  }
  std::uint64_t value = 0;
  for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
    value = value * 16 + static_cast<std::uint64_t>(hexDigit(text[at]));
    // Tested after each digit, so the 64-bit value cannot wrap however long the text is;
    // #1ffffffff stops here and gives white.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<QColor> colorFromHexString(std::u16string_view string) {
  if (string.empty() || string.front() != u'#') return std::nullopt;
  std::u16string digits(string.substr(1));
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  const std::uint32_t value = scanHex(digits);
  // By now #abc has become aabbcc, so the channels are 170, 187 and 204.
  return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF));
}
