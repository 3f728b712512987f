#include "ExactValues/TextWhitespace.hpp"

#include "Text/Utf8.hpp"

bool isTextWhitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string trimmingWhitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8::Scalar s = Utf8::decode(text, begin);
    if (!isTextWhitespace(s.value)) break;
    begin += s.length;
  }
  // Scan forward, remembering the end of the last non-whitespace scalar.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    const Utf8::Scalar s = Utf8::decode(text, i);
    i += s.length;
    if (!isTextWhitespace(s.value)) end = i;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string collapsingWhitespace(std::string_view text) {
  const std::string trimmed = trimmingWhitespace(text);
  std::string out;
  out.reserve(trimmed.size());
  bool inRun = false;
  for (std::size_t i = 0; i < trimmed.size();) {
    const Utf8::Scalar s = Utf8::decode(trimmed, i);
    if (isTextWhitespace(s.value)) {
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
