#include "Support/MTComposedCharacters.hpp"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

struct MTComposedCharacters::Iterator {
  icu::UnicodeString text;
  std::unique_ptr<icu::BreakIterator> breaks;
};

MTComposedCharacters::MTComposedCharacters(std::u16string_view text) : text_(text) {}

MTComposedCharacters::~MTComposedCharacters() = default;

namespace {

bool isASCII(char16_t unit) { return unit < 0x80; }

// A break iterator made from ICU's rules once per thread; each reader takes a copy, which shares
// the rules instead of reading them again (a matrix's cells made a reader each).
std::unique_ptr<icu::BreakIterator> characterBreaks() {
  thread_local const std::unique_ptr<icu::BreakIterator> prototype = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_FAILURE(status) ? nullptr : std::move(made);
  }();
  return prototype ? std::unique_ptr<icu::BreakIterator>(prototype->clone()) : nullptr;
}

}  // namespace

MTUnicode::Span MTComposedCharacters::sequenceAt(std::size_t index) {
  if (index >= text_.size()) return {index, 0};
  // A printable ASCII character between ASCII characters (or the text's ends) is a sequence of its
  // own: nothing before it prepends and nothing after it extends it.
  const char16_t unit = text_[index];
  if (unit >= 0x20 && unit <= 0x7e && (index == 0 || isASCII(text_[index - 1])) && (index + 1 == text_.size() || isASCII(text_[index + 1])))
    return {index, 1};
  if (!iterator_) {
    iterator_ = std::make_unique<Iterator>();
    iterator_->text.setTo(false, text_.data(), static_cast<int32_t>(text_.size()));
    iterator_->breaks = characterBreaks();
    if (iterator_->breaks) iterator_->breaks->setText(iterator_->text);
  }
  if (!iterator_->breaks) return {index, 1};
  icu::BreakIterator& breaks = *iterator_->breaks;
  // The break iterator moves an index inside a surrogate pair to the pair's start before it looks
  // for the preceding boundary, which would then be the one before the pair: start from the pair.
  if (index > 0 && U16_IS_TRAIL(text_[index]) && U16_IS_LEAD(text_[index - 1])) --index;
  const auto at = static_cast<int32_t>(index);
  const int32_t start = breaks.isBoundary(at) ? at : breaks.preceding(at);
  const int32_t end = breaks.following(start);
  return {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}
