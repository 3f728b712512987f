#include "Text/TextPattern.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

struct TextPattern::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

TextPattern::TextPattern(std::string_view pattern) : compiled_(std::make_unique<Compiled>()) {
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  compiled_->pattern.reset(icu::RegexPattern::compile(unicode(pattern), 0, where, status));
  if (U_FAILURE(status) || !compiled_->pattern) throw std::invalid_argument("Malformed text pattern.");
}

TextPattern::~TextPattern() = default;

bool TextPattern::isFound(std::string_view text) const {
  const icu::UnicodeString input = unicode(text);
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher) throw std::runtime_error("ICU regular expression matcher unavailable");
  const bool found = matcher->find(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU regular expression search failed");
  return found;
}
