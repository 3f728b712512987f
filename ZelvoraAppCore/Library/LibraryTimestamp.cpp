/*
 * Writes the current time as text and checks timestamps by fixed character positions, without
 * building a date-time from them. The check reads the digit fields first, then the separators, the
 * fraction, the ranges and the zone. What now() writes passes isReadable().
 */
#include "Library/LibraryTimestamp.hpp"

#include <cstddef>
#include <optional>

#include <QDate>
#include <QDateTime>

namespace zelvora::LibraryTimestamp {

namespace {

// Reads the field of width digits at offset, or nothing when a character is not a digit.
std::optional<int> digits(std::string_view text, std::size_t offset, std::size_t width) {
  // Keeps the loop inside the text, so a text that is too short gives nothing.
  if (offset + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = offset; i < offset + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool separatorAt(std::string_view text, std::size_t offset, char separator) {
  return offset < text.size() && text[offset] == separator;
}

// The length test comes before any indexing. "+05:30" passes; "+24:00", "+0530" and a lower-case
// "z" do not.
bool isZone(std::string_view zone) {
  if (zone == "Z") return true;
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return false;
  const auto hours = digits(zone, 1, 2);
  const auto minutes = digits(zone, 4, 2);
  return hours && minutes && *hours <= 23 && *minutes <= 59;
}

} // namespace

std::string now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

bool isReadable(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.f... then the zone.
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return false;
  if (!separatorAt(text, 4, '-') || !separatorAt(text, 7, '-') || !separatorAt(text, 10, 'T') ||
      !separatorAt(text, 13, ':') || !separatorAt(text, 16, ':') || !separatorAt(text, 19, '.'))
    return false;
  // The fraction may have any length from one digit up. In 2025-01-31T09:15:02.417Z the scan goes
  // from 20 to 23 and leaves "Z" as the zone.
  std::size_t end = 20;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == 20) return false;
  // The calendar test refuses 30 February, and a leap second written as 60 is refused as well.
  // With no zone left the remainder is empty and fails.
  return QDate::isValid(*year, *month, *day) && *hour <= 23 && *minute <= 59 && *second <= 59 &&
         isZone(text.substr(end));
}

} // namespace zelvora::LibraryTimestamp
