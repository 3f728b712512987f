#pragma once
// The line under a saved work's preview that tells when it was saved: "Saved " and the day ("MMMd")
// and time ("jmm", hours and minutes in the locale's 12- or 24-hour convention) in the given
// locale and time zone, as in "Saved 4 Mar at 14:05". A text that is not an internet date-time
// (RFC 3339, with or without fractional seconds) gives "Saved" alone.

#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/timezone.h>

std::string zelvoraLibrarySavedLine(std::string_view savedAt, const icu::Locale& locale, const icu::TimeZone& zone);
// The same in the user's current locale and time zone.
std::string zelvoraLibrarySavedLine(std::string_view savedAt);
