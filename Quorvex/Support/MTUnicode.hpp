#pragma once
// UTF-16 helpers of the math engine: conversions, code point counts, composed character sequences
// and the locale-free number texts that messages and LaTeX forms print.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace MTUnicode {

std::string toUTF8(std::u16string_view text);

// Number of Unicode code points (a surrogate pair counts once, a lone surrogate once).
std::size_t unicodeLength(std::u16string_view text);

// A run of UTF-16 units: where a user-perceived character (composed character sequence) starts and
// how many units it takes.
struct Span {
  std::size_t location = 0;
  std::size_t length = 0;
};

// White space and line breaks by the Unicode White_Space property.
bool isWhitespaceOrNewline(char16_t unit);

// "12", "-3".
std::u16string decimal(std::int64_t value);
// Four or more upper-case hexadecimal digits: "03B1", "1D6A4".
std::u16string hex4(std::uint32_t value);
// One decimal: "2.5", "10.0", "-7.0".
std::u16string fixed1(double value);

}  // namespace MTUnicode
