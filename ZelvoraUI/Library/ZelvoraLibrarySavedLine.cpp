/*
 * Parses the stored text to an instant, has ICU write its day and time separately, and joins them
 * with fixed English words. The short overload fills in the system locale and the host's time zone
 * and passes on to the full one.
 */
#include "Library/ZelvoraLibrarySavedLine.hpp"

#include <chrono>
#include <memory>

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "Web/InternetDateTime.hpp"

namespace {

// The instant in the form the locale writes the skeleton; nothing when ICU cannot build it.
std::string formatted(UDate date, const char* skeleton, const icu::Locale& locale, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton, -1, US_INV), locale, status));
  if (U_FAILURE(status) || format == nullptr) return {};
  // ICU copies the zone here, so the caller keeps its own; without this the default zone would
  // apply.
  format->setTimeZone(zone);
  icu::UnicodeString text;
  format->format(date, text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace

std::string zelvoraLibrarySavedLine(std::string_view savedAt, const icu::Locale& locale, const icu::TimeZone& zone) {
  const auto instant = zelvora::InternetDateTime::parse(savedAt);
  if (!instant) return "Saved";
  // `UDate` counts milliseconds, so finer fractions are dropped: 1.2349 s becomes 1234.
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(instant->time_since_epoch()).count();
  const UDate date = static_cast<UDate>(milliseconds);
  return "Saved " + formatted(date, "MMMd", locale, zone) + " at " + formatted(date, "jmm", locale, zone);
}

std::string zelvoraLibrarySavedLine(std::string_view savedAt) {
  // `detectHostTimeZone` hands over a new object that the caller must delete.
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  const icu::Locale locale(QLocale::system().name().toStdString().c_str());
  return zelvoraLibrarySavedLine(savedAt, locale, *zone);
}
