/*
 * Folds names and search text for matching, and compares names for sorting. Searching keeps no
 * state: name and key go through the same lower-casing and NFC steps, so nameMatches needs a key
 * made by searchKey. Sorting uses one ICU collator built in the constructor, or canonicalCompare
 * when there is none or a comparison fails.
 */
#include "Library/WorkspaceLibraryNameOrder.hpp"

#include <QLocale>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

struct WorkspaceLibraryNameOrder::Collation {
  std::unique_ptr<icu::Collator> collator;
};

WorkspaceLibraryNameOrder::WorkspaceLibraryNameOrder(Folding folding) : collation_(std::make_unique<Collation>()) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string localeName = QLocale().name().toStdString();
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(localeName.c_str()), status));
  // collation_ itself is never null, only its collator, which ascending tests.
  if (U_FAILURE(status) || !collator) return;
  collator->setStrength(folding == Folding::caseOnly ? icu::Collator::SECONDARY : icu::Collator::PRIMARY);
  collation_->collator = std::move(collator);
}

WorkspaceLibraryNameOrder::~WorkspaceLibraryNameOrder() = default;

std::string WorkspaceLibraryNameOrder::searchKey(std::string_view query) {
  return UnicodeText::nfc(UnicodeText::lowercased(trimmingWhitespaceAndNewlines(query)));
}

bool WorkspaceLibraryNameOrder::nameMatches(std::string_view name, std::string_view key) {
  if (key.empty()) return true;
  // Accents count here: the key "e" does not find "é".
  return UnicodeText::nfc(UnicodeText::lowercased(name)).find(key) != std::string::npos;
}

bool WorkspaceLibraryNameOrder::ascending(std::string_view a, std::string_view b) const {
  if (const auto& collator = collation_->collator) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                                          icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    // A tie answers false both ways, the strict ordering std::stable_sort needs; "anna" and "Anna"
    // keep their given order.
    if (U_SUCCESS(status)) return order == UCOL_LESS;
  }
  return UnicodeText::canonicalCompare(a, b) < 0;
}

} // namespace zelvora
