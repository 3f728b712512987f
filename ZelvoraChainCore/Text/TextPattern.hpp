#pragma once
// A compiled regular expression over UTF-8 texts, with the platform's (ICU) syntax: \d is any
// Unicode decimal digit. A pattern is immutable once built and may be shared between threads.

#include <memory>
#include <string_view>

class TextPattern {
 public:
  // Throws std::invalid_argument for a malformed pattern.
  explicit TextPattern(std::string_view pattern);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // Whether some part of the text matches.
  bool isFound(std::string_view text) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};
