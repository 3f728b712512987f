/*
 * Converts between clock instants and text such as 2024-05-01T12:00:00Z. parse() moves a Cursor
 * once through date, time, optional fraction and zone, and gives up at the first mismatch. Both
 * formatters go through formatted(), which writes UTC, so an offset that parse() read is applied
 * to the instant but not kept.
 */
#include "Web/InternetDateTime.hpp"

#include <cstddef>
#include <cstdio>

namespace zelvora::InternetDateTime {

namespace {

// Reads the text from left to right; every step answers whether what it expected was there.
class Cursor {
public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return index_ == text_.size(); }
  // The '\0' at the end matches no digit or separator, so the steps below need no bounds check of
  // their own.
  char peek() const { return atEnd() ? '\0' : text_[index_]; }

  // On a mismatch the position stays put, which lets parse() try an optional '.' or 'Z' and go on.
  bool literal(char expected) {
    if (peek() != expected) return false;
    ++index_;
    return true;
  }

  // Exactly `count` ASCII digits.
  bool digits(std::size_t count, int& value) {
    value = 0;
    for (std::size_t taken = 0; taken < count; ++taken) {
      const char c = peek();
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
      ++index_;
    }
    return true;
  }

  // One or more digits of a fraction of a second, in nanoseconds.
  bool fraction(std::chrono::nanoseconds& value) {
    long long nanoseconds = 0;
    long long scale = 100'000'000;
    std::size_t taken = 0;
    for (char c = peek(); c >= '0' && c <= '9'; c = peek(), ++taken) {
      // For "25" this adds 2 * 100,000,000 and 5 * 10,000,000, giving 250,000,000 ns. After nine
      // digits the scale is 0, so further digits are consumed but add nothing.
      nanoseconds += (c - '0') * scale;
      scale /= 10;
      ++index_;
    }
    value = std::chrono::nanoseconds(nanoseconds);
    return taken > 0;
  }

private:
  // A view only: the text must outlive the cursor.
  std::string_view text_;
  std::size_t index_ = 0;
};

} // namespace

std::optional<std::chrono::system_clock::time_point> parse(std::string_view text) {
  using namespace std::chrono;
  Cursor cursor(text);
  int yearValue = 0;
  int monthValue = 0;
  int dayValue = 0;
  int hourValue = 0;
  int minuteValue = 0;
  int secondValue = 0;
  if (!cursor.digits(4, yearValue) || !cursor.literal('-') || !cursor.digits(2, monthValue) || !cursor.literal('-') ||
      !cursor.digits(2, dayValue) || !cursor.literal('T') || !cursor.digits(2, hourValue) || !cursor.literal(':') ||
      !cursor.digits(2, minuteValue) || !cursor.literal(':') || !cursor.digits(2, secondValue))
    return std::nullopt;
  const year_month_day date{year(yearValue), month(static_cast<unsigned>(monthValue)),
                            day(static_cast<unsigned>(dayValue))};
  // ok() refuses dates such as 30 February. A leap second written as :60 is refused too.
  if (!date.ok() || hourValue > 23 || minuteValue > 59 || secondValue > 59) return std::nullopt;

  nanoseconds fraction{0};
  // The fraction is optional, but a '.' must be followed by at least one digit.
  if (cursor.literal('.') && !cursor.fraction(fraction)) return std::nullopt;

  minutes offset{0};
  if (!cursor.literal('Z')) {
    const char sign = cursor.peek();
    if (sign != '+' && sign != '-') return std::nullopt;
    // peek() did not move past the sign; this does.
    cursor.literal(sign);
    int offsetHours = 0;
    int offsetMinutes = 0;
    if (!cursor.digits(2, offsetHours) || !cursor.literal(':') || !cursor.digits(2, offsetMinutes) ||
        offsetHours > 23 || offsetMinutes > 59)
      return std::nullopt;
    // The offset is later subtracted to reach UTC: 12:00:00+02:00 becomes 10:00:00Z.
    offset = hours(offsetHours) + minutes(offsetMinutes);
    if (sign == '-') offset = -offset;
  }
  // Text left over after the zone makes the whole input invalid.
  if (!cursor.atEnd()) return std::nullopt;

  // Whole seconds first: the clock's nanoseconds span only the years 1678 to 2261, and a time
  // outside them has no instant here.
  const sys_seconds instant = sys_days(date) + hours(hourValue) + minutes(minuteValue) + seconds(secondValue) - offset;
  // The margin of one second at each end leaves room for the fraction, which is added only after
  // the range check.
  constexpr auto earliest = duration_cast<seconds>(system_clock::duration::min()) + seconds(1);
  constexpr auto latest = duration_cast<seconds>(system_clock::duration::max()) - seconds(1);
  // Compared in whole seconds, because converting to the clock's finer unit first could overflow.
  if (instant.time_since_epoch() < earliest || instant.time_since_epoch() > latest) return std::nullopt;
  // The fraction counts forward before 1970 as well: 1969-12-31T23:59:59.5Z is -1 s plus 0.5 s, so
  // -0.5 s.
  return time_point_cast<system_clock::duration>(instant) + duration_cast<system_clock::duration>(fraction);
}

namespace {

// yyyy-MM-ddTHH:mm:ss, then the fraction's digits when there are any, then Z.
std::string formatted(std::chrono::sys_time<std::chrono::milliseconds> instant, bool withMilliseconds) {
  using namespace std::chrono;
  // Rounds down rather than towards zero, so the time of day is not negative before 1970: -1 ms
  // falls on 1969-12-31 and leaves 23:59:59.999.
  const sys_days day = floor<days>(instant);
  const year_month_day date(day);
  const hh_mm_ss<milliseconds> time(instant - day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()), static_cast<long>(time.seconds().count()));
  // Copied before the buffer is reused for the milliseconds.
  std::string result = text;
  if (withMilliseconds) {
    // Padded to three digits, so 7 ms is written as .007 and not as .7.
    std::snprintf(text, sizeof text, ".%03ld", static_cast<long>(time.subseconds().count()));
    result += text;
  }
  return result + "Z";
}

} // namespace

std::string format(std::chrono::system_clock::time_point instant) {
  // Drops the fraction towards the earlier second, also before 1970: -0.5 s is written as
  // 23:59:59.
  return formatted(std::chrono::floor<std::chrono::seconds>(instant), false);
}

std::string formatMilliseconds(std::chrono::sys_time<std::chrono::milliseconds> instant) {
  return formatted(instant, true);
}

} // namespace zelvora::InternetDateTime
