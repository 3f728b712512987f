/*
 * Indexes a text by grapheme cluster and answers questions about escapes, tokens and braces at
 * those indexes. The constructor works out cluster boundaries and escape flags once; matchingBrace
 * builds its table on the first call and then looks pairs up. The free functions below work on
 * plain bytes or decoded scalars and need no GraphemeText.
 */
#include "Learning/GraphemeText.hpp"

#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace zelvora {

// The initializers rely on the declaration order text_, boundaries_, escaped_: the boundaries are
// offsets into the owned text, and size() reads boundaries_.
GraphemeText::GraphemeText(std::string text)
    : text_(std::move(text)), boundaries_(UnicodeText::graphemeBoundaries(text_)), escaped_(size() + 1, 0) {
  std::size_t run = 0;
  for (std::size_t index = 0; index < size(); ++index) {
    // The run counts backslashes directly before index. In "\\{" with two backslashes, the second
    // is escaped and the brace, after a run of 2, is not.
    escaped_[index] = run % 2 == 1;
    run = at(index) == "\\" ? run + 1 : 0;
  }
  // One slot past the last character lets isEscaped(size()) be asked, for a text ending in a
  // backslash.
  escaped_[size()] = run % 2 == 1;
}

bool GraphemeText::spells(std::size_t index, std::string_view token, std::size_t end) const {
  if (index + token.size() > end) return false;
  for (std::size_t offset = 0; offset < token.size(); ++offset) {
    const std::string_view character = at(index + offset);
    // A cluster longer than one byte never matches, so a letter carrying a combining mark is not
    // taken for the bare letter.
    if (character.size() != 1 || character[0] != token[offset]) return false;
  }
  return true;
}

std::optional<std::size_t> GraphemeText::matchingBrace(std::size_t open, std::size_t end) const {
  // The table gets size() + 1 entries, so it is non-empty even for an empty text and is built only
  // once.
  if (braceMatches_.empty()) {
    // One pass pairs every unescaped "}" with the latest unpaired "{" before it, which is what a
    // scan with a depth count from that "{" finds.
    braceMatches_.assign(size() + 1, size());
    std::vector<std::size_t> opened;
    for (std::size_t index = 0; index < size(); ++index) {
      if (isEscaped(index)) continue;
      if (is(index, "{")) {
        opened.push_back(index);
      } else if (is(index, "}") && !opened.empty()) {
        // In "{a{b}c}" the "}" at 4 takes the "{" at 2, leaving the "}" at 6 for the "{" at 0.
        braceMatches_[opened.back()] = index;
        opened.pop_back();
      }
    }
  }
  if (open >= size() || !is(open, "{") || isEscaped(open)) return std::nullopt;
  const std::size_t match = braceMatches_[open];
  // Covers both an unpaired brace, stored as size(), and a partner at or beyond end: with end 6,
  // the pair 0 and 6 above gives nothing.
  if (match >= end) return std::nullopt;
  return match;
}

std::string_view trimmedText(std::string_view text, bool alsoByteOrderMark) {
  const auto removable = [&](char32_t scalar) {
    return isWhitespaceOrNewline(scalar) || (alsoByteOrderMark && scalar == 0xFEFF);
  };
  std::size_t start = 0;
  while (start < text.size()) {
    const Utf8::Scalar scalar = Utf8::decode(text, start);
    if (!removable(scalar.value)) break;
    start += scalar.length;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the last scalar; for
    // U+FEFF, stored as EF BB BF, that is two steps.
    std::size_t begin = end - 1;
    while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    const Utf8::Scalar scalar = Utf8::decode(text, begin);
    // The scalar must end exactly at end; otherwise the tail is malformed and stays.
    if (begin + scalar.length != end || !removable(scalar.value)) break;
    end = begin;
  }
  return text.substr(start, end - start);
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  // The search resumes after the match in the source, so inserted text is not searched again and
  // matches do not overlap: "aa" to "b" turns "aaa" into "ba".
  for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, copied)) {
    out.append(text.substr(copied, found - copied));
    out.append(to);
    copied = found + from.size();
  }
  out.append(text.substr(copied));
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (index > 0) out.append(separator);
    out.append(parts[index]);
  }
  return out;
}

std::vector<std::string> splitting(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found = text.find(separator); found != std::string_view::npos; found = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, found - start));
    start = found + 1;
  }
  // The rest after the last separator is added even when empty: "a,,b" gives "a", "" and "b", and
  // an empty text gives one empty part.
  parts.emplace_back(text.substr(start));
  return parts;
}

} // namespace zelvora
