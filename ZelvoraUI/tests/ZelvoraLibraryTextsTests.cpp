/*
 * Compares the library's short texts as whole strings: the count line, the edit and delete
 * launcher identifiers, and the saved line under a given locale and time zone.
 */
#include <gtest/gtest.h>

#include <memory>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "Library/ZelvoraLibraryCountLine.hpp"
#include "Library/ZelvoraLibraryLaunchers.hpp"
#include "Library/ZelvoraLibrarySavedLine.hpp"

namespace zelvora_library_texts_tests {
namespace {

TEST(ZelvoraLibraryTexts, CountLineAndLauncherIdentifiers) {
  EXPECT_EQ(libraryCountLine(3, 12), "3 of 12 visible");
  EXPECT_EQ(libraryCountLine(0, 0), "0 of 0 visible");
  EXPECT_EQ(libraryEditLauncherID("abc"), "library-edit-abc");
  EXPECT_EQ(libraryDeleteLauncherID("abc"), "library-delete-abc");
  // An empty id is not rejected; it leaves the bare prefix.
  EXPECT_EQ(libraryEditLauncherID(""), "library-edit-");
  EXPECT_EQ(libraryDeleteLauncherID(""), "library-delete-");
}

TEST(ZelvoraLibraryTexts, SavedLineNamesTheDayAndTimeInTheLocaleOrSaysOnlySaved) {
  // getGMT() hands out a zone that ICU keeps, so the pointer owns a clone; createTimeZone()
  // already returns one that the caller must delete.
  const std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::getGMT()->clone());
  const std::unique_ptr<icu::TimeZone> paris(icu::TimeZone::createTimeZone("Europe/Paris"));
  const icu::Locale britain("en_GB");
  EXPECT_EQ(zelvoraLibrarySavedLine("2025-03-04T14:05:09.120Z", britain, *utc), "Saved 4 Mar at 14:05");
  EXPECT_EQ(zelvoraLibrarySavedLine("2025-03-04T14:05:09Z", britain, *paris), "Saved 4 Mar at 15:05");
  // 23:30 at one hour behind UTC is 00:30 UTC on the next day, so the date must move with the
  // hour.
  EXPECT_EQ(zelvoraLibrarySavedLine("2025-03-04T23:30:00-01:00", britain, *utc), "Saved 5 Mar at 00:30");
  const std::string american = zelvoraLibrarySavedLine("2025-03-04T14:05:09Z", icu::Locale("en_US"), *utc);
  // rfind from position 0 matches only at the start, leaving open the space and day-period that
  // ICU puts after the time.
  EXPECT_EQ(american.rfind("Saved Mar 4 at 2:05", 0), 0u) << american;
  for (const char* text : {"2025-03-04T14:05:09", "2025-03-04", "", "yesterday"})
    EXPECT_EQ(zelvoraLibrarySavedLine(text, britain, *utc), "Saved") << text;
}

}  // namespace
}  // namespace zelvora_library_texts_tests
