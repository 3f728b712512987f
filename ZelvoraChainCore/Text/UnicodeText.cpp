#include "Text/UnicodeText.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "Text/Utf8.hpp"

namespace UnicodeText {

namespace {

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
  status = U_ZERO_ERROR;
  const icu::UnicodeString normal = normalizer.normalize(source, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normal.toUTF8String(out);
  return out;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (Utf8::isASCII(a) && Utf8::isASCII(b)) return false;
  return nfc(a) == nfc(b);
}

bool canonicallyEqualOptional(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return canonicallyEqual(*a, *b);
}

int canonicalCompare(std::string_view a, std::string_view b) {
  if (a == b) return 0;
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

}  // namespace UnicodeText
