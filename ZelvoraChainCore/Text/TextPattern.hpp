#pragma once
// A compiled regular expression over UTF-8 texts, with the platform's (ICU) syntax: \d is any
// Unicode decimal digit, \s any Unicode white space; flags go inline, as in "(?i)" and "(?m)". A
// pattern is immutable once built and may be shared between threads.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TextPattern {
 public:
  // A byte range of the searched text.
  struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Range&, const Range&) = default;
  };

  // One match: the whole match first, then each capture group (absent when it took no part).
  struct Match {
    std::vector<std::optional<Range>> groups;

    const Range& whole() const { return *groups.front(); }
    // The text of group `index` within `text`, or nothing when the group took no part.
    std::optional<std::string_view> group(std::string_view text, std::size_t index) const;
  };

  // Throws std::invalid_argument for a malformed pattern.
  explicit TextPattern(std::string_view pattern);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // Whether some part of the text matches.
  bool isFound(std::string_view text) const;

  // The first match, searching from the start of the text.
  std::optional<Match> firstMatch(std::string_view text) const;

  // Every match from left to right, none overlapping (an empty match moves the search on by one
  // character).
  std::vector<Match> allMatches(std::string_view text) const;

  // The text with every match replaced by `replacement`, taken literally.
  std::string replacingAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};
