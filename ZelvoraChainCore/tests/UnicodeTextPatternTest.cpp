/*
 * Checks two helpers on UTF-8 text: where user-perceived characters begin and end, and what a
 * pattern matches, captures and replaces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"

namespace unicode_text_pattern_test {
namespace {

TEST(UnicodeText, GraphemeBoundariesCountUserPerceivedCharacters) {
  struct Case {
    std::string text;
    // Byte offsets, including 0 and the text's length; empty text has the single boundary 0. The
    // pair \r\n is one character, from 1 to 3.
    std::vector<std::size_t> boundaries;
  };
  const Case cases[] = {
      {"", {0}},
      {"ab", {0, 1, 2}},
      {"a\r\nb", {0, 1, 3, 4}},
      {"e\xCC\x81x", {0, 3, 4}},                          // e + combining acute, then x
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7!", {0, 8, 9}},  // a flag is one character
      {"\xFF" "a", {0, 1, 2}},                            // a stray byte stands alone
  };
  for (const auto& c : cases) EXPECT_EQ(UnicodeText::graphemeBoundaries(c.text), c.boundaries) << c.text;
}

TEST(TextPattern, ReportsCapturesAsByteRanges) {
  const TextPattern pattern("(?i)^\\[(/?)(aside)(?:\\s+title=\"([^\"]*)\")?\\]$");
  const std::string text = "[ASIDE title=\"\xC3\xA9t\xC3\xA9\"]";
  const auto match = pattern.firstMatch(text);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->group(text, 1), "");
  EXPECT_EQ(match->group(text, 2), "ASIDE");
  EXPECT_EQ(match->group(text, 3), "\xC3\xA9t\xC3\xA9");
  const auto noTitle = pattern.firstMatch("[aside]");
  ASSERT_TRUE(noTitle);
  // A group that took no part in the match has no value, unlike group 1 above, which matched empty
  // text.
  EXPECT_FALSE(noTitle->groups[3]);
  EXPECT_FALSE(pattern.firstMatch("[aside] "));
}

TEST(TextPattern, FindsAndReplacesEveryMatch) {
  const TextPattern runs("\\s+");
  // \s also covers the no-break space, two bytes in UTF-8.
  EXPECT_EQ(runs.replacingAll("a \t b\xC2\xA0\xC2\xA0" "c", " "), "a b c");
  EXPECT_EQ(runs.allMatches("a b  c").size(), 2u);
  const TextPattern empty("x*");
  // x* matches empty text at 0, 1 and 2, hence three dashes.
  EXPECT_EQ(empty.replacingAll("ab", "-"), "-a-b-");
  EXPECT_THROW(TextPattern("("), std::invalid_argument);
}

}  // namespace
}  // namespace unicode_text_pattern_test
