/*
 * Typesets short LaTeX formulas with a 20 point math font and checks that the displays' editing
 * answers agree with each other: caret positions, hit tests, selection rectangles and the look of
 * empty slots. A test builds a display list, picks out the first sub-display of the kind it needs
 * and puts its questions to the list or to that part. Coordinates have y pointing up with the
 * baseline at 0, so a numerator or superscript lies at positive y. Hit-test results are compared
 * as printed indexes, where a nested position reads like "[0, 5:[0]]".
 */
#include <gtest/gtest.h>

#include "Builder/MTMathListBuilder.hpp"
#include "Display/MTCTLineDisplay.hpp"
#include "Display/MTFractionDisplay.hpp"
#include "Display/MTMathBoxDisplay.hpp"
#include "Display/MTMathListDisplay.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTRadical.hpp"
#include "Fonts/MTFontManager.hpp"
#include "QuorvexTestSupport.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace mt_display_editing_test {
namespace {

using namespace QuorvexTest;


std::shared_ptr<MTFont> font() { return MTFontManager::fontManager().fontWithName("latinmodern-math", 20); }

// The default font is fetched anew at each call that leaves it out. Tests that need another font
// or a hand-made list call the typesetter themselves.
MTMathListDisplayPtr typeset(std::u16string_view latex, std::shared_ptr<MTFont> withFont = font()) {
  return MTTypesetter::createLineForMathList(MTMathListBuilder::buildFromString(latex), withFont, kMTLineStyleDisplay);
}

// Looks only at the direct sub-displays, in their order, and does not descend into nested lists.
// The result is null when none has the type, so it must be tested before use.
template <class T>
std::shared_ptr<T> first(const MTMathListDisplay& list) {
  for (const auto& display : list.subDisplays()) {
    if (auto found = std::dynamic_pointer_cast<T>(display)) return found;
  }
  return nullptr;
}

// Carets stand on the shaped line's character boundaries (kerning and spacing included), and a
// point on either side of the middle between two carets finds the nearer one.
TEST(MTDisplayEditingTest, LineCaretsAndHitsAgree) {
  const auto list = typeset(u"ab+c");
  const auto line = first<MTCTLineDisplay>(*list);
  ASSERT_TRUE(line);
  ASSERT_EQ(line->range.length, 4u);
  // Starts below zero so that a first caret at x = 0 still passes the strict comparison.
  double previous = -1;
  for (std::uint64_t k = 0; k <= 4; ++k) {
    const QPointF caret = list->caretPositionForIndex(at(k));
    EXPECT_GT(caret.x(), previous) << k;
    EXPECT_EQ(caret.y(), 0);
    // Letters are set as mathematical italics: two UTF-16 units each.
    EXPECT_EQ(caret.x(), k == 4 ? line->width() : line->line().offsetForStringIndex(line->mathListIndexToStringIndex(k)));
    // Round trip: hitting the exact caret point must give back the index it was computed from.
    EXPECT_EQ(text(list->closestIndexToPoint(caret)), text(at(k)));
    if (k > 0) {
      // A tenth of a point to the left of the middle belongs to caret k - 1, and a tenth to the
      // right to caret k.
      const double middle = (previous + caret.x()) / 2;
      EXPECT_EQ(text(line->closestIndexToPoint({middle - 0.1, 0})), text(at(k - 1)));
      EXPECT_EQ(text(line->closestIndexToPoint({middle + 0.1, 0})), text(at(k)));
    }
    previous = caret.x();
  }
  // The space around "+" lies between the carets, not inside a glyph's advance.
  const auto x = [&](std::uint64_t k) { return list->caretPositionForIndex(at(k)).x(); };
  // x(2) to x(3) is the step over the plus sign, x(1) to x(2) the step over the letter b.
  EXPECT_GT(x(3) - x(2), x(2) - x(1));
  // Four atoms have carets 0 to 4. The line itself throws on 5 and on any nested index as below,
  // while a list answers an index beyond its end with MTNoCaretPosition.
  EXPECT_THROW(line->caretPositionForIndex(at(5)), MTException);
  EXPECT_THROW(line->caretPositionForIndex(in(0, kMTSubIndexTypeNucleus, at(1))), MTException);
}

// The fraction claims points up to a small margin outside its sides. 3 points to the left gives
// the index before it and 3 points past the right edge the index after it, while 1 point to the
// left already lands in a branch.
TEST(MTDisplayEditingTest, FractionsHitTheirBranchesWithinTwoPoints) {
  const auto list = typeset(u"\\frac{a}{b}");
  const auto fraction = first<MTFractionDisplay>(*list);
  ASSERT_TRUE(fraction);
  const QPointF p = fraction->position();
  EXPECT_EQ(text(fraction->closestIndexToPoint({p.x() - 3, p.y()})), "[0]");
  // 5 points under the baseline selects the denominator, so the index is the start of the
  // denominator's own list.
  const auto inside = fraction->closestIndexToPoint({p.x() - 1, p.y() - 5});
  EXPECT_EQ(text(inside), "[0, 5:[0]]");
  EXPECT_EQ(text(fraction->closestIndexToPoint({p.x() + fraction->width() + 3, p.y()})), "[1]");
  // This hit goes through the whole list. The right edge of the numerator is the position after
  // its only atom, hence the inner index 1.
  const QRectF numerator = fraction->numerator()->displayBounds();
  EXPECT_EQ(text(list->closestIndexToPoint({numerator.right(), numerator.center().y()})), "[0, 4:[1]]");
}

// In x^{2} three ends lie close together and must stay apart: the end of the nucleus, the end of
// the superscript and the end of the whole list.
TEST(MTDisplayEditingTest, ScriptsAndTheNucleusEnd) {
  const auto list = typeset(u"x^{2}");
  const auto script = first<MTMathListDisplay>(*list);
  ASSERT_TRUE(script);
  const QRectF bounds = script->displayBounds();
  EXPECT_EQ(text(list->closestIndexToPoint({bounds.right(), bounds.center().y()})), "[0, 2:[1]]");
  const auto nucleus = first<MTCTLineDisplay>(*list);
  // Half a point before the nucleus ends, the nearest caret is the one after x but before the
  // script, which is a nested index and not the list's index 1.
  EXPECT_EQ(text(list->closestIndexToPoint({nucleus->width() - 0.5, 0})), "[0, 1:[1]]");
  // The caret after the nucleus stands at the nucleus' end; the list's end after the script.
  EXPECT_EQ(list->caretPositionForIndex(in(0, kMTSubIndexTypeNucleus, at(1))).x(), nucleus->width());
  EXPECT_EQ(list->caretPositionForIndex(at(1)), QPointF(list->width(), 0));
  // A list's end stands on its own baseline wherever the list is placed.
  list->setPosition({7, 3});
  EXPECT_EQ(list->caretPositionForIndex(at(1)), QPointF(list->width() + 7, 3));
  EXPECT_GT(list->caretPositionForIndex(in(0, kMTSubIndexTypeSuperscript, at(0))).y(), 0);
}

// A number in a nested list (a root's degree, a fraction there, a group, a colour, a colour box,
// a box) has a caret stop at every digit, like the same number anywhere else. Groups, colours and
// boxes are asked through their own display, which numbers its list from 0.
TEST(MTDisplayEditingTest, NestedDigitsAreCaretStops) {
  using Position = std::function<MTMathListIndexPtr(std::uint64_t)>;
  using Inner = std::function<MTDisplayPtr(const MTMathListDisplayPtr&)>;
  // Wraps a position inside the degree of atom 0, the root itself.
  const auto inDegree = [](MTMathListIndexPtr sub) { return in(0, kMTSubIndexTypeDegree, std::move(sub)); };
  const Inner whole = [](const MTMathListDisplayPtr& list) -> MTDisplayPtr { return list; };
  const Inner nestedList = [](const MTMathListDisplayPtr& list) -> MTDisplayPtr {
    return first<MTMathListDisplay>(*list);
  };
  // Yields null if no box was typeset, which the assertion in the loop below reports.
  const Inner boxContent = [](const MTMathListDisplayPtr& list) -> MTDisplayPtr {
    const auto box = first<MTMathBoxDisplay>(*list);
    return box ? box->child : nullptr;
  };
  // Each case names the display to ask and how to write digit position k for it. For the root with
  // degree 12, k = 1 is the position between 1 and 2 inside the degree, asked of the whole list.
  const struct {
    std::u16string_view latex;
    Inner inner;
    Position position;
  } cases[] = {
      {u"\\sqrt[12]{x}", whole, [&](std::uint64_t k) { return inDegree(at(k)); }},
      {u"\\sqrt[\\frac{12}{3}]{x}", whole,
       [&](std::uint64_t k) { return inDegree(in(0, kMTSubIndexTypeNumerator, at(k))); }},
      {u"{12}", nestedList, at},
      {u"\\color{#ff0000}{12}", nestedList, at},
      {u"\\colorbox{#ff0000}{12}", nestedList, at},
      {u"\\boxed{12}", boxContent, at},
  };
  for (const auto& [latex, inner, position] : cases) {
    SCOPED_TRACE(text(latex));
    const auto display = inner(typeset(latex));
    ASSERT_TRUE(display);
    // Far to the left, so the first comparison holds wherever the display starts.
    double previous = -1e9;
    for (std::uint64_t k = 0; k <= 2; ++k) {
      const QPointF caret = display->caretPositionForIndex(position(k));
      EXPECT_GT(caret.x(), previous) << k;
      EXPECT_EQ(text(display->closestIndexToPoint(caret)), text(position(k)));
      previous = caret.x();
    }
    // One atom from position 1 is the second digit alone, so the box must run exactly from caret 1
    // to caret 2.
    const auto box = display->selectionBoundsForRange(MTMathListRange(position(1), 1));
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->left(), display->caretPositionForIndex(position(1)).x());
    EXPECT_DOUBLE_EQ(box->right(), display->caretPositionForIndex(position(2)).x());
  }
}

