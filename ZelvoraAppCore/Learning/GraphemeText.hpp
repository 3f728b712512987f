#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// A text seen as user-perceived characters (extended grapheme clusters), the unit in which the
// learning parsers count positions. Indexes run from 0 to size(); slices are byte views into the
// owned text.
class GraphemeText {
public:
  explicit GraphemeText(std::string text);

  std::size_t size() const { return boundaries_.size() - 1; }
  const std::string& text() const { return text_; }

  std::string_view at(std::size_t index) const { return slice(index, index + 1); }
  std::string_view slice(std::size_t from, std::size_t to) const {
    return std::string_view(text_).substr(boundaries_[from], boundaries_[to] - boundaries_[from]);
  }

  // The character at index is exactly `character` (false past the end).
  bool is(std::size_t index, std::string_view character) const { return index < size() && at(index) == character; }

  // The characters from index, before `end`, spell the ASCII token, one character per byte.
  bool spells(std::size_t index, std::string_view token, std::size_t end) const;
  bool spells(std::size_t index, std::string_view token) const { return spells(index, token, size()); }

  // An odd run of backslashes stands directly before index.
  bool isEscaped(std::size_t index) const { return escaped_[index] != 0; }

  // The "}" closing the "{" at index: unescaped braces counted from index on, the one that
  // brings the count from 1 back to 0; nothing when the text (or `end`) comes first.
  std::optional<std::size_t> matchingBrace(std::size_t open, std::size_t end) const;
  std::optional<std::size_t> matchingBrace(std::size_t open) const { return matchingBrace(open, size()); }

private:
  std::string text_;
  std::vector<std::size_t> boundaries_;
  std::vector<std::uint8_t> escaped_;
  mutable std::vector<std::size_t> braceMatches_; // filled on first use; size() where none
};

// Searches for the first position at or after a start that satisfies a fixed test. It remembers
// its last answer: a later start at or before that answer gets the same one, so that repeated
// searches over a text stay linear however many openers go unclosed.
class ForwardSearch {
public:
  // The first position in [from, end) where test holds, or end.
  template <class Test>
  std::size_t first(std::size_t from, std::size_t end, Test test) {
    if (known_ && from >= from_ && from <= found_) return found_;
    std::size_t at = from;
    while (at < end && !test(at)) ++at;
    known_ = true;
    from_ = from;
    found_ = at;
    return at;
  }

private:
  bool known_ = false;
  std::size_t from_ = 0;
  std::size_t found_ = 0;
};

// Trimming of the learning texts: Unicode white space and line breaks at both ends, and with
// alsoByteOrderMark U+FEFF as well.
std::string_view trimmedText(std::string_view text, bool alsoByteOrderMark = false);

// Every occurrence of `from` replaced by `to`.
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to);

// Every "*" replaced by "\cdot" and a space: the product dot of the authoring dialect.
inline std::string replacingStars(std::string_view text) { return replacingAll(text, "*", "\\cdot "); }

// The text joined from `parts` with `separator` between them.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// The text split at every occurrence of `separator`; k separators give k + 1 parts.
std::vector<std::string> splitting(std::string_view text, char separator);

} // namespace zelvora
