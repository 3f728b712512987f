/*
 * Decodes UTF-8 one scalar at a time, encodes single scalars, and converts to or counts UTF-16
 * units. The UTF-16 functions walk the text by adding the length each decode reports, which is at
 * least 1, so the walk ends on malformed input too.
 */
#include "Text/Utf8.hpp"

namespace Utf8 {

Scalar decode(std::string_view text, std::size_t index) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(index);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t value;
  char32_t minimum;
  // C0 and C1 could only begin overlong forms and F5 upwards would exceed U+10FFFF, so neither
  // range is accepted as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  // A sequence cut off by the end of the text counts as malformed, and no byte past the end is
  // read.
  if (index + length > text.size()) return {0xFFFD, 1};
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = byte(index + k);
    if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (c & 0x3F);
  }
  // Refuses what the lead byte alone cannot rule out: E0 80 80 is an overlong 0, and ED A0 80 is
  // the surrogate D800.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0xFFFD, 1};
  return {value, length};
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void appendUTF16(std::u16string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Scalar s = decode(text, i);
    if (s.value >= 0x10000) {
      // The 20 bits left after the subtraction are split ten and ten: U+1F600 leaves 0xF600,
      // giving D83D and DE00.
      const char32_t v = s.value - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(s.value));
    }
    i += s.length;
  }
}

std::u16string toUTF16(std::string_view text) {
  std::u16string units;
  appendUTF16(units, text);
  return units;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Scalar s = decode(text, i);
    // Must count as appendUTF16 writes: a pair above U+FFFF, otherwise one unit, including one for
    // each malformed byte read as U+FFFD.
    units += s.value >= 0x10000 ? 2 : 1;
    i += s.length;
  }
  return units;
}

bool isASCII(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace Utf8
