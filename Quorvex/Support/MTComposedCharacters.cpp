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

MTUnicode::Span MTComposedCharacters::sequenceAt(std::size_t index) {
  if (index >= text_.size()) return {index, 0};
  if (!iterator_) {
    iterator_ = std::make_unique<Iterator>();
    iterator_->text.setTo(false, text_.data(), static_cast<int32_t>(text_.size()));
    UErrorCode status = U_ZERO_ERROR;
    iterator_->breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) iterator_->breaks.reset();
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