// Accents and operators with limits give the sentinel MTNoCaretPosition. So do a null index and an
// index past the end: "x" has carets 0 and 1 only. A caller must compare with the sentinel before
// it uses the point.
TEST(MTDisplayEditingTest, ConstructsWithoutCaretPositions) {
  for (const std::u16string_view latex : {u"\\hat{x}", u"\\sum\\limits_{i}"}) {
    EXPECT_EQ(typeset(latex)->caretPositionForIndex(at(0)), MTNoCaretPosition) << MTUnicode::toUTF8(latex);
  }
  EXPECT_EQ(typeset(u"x")->caretPositionForIndex(nullptr), MTNoCaretPosition);
  EXPECT_EQ(typeset(u"x")->caretPositionForIndex(at(3)), MTNoCaretPosition);
}

TEST(MTDisplayEditingTest, SelectionBounds) {
  const auto list = typeset(u"abcd");
  const auto line = first<MTCTLineDisplay>(*list);
  // Two atoms from index 1 are b and c, so the box runs from caret 1 to caret 3. An empty range
  // has no box at all.
  const auto box = list->selectionBoundsForRange(MTMathListRange(at(1), 2));
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->left(), list->caretPositionForIndex(at(1)).x());
  EXPECT_DOUBLE_EQ(box->right(), list->caretPositionForIndex(at(3)).x());
  EXPECT_DOUBLE_EQ(box->height(), line->ascent() + line->descent());
  EXPECT_FALSE(list->selectionBoundsForRange(MTMathListRange(at(1), 0)));

  const auto fraction = typeset(u"\\frac{xy}{z}");
  const auto inNumerator = fraction->selectionBoundsForRange(MTMathListRange(in(0, kMTSubIndexTypeNumerator, at(0)), 1));
  ASSERT_TRUE(inNumerator);
  // With y pointing up, bottom() of a QRectF is the larger y, so this says that the selection
  // reaches above the baseline.
  EXPECT_GT(inNumerator->bottom(), 0);
  // A fraction has no radicand, so a range in one selects nothing.
  EXPECT_FALSE(fraction->selectionBoundsForRange(MTMathListRange(in(0, kMTSubIndexTypeRadicand, at(0)), 1)));
}

