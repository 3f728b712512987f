/*
 * Orders two UTF-8 texts with a single ICU collator, built on first use and shared by later calls
 * under a mutex, and compares bytes when ICU gives no result.
 */
#include "Text/LocaleCollation.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <mutex>

namespace LocaleCollation {

namespace {

struct Shared {
  Shared() {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale("en_US"), status));
    // A null collator is the mark that sends comparisons to the byte-order fallback.
    if (U_FAILURE(status)) collator.reset();
  }
  std::unique_ptr<icu::Collator> collator;
  std::mutex mutex;
};

Shared& shared() {
  static Shared s;
  return s;
}

}  // namespace

int compareEnUS(std::string_view a, std::string_view b) {
  Shared& s = shared();
  if (s.collator) {
    const std::lock_guard lock(s.mutex);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = s.collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                       icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
  }
  // Reached when there is no collator or when this one comparison failed.
  return (a > b) - (a < b);
}

}  // namespace LocaleCollation
