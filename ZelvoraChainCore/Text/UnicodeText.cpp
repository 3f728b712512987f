/*
 * Normalises, compares, lower-cases and splits UTF-8 texts, leaving ICU out of the ASCII cases
 * that plain byte work can settle. Equality and ordering both go through the NFC form, so they
 * agree on which texts are the same. Failures are handled in two ways: a missing normaliser or
 * break iterator throws, while a failed normalisation returns the text as it came.
 */
#include "Text/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>
#include <stdexcept>

#include "Text/Utf8.hpp"

namespace UnicodeText {

namespace {

// The instance belongs to ICU, so it is handed out by reference and must not be deleted.
const icu::Normalizer2& nfcNormalizer() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || normalizer == nullptr) throw std::runtime_error("ICU NFC normaliser unavailable");
  return *normalizer;
}

}  // namespace

std::string nfc(std::string_view text) {
  if (Utf8::isASCII(text)) return std::string(text);
  const icu::Normalizer2& normalizer = nfcNormalizer();
  const icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  if (normalizer.isNormalized(source, status) && U_SUCCESS(status)) return std::string(text);
  // ICU functions do nothing when given a failed status, so it is cleared before the next call.
  status = U_ZERO_ERROR;
  const icu::UnicodeString normal = normalizer.normalize(source, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normal.toUTF8String(out);
  return out;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // ASCII text is its own NFC form, so two ASCII texts with different bytes cannot be equivalent.
  if (Utf8::isASCII(a) && Utf8::isASCII(b)) return false;
  return nfc(a) == nfc(b);
}

bool canonicallyEqualOptional(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return canonicallyEqual(*a, *b);
}

int canonicalCompare(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  // Bytes compare as unsigned here, and UTF-8 byte order is the same as code point order.
  const int c = (Utf8::isASCII(a) && Utf8::isASCII(b)) ? a.compare(b) : nfc(a).compare(nfc(b));
  return (c > 0) - (c < 0);
}

std::string lowercased(std::string_view text) {
  if (Utf8::isASCII(text)) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
  std::vector<std::size_t> boundaries;
  // A text with a carriage return goes to ICU because CR LF counts as one character: "a\r\n" gives
  // {0, 1, 3}.
  if (Utf8::isASCII(text) && text.find('\r') == std::string_view::npos) {
    // Every ASCII character but a CR LF pair is a character of its own.
    boundaries.resize(text.size() + 1);
    for (std::size_t i = 0; i <= text.size(); ++i) boundaries[i] = i;
    return boundaries;
  }
  UErrorCode status = U_ZERO_ERROR;
  // Reading through a UText makes the iterator report byte offsets instead of UTF-16 indexes. It
  // is declared before the iterator, so it outlives it.
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !breaks) throw std::runtime_error("ICU character break iterator unavailable");
  breaks->setText(utext.get(), status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU character break iterator unavailable");
  for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
    boundaries.push_back(static_cast<std::size_t>(at));
  // Callers rely on the last offset being the text's size, so it is added if the iterator did not
  // end there.
  if (boundaries.empty() || boundaries.back() != text.size()) boundaries.push_back(text.size());
  return boundaries;
}

}  // namespace UnicodeText
