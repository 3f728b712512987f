/*
 * Runs one table of inputs through both trimming functions, so that the characters they disagree
 * on, U+0085 and U+FEFF, show as differing columns.
 */
#include <gtest/gtest.h>

#include "ExactValues/TextWhitespace.hpp"

namespace text_whitespace_test {
namespace {

// Literals are split after the byte escapes because a hex escape also takes the digits that follow
// it: \x85 and 12 would run together.
TEST(TextWhitespace, TheTwoTrimmingSetsDiffer) {
  struct Case {
    const char* text;
    const char* readers;    // trimmingWhitespace
    const char* platform;   // trimmingWhitespaceAndNewlines
  } cases[] = {
      {" \t12\n", "12", "12"},
      {"\xC2\x85" "12\xC2\x85", "\xC2\x85" "12\xC2\x85", "12"},                         // U+0085 NEXT LINE
      {"\xEF\xBB\xBF" "12\xEF\xBB\xBF", "12", "\xEF\xBB\xBF" "12\xEF\xBB\xBF"},         // U+FEFF
      {"\xE3\x80\x80" "1 2\xE2\x80\xA8", "1 2", "1 2"},                                 // U+3000, U+2028
      {"\xE2\x80\x8B" "12", "\xE2\x80\x8B" "12", "\xE2\x80\x8B" "12"},                  // U+200B is in neither
      {"   ", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimmingWhitespace(c.text), c.readers) << c.text;
    EXPECT_EQ(trimmingWhitespaceAndNewlines(c.text), c.platform) << c.text;
  }
}

}  // namespace
}  // namespace text_whitespace_test
