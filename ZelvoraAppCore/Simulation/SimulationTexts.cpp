#include "Simulation/SimulationTexts.hpp"

#include <algorithm>

#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace zelvora {

namespace {

bool isHexDigit(char32_t c) {
  const auto within = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
  return within(U'0', U'9') || within(U'a', U'f') || within(U'A', U'F') || within(U'\uFF10', U'\uFF19') ||
         within(U'\uFF21', U'\uFF26') || within(U'\uFF41', U'\uFF46');
}

} // namespace

bool containsNonHexDigit(std::string_view text) {
  for (std::size_t index = 0; index < text.size();) {
    const Utf8::Scalar scalar = Utf8::decode(text, index);
    if (!isHexDigit(scalar.value)) return true;
    index += scalar.length;
  }
  return false;
}

bool codeUnitPrecedes(std::string_view lhs, std::string_view rhs) {
  // UTF-8 byte order is scalar order; the two orders differ only where a scalar above U+FFFF
  // (a surrogate pair) meets one in U+E000...U+FFFF, so the cheap byte order serves ASCII texts.
  if (Utf8::isASCII(lhs) && Utf8::isASCII(rhs)) return lhs < rhs;
  return Utf8::toUTF16(lhs) < Utf8::toUTF16(rhs);
}

void sortTexts(std::vector<std::string>& texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& lhs, const std::string& rhs) { return UnicodeText::canonicalCompare(lhs, rhs) < 0; });
}

std::vector<std::string> textsInSet(const std::vector<std::string>& texts, const std::set<std::string>& set) {
  std::vector<std::string> found;
  for (const std::string& text : texts)
    if (set.contains(text)) found.push_back(text);
  return found;
}

} // namespace zelvora
