#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/TextPattern.hpp"

namespace zelvora::ChainDynamicsMetadata {

namespace {

const icu::Locale& posixLocale() {
  static const icu::Locale locale("en_US_POSIX");
  return locale;
}

// The device's zone as it is now (TZ is read again on every call).
std::unique_ptr<icu::TimeZone> currentZone() { return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone()); }

std::unique_ptr<icu::TimeZone> utcZone() { return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()); }

TimePoint timePoint(UDate milliseconds) { return TimePoint(TimePoint::duration(milliseconds)); }

// A strict Gregorian reading of the whole text with a UTS #35 pattern.
std::optional<TimePoint> parsed(const icu::UnicodeString& text, const char* pattern, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(pattern, -1, US_INV), posixLocale(), status);
  if (U_FAILURE(status)) return std::nullopt;
  format.adoptCalendar(new icu::GregorianCalendar(zone, posixLocale(), status));
  if (U_FAILURE(status)) return std::nullopt;
  format.setTimeZone(zone);
  format.setLenient(false);
  icu::ParsePosition position(0);
  const UDate date = format.parse(text, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) return std::nullopt;
  return timePoint(date);
}

// Midnight of the first day of the month in the device's zone.
std::optional<TimePoint> localMonthStart(std::int32_t year, std::int32_t month) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(currentZone().release(), posixLocale(), status);
  if (U_FAILURE(status)) return std::nullopt;
  calendar.clear();
  calendar.set(year, month - 1, 1, 0, 0, 0);
  const UDate date = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return timePoint(date);
}

// "0" is 2000, "1" to "12" months of 2001, "32" to "99" years of this or the last century,
// three digits a year as written; "13" to "31" read as nothing.
std::optional<TimePoint> shortNumber(std::string_view digits) {
  int n = 0;
  for (char digit : digits) n = n * 10 + (digit - '0');
  if (n == 0) return localMonthStart(2000, 1);
  if (n <= 12) return localMonthStart(2001, n);
  if (n <= 31) return std::nullopt;
  if (n <= 49) return localMonthStart(2000 + n, 1);
  if (n <= 99) return localMonthStart(1900 + n, 1);
  return localMonthStart(n, 1);
}

bool isShortNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

struct DateForm {
  const char* pattern;
  bool utc;
  // The text must match this first when it is given.
  const TextPattern* shape;
};

// The layouts in the order they are tried.
const std::vector<DateForm>& dateForms() {
  static const TextPattern day("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
  static const TextPattern month("^[0-9]{4}-[0-9]{2}$");
  static const TextPattern year("^[0-9]{4}$");
  static const std::vector<DateForm> forms = {
      {"yyyy-MM-dd", true, &day},
      {"yyyy-MM", true, &month},
      {"yyyy", true, &year},
      {"yyyy-MM-dd'T'HH:mm:ss.SSS", false, nullptr},
      {"yyyy-MM-dd'T'HH:mm:ss", false, nullptr},
      {"EEE, dd MMM yyyy HH:mm:ss zzz", false, nullptr},
      {"EEE MMM dd yyyy HH:mm:ss 'GMT'Z", false, nullptr},
      {"MMM dd yyyy", false, nullptr},
      {"yyyy/MM/dd", false, nullptr},
      {"MM/dd/yyyy", false, nullptr},
  };
  return forms;
}

} // namespace

std::optional<TimePoint> parsedDate(std::string_view text) {
  const std::string trimmed = trimmingWhitespace(text);
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<std::int32_t>(trimmed.size())));
  const std::unique_ptr<icu::TimeZone> utc = utcZone();

  // Internet date-times, with and then without fractional seconds. Their year has four digits, as
  // the stored form writes it back; a longer one would not survive the rewrite.
  const bool fourDigitYear = trimmed.size() > 4 && trimmed[4] == '-' &&
                             std::all_of(trimmed.begin(), trimmed.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
  if (fourDigitYear)
    for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", "yyyy-MM-dd'T'HH:mm:ssXXXXX"})
      if (std::optional<TimePoint> date = parsed(unicode, pattern, *utc)) return date;

  if (isShortNumber(trimmed)) return shortNumber(trimmed);

  const std::unique_ptr<icu::TimeZone> local = currentZone();
  for (const DateForm& form : dateForms()) {
    if (form.shape != nullptr && !form.shape->isFound(trimmed)) continue;
    if (std::optional<TimePoint> date = parsed(unicode, form.pattern, form.utc ? *utc : *local)) return date;
  }
  return std::nullopt;
}

} // namespace zelvora::ChainDynamicsMetadata
