/*
 * Checks the geometry, colouring and drawing of the single display classes without running the
 * typesetter. Many tests assemble parents from plain boxes with round measures, so that the
 * expected numbers can be worked out by hand, and keep the shared pointers to the parts to see how
 * the parent moves or colours them. The others shape real font glyphs and compare widths, shaped
 * runs or pixels. Displays have y pointing up, so each test that paints first flips the painter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include <QImage>
#include <QPainter>

#include "Display/MTAccentDisplay.hpp"
#include "Display/MTCTLineDisplay.hpp"
#include "Display/MTFractionDisplay.hpp"
#include "Display/MTGlyphDisplay.hpp"
#include "Display/MTInnerDisplay.hpp"
#include "Display/MTMathBoxDisplay.hpp"
#include "Display/MTRadicalDisplay.hpp"
#include "Display/MTRuleDisplay.hpp"
#include "Display/MTTextDisplay.hpp"
#include "Fonts/MTFontManager.hpp"
#include "QuorvexTestSupport.hpp"

namespace mt_display_tree_test {
namespace {

using namespace QuorvexTest;

// A display with fixed measures and no content of its own, standing in for any part whose size
// matters.
MTDisplayPtr box(double width, double ascent, double descent, QPointF position = {}) {
  auto display = std::make_shared<MTDisplay>();
  display->setWidth(width);
  display->setAscent(ascent);
  display->setDescent(descent);
  display->setPosition(position);
  return display;
}

// The list shares its parts with the caller, so a test can read a part's position or colour after
// changing the parent. The range is the same for all lists, as the tests look only at geometry and
// colour.
MTMathListDisplayPtr listOf(std::vector<MTDisplayPtr> displays) {
  return std::make_shared<MTMathListDisplay>(std::move(displays), MTRange{0, 1});
}

TEST(MTDisplayTreeTest, ListsMeasureTheirSubDisplays) {
  struct Case {
    std::vector<MTDisplayPtr> displays;
    double ascent, descent, width;
  };
  // Ascent and descent are measured from the list's baseline and do not go below 0. The box at y =
  // -5 has its top at 3 - 5 = -2, which gives ascent 0, and its bottom 5 + 2 = 7 below. In the
  // last case the raised box gives ascent 2 + 8 = 10, and its right edge 5 + 2 = 7 stays inside
  // the wider box's 10.
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{box(4, 3, 2, {0, -5})}, 0, 7, 4},
      // The width is the rightmost advance edge, not a sum.
      {{box(10, 3, 1, {0, 0}), box(2, 8, 0, {5, 2})}, 10, 1, 10},
  };
  for (const auto& c : cases) {
    const auto list = listOf(c.displays);
    EXPECT_EQ(list->ascent(), c.ascent);
    EXPECT_EQ(list->descent(), c.descent);
    EXPECT_EQ(list->width(), c.width);
    EXPECT_GE(list->inkMaxX, list->width());
  }
}

TEST(MTDisplayTreeTest, RecolouringKeepsLocalColours) {
  const auto first = box(1, 1, 0), second = box(1, 1, 0);
  // A local colour wins over the colour passed down by the list. Recolouring twice shows that it
  // survives more than one pass, and that the other box does not hold on to the first colour it
  // was given.
  second->localTextColor = QColor(Qt::red);
  const auto list = listOf({first, second});
  list->setTextColor(QColor(Qt::blue));
  list->setTextColor(QColor(Qt::green));
  EXPECT_EQ(first->textColor(), QColor(Qt::green));
  EXPECT_EQ(second->textColor(), QColor(Qt::red));
}

TEST(MTDisplayTreeTest, GlyphShiftAndRuleGeometry) {
  const auto font = MTFontManager::fontManager().defaultFont();
  MTGlyphDisplay glyph(font->ctFont().glyphForCharacter(U'('), {0, 1}, font);
  glyph.setAscent(10);
  glyph.setDescent(2);
  // Moving the glyph down takes 3 off the ascent, 10 - 3 = 7, and adds 3 to the descent, 2 + 3 =
  // 5.
  glyph.setShiftDown(3);
  EXPECT_EQ(glyph.ascent(), 7);
  EXPECT_EQ(glyph.descent(), 5);

  // The given point is the middle of the stroke's thickness. A horizontal rule 2 thick at y = 10
  // therefore starts at y = 9, and the vertical one below at x = 9, with its length of 20 as
  // ascent.
  MTRuleDisplay rule({0, 10}, 20, 2, false, {0, 1});
  EXPECT_EQ(rule.position(), QPointF(0, 9));
  EXPECT_EQ(rule.width(), 20);
  EXPECT_EQ(rule.ascent() + rule.descent(), 2);
  MTRuleDisplay vertical({10, 0}, 20, 2, true, {0, 1});
  EXPECT_EQ(vertical.position(), QPointF(9, 0));
  EXPECT_EQ(vertical.ascent(), 20);

  // The stroke covers y 9 to 11 (y up), and nothing above or below.
  QImage image(30, 30, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Puts the origin at the lower left corner with y pointing up, so a height y lands on row 30 -
  // y.
  painter.translate(0, 30);
  painter.scale(1, -1);
  rule.setTextColor(QColor(Qt::black));
  rule.draw(painter);
  painter.end();
  // The stroke from y 9 to 11 fills rows 19 and 20. Rows 17 and 23 lie clear of it on either side.
  // QColor::black() is the CMYK black part: 255 for black and 0 for white.
  EXPECT_EQ(image.pixelColor(5, 30 - 10).black(), 255);
  EXPECT_EQ(image.pixelColor(5, 30 - 13).black(), 0);
  EXPECT_EQ(image.pixelColor(5, 30 - 7).black(), 0);
}

TEST(MTDisplayTreeTest, TextLinesMeasureInk) {
  const auto font = MTFontManager::fontManager().defaultFont();
  // A missing text acts as an empty one: text() gives an empty string and the measures are 0.
  const MTTextDisplay empty(std::nullopt, kMTTextStyleRoman, font->ctFont(), {0, 1});
  EXPECT_EQ(empty.width(), 0);
  EXPECT_EQ(empty.ascent(), 0);
  EXPECT_EQ(empty.text(), u"");

  MTTextAttributes attributes;
  attributes.font = font->ctFont();
  MTAttributedString text(u"gx", attributes);
  const MTCTLineDisplay plain(text, {}, {0, 2}, font, {});
  const double advance = font->ctFont().advance(font->ctFont().glyphForCharacter(U'g')) +
                         font->ctFont().advance(font->ctFont().glyphForCharacter(U'x'));
  EXPECT_NEAR(plain.width(), advance, 1e-9);
  EXPECT_GT(plain.descent(), 0);  // the descender of g, not the font's line descent
  EXPECT_LT(plain.ascent(), font->ctFont().ascent());
  // Kerns added to the same unit accumulate: 2.5 + 0.5 widens the line by 3.
  text.addKern(0, 2.5);
  text.addKern(0, 0.5);
  EXPECT_NEAR(MTCTLineDisplay(text, {}, {0, 2}, font, {}).width(), advance + 3, 1e-9);
}

TEST(MTDisplayTreeTest, OverlappingGlyphsOfALineAddUp) {
  // "ll" kerned back by the advance of "l": the second letter lies exactly on the first, and the
  // line shows one letter's ink, not none.
  const auto font = MTFontManager::fontManager().fontWithName("latinmodern-math", 40);
  MTTextAttributes attributes;
  attributes.font = font->ctFont();
  const double advance = font->ctFont().advance(font->ctFont().glyphForCharacter(U'l'));
  // Draws the line with its baseline on row 50, starting at column 10, and counts the dark pixels.
  // It takes a temporary because setting the colour changes the line.
  const auto inked = [](MTCTLineDisplay&& display) {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 50);
    painter.scale(1, -1);
    display.setTextColor(QColor(Qt::black));
    display.draw(painter);
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).lightness() < 128;
    return count;
  };
  MTAttributedString twice(u"ll", attributes);
  twice.addKern(0, -advance);
  const int single = inked(MTCTLineDisplay(MTAttributedString(u"l", attributes), {}, {0, 1}, font, {}));
  // Guards the comparison below, which two blank pictures would also pass.
  EXPECT_GT(single, 50);
  EXPECT_EQ(inked(MTCTLineDisplay(twice, {}, {0, 2}, font, {})), single);
}

TEST(MTDisplayTreeTest, ALineDrawnUnderAClipShowsWhatTheWholeLineShowsThere) {
  // A line far wider than its strips, drawn as a label draws it (flipped, scaled, moved), gives the
  // pixels of the whole line inside each clip, glyphs cut by the clip's edges included.
  const auto font = MTFontManager::fontManager().fontWithName("latinmodern-math", 20);
  MTTextAttributes attributes;
  attributes.font = font->ctFont();
  std::u16string text;
  // 24 repeats of 16 characters make 384 units, with slanted ink, brackets and descenders for the
  // clips to cut through.
  for (int i = 0; i < 24; ++i) text += u"State (ij), fg; ";
  MTCTLineDisplay line(MTAttributedString(text, attributes), {}, {0, text.size()}, font, {});
  line.setPosition(QPointF(15, 30));
  line.setTextColor(QColor(Qt::black));
  // Draws at half size. The line starts at x = 15, which maps to 15 * 0.5 - 333.5 = -326, so its
  // beginning is off the picture, and its baseline falls on row 44 - 30 * 0.5 = 29.
  const auto drawn = [&](std::optional<QRect> clip) {
    QImage image(1400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is set before the transform, so it is in picture pixels, the same units in which
    // the loops below read it.
    if (clip) painter.setClipRect(*clip);
    painter.translate(-333.5, 44);
    painter.scale(0.5, -0.5);
    line.draw(painter);
    return image;
  };
  const QImage whole = drawn(std::nullopt);
  // Counts the columns with ink, so that equal pixels below cannot simply mean that nothing was
  // drawn.
  int inkedColumns = 0;
  for (int x = 0; x < whole.width(); ++x) {
    bool inked = false;
    for (int y = 0; y < whole.height(); ++y) inked = inked || whole.pixelColor(x, y).lightness() < 128;
    inkedColumns += inked;
  }
  ASSERT_GT(inkedColumns, 300) << "the line reaches across the picture";
  // The clips take the left edge, a part of the height, a single column and a strip further right.
  // right() and bottom() of a QRect are the last pixels inside, so the loops include them;
  // QRect(700, 0, 1, 60) compares column 700 alone.
  for (const QRect clip : {QRect(0, 0, 40, 60), QRect(517, 10, 23, 35), QRect(700, 0, 1, 60), QRect(1081, 0, 50, 60)}) {
    const QImage part = drawn(clip);
    int differing = 0;
    for (int y = clip.top(); y <= clip.bottom(); ++y)
      for (int x = clip.left(); x <= clip.right(); ++x) differing += part.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0) << clip.x() << "," << clip.y() << " " << clip.width() << "x" << clip.height();
  }
}

TEST(MTDisplayTreeTest, LineOffsetsFollowTheShapedPen) {
  const auto font = MTFontManager::fontManager().defaultFont();
  const MTFontFace& face = font->ctFont();
  MTTextAttributes attributes;
  attributes.font = face;
  // "a", the surrogate pair of U+1D465 (mathematical italic x), "b"; kerning after the "a".
  MTAttributedString text(u"a\U0001D465b", attributes);
  text.addKern(0, 1.5);
  const MTTextLine line(text);
  const double a = face.advance(face.glyphForCharacter(U'a')), x = face.advance(face.glyphForCharacter(U'\U0001D465'));
  // One entry per string index, for a text of four units. Indexes 1 and 2 are the two halves of
  // the surrogate pair and share the offset where its glyph starts, after the kern. Index 4 is the
  // end of the text, and 5, beyond it, is held at the line's width.
  const double expected[] = {0, a + 1.5, a + 1.5, a + 1.5 + x, line.width(), line.width()};
  for (std::size_t index = 0; index < std::size(expected); ++index) {
    EXPECT_NEAR(line.offsetForStringIndex(index), expected[index], 1e-9) << index;
  }
  EXPECT_NEAR(line.width(), a + 1.5 + x + face.advance(face.glyphForCharacter(U'b')), 1e-9);
}

TEST(MTDisplayTreeTest, EditorPlaceholdersStayClear) {
  const auto font = MTFontManager::fontManager().defaultFont();
  const auto editor = font->copyFontUsingMathFontEditorNumerals();
  MTTextAttributes attributes;
  attributes.font = font->ctFont();
  const MTAttributedString text(u"12c", attributes);
  // Two atoms cover three units: the number takes units 0 and 1, the placeholder unit 2. The line
  // needs the atoms to know which units belong to a placeholder.
  const std::vector<MTMathAtomPtr> atoms = {atom(kMTMathAtomNumber, u"12"), atom(kMTMathAtomPlaceholder, u"c")};
  for (const auto& [face, hidden] : {std::pair{editor, true}, std::pair{font, false}}) {
    MTCTLineDisplay line(text, {}, {0, 2}, face, atoms);
    EXPECT_EQ(line.hidesEditorPlaceholders(), hidden);
    // Colouring twice shows that the placeholder stays transparent at each change with the editor
    // font, while the number follows the latest colour. With the plain font the placeholder is
    // coloured like the rest.
    line.setTextColor(QColor(Qt::red));
    line.setTextColor(QColor(Qt::green));
    EXPECT_EQ(line.attributedString().attributesAt(1).foregroundColor, QColor(Qt::green));
    EXPECT_EQ(line.attributedString().attributesAt(2).foregroundColor,
              hidden ? QColor(Qt::transparent) : QColor(Qt::green));
  }
}

// A line coloured again, with the colour it has or another, equals a line made from its text in
// the colour it ends with (a line already in the colour is not shaped again).
TEST(MTDisplayTreeTest, LinesColouredAgainEqualLinesMadeInTheirColour) {
  const auto font = MTFontManager::fontManager().defaultFont();
  const auto editor = font->copyFontUsingMathFontEditorNumerals();
  MTTextAttributes attributes;
  attributes.font = font->ctFont();
  using Colour = std::optional<QColor>;
  const Colour red = QColor(Qt::red), green = QColor(Qt::green);
  struct Case {
    Colour first;  // the first unit's colour as made; the others have none
    std::vector<Colour> colours;
  };
  // A case with a first colour starts with mixed colours. In {red, {red}} unit 0 is red already
  // but the others are not, so a line that looked only at its first unit would wrongly skip the
  // work. {{}, {red, {}}} ends with an empty colour, which must leave the red in place.
  const Case cases[] = {{{}, {red}},      {{}, {red, red}},       {{}, {red, green}}, {{}, {red, {}}},
                        {{}, {{}}},       {red, {red}},           {green, {red}},     {red, {green, green, red}}};
  const std::vector<MTMathAtomPtr> atoms = {atom(kMTMathAtomNumber, u"12"), atom(kMTMathAtomPlaceholder, u"c")};
  // Reduces a line to the colour, glyphs and positions of its runs, so that two lines compare as
  // plain values, including where the runs are split.
  const auto runs = [](const MTCTLineDisplay& line) {
    std::vector<std::tuple<Colour, std::vector<std::uint16_t>, std::vector<QPointF>>> shaped;
    for (const MTTextLine::Run& run : line.line().runs()) shaped.emplace_back(run.color, run.glyphs, run.positions);
    return shaped;
  };
  for (const auto& face : {font, editor}) {
    for (std::size_t c = 0; c < std::size(cases); ++c) {
      MTAttributedString text(u"12c", attributes);
      if (cases[c].first) text.setForegroundColor({0, 1}, *cases[c].first);
      MTCTLineDisplay line(text, {}, {0, 2}, face, atoms);
      Colour last;
      for (const Colour& colour : cases[c].colours) {
        line.setTextColor(colour);
        // An empty colour does not count as a change. If no colour is ever given, the expected
        // text keeps the colours it was made with.
        if (colour) last = colour;
      }
      MTAttributedString expected = text;
      if (last) expected.setForegroundColor({0, expected.length()}, *last);
      // Built with the same face and atoms, so that an editor font hides the placeholder in both
      // lines.
      const MTCTLineDisplay fresh(expected, {}, {0, 2}, face, atoms);
      for (std::size_t i = 0; i < text.length(); ++i)
        EXPECT_EQ(line.attributedString().attributesAt(i).foregroundColor, fresh.attributedString().attributesAt(i).foregroundColor)
            << "case " << c << ", unit " << i;
      EXPECT_EQ(runs(line), runs(fresh)) << "case " << c;
      EXPECT_EQ(line.width(), fresh.width()) << "case " << c;
    }
  }
}

// A text run coloured once or again draws what a line shaped from its text in that colour draws.
TEST(MTDisplayTreeTest, TextRunsColouredAgainEqualLinesMadeInTheirColour) {
  const auto font = MTFontManager::fontManager().defaultFont();
  // "fi" and "AV" are common candidates for a ligature and for pair kerning, so the glyphs and
  // positions depend on shaping and not only on single characters.
  MTTextDisplay text(std::u16string(u"fi \u2013 AV"), kMTTextStyleRoman, font->ctFont(), {0, 1});
  const double width = text.width();
  for (const std::optional<QColor>& colour : {std::optional<QColor>(Qt::red), std::optional<QColor>(), std::optional<QColor>(Qt::green)}) {
    text.setTextColor(colour);
    // Shaping the run's current attributed text afresh shows whether the line it holds has kept up
    // with its text after each change, the empty colour in the middle included.
    const MTTextLine fresh(text.attributedString());
    // The sizes must agree before the loop may index both lists with r.
    ASSERT_EQ(text.line().runs().size(), fresh.runs().size());
    for (std::size_t r = 0; r < fresh.runs().size(); ++r) {
      EXPECT_EQ(text.line().runs()[r].color, fresh.runs()[r].color);
      EXPECT_EQ(text.line().runs()[r].glyphs, fresh.runs()[r].glyphs);
      EXPECT_EQ(text.line().runs()[r].positions, fresh.runs()[r].positions);
    }
    // Colour must not affect the measure taken before the first change.
    EXPECT_EQ(text.line().width(), width);
  }
  EXPECT_EQ(text.line().runs().front().color, QColor(Qt::green));
}

TEST(MTDisplayTreeTest, FractionPlacesItsParts) {
  const auto numerator = listOf({box(10, 3, 1)}), denominator = listOf({box(6, 3, 1)});
  MTFractionDisplay fraction(numerator, denominator, {100, 0}, {0, 1});
  // The padding counts on both sides of the wider part: 10 + 2 * 3 = 16. The ascent is 8 + 3 = 11
  // and the descent 7 + 1 = 8.
  fraction.editorHorizontalPadding = 3;
  fraction.numeratorAlignment = kMTNumeratorAlignmentLeft;
  fraction.setNumeratorUp(8);
  fraction.setDenominatorDown(7);
  EXPECT_EQ(fraction.width(), 16);
  EXPECT_EQ(fraction.ascent(), 11);
  EXPECT_EQ(fraction.descent(), 8);
  // The left-aligned numerator starts at the fraction's own x, without the padding. The
  // denominator is centred: 100 + (16 - 6) / 2 = 105.
  EXPECT_EQ(numerator->position(), QPointF(100, 8));
  EXPECT_EQ(denominator->position(), QPointF(105, -7));
  // Moving the fraction places its parts again from the new origin: x = 0 + 5 and y = 2 - 7 = -5.
  fraction.setPosition({0, 2});
  EXPECT_EQ(denominator->position(), QPointF(5, -5));
  // A fraction stands for exactly one atom, so its constructor rejects a range of length 2.
  EXPECT_EQ(raised([&] { MTFractionDisplay(numerator, denominator, {}, {0, 2}); }).message(),
            "Fraction range length not 1 - range (0, 2)");
}

TEST(MTDisplayTreeTest, RadicalDegreeMovesWithTheRadical) {
  const auto font = MTFontManager::fontManager().defaultFont();
  const auto radicand = listOf({box(10, 5, 0)}), degree = listOf({box(4, 3, 0)});
  MTRadicalDisplay radical(radicand, box(8, 12, 2), {0, 0}, {0, 1});
  radical.setAscent(12);
  radical.setDescent(2);
  radical.setDegree(degree, font->mathTable());
  const auto& table = font->mathTable();
  // The radical sign moves right by the degree's width of 4 and the font's kerns on both sides of
  // it. The kern after a degree is commonly negative, so the sum is held at 0 or more.
  const double shift = table.radicalKernBeforeDegree() + 4 + table.radicalKernAfterDegree();
  EXPECT_NEAR(radical.radicalShift(), std::max(shift, 0.0), 1e-9);
  // The total is the shift, the sign's width of 8 and the radicand's 10.
  EXPECT_NEAR(radical.width(), radical.radicalShift() + 8 + 10, 1e-9);
  const QPointF degreeBefore = degree->position(), radicandBefore = radicand->position();
  // Both parts must follow by the same offset, or the degree would come loose from its root.
  radical.setPosition({5, 0});
  EXPECT_EQ(degree->position(), degreeBefore + QPointF(5, 0));
  EXPECT_EQ(radicand->position(), radicandBefore + QPointF(5, 0));
}

TEST(MTDisplayTreeTest, BoxesInnerListsAndAccents) {
  // The points come in pairs, one pair per stroke: first from the lower left to the upper right,
  // then from the upper left to the lower right. The corners are the content's box, 10 wide, from
  // -1 to 4.
  MTMathBoxDisplay crossed(listOf({box(10, 4, 1)}), true, true, true, true, kMTBoxHAlignLeft, kMTStrikeStyleXCancel,
                           1, 0, {0, 1});
  EXPECT_EQ(crossed.strikeSegmentPoints(),
            (std::vector<QPointF>{{0, -1}, {10, 4}, {0, 4}, {10, -1}}));
  crossed.strikeStyle = static_cast<MTStrikeStyle>(7);
  EXPECT_TRUE(crossed.strikeSegmentPoints().empty());
  // The two amounts add up on each side: 10 + 2 * (2 + 1) = 16, with the child moved in by 2 + 1 =
  // 3.
  crossed.setFramePadding(2, 1);
  EXPECT_EQ(crossed.width(), 16);
  EXPECT_EQ(crossed.child->position(), QPointF(3, 0));
  // Only the first of the four flags is off, and the box then takes no width. Aligned right, its
  // content ends at x = 0 and so starts at -10.
  MTMathBoxDisplay lapped(listOf({box(10, 4, 1)}), false, true, true, true, kMTBoxHAlignRight, kMTStrikeStyleNone, 1,
                          0, {0, 1});
  EXPECT_EQ(lapped.width(), 0);
  EXPECT_EQ(lapped.child->position(), QPointF(-10, 0));

  const auto inner = listOf({box(10, 4, 1)});
  // Without delimiters on either side the display measures as its inner list does and puts that
  // list at its own position. The index 3 becomes a range of length 1.
  MTInnerDisplay bare(inner, nullptr, nullptr, 3);
  bare.setPosition({7, 1});
  EXPECT_EQ(inner->position(), QPointF(7, 1));
  EXPECT_EQ(bare.width(), 10);
  EXPECT_EQ(bare.ascent(), 4);
  EXPECT_EQ(bare.range, (MTRange{3, 1}));

  const auto font = MTFontManager::fontManager().defaultFont();
  auto accent = std::make_shared<MTGlyphDisplay>(font->ctFont().glyphForCharacter(U'^'), MTRange{0, 1}, font);
  accent->setWidth(12);
  // With no ink edge of its own, the accent is judged by its width.
  accent->inkMaxX = 0;
  accent->setPosition({2, 5});
  MTAccentDisplay accented(accent, listOf({box(8, 4, 0)}), {0, 1});
  accented.setWidth(10);
  accented.setPosition({100, 0});
  // The accent starts at 2 and is 12 wide, so it reaches 14, past both the accentee's 8 and the
  // set width of 10. The position at x = 100 does not enter the result.
  EXPECT_EQ(accented.inkWidth(), 14);
}

}  // namespace
}  // namespace mt_display_tree_test
