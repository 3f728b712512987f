/*
 * Runs ICU regular expressions directly over UTF-8 bytes. The constructor compiles the pattern
 * once; each search then builds its own matcher over the caller's text and steps through it match
 * by match. The public searches are built on that stepping: the first match takes one step, all
 * matches repeat it until nothing is found, and replacement stitches the text between matches
 * together. Ranges are byte offsets into the searched text, so they mean something only alongside
 * that same text.
 */
#include "Text/TextPattern.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <stdexcept>

// Holds the ICU type here so that the header needs no ICU includes.
struct TextPattern::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A matcher reading the UTF-8 bytes in place, so that every index it reports is a byte offset.
class Search {
 public:
  // Wraps the text without copying it, so the caller's bytes must outlive the search.
  Search(const icu::RegexPattern& pattern, std::string_view text)
      : utext_(nullptr, &utext_close) {
    UErrorCode status = U_ZERO_ERROR;
    utext_.reset(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    matcher_.reset(pattern.matcher(status));
    if (U_FAILURE(status) || !matcher_ || !utext_) throw std::runtime_error("ICU regular expression matcher unavailable");
    // The matcher is created without input and pointed at the UText only after both are known to
    // exist.
    matcher_->reset(utext_.get());
  }

  // Each call resumes where the previous match ended, because the matcher keeps its position.
  std::optional<TextPattern::Match> next() {
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher_->find(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU regular expression search failed");
    if (!found) return std::nullopt;
    TextPattern::Match match;
    const int32_t groups = matcher_->groupCount();
    for (int32_t group = 0; group <= groups; ++group) {
      const int64_t begin = matcher_->start64(group, status);
      const int64_t end = matcher_->end64(group, status);
      if (U_FAILURE(status)) throw std::runtime_error("ICU regular expression search failed");
      // ICU reports -1 for a group that took no part; an empty entry is stored so that group
      // numbers still match their indexes.
      if (begin < 0)
        match.groups.emplace_back();
      else
        match.groups.push_back(TextPattern::Range{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)});
    }
    return match;
  }

 private:
  // Declared before the matcher, so it is destroyed after the matcher that reads from it.
  std::unique_ptr<UText, decltype(&utext_close)> utext_;
  std::unique_ptr<icu::RegexMatcher> matcher_;
};

}  // namespace

// An index past the last group gives nothing, just like a group that took no part.
std::optional<std::string_view> TextPattern::Match::group(std::string_view text, std::size_t index) const {
  if (index >= groups.size() || !groups[index]) return std::nullopt;
  return text.substr(groups[index]->begin, groups[index]->end - groups[index]->begin);
}

TextPattern::TextPattern(std::string_view pattern) : compiled_(std::make_unique<Compiled>()) {
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  compiled_->pattern.reset(icu::RegexPattern::compile(unicode(pattern), 0, where, status));
  if (U_FAILURE(status) || !compiled_->pattern) throw std::invalid_argument("Malformed text pattern.");
}

// Defined here because destroying the unique_ptr needs the complete Compiled type.
TextPattern::~TextPattern() = default;

bool TextPattern::isFound(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<TextPattern::Match> TextPattern::firstMatch(std::string_view text) const {
  // The matcher holds the mutable search state and is local to the call; the shared pattern is
  // only read.
  Search search(*compiled_->pattern, text);
  return search.next();
}

std::vector<TextPattern::Match> TextPattern::allMatches(std::string_view text) const {
  Search search(*compiled_->pattern, text);
  std::vector<Match> matches;
  while (auto match = search.next()) matches.push_back(std::move(*match));
  return matches;
}

std::string TextPattern::replacingAll(std::string_view text, std::string_view replacement) const {
  std::string out;
  // End of the input handled so far. Replacing \d+ by # in "a1b22" copies "a", moves this to 2,
  // copies "b", moves it to 5 and yields "a#b#".
  std::size_t copied = 0;
  for (const Match& match : allMatches(text)) {
    out.append(text.substr(copied, match.whole().begin - copied));
    out.append(replacement);
    copied = match.whole().end;
  }
  out.append(text.substr(copied));
  return out;
}
