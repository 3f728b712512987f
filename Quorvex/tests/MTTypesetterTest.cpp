/*
 * Typesets formulas and compares the display tree with positions worked out from the font's own
 * math constants, so the expected numbers follow the font. Most tests parse LaTeX, take the
 * resulting line and look at its child displays, whose order is that of typesetting. Others call
 * the typesetter directly for spacing, delimiter heights and glyph assembly. A few paint the line
 * to an image and count dark pixels, because metrics alone cannot show gaps in a stroke. Lengths
 * are in points, and y grows upwards from the baseline until an image is involved.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Builder/MTMathListBuilder.hpp"
#include "Display/MTAccentDisplay.hpp"
#include "Display/MTCTLineDisplay.hpp"
#include "Display/MTFractionDisplay.hpp"
#include "Display/MTGlyphConstructionDisplay.hpp"
#include "Display/MTGlyphDisplay.hpp"
#include "Display/MTInnerDisplay.hpp"
#include "Display/MTLargeOpLimitsDisplay.hpp"
#include "Display/MTRadicalDisplay.hpp"
#include "Display/MTStackDisplay.hpp"
#include "Display/MTTextDisplay.hpp"
#include "Fonts/MTFontManager.hpp"
#include "QuorvexTestSupport.hpp"
#include "Support/MTTableParts.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace mt_typesetter_test {
namespace {

using namespace QuorvexTest;

// Gives the line's single child as a T. The size expectation records a failure without stopping,
// and the result is null for an empty line or a child of another type, so callers assert on it
// before they dereference.
template <class T>
std::shared_ptr<T> only(const MTMathListDisplayPtr& line) {
  EXPECT_EQ(line->subDisplays().size(), 1u);
  return line->subDisplays().empty() ? nullptr : std::dynamic_pointer_cast<T>(line->subDisplays().front());
}

TEST(MTTypesetterTest, DisplayFractionFollowsTheMathConstants) {
  const auto font = font20();
  const auto fraction = only<MTFractionDisplay>(typeset(u"\\frac{1}{2}", kMTLineStyleDisplay));
  ASSERT_NE(fraction, nullptr);
  const double axis = constant(*font, "AxisHeight");
  const double rule = constant(*font, "FractionRuleThickness");
  // The shifts grow only when the parts would come closer to the bar than the display minimum.
  const double numeratorGap = constant(*font, "FractionNumDisplayStyleGapMin");
  const double denominatorGap = constant(*font, "FractionDenomDisplayStyleGapMin");
  // The bar's top edge is at axis + rule / 2 and the numerator's lowest point at up − descent.
  // Setting their distance to the minimum gap gives the second argument, which wins only for a
  // deep numerator.
  const double up = std::max(constant(*font, "FractionNumeratorDisplayStyleShiftUp"),
                             axis + rule / 2 + numeratorGap + fraction->numerator()->descent());
  // The same below the bar: the denominator's top is at ascent − down and the bar's lower edge at
  // axis − rule / 2, so the axis height is subtracted here where it was added above.
  const double down = std::max(constant(*font, "FractionDenominatorDisplayStyleShiftDown"),
                               denominatorGap - axis + rule / 2 + fraction->denominator()->ascent());
  EXPECT_NEAR(fraction->numeratorUp(), up, 1e-9);
  EXPECT_NEAR(fraction->denominatorDown(), down, 1e-9);
  EXPECT_NEAR(fraction->linePosition, axis, 1e-9);
  EXPECT_NEAR(fraction->lineThickness, rule, 1e-9);
  EXPECT_GT(rule, 0);
  // The parts are set one style smaller, in text style at the full size.
  EXPECT_NEAR(fraction->numerator()->position().y(), up, 1e-9);
  // The denominator's shift is kept as a positive distance, hence the change of sign.
  EXPECT_NEAR(fraction->denominator()->position().y(), -down, 1e-9);

  // Without a rule the stack constants apply and no bar is drawn.
  const auto binomial = only<MTMathListDisplay>(typeset(u"\\binom{n}{k}", kMTLineStyleDisplay));
  ASSERT_NE(binomial, nullptr);
  // The binomial is one list of left delimiter, fraction and right delimiter, so the fraction is
  // child 1.
  ASSERT_EQ(binomial->subDisplays().size(), 3u);
  const auto bare = std::dynamic_pointer_cast<MTFractionDisplay>(binomial->subDisplays()[1]);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->lineThickness, 0);
  EXPECT_GE(bare->numeratorUp(), constant(*font, "StackTopDisplayStyleShiftUp") - 1e-9);
}

TEST(MTTypesetterTest, SpacesInsideARunAreKerning) {
  const auto font = font20();
  struct Case {
    std::u16string latex;
    MTLineStyle style;
    std::vector<double> mu;  // space after each character of the run
  };
  // Binary operators have 4 mu on either side, relations 5, and a comma 3 on its right alone. In
  // script style these spaces vanish. The last character has nothing after it, so its space is 0.
  const Case cases[] = {
      {u"a+b", kMTLineStyleText, {4, 4, 0}},
      {u"a+b", kMTLineStyleScript, {0, 0, 0}},
      {u"a=b", kMTLineStyleDisplay, {5, 5, 0}},
      {u"a,b", kMTLineStyleText, {0, 3, 0}},
      {u"a,b", kMTLineStyleScript, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto line = only<MTCTLineDisplay>(typeset(c.latex, c.style));
    ASSERT_NE(line, nullptr);
    const auto& text = line->attributedString();
    // One mu is an eighteenth of the font size of the style being set, not of the base size.
    const double mu = MTTypesetter::getStyleSize(c.style, *font) / 18;
    // Made only to reach the font of this style, from which the italic corrections are read below.
    MTTypesetter typesetter(font, c.style, false, false);
    for (std::size_t i = 0, at = 0; i < c.mu.size(); ++i) {
      // Italic letters lie beyond U+FFFF and take two UTF-16 units, operators one. In a+b the
      // letter a is at 0, the plus at 2 and b at 3, so the index has to advance by the length
      // found here, and the pair is joined into one code point for the glyph lookup.
      const std::size_t length = text.string()[at] >= 0xD800 && text.string()[at] < 0xDC00 ? 2 : 1;
      // Letters also carry their italic correction.
      const auto glyph = text.attributesAt(at).font->glyphForCharacter(
          length == 2 ? 0x10000 + ((text.string()[at] - 0xD800) << 10) + (text.string()[at + 1] - 0xDC00)
                      : text.string()[at]);
      const double italic = typesetter.styleFont()->mathTable().getItalicCorrection(glyph);
      // The kern holds the space and the italic correction together, so the correction comes off
      // first. A character without a kern counts as 0.
      EXPECT_NEAR(text.attributesAt(at).kern.value_or(0) - italic, c.mu[i] * mu, 1e-5)
          << MTUnicode::toUTF8(c.latex) << " at " << i;
      at += length;
    }
  }
}

TEST(MTTypesetterTest, SpacesBetweenDisplaysMoveThePen) {
  const auto font = font20();
  const double mu = font->mathTable().muUnit();
  // A thin space flushes the run.
  const auto spaced = typeset(u"a\\,b", kMTLineStyleText);
  ASSERT_EQ(spaced->subDisplays().size(), 2u);
  const auto& a = spaced->subDisplays()[0];
  EXPECT_NEAR(spaced->subDisplays()[1]->position().x(), a->width() + 3 * mu, 1e-9);
  // Fraction then ordinary: 3 mu before x.
  const auto fraction = typeset(u"\\frac12x", kMTLineStyleText);
  ASSERT_EQ(fraction->subDisplays().size(), 2u);
  EXPECT_NEAR(fraction->subDisplays()[1]->position().x(), fraction->subDisplays()[0]->width() + 3 * mu, 1e-9);
  // A radical on the left of an ordinary gets 4 mu; an ordinary before a radical none.
  const auto radicalFirst = typeset(u"\\sqrt{x}y", kMTLineStyleText);
  ASSERT_EQ(radicalFirst->subDisplays().size(), 2u);
  EXPECT_NEAR(radicalFirst->subDisplays()[1]->position().x(), radicalFirst->subDisplays()[0]->width() + 4 * mu, 1e-9);
  const auto radicalLast = typeset(u"x\\sqrt{y}", kMTLineStyleText);
  ASSERT_EQ(radicalLast->subDisplays().size(), 2u);
  EXPECT_NEAR(radicalLast->subDisplays()[1]->position().x(), radicalLast->subDisplays()[0]->width(), 1e-9);
  // Spaces alone give no displays but count in the width.
  const auto spaces = typeset(u"\\quad\\,", kMTLineStyleText);
  EXPECT_TRUE(spaces->subDisplays().empty());
  // A quad is 18 mu and the thin space 3, which makes 21.
  EXPECT_NEAR(spaces->width(), 21 * mu, 1e-9);
  const auto empty = typeset(u"", kMTLineStyleText);
  EXPECT_EQ(empty->width(), 0);
  EXPECT_EQ(empty->range, (MTRange{0, 0}));
}

TEST(MTTypesetterTest, InvalidPairsGetNoSpaceAndTypesettingGoesOn) {
  MTTypesetter typesetter(font20(), kMTLineStyleText, false, false);
  // Binary after binary, and binary after open, do not occur in a well-formed finalized list; the
  // spacing is then 0 and no exception is raised.
  EXPECT_EQ(typesetter.getInterElementSpace(kMTMathAtomBinaryOperator, kMTMathAtomBinaryOperator), 0);
  EXPECT_EQ(typesetter.getInterElementSpace(kMTMathAtomOpen, kMTMathAtomBinaryOperator), 0);
  // Radicals have a spacing entry only as the left atom. A caller has to pass ordinary for one on
  // the right.
  EXPECT_EQ(raised([&] { typesetter.getInterElementSpace(kMTMathAtomOrdinary, kMTMathAtomRadical); }).message(),
            "Interelement space undefined for radical on the right. Treat radical as ordinary.");
  // A stack shown as a binary operator next to a binary operator is such a pair.
  const auto line = typeset(u"a\\overset{x}{+}+b", kMTLineStyleText);
  EXPECT_GT(line->width(), 0);
}

TEST(MTTypesetterTest, AbsentFontIsAClearError) {
  EXPECT_EQ(raised([] { MTTypesetter::createLineForMathList(letters(u"x"), nullptr, kMTLineStyleText); }).message(),
            "Invalid parameter not satisfying: font");
}

TEST(MTTypesetterTest, ScriptsFollowTheShiftRules) {
  const auto font = font20();
  // The font at script size, needed below because the baseline drop is taken from the script's
  // font and not from that of the nucleus.
  const auto scriptFont = font->copyFontWithSize(MTTypesetter::getStyleSize(kMTLineStyleScript, *font));
  const auto line = typeset(u"x^{2}", kMTLineStyleText);
  ASSERT_EQ(line->subDisplays().size(), 2u);
  const auto superscript = std::dynamic_pointer_cast<MTMathListDisplay>(line->subDisplays()[1]);
  ASSERT_NE(superscript, nullptr);
  EXPECT_EQ(superscript->type, MTMathListDisplay::kMTLinePositionSuperscript);
  // The script records the index of the atom it belongs to, here the x at 0.
  EXPECT_EQ(superscript->index, 0u);
  // The second argument keeps the script's lowest point, y − descent, at or above
  // SuperscriptBottomMin over the baseline.
  EXPECT_NEAR(superscript->position().y(),
              std::max(constant(*font, "SuperscriptShiftUp"),
                       superscript->descent() + constant(*font, "SuperscriptBottomMin")),
              1e-9);
  // On a non-character nucleus the base shift starts from the nucleus's ascent.
  const auto inner = typeset(u"\\left(\\frac{a}{b}\\right)^{2}", kMTLineStyleDisplay);
  ASSERT_EQ(inner->subDisplays().size(), 2u);
  // A fraction in parentheses is tall, so the script hangs from its top: the nucleus's ascent less
  // the drop. The plain shift still applies as the lower bound.
  const double base = inner->subDisplays()[0]->ascent() - constant(*scriptFont, "SuperscriptBaselineDropMax");
  EXPECT_NEAR(inner->subDisplays()[1]->position().y(), std::max(base, constant(*font, "SuperscriptShiftUp")), 1e-9);
  // Both scripts keep at least the minimum gap between them.
  const auto both = typeset(u"x_{i}^{2}", kMTLineStyleText);
  ASSERT_EQ(both->subDisplays().size(), 3u);
  // The superscript is child 1 and the subscript child 2, whatever their order in the source.
  const auto& up = both->subDisplays()[1];
  const auto& down = both->subDisplays()[2];
  // The superscript's bottom edge less the subscript's top edge.
  EXPECT_GE((up->position().y() - up->descent()) - (down->position().y() + down->ascent()),
            constant(*font, "SubSuperscriptGapMin") - 1e-9);
}

TEST(MTTypesetterTest, RadicalsLargeOperatorsAndDelimiters) {
  const auto font = font20();
  const auto radical = only<MTRadicalDisplay>(typeset(u"\\sqrt{x}", kMTLineStyleText));
  ASSERT_NE(radical, nullptr);
  EXPECT_NEAR(radical->lineThickness, constant(*font, "RadicalRuleThickness"), 1e-9);
  // Sign and radicand stand side by side with nothing between them.
  EXPECT_NEAR(radical->width(), radical->radicalGlyph()->width() + radical->radicand()->width(), 1e-9);
  // The bar's top lies at least the gap and rule above the radicand.
  EXPECT_GE(radical->ascent() - radical->topKern,
            radical->radicand()->ascent() + constant(*font, "RadicalVerticalGap") +
                constant(*font, "RadicalRuleThickness") - 1e-9);

  // The font's plain sum glyph, against which the display and text versions are told apart.
  const auto sum = font->ctFont().glyphForCharacter(U'\u2211');
  const auto display = only<MTLargeOpLimitsDisplay>(typeset(u"\\sum_{i}^{n}", kMTLineStyleDisplay));
  ASSERT_NE(display, nullptr);
  const auto glyph = std::dynamic_pointer_cast<MTGlyphDisplay>(display->nucleus());
  ASSERT_NE(glyph, nullptr);
  // Display style takes the next larger variant and sets the limits above and below. Text style
  // keeps the plain glyph and sets them as scripts.
  EXPECT_EQ(glyph->glyph(), font->mathTable().getLargerGlyph(sum));
  EXPECT_NE(display->upperLimit(), nullptr);
  const auto side = typeset(u"\\sum_{i}^{n}", kMTLineStyleText);
  ASSERT_EQ(side->subDisplays().size(), 3u);
  // The operator's glyph is the last child, after its two scripts.
  EXPECT_EQ(std::dynamic_pointer_cast<MTGlyphDisplay>(side->subDisplays().back())->glyph(), sum);

  MTTypesetter typesetter(font, kMTLineStyleText, false, false);
  EXPECT_NEAR(typesetter.targetHeightForLargeDelimiterSize(1), 24, 1e-5);
  // The factor is held in single precision and widened, so the expected value repeats that
  // conversion to compare exactly. Size 1 is 1.2 × 20 = 24, and size 4 is about 49.4.
  EXPECT_EQ(typesetter.targetHeightForLargeDelimiterSize(4), 20 * static_cast<double>(2.47f));
  const auto big = only<MTDisplay>(typeset(u"\\Bigg(", kMTLineStyleText));
  EXPECT_GE(big->ascent() + big->descent(), 49.4 - 1e-3);
  // The dot is the null delimiter: it still yields a display, but one without width.
  EXPECT_EQ(only<MTDisplay>(typeset(u"\\big.", kMTLineStyleText))->width(), 0);
  const auto bare = only<MTInnerDisplay>(typeset(u"\\left. x \\right.", kMTLineStyleText));
  ASSERT_NE(bare, nullptr);
  // Inside a left and right pair the dot leaves a null pointer instead, which code walking the
  // tree has to expect.
  EXPECT_EQ(bare->leftDelimiter, nullptr);
  EXPECT_EQ(bare->rightDelimiter, nullptr);
  // A tall inner list is enclosed by delimiters that reach 2δ − 5 at least.
  const auto tall = only<MTInnerDisplay>(typeset(u"\\left(\\frac{\\frac{a}{b}}{\\frac{c}{d}}\\right)", kMTLineStyleDisplay));
  ASSERT_NE(tall, nullptr);
  const double axis = constant(*font, "AxisHeight");
  // This is δ, the larger distance from the axis to the top or bottom of the inner list. A
  // delimiter centred on the axis needs twice that to cover both sides.
  const double reach = std::max(tall->inner->ascent() - axis, tall->inner->descent() + axis);
  EXPECT_GE(tall->leftDelimiter->ascent() + tall->leftDelimiter->descent(), 2 * reach - 5 - 1e-6);
  // Half of ascent − descent is the middle of the box, so this says the delimiter is centred on
  // the axis.
  EXPECT_NEAR((tall->leftDelimiter->ascent() - tall->leftDelimiter->descent()) / 2, axis, 1e-6);
}

TEST(MTTypesetterTest, AssembliesStretchEvenlyAndStopOnMalformedParts) {
  MTTypesetter typesetter(font20(), kMTLineStyleText, false, false);
  const double minOverlap = typesetter.styleFont()->mathTable().minConnectorOverlap();
  // Each part is 10 long and joins with 4 at its connecting ends; the bottom has no connector
  // below and the top none above. The glyph ids 1, 2 and 3 are arbitrary, since no outline is
  // drawn.
  const MTGlyphPart bottom{false, 1, 10, 0, 4}, extender{true, 2, 10, 4, 4}, top{false, 3, 10, 4, 0};
  // Two parts are 16 long; the joint can give up to 4 − minOverlap more.
  const auto stretched = typesetter.constructGlyphWithParts({bottom, top}, 17);
  EXPECT_EQ(stretched.glyphs, (std::vector<std::uint16_t>{1, 3}));
  EXPECT_NEAR(stretched.total, 17, 1e-6);
  // With one extender the length cannot exceed 30, so reaching 40 takes at least two copies of it
  // between the unchanged ends.
  const auto extended = typesetter.constructGlyphWithParts({bottom, extender, top}, 40);
  EXPECT_GE(extended.total, 40 - 1e-6);
  EXPECT_EQ(extended.glyphs.front(), 1);
  EXPECT_EQ(extended.glyphs.back(), 3);
  // An extender that adds nothing beyond the least overlap, or none at all, cannot reach the target.
  const MTGlyphPart useless{true, 2, minOverlap, minOverlap, minOverlap};
  for (const auto& parts : {std::vector{bottom, useless, top}, std::vector{bottom, top}}) {
    // The target is out of reach for both lists. The call has to end with a shorter layout instead
    // of adding copies for ever.
    const auto shortLayout = typesetter.constructGlyphWithParts(parts, 1000);
    EXPECT_LT(shortLayout.total, 1000);
    // Each glyph has its own offset, also when the target was missed.
    EXPECT_EQ(shortLayout.glyphs.size(), shortLayout.offsets.size());
  }
}

TEST(MTTypesetterTest, TablesStackRowsAndCentreOnTheAxis) {
  const auto font = font20();
  const auto matrix = only<MTMathListDisplay>(typeset(u"\\begin{matrix}a&b\\\\c&d\\end{matrix}", kMTLineStyleText));
  ASSERT_NE(matrix, nullptr);
  // The children of the table are its rows, not its cells.
  ASSERT_EQ(matrix->subDisplays().size(), 2u);
  const auto& first = matrix->subDisplays()[0];
  const auto& second = matrix->subDisplays()[1];
  // At 20 points the baselines lie 1.2 × 20 = 24 apart, as these rows are low enough not to need
  // more.
  EXPECT_NEAR(first->position().y() - second->position().y(), 1.2 * 20, 1e-9);
  const double axis = constant(*font, "AxisHeight");
  // The middle between the first row's top and the last row's bottom.
  EXPECT_NEAR((first->position().y() + first->ascent() + second->position().y() - second->descent()) / 2, axis, 1e-9);
  const auto row = only<MTMathListDisplay>(typeset(u"\\begin{matrix}a&b\\end{matrix}", kMTLineStyleText));
  ASSERT_NE(row, nullptr);
  EXPECT_NEAR((row->ascent() - row->descent()) / 2, axis, 1e-9);
}

// Every display of the tree with its place and size, depth first.
void describe(const MTDisplay& display, std::vector<std::string>& out) {
  const QPointF at = display.position();
  std::ostringstream line;
  // Seventeen significant digits tell any two different doubles apart, so equal strings mean equal
  // values and not merely close ones.
  line.precision(17);
  // The object is reached through a reference to its polymorphic base, so the name is that of its
  // actual class.
  line << typeid(display).name() << ' ' << at.x() << ' ' << at.y() << ' ' << display.width() << ' ' << display.ascent() << ' '
       << display.descent() << ' ' << display.range.location << ' ' << display.range.length;
  // Text lines also list each glyph with its x position, which exposes a changed font or kern that
  // leaves the line's width alone.
  if (const auto* text = dynamic_cast<const MTCTLineDisplay*>(&display))
    for (const MTTextLine::Run& run : text->line().runs())
      for (std::size_t i = 0; i < run.glyphs.size(); ++i) line << ' ' << run.glyphs[i] << '@' << run.positions[i].x();
  out.push_back(line.str());
  // Children may be null, as the delimiters of an inner display are when written as dots.
  const auto inside = [&](const MTDisplayPtr& child) {
    if (child) describe(*child, out);
  };
  if (const auto* list = dynamic_cast<const MTMathListDisplay*>(&display))
    for (const auto& child : list->subDisplays()) inside(child);
  if (const auto* inner = dynamic_cast<const MTInnerDisplay*>(&display)) {
    inside(inner->leftDelimiter);
    inside(inner->inner);
    inside(inner->rightDelimiter);
  }
  if (const auto* fraction = dynamic_cast<const MTFractionDisplay*>(&display)) {
    inside(fraction->numerator());
    inside(fraction->denominator());
  }
  if (const auto* radical = dynamic_cast<const MTRadicalDisplay*>(&display)) inside(radical->radicand());
}

// A large table's rows are finalized and typeset on several threads: the tree and its glyphs are
// the ones made on one, where the widest cell of a column falls in any row.
TEST(MTTypesetterTest, ALargeTableTypesetOnSeveralThreadsIsTheSame) {
  const std::vector<std::u16string> kinds{u"0", u"\\frac{1}{4}", u"0.25", u"x_{i}", u"\\text{\u2013}", u"\\sqrt{2}", u"1"};
  // 56 × 56 gives 3136 cells. From row 28 on, row i has its wide number in column 3i mod 56: row
  // 28 in column 28, row 29 in column 31. As 3 and 56 share no factor, no column gets two of them,
  // so a part that measured its own rows alone would get some column widths wrong.
  constexpr int size = 56;
  std::u16string latex = u"\\begin{bmatrix}";
  for (int i = 0; i < size; ++i) {
    if (i > 0) latex += u"\\\\";
    for (int j = 0; j < size; ++j) {
      if (j > 0) latex += u"&";
      // The widest cells lie in the lower rows only, each in a column of its own.
      latex += i >= size / 2 && j == (i * 3) % size ? u"12345.678" : kinds[std::size_t(i * 7 + j * 3 + i * j) % kinds.size()];
    }
  }
  latex += u"\\end{bmatrix}";
  // The thread count is shared by the whole process, so it is remembered here and put back after
  // each run for the tests that follow.
  const int threads = MTTableParts::threads();
  const auto typesetOn = [&](int count) {
    MTTableParts::setThreads(count);
    auto line = typeset(latex, kMTLineStyleDisplay);
    MTTableParts::setThreads(threads);
    return line;
  };
  const auto one = typesetOn(1);
  const auto several = typesetOn(4);
  std::vector<std::string> expected, shown;
  describe(*one, expected);
  describe(*several, shown);
  // More entries than cells shows that the walk went down into the table; two nearly empty
  // descriptions would also be equal.
  ASSERT_GT(expected.size(), std::size_t(size * size));
  EXPECT_EQ(shown, expected);
}

TEST(MTTypesetterTest, TextRunsUseTextFaces) {
  const auto text = only<MTTextDisplay>(typeset(u"\\text{ab}", kMTLineStyleText));
  ASSERT_NE(text, nullptr);
  EXPECT_GT(text->width(), 0);
  const auto bold = MTFontManager::textCTFontForStyle(kMTTextStyleBold, 20);
  const auto plain = MTFontManager::textCTFontForStyle(kMTTextStyleRoman, 20);
  // Bold has a face of its own, while sans serif shares the roman one.
  EXPECT_FALSE(bold.sameFace(plain));
  EXPECT_TRUE(MTFontManager::textCTFontForStyle(kMTTextStyleSansSerif, 20).sameFace(plain));
  // The last argument asks for bold on top of the style, which leads to the same face as the bold
  // style itself.
  EXPECT_EQ(MTFontManager::textCTFontForStyle(kMTTextStyleRoman, 20, true).postScriptName(), bold.postScriptName());
}

TEST(MTTypesetterTest, PreprocessingStylesAndFusesAtoms) {
  struct Case {
    std::u16string latex;
    std::vector<std::u16string> nuclei;
  };
  // Letters are mapped to their styled code points first, and neighbours then join. The default x
  // becomes U+1D465 and stays apart from the roman x because their styles differ, but x and 2
  // share a style and become one atom. In italic style x, 1 and Δ keep their plain code points
  // while α is still mapped. An operator is never joined to the letters beside it.
  const Case cases[] = {
      {u"x\\mathrm{x}", {u"\U0001D465", u"x"}},
      {u"x2", {u"\U0001D4652"}},
      {u"\\mathit{x1\\Delta}", {u"x1Δ"}},
      {u"\\mathit{\\alpha}", {u"\U0001D6FC"}},
      {u"a+b", {u"\U0001D44E", u"+", u"\U0001D44F"}},
  };
  for (const auto& c : cases) {
    MTParseError error;
    const auto parsed = MTMathListBuilder::buildFromString(c.latex, &error);
    ASSERT_NE(parsed, nullptr) << MTUnicode::toUTF8(c.latex) << ": " << MTUnicode::toUTF8(error.message);
    // Preprocessing is given a finalized list, in which numbers are already fused and operators
    // retyped.
    const auto atoms = MTTypesetter::preprocessMathList(*parsed->finalized());
    std::vector<std::u16string> nuclei;
    for (const auto& atom : atoms) nuclei.push_back(atom->nucleus());
    EXPECT_EQ(nuclei, c.nuclei) << MTUnicode::toUTF8(c.latex);
  }
}

TEST(MTTypesetterTest, StyleChangesAndColoursSplitRuns) {
  const auto font = font20();
  const auto line = typeset(u"a\\scriptstyle b", kMTLineStyleText);
  ASSERT_EQ(line->subDisplays().size(), 2u);
  const auto second = std::dynamic_pointer_cast<MTCTLineDisplay>(line->subDisplays()[1]);
  ASSERT_NE(second, nullptr);
  // The style change acts on what follows it, so b is set in a run of its own at script size.
  EXPECT_NEAR(second->attributedString().attributesAt(0).font->size(),
              MTTypesetter::getStyleSize(kMTLineStyleScript, *font), 1e-9);
  // Ordinary next to ordinary: the style atom adds no space of its own.
  EXPECT_NEAR(second->position().x(), line->subDisplays()[0]->width(), 1e-9);
  // A coloured part is spaced as an ordinary atom and keeps its colour when recoloured.
  const auto coloured = typeset(u"a\\color{#ff0000}{b}=c", kMTLineStyleText);
  // The coloured part is a child of its own; the relation and c after it share one run.
  ASSERT_EQ(coloured->subDisplays().size(), 3u);
  // Sets the colour on the whole line, and the part with its own colour has to keep its red.
  coloured->setTextColor(QColor(Qt::black));
  EXPECT_EQ(coloured->subDisplays()[1]->textColor(), QColor(Qt::red));
  const double mu = font->mathTable().muUnit();
  // An ordinary atom before a relation gets 5 mu, and the colour wrapper neither adds to that nor
  // removes it.
  EXPECT_NEAR(coloured->subDisplays()[2]->position().x(),
              coloured->subDisplays()[1]->position().x() + coloured->subDisplays()[1]->width() + 5 * mu, 1e-9);
}

TEST(MTTypesetterTest, ItalicCorrections) {
  const auto font = font20();
  const auto& table = font->mathTable();
  const double f = table.getItalicCorrection(font->ctFont().glyphForCharacter(U'\U0001D453'));
  // With a correction of 0 the comparisons below could not tell corrected from uncorrected
  // positions.
  ASSERT_GT(f, 0);
  const auto slanted = only<MTCTLineDisplay>(typeset(u"ff", kMTLineStyleText));
  EXPECT_NEAR(slanted->attributedString().attributesAt(0).kern.value_or(0), f, 1e-6);
  // Each italic f takes two UTF-16 units, so the second one is at 2. It carries the correction
  // too, though nothing follows it.
  EXPECT_NEAR(slanted->attributedString().attributesAt(2).kern.value_or(0), f, 1e-6);
  const auto upright = only<MTCTLineDisplay>(typeset(u"\\mathrm{ff}", kMTLineStyleText));
  // The upright run has no kern at all, which is not the same as a kern of 0.
  EXPECT_FALSE(upright->attributedString().attributesAt(0).kern.has_value());
  // A lone superscript sits the correction further right; a subscript at the advance.
  const auto superscript = typeset(u"f^{2}", kMTLineStyleText);
  ASSERT_EQ(superscript->subDisplays().size(), 2u);
  // The nucleus's width does not include the correction, so it is added for the superscript alone.
  EXPECT_NEAR(superscript->subDisplays()[1]->position().x(), superscript->subDisplays()[0]->width() + f, 1e-6);
  const auto subscript = typeset(u"f_{2}", kMTLineStyleText);
  EXPECT_NEAR(subscript->subDisplays()[1]->position().x(), subscript->subDisplays()[0]->width(), 1e-6);
  const auto both = typeset(u"f_{2}^{2}", kMTLineStyleText);
  ASSERT_EQ(both->subDisplays().size(), 3u);
  // With both scripts present the superscript, child 1, stands further right than the subscript,
  // child 2, by the same correction.
  EXPECT_NEAR(both->subDisplays()[1]->position().x() - both->subDisplays()[2]->position().x(), f, 1e-6);
}

TEST(MTTypesetterTest, EditorNumeralsAndPlaceholders) {
  const auto editor = font20()->copyFontUsingMathFontEditorNumerals();
  const auto number = only<MTCTLineDisplay>(typeset(u"12.5", kMTLineStyleText, editor));
  const auto& text = number->attributedString();
  // The margin is rounded down to a 64th of a point: 20 × 0.009 × 64 = 11.52, so 11 / 64, or
  // 0.171875.
  const double margin = std::floor(20 * 0.009 * 64) / 64;
  for (std::size_t i = 0; i < 4; ++i) {
    // The point of 12.5 is at index 2. It belongs to the numeral run but has neither a margin nor
    // a kern, while a digit has its margin counted twice in the kern.
    const bool digit = i != 2;
    EXPECT_TRUE(text.attributesAt(i).editorNumeralRun) << i;
    EXPECT_EQ(text.attributesAt(i).kern.value_or(0), digit ? 2 * margin : 0) << i;
    EXPECT_EQ(text.attributesAt(i).editorDigitMargin.has_value(), digit) << i;
  }
  // The editor's fraction: a 1-point bar between padded parts.
  const auto fraction = only<MTFractionDisplay>(typeset(u"\\frac{1}{2}", kMTLineStyleText, editor));
  ASSERT_NE(fraction, nullptr);
  EXPECT_EQ(fraction->lineThickness, 1);
  EXPECT_GT(fraction->numerator()->editorInlinePadding, 0);
  // The wider part sets the width, and the padding is added on both sides of it.
  EXPECT_NEAR(fraction->width(),
              std::max(fraction->numerator()->width(), fraction->denominator()->width()) +
                  2 * fraction->editorHorizontalPadding,
              1e-9);
  const auto placeholder = list({MTMathAtom::atomWithType(kMTMathAtomPlaceholder)});
  const auto inEditor = only<MTCTLineDisplay>(MTTypesetter::createLineForMathList(placeholder, editor, kMTLineStyleText));
  // In the editor a placeholder is a transparent c: it takes up room in the line but shows no ink.
  // Outside the editor it shows its own nucleus in the placeholder colour.
  EXPECT_EQ(inEditor->attributedString().string(), u"c");
  EXPECT_EQ(inEditor->attributedString().attributesAt(0).foregroundColor, QColor(Qt::transparent));
  const auto outside = only<MTCTLineDisplay>(MTTypesetter::createLineForMathList(placeholder, font20(), kMTLineStyleText));
  EXPECT_EQ(outside->attributedString().string(), placeholder->atoms().front()->nucleus());
  EXPECT_EQ(outside->attributedString().attributesAt(0).foregroundColor, MTTypesetter::placeholderColor());
}

TEST(MTTypesetterTest, AccentsAndStacks) {
  const auto font = font20();
  // Scripts of a single accented character go beside the character, under the accent's display.
  const auto accented = only<MTAccentDisplay>(typeset(u"\\hat{x}^{2}", kMTLineStyleText));
  ASSERT_NE(accented, nullptr);
  // The line under the accent holds the x and its superscript, so the script is part of the
  // accentee and not a sibling of the accent.
  EXPECT_EQ(accented->accentee()->subDisplays().size(), 2u);
  const auto plain = only<MTAccentDisplay>(typeset(u"\\hat{x}", kMTLineStyleText));
  ASSERT_NE(plain, nullptr);
  // The accent is placed over the character alone; adding the script widens the display without
  // moving the accent.
  EXPECT_EQ(accented->accent()->position(), plain->accent()->position());
  EXPECT_GT(accented->width(), plain->width());
  // An arrow over a base is stretched to the base's width; a list over it sits at the limit gap.
  const auto arrow = only<MTStackDisplay>(typeset(u"\\overrightarrow{abcdef}", kMTLineStyleText));
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(arrow->over(), nullptr);
  EXPECT_GE(arrow->over()->width(), arrow->base()->width() - 1e-6);
  const auto overset = only<MTStackDisplay>(typeset(u"\\overset{a}{=}", kMTLineStyleText));
  ASSERT_NE(overset, nullptr);
  // Two minimums apply, one to the free space and one to the rise of the upper baseline over the
  // base. Taking the descent from the second turns it into free space as well, and the larger one
  // decides.
  const double gap = std::max(constant(*font, "UpperLimitGapMin"),
                              constant(*font, "UpperLimitBaselineRiseMin") - overset->over()->descent());
  EXPECT_NEAR(overset->over()->position().y() - overset->over()->descent() - overset->base()->ascent(), gap, 1e-9);
}

// A square matrix of `n` rows, every entry `entry`.
std::u16string bracketedMatrix(int n, std::u16string_view entry) {
  std::u16string latex = u"\\left[\\begin{matrix}";
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) latex += (column > 0 ? u"&" : u"") + std::u16string(entry);
    // Rows are separated and not terminated, so the last one gets no break: two rows of a give
    // a&a\\a&a.
    latex += row + 1 < n ? u"\\\\" : u"";
  }
  return latex + u"\\end{matrix}\\right]";
}

TEST(MTTypesetterTest, AssembledDelimitersArePaintedSolid) {
  // Brackets tall enough to be built from parts: the parts overlap at their joints, and the
  // overlaps are ink like the rest of the stroke.
  struct Case {
    const char* font;
    std::u16string latex;
  } cases[] = {
      {"texgyretermes-math", u"\\left[\\begin{matrix}1&0&0\\\\0&1&0\\\\0&0&1\\end{matrix}\\right]"},
      {"latinmodern-math", bracketedMatrix(6, u"\\frac{1}{2}")},
  };
  for (const Case& c : cases) {
    const auto line = typeset(c.latex, kMTLineStyleText, MTFontManager::fontManager().fontWithName(c.font, 20));
    const auto inner = only<MTInnerDisplay>(line);
    ASSERT_NE(inner, nullptr);
    // Four pixels to a point with a border of 2 points, so a point x of the formula falls in
    // column (x + 2) × 4.
    const double scale = 4, margin = 2;
    const QImage image = rendered(line, scale, margin);
    // Edge pixels are blended by antialiasing; one counts as ink from about half coverage.
    const auto dark = [&](int x, int y) { return image.pixelColor(x, y).lightness() < 128; };
    for (const auto& delimiter : {inner->leftDelimiter, inner->rightDelimiter}) {
      const auto assembly = std::dynamic_pointer_cast<MTGlyphConstructionDisplay>(delimiter);
      ASSERT_NE(assembly, nullptr) << c.font;
      // More than two glyphs means that a real assembly is under test, with joints between its
      // parts.
      EXPECT_GT(assembly->numGlyphs(), 2);
      // The vertical stroke is the column of the delimiter with the most ink.
      const QRectF box = delimiter->displayBounds();
      // Stays −1 if no column has a dark pixel, which the assertion after the loop catches before
      // the value is used as a coordinate. On a tie the leftmost column is kept.
      int stroke = -1, most = 0;
      for (int x = int((margin + box.left()) * scale); x < int((margin + box.right()) * scale); ++x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) count += dark(x, y);
        if (count > most) stroke = x, most = count;
      }
      ASSERT_GE(stroke, 0);
      // The next loops narrow top and bottom to the first and last dark pixel of the stroke, so
      // the white around the delimiter is not counted as a gap.
      int top = 0, bottom = image.height() - 1;
      while (top < bottom && !dark(stroke, top)) ++top;
      while (bottom > top && !dark(stroke, bottom)) --bottom;
      // The span found must cover nearly the whole box; otherwise a short piece of stroke without
      // gaps could pass.
      EXPECT_GT(bottom - top, box.height() * scale * 0.95) << c.font;
      int unpainted = 0;
      for (int y = top; y <= bottom; ++y) unpainted += !dark(stroke, y);
      EXPECT_EQ(unpainted, 0) << c.font << ": column " << stroke << " from row " << top << " to " << bottom;
    }
  }
}

TEST(MTTypesetterTest, BuiltDelimitersCoverWhatTheyEnclose) {
  // Six rows of halves: the brackets are built from parts, and reach over the first row's
  // numerators and under the last row's denominators, on the page as in the metrics.
  for (const char* font : {"latinmodern-math", "texgyretermes-math"}) {
    for (const MTLineStyle style : {kMTLineStyleText, kMTLineStyleDisplay}) {
      const auto line = typeset(bracketedMatrix(6, u"\\frac{1}{2}"), style, MTFontManager::fontManager().fontWithName(font, 20));
      const auto inner = only<MTInnerDisplay>(line);
      ASSERT_NE(inner, nullptr);
      ASSERT_NE(std::dynamic_pointer_cast<MTGlyphConstructionDisplay>(inner->leftDelimiter), nullptr) << font;
      // Offsets of parts are kept in single precision.
      EXPECT_GE(inner->leftDelimiter->ascent(), inner->inner->ascent() - 1e-4) << font;
      EXPECT_GE(inner->leftDelimiter->descent(), inner->inner->descent() - 1e-4) << font;

      const double scale = 4, margin = 2;
      const QImage image = rendered(line, scale, margin);
      // The first and last inked rows between two columns of the image.
      const auto inkedRows = [&](double left, double right) {
        // Both start beyond the image on the wrong side, so the first dark pixel sets them both.
        // Without ink the pair stays at (height, −1).
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
          for (int x = int((margin + left) * scale); x < int((margin + right) * scale); ++x)
            if (image.pixelColor(x, y).lightness() < 128) top = std::min(top, y), bottom = std::max(bottom, y);
        return std::pair{top, bottom};
      };
      const QRectF bracket = inner->leftDelimiter->displayBounds(), entries = inner->inner->displayBounds();
      const auto [bracketTop, bracketBottom] = inkedRows(bracket.left(), bracket.right());
      const auto [entriesTop, entriesBottom] = inkedRows(entries.left(), entries.right());
      // Rows are counted downwards in an image, so the bracket reaches higher when its first row
      // is the smaller number.
      EXPECT_LE(bracketTop, entriesTop) << font;
      EXPECT_GE(bracketBottom, entriesBottom) << font;
    }
  }
}

// Draws one formula for each of many display kinds. No position is checked, only that drawing
// leaves a visible mark.
TEST(MTTypesetterTest, FormulasDrawTheirInk) {
  const std::u16string formulas[] = {
      u"\\frac{1}{2}",     u"\\sqrt[3]{x^{2}}", u"\\left(\\frac{a}{b}\\right)", u"\\sum_{i=1}^{n} i",
      u"\\hat{x}+\\overline{y}", u"\\overrightarrow{abc}", u"\\text{if } x",
      u"\\begin{array}{|c|c|}\\hline a&b\\\\ \\hline c&d\\end{array}", u"\\cancel{x}\\boxed{y}",
  };
  for (const auto& latex : formulas) {
    const auto line = typeset(latex, kMTLineStyleDisplay);
    line->setTextColor(QColor(Qt::black));
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Puts the start of the baseline 10 pixels in and halfway down. The flip after it is needed
    // because displays measure y upwards and the image downwards.
    painter.translate(10, 60);
    painter.scale(1, -1);
    line->draw(painter);
    // Painting is ended before the pixels are read back.
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Any pixel that is not pure white counts, faint antialiased edges included, which is why
      // the bar is set at 20 and not at 0.
      for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_GT(inked, 20) << MTUnicode::toUTF8(latex);
  }
}

}  // namespace
}  // namespace mt_typesetter_test
