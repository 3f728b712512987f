#pragma once
// Locale-aware text order for the "en_US" locale with the collator's default strength and no
// options (the order names are sorted in on the canvas). Not the numeric state-name order.

#include <string_view>

namespace LocaleCollation {

// Negative, 0 or positive as a sorts before, with or after b. Falls back to byte order when the
// collator is unavailable.
int compareEnUS(std::string_view a, std::string_view b);

}  // namespace LocaleCollation
