/*
 * Pins down how InternetDateTime reads and writes timestamps: which texts it accepts, which
 * instant each stands for, and how an instant is written. Reading accepts fractions and offsets
 * and gives nothing for other texts, while writing drops fractions, so a round trip keeps only
 * whole seconds.
 */
#include "Web/InternetDateTime.hpp"

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zelvora::internet_date_time_tests {
namespace {

using namespace std::chrono;

// Cuts the sum to the clock's own tick, which may be coarser than a nanosecond.
system_clock::time_point at(sys_days day, nanoseconds time) { return time_point_cast<system_clock::duration>(day + time); }

TEST(InternetDateTime, ReadsBothFormsWithZoneAndOffset) {
  const sys_days day = 2026y / January / 5;
  // The offset is subtracted: 01:30 at +01:30 is midnight UTC, and 23:00 the evening before at
  // -01:00 is the same midnight. Of twelve fraction digits the first nine count.
  const struct {
    const char* text;
    system_clock::time_point instant;
  } cases[] = {
      {"2026-01-05T00:00:00Z", at(day, 0s)},
      {"2026-01-05T00:00:00.250Z", at(day, 250ms)},
      {"2026-01-05T00:00:00.000Z", at(day, 0s)},
      {"2026-01-05T00:00:00.5Z", at(day, 500ms)},
      {"2026-01-05T00:00:00.123456789123Z", at(day, 123456789ns)},
      {"2026-01-05T01:30:00+01:30", at(day, 0s)},
      {"2026-01-04T23:00:00.250-01:00", at(day, 250ms)},
      {"2024-02-29T23:59:59Z", at(2024y / February / 29, 23h + 59min + 59s)},
      {"1700-01-01T00:00:00Z", at(1700y / January / 1, 0s)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(InternetDateTime::parse(c.text), std::optional(c.instant));
  }
}

TEST(InternetDateTime, RefusesEverythingElse) {
  for (const std::string text : {"", "2026-01-05", "2026-01-05 00:00:00", "2026-01-05T00:00:00", "2026-01-05t00:00:00Z",
                                 "2026-01-05T00:00Z", "2026-01-05T00:00:00.Z", "2026-01-05T00:00:00+0100",
                                 "2026-01-05T00:00:00+01", "2026-01-05T00:00:00Z ", " 2026-01-05T00:00:00Z",
                                 "2026-1-05T00:00:00Z", "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
                                 "2026-01-05T24:00:00Z", "2026-01-05T00:60:00Z", "2026-01-05T00:00:60Z",
                                 "2026-01-05T00:00:00+24:00", "2026-01-05T00:00:00.25Zjunk", "+2026-01-05T00:00:00Z",
                                 // Beyond the clock's span.
                                 "9999-12-31T23:59:59Z", "1600-01-01T00:00:00Z"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(InternetDateTime::parse(text), std::nullopt);
  }
}

TEST(InternetDateTime, WritesWholeSecondsInUTCThatReadBack) {
  // The 999 ms are cut off, not rounded up to the next second.
  const system_clock::time_point instant = at(2025y / March / 4, 5h + 6min + 7s + 999ms);
  EXPECT_EQ(InternetDateTime::format(instant), "2025-03-04T05:06:07Z");
  EXPECT_EQ(InternetDateTime::parse(InternetDateTime::format(instant)), std::optional(at(2025y / March / 4, 5h + 6min + 7s)));
  // This instant is half a second before the epoch. Cutting toward zero would give 1970, so the
  // seconds must be rounded down.
  EXPECT_EQ(InternetDateTime::format(at(1969y / December / 31, 23h + 59min + 59s + 500ms)), "1969-12-31T23:59:59Z");
}

} // namespace
} // namespace zelvora::internet_date_time_tests
