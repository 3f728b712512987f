/*
 * Tests single scalars against two whitespace sets and trims or collapses UTF-8 text with them;
 * the trimming functions share one scan that takes the test as a parameter.
 */
#include "ExactValues/TextWhitespace.hpp"

#include <unicode/uchar.h>

#include "Text/Utf8.hpp"

bool isTextWhitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isWhitespaceOrNewline(char32_t c) {
  // Listed by hand because Unicode files these under control characters, not under the separator
  // categories tested below.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

namespace {

std::string trimming(std::string_view text, bool (*isSpace)(char32_t)) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8::Scalar s = Utf8::decode(text, begin);
    if (!isSpace(s.value)) break;
    begin += s.length;
  }
  // Scan forward, remembering the end of the last non-whitespace scalar.
  std::size_t end = begin;
  // Inner whitespace does not move end for good, so it survives: " a b " yields "a b". A text of
  // whitespace alone leaves end equal to begin and gives an empty string.
  for (std::size_t i = begin; i < text.size();) {
    const Utf8::Scalar s = Utf8::decode(text, i);
    i += s.length;
    if (!isSpace(s.value)) end = i;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::string trimmingWhitespace(std::string_view text) { return trimming(text, isTextWhitespace); }

std::string trimmingWhitespaceAndNewlines(std::string_view text) { return trimming(text, isWhitespaceOrNewline); }

std::string collapsingWhitespace(std::string_view text) {
  const std::string trimmed = trimmingWhitespace(text);
  std::string out;
  out.reserve(trimmed.size());
  bool inRun = false;
  for (std::size_t i = 0; i < trimmed.size();) {
    const Utf8::Scalar s = Utf8::decode(trimmed, i);
    if (isTextWhitespace(s.value)) {
      // The text is already trimmed, so a run here lies between two other scalars and no space
      // ends up at an edge.
      if (!inRun) out.push_back(' ');
      inRun = true;
    } else {
      out.append(trimmed, i, s.length);
      inRun = false;
    }
    i += s.length;
  }
  return out;
}
