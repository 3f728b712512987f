// Formulas measured on the ink they draw: where a reader sees a label, a prime or an accent
// against the letters and marks around it.
#include <gtest/gtest.h>

#include "QuorvexTestSupport.hpp"

namespace mt_typesetter_ink_test {
namespace {

using namespace QuorvexTest;

// Latin Modern Math at 20 points with roman text in the math font, as the application sets formulas.
std::shared_ptr<MTFont> applicationFont() {
  auto font = font20()->copyFontWithSize(20);
  font->usesMathFontForRomanText = true;
  return font;
}

// A pixel is a quarter point; ink edges are measured to within one.
constexpr double kPixel = 0.25;

TEST(MTTypesetterInkTest, BracesTakeTheirLabelsCentredAboveAndBelow) {
  const auto font = applicationFont();
  const double em = font->fontSize();
  struct Case {
    std::u16string latex;
    bool over;
  } cases[] = {
      {u"\\overbrace{1+\\cdots+1}^{n}", true},
      {u"\\underbrace{a+b}_{\\text{two}}", false},
      {u"\\overbrace{x}^{\\text{one term}}", true},
      {u"\\underbrace{x+y}_{\\text{a label wider than its sum}}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.latex));
    for (const MTLineStyle style : {kMTLineStyleDisplay, kMTLineStyleText}) {
      const auto line = typeset(c.latex, style, font);
      const InkMap ink(line);
      // Three pieces stacked: label, brace, formula over a brace; formula, brace, label under one.
      const auto bands = ink.bands();
      ASSERT_EQ(bands.size(), 3u);
      const Ink& label = c.over ? bands[0] : bands[2];
      const Ink& brace = bands[1];
      const Ink& base = c.over ? bands[2] : bands[0];
      // The label is centred on the brace, not set beside it like a power.
      EXPECT_NEAR(label.centre(), brace.centre(), 2 * kPixel);
      EXPECT_NEAR(brace.centre(), base.centre(), 2 * kPixel);
      // The brace keeps the font's stretch-stack gap from the formula it spans, and the label
      // the limit gap from the brace, as TeX's limits do.
      const double braceGap = c.over ? brace.bottom - base.top : base.bottom - brace.top;
      EXPECT_NEAR(braceGap, constant(*font, c.over ? "StretchStackGapAboveMin" : "StretchStackGapBelowMin"),
                  2 * kPixel);
      const double labelGap = c.over ? label.bottom - brace.top : brace.bottom - label.top;
      EXPECT_GE(labelGap, constant(*font, c.over ? "UpperLimitGapMin" : "LowerLimitGapMin") - 2 * kPixel);
      EXPECT_LT(labelGap, 0.25 * em);
      // The labels make room for themselves: the ink stays inside the formula's own box.
      const auto all = ink.all();
      ASSERT_TRUE(all.has_value());
      EXPECT_GE(all->left, -kPixel);
      EXPECT_LE(all->right, line->width() + kPixel);
      EXPECT_LE(all->top, line->ascent() + kPixel);
      EXPECT_GE(all->bottom, -line->descent() - kPixel);
    }
  }
}

TEST(MTTypesetterInkTest, PrimesAreFullSizeAtSuperscriptHeight) {
  const auto font = applicationFont();
  const double em = font->fontSize();
  for (const std::u16string latex : {u"f'", u"f''", u"P^{\\prime}", u"P'"}) {
    for (const MTLineStyle style : {kMTLineStyleDisplay, kMTLineStyleText}) {
      SCOPED_TRACE(text(latex) + (style == kMTLineStyleDisplay ? " in display style" : " in text style"));
      const auto line = typeset(latex, style, font);
      ASSERT_EQ(line->subDisplays().size(), 2u);
      // The letter's ink lies left of the superscript's origin, the primes' ink right of it.
      const double split = line->subDisplays()[1]->position().x();
      const InkMap ink(line);
      const auto letter = ink.within(-1e9, split, -1e9, 1e9);
      const auto primes = ink.within(split, 1e9, -1e9, 1e9);
      ASSERT_TRUE(letter && primes);
      // A prime as TeX sets it: nearly half the letter's height, its top just above the letter's.
      EXPECT_GT(primes->height(), 0.4 * letter->top);
      EXPECT_NEAR(primes->top, letter->top, 0.1 * em);
      EXPECT_LT(primes->bottom, letter->top - 0.2 * em);
    }
  }
}

TEST(MTTypesetterInkTest, AnAccentOverOneLetterKeepsTheSizeItHasOverX) {
  const auto font = applicationFont();
  // The accent is the top piece of ink, clear of the letter under it.
  const auto accentInk = [&](std::u16string_view latex) {
    const auto bands = InkMap(typeset(latex, kMTLineStyleDisplay, font)).bands();
    EXPECT_GE(bands.size(), 2u) << text(latex);
    return bands.empty() ? Ink{} : bands.front();
  };
  struct Case {
    std::u16string latex, overX;
  } cases[] = {
      {u"\\tilde{P}", u"\\tilde{x}"}, {u"\\hat{P}_{ij}", u"\\hat{x}"}, {u"\\hat{f}", u"\\hat{x}"},
      {u"\\hat{\\pi}", u"\\hat{x}"}, {u"\\bar{x}", u"\\bar{y}"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(accentInk(c.latex).width(), accentInk(c.overX).width(), kPixel) << text(c.latex);
  }
  // Over several letters the accent still stretches to their width.
  EXPECT_GT(accentInk(u"\\widehat{abc}").width(), 2 * accentInk(u"\\hat{x}").width());
}

}  // namespace
}  // namespace mt_typesetter_ink_test
