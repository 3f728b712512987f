/*
 * Maps strings through each font style and compares the resulting code points, then checks the
 * error for a style without a mapping.
 */
#include <gtest/gtest.h>

#include "QuorvexTestSupport.hpp"
#include "Typesetter/MTStyledLetters.hpp"

namespace mt_styled_letters_test {
namespace {

using namespace QuorvexTest;
using MTStyledLetters::changeFont;

TEST(MTStyledLettersTest, Mappings) {
  struct Case {
    MTFontStyle style;
    std::u16string input;
    std::u16string output;
  };
  // Several letters leave the consecutive alphabets: italic h is U+210E, script B is U+212C and
  // blackboard R is U+211D. Characters a style does not cover fall back or stay: fraktur keeps the
  // digit 1 and sets α in italic, while roman returns its input unchanged, even a letter that is
  // already mathematical italic.
  const Case cases[] = {
      {kMTFontStyleDefault, u"xh\u0393\u03B12\u03D5", u"\U0001D465\u210E\u0393\U0001D6FC2\U0001D719"},
      {kMTFontStyleDefault, u"A+\u03C9", u"\U0001D434+\U0001D714"},
      {kMTFontStyleBold, u"2\u0393a\u03F5", u"\U0001D7D0\U0001D6AA\U0001D41A\U0001D6DC"},
      {kMTFontStyleBoldItalic, u"A1\u03C9", u"\U0001D468\U0001D7CF\U0001D74E"},
      {kMTFontStyleCaligraphic, u"BAbo", u"\u212C\U0001D49C\U0001D44F\u2134"},
      {kMTFontStyleBlackboard, u"R1Ax", u"\u211D\U0001D7D9\U0001D538\U0001D569"},
      {kMTFontStyleFraktur, u"1CAa\u03B1", u"1\u212D\U0001D504\U0001D51E\U0001D6FC"},
      {kMTFontStyleTypewriter, u"Aa0\u03B1", u"\U0001D670\U0001D68A\U0001D7F6\U0001D6FC"},
      {kMTFontStyleSansSerif, u"Aa0", u"\U0001D5A0\U0001D5BA\U0001D7E2"},
      {kMTFontStyleItalic, u"diff\u03B2\u03933", u"diff\U0001D6FD\u03933"},
      {kMTFontStyleRoman, u"x\u03B1\U0001D465", u"x\u03B1\U0001D465"},
  };
  for (const Case& c : cases) EXPECT_EQ(changeFont(c.input, c.style), c.output) << c.style;
  const MTException e = raised([] { changeFont(u"x", MTFontStyle(10)); });
  EXPECT_STREQ(e.name(), "Invalid style");
  EXPECT_EQ(e.message(), "Unknown style 10 for font.");
}

}  // namespace
}  // namespace mt_styled_letters_test