TEST(MTDisplayEditingTest, EmptySlotsAreGreyExceptTheActiveOne) {
  // Placeholder glyphs are made transparent only for a font with editor numerals; the slot is then
  // shown by its background colour.
  const auto editorFont = font()->copyFontUsingMathFontEditorNumerals();
  const auto emptyFraction = MTTypesetter::createLineForMathList(
      MTMathList::mathListWithAtoms({MTMathAtomPtr(MTMathAtomFactory::placeholderFraction())}), editorFont, kMTLineStyleDisplay);
  const auto fraction = first<MTFractionDisplay>(*emptyFraction);
  ASSERT_TRUE(fraction);
  const auto lineOf = [](const MTMathListDisplayPtr& part) { return first<MTCTLineDisplay>(*part); };
  // With no active index, both slots count as inactive and get a background.
  emptyFraction->updateEmptySlotsWithActiveIndex(nullptr);
  for (const MTMathListDisplayPtr& part : {fraction->numerator(), fraction->denominator()}) {
    ASSERT_TRUE(lineOf(part));
    EXPECT_TRUE(lineOf(part)->localBackgroundColor);
    EXPECT_EQ(lineOf(part)->attributedString().attributesAt(0).foregroundColor, QColor(Qt::transparent));
  }
  const auto active = in(0, kMTSubIndexTypeNumerator, at(0));
  // A second update replaces the first: the slot holding the caret loses its background and the
  // other keeps it.
  emptyFraction->updateEmptySlotsWithActiveIndex(active);
  EXPECT_FALSE(lineOf(fraction->numerator())->localBackgroundColor);
  EXPECT_TRUE(lineOf(fraction->denominator())->localBackgroundColor);
  EXPECT_GT(emptyFraction->caretSlotBoundsForIndex(active).height(), 0);
  EXPECT_GT(emptyFraction->caretFontSizeForIndex(active), 0);
}

}  // namespace
}  // namespace mt_display_editing_test
