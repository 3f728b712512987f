/*
 * Drives the formula editor as a user would, by keys, caret placement, selection and paste, and
 * compares the exported LaTeX and the caret. A small subclass supplies what the editor asks of its
 * host: caret geometry, taken from typesetting the current formula, a focus flag, and counters for
 * notifications. Table rows get an editor of their own, because formula, caret and selection carry
 * over from call to call. The last test replaces fixed expectations with two rules checked after
 * each random step: the formula has the caret's position, and its typeset form can place it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Builder/MTMathListBuilder.hpp"
#include "Display/MTMathListDisplay.hpp"
#include "Editing/MTMathListEditor.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "Fonts/MTFontManager.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "QuorvexTestSupport.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace mt_math_list_editor_test {
namespace {

using namespace QuorvexTest;


// An editor whose caret geometry comes from the typeset formula, as the view's does, and which
// counts the notifications it would pass on.
class Editor : public MTMathListEditor {
 public:
  int modified = 0, returns = 0;
  bool focused = true;
  MTMathListDisplayPtr display() const {
    // The font is loaded once and shared by the editors, while the line is typeset again on each
    // call so that the geometry follows the latest edit.
    static const auto font = MTFontManager::fontManager().fontWithName("latinmodern-math", 20);
    return MTTypesetter::createLineForMathList(mathList(), font, kMTLineStyleDisplay);
  }
  // Types each character (or one whole text) and answers the LaTeX.
  std::string type(std::u16string_view keys) {
    // One insertText call per UTF-16 unit, as separate key presses. A name such as sin must go to
    // insertText whole to be taken as one key.
    for (char16_t key : keys) insertText(std::u16string(1, key));
    return text(latexString());
  }

 protected:
  void notifyTextModified() override { ++modified; }
  void notifyReturnPressed() override { ++returns; }
  QPointF caretRectForIndex(const MTMathListIndexPtr& index) override { return display()->caretPositionForIndex(index); }
  bool hasEditingFocus() const override { return focused; }
};

TEST(MTMathListEditorTest, TypingBuildsStructures) {
  struct Case {
    std::u16string keys;
    std::string latex, caret;
  };
  // A caret reads as atom, branch:[position in it]. The rows show the branch numbers: 2
  // superscript, 3 subscript, 4 numerator, 5 denominator, 6 radicand, 7 degree. So 12/3 ends at
  // [0, 5:[1]], after the 3 in the denominator. An empty slot is exported as a space. Repeating a
  // key can move the caret on: a second _ leaves the empty subscript, and the square root key goes
  // from degree to radicand, then out to [1].
  const Case cases[] = {
      {u"12/3", "\\frac{12}{3}", "[0, 5:[1]]"},
      {u"12/", "\\frac{12}{ }", "[0, 5:[0]]"},
      {u"/", "\\frac{ }{ }", "[0, 4:[0]]"},
      {u"x^2", "x^{2}", "[0, 2:[1]]"},
      {u"x^2^", "x^{2^{ }}", "[0, 2:[0, 2:[0]]]"},
      {u"x^2_", "x^{2_{ }}", "[0, 2:[0, 3:[0]]]"},
      {u"x^2__", "x^{2_{ }}", "[0, 2:[1]]"},
      {u"^", " ^{ }", "[0, 2:[0]]"},
      {u"\u221B", "\\sqrt[ ]{ }", "[0, 7:[0]]"},
      {u"\u221B\u221A", "\\sqrt[ ]{ }", "[0, 6:[0]]"},
      {u"\u221B\u221A\u221A", "\\sqrt[ ]{ }", "[1]"},
      {u"\u221A2\u221B", "\\sqrt[ ]{2}", "[0, 7:[0]]"},
      {u") ", "\\left( \\right)", "[1]"},
      {u"' ~", "", "[0]"},
      {u"a*b", "a\\cdot b", "[3]"},
  };
  for (const auto& c : cases) {
    Editor editor;
    const std::string latex = editor.type(c.keys);
    EXPECT_EQ(latex, c.latex) << text(c.keys);
    EXPECT_EQ(text(editor.insertionIndex()), c.caret) << text(c.keys);
  }
}

TEST(MTMathListEditorTest, SlashAfterAFractionStartsAProductWithAnEmptyFraction) {
  Editor editor;
  editor.type(u"1/2");
  // Typing left the caret in the denominator; position 1 is just after the whole fraction. The
  // slash then adds the times sign as atom 1 and the new fraction as atom 2, hence the caret in
  // numerator [2, 4:[0]].
  editor.setInsertionIndex(at(1));
  EXPECT_EQ(editor.type(u"/"), "\\frac{1}{2}\\times\\frac{ }{ }");
  EXPECT_EQ(text(editor.insertionIndex()), "[2, 4:[0]]");
}

TEST(MTMathListEditorTest, TrigNamesAndRelationsInDenominators) {
  Editor editor;
  editor.insertText(u"sin");
  EXPECT_EQ(text(editor.latexString()), "\\sin()");
  // The name and the two parentheses are atoms 0, 1 and 2, so position 2 lies between the
  // parentheses. The whole insertion counts as one modification.
  EXPECT_EQ(text(editor.insertionIndex()), "[2]");
  EXPECT_EQ(editor.modified, 1);

  Editor fraction;
  fraction.type(u"1/2");
  // The caret is still in the denominator here, yet the relation lands after the fraction as atom
  // 1, leaving the caret at 2.
  EXPECT_EQ(fraction.type(u"="), "\\frac{1}{2}=");
  EXPECT_EQ(text(fraction.insertionIndex()), "[2]");
}

TEST(MTMathListEditorTest, IgnoredKeysTellNobody) {
  Editor editor;
  editor.type(u"x");
  // Typing x has already been counted, so the count starts again. Of the keys below, the newline
  // is reported as a return and not as a modification.
  editor.modified = 0;
  for (const std::u16string key : {u"'", u" ", u"", u"\n"}) editor.insertText(key);
  EXPECT_EQ(text(editor.latexString()), "x");
  EXPECT_EQ(editor.modified, 0);
  EXPECT_EQ(editor.returns, 1);
}

TEST(MTMathListEditorTest, ParenthesesWrapTheSelectionAndCloseStepsOut) {
  Editor editor;
  editor.type(u"ab");
  editor.selectAll();
  editor.insertText(u"(");
  EXPECT_EQ(text(editor.latexString()), "\\left(ab\\right)");
  EXPECT_EQ(text(editor.insertionIndex()), "[0, 8:[0]]");
  // Inside a group the closing key moves the caret past it to [1]. Typed with no group around the
  // caret, it creates an empty pair, as the typing table above shows.
  editor.insertText(u")");
  EXPECT_EQ(text(editor.insertionIndex()), "[1]");
}

TEST(MTMathListEditorTest, Backspace) {
  struct Case {
    std::u16string keys;
    MTMathListIndexPtr caret;  // placed before the backspace; null keeps the typed caret
    std::string latex, after;
  };
  // At the start of a branch, backspace dissolves the structure and keeps its contents. For a/b
  // both branches are joined into ab, with the caret at [1] from the denominator and [0] from the
  // numerator. Removing the last character of a superscript is different: x^2 keeps an empty slot.
  const Case cases[] = {
      {u"", nullptr, "", "nil"},
      {u"ab", at(0), "ab", "[0]"},
      {u"x^2", nullptr, "x^{ }", "[0, 2:[0]]"},
      // At the start of a denominator and of a numerator.
      {u"a/b", in(0, kMTSubIndexTypeDenominator, at(0)), "ab", "[1]"},
      {u"a/b", in(0, kMTSubIndexTypeNumerator, at(0)), "ab", "[0]"},
      {u"/", in(0, kMTSubIndexTypeNumerator, at(0)), "", "[0]"},
      {u"\u221Aab", in(0, kMTSubIndexTypeRadicand, at(0)), "ab", "[0]"},
      {u"x_1", in(0, kMTSubIndexTypeSubscript, at(0)), "x1", "[1]"},
  };
  for (const auto& c : cases) {
    Editor editor;
    editor.type(c.keys);
    if (c.caret) editor.setInsertionIndex(c.caret);
    editor.deleteBackward();
    EXPECT_EQ(text(editor.latexString()), c.latex) << text(c.keys);
    EXPECT_EQ(text(editor.insertionIndex()), c.after) << text(c.keys);
  }
}

TEST(MTMathListEditorTest, BackspaceInASuperscriptKeepsTheScriptsInOrder) {
  Editor editor;
  editor.setMathList(MTMathListBuilder::buildFromString(u"x_1^2"));
  editor.setInsertionIndex(in(0, kMTSubIndexTypeSuperscript, at(0)));
  editor.deleteBackward();
  // Both scripts are flattened, subscript first, so the atoms are x, 1, 2 and the caret stays in
  // front of the 2 at position 2.
  EXPECT_EQ(text(editor.latexString()), "x12");
  EXPECT_EQ(text(editor.insertionIndex()), "[2]");
}

TEST(MTMathListEditorTest, LatexExport) {
  struct Case {
    MTMathListPtr list;
    std::string latex;
  };
  auto binomial = std::make_shared<MTFraction>(false);
  binomial->numerator = letters(u"n");
  binomial->denominator = letters(u"k");
  binomial->leftDelimiter = u"(";
  binomial->rightDelimiter = u")";
  auto grouped = std::make_shared<MTInner>();
  grouped->setLeftBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u"("));
  grouped->setRightBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u")"));
  // The copy is needed because the delimiters are cleared on the nested fraction next, while the
  // original must keep its own for the second row. Here the parentheses come from the group's
  // boundaries instead.
  grouped->innerList = list({binomial->copy()});
  std::dynamic_pointer_cast<MTFraction>(grouped->innerList->atoms()[0])->leftDelimiter.reset();
  std::dynamic_pointer_cast<MTFraction>(grouped->innerList->atoms()[0])->rightDelimiter.reset();
  // Parentheses on the fraction and parentheses around it must both export as \binom. The last row
  // drops the spaces after the delimiters but keeps the one after \sin, without which the command
  // would run into the x.
  const Case cases[] = {
      {list({MTMathAtomFactory::placeholder()}), " "},
      {list({binomial}), "\\binom{n}{k}"},
      {list({grouped}), "\\binom{n}{k}"},
      {MTMathListBuilder::buildFromString(u"\\left( x\\right) \\% \\sin x"), "\\left(x\\right)\\%\\sin x"},
  };
  for (const auto& c : cases) {
    Editor editor;
    editor.setMathList(c.list);
    EXPECT_EQ(text(editor.latexString()), c.latex);
  }
}

TEST(MTMathListEditorTest, LatexOffsets) {
  Editor editor;
  editor.setMathList(MTMathListBuilder::buildFromString(u"x+\\frac{1}{2}"));
  EXPECT_EQ(editor.latexOffsetForIndex(nullptr), editor.latexString().size());
  EXPECT_EQ(editor.latexOffsetForIndex(at(0)), 0u);
  // The prefix up to the opening brace of the denominator is 11 units long: 2 for x+, 5 for \frac,
  // 3 for {1} and 1 for the brace.
  EXPECT_EQ(editor.latexOffsetForIndex(in(2, kMTSubIndexTypeDenominator, at(0))), std::u16string(u"x+\\frac{1}{").size());
  // A position the formula does not have.
  EXPECT_EQ(editor.latexOffsetForIndex(in(0, kMTSubIndexTypeNumerator, at(0))), editor.latexString().size());
}

TEST(MTMathListEditorTest, RangesBetweenPositions) {
  Editor editor;
  editor.setMathList(MTMathListBuilder::buildFromString(u"ab\\frac{xy}{z}c^{2}"));
  struct Case {
    MTMathListIndexPtr from, to;
    std::string start;
    std::uint64_t length;
  };
  // The atoms are a, b, the fraction and c^{2}, at 0 to 3. Ends in the same branch give a range
  // inside it. Otherwise the range widens to whole atoms of the outer list: 0 to inside the
  // numerator covers three atoms, and numerator to denominator covers the fraction alone. Reversed
  // ends are put in order, and the unknown position 9 gives an empty range at 0.
  const Case cases[] = {
      {at(3), at(0), "[0]", 3},
      {in(2, kMTSubIndexTypeNumerator, at(0)), in(2, kMTSubIndexTypeNumerator, at(2)), "[2, 4:[0]]", 2},
      {at(0), in(2, kMTSubIndexTypeNumerator, at(1)), "[0]", 3},
      {in(2, kMTSubIndexTypeNumerator, at(0)), in(2, kMTSubIndexTypeDenominator, at(1)), "[2]", 1},
      {at(1), at(1), "[1]", 0},
      {in(3, kMTSubIndexTypeNucleus, at(1)), at(0), "[0]", 4},
      {at(9), at(0), "[0]", 0},
  };
  for (const auto& c : cases) {
    const MTMathListRange range = editor.rangeFromIndex(c.from, c.to);
    EXPECT_EQ(text(range.start()), c.start) << text(c.from) << " " << text(c.to);
    EXPECT_EQ(range.length(), c.length) << text(c.from) << " " << text(c.to);
  }
  // The range of (0) and (2, superscript: (1)) in a formula whose third atom has a superscript.
  Editor scripts;
  scripts.setMathList(MTMathListBuilder::buildFromString(u"abx^{2}"));
  const MTMathListRange range = scripts.rangeFromIndex(at(0), in(2, kMTSubIndexTypeSuperscript, at(1)));
  EXPECT_EQ(text(range.start()), "[0]");
  EXPECT_EQ(range.length(), 3u);
}

TEST(MTMathListEditorTest, StoredSelectionsMustFit) {
  Editor editor;
  editor.setMathList(MTMathListBuilder::buildFromString(u"ax^{2}b"));
  editor.setSelectedRange(MTMathListRange(at(0), 2));
  // With three atoms, a range from 1 of length 5 would end at 6, so it is ignored and the earlier
  // selection stays.
  editor.setSelectedRange(MTMathListRange(at(1), 5));
  EXPECT_EQ(text(editor.selectedRange()->start()), "[0]");
  // The spot after the nucleus of atom 1 is turned into the next outer position, 2, so one atom
  // from there is b.
  editor.setSelectedRange(MTMathListRange(in(1, kMTSubIndexTypeNucleus, at(1)), 1));
  EXPECT_EQ(text(editor.selectedRange()->start()), "[2]");
  EXPECT_EQ(text(MTMathListBuilder::mathListToString(editor.selectedMathList())), "b");
  editor.setSelectedRange(std::nullopt);
  EXPECT_FALSE(editor.selectedRange());
}

TEST(MTMathListEditorTest, DocumentOrderAndHorizontalMoves) {
  Editor editor;
  editor.setMathList(MTMathListBuilder::buildFromString(u"\\frac{a}{b}cx_1^2"));
  std::vector<std::string> order;
  for (const auto& position : editor.nativeCaretPositions()) order.push_back(text(position));
  // Branches are visited in reading order and not by number: subscript 3 comes before superscript
  // 2. Only the scripted x has a nucleus position, [2, 1:[1]], between the x and its scripts; the
  // plain c adds none.
  const std::vector<std::string> expected = {"[0]",         "[0, 4:[0]]",  "[0, 4:[1]]",  "[0, 5:[0]]", "[0, 5:[1]]",
                                             "[1]",         "[2]",         "[2, 1:[1]]",  "[2, 3:[0]]", "[2, 3:[1]]",
                                             "[2, 2:[0]]",  "[2, 2:[1]]",  "[3]"};
  EXPECT_EQ(order, expected);
  editor.moveCaretRight();
  EXPECT_EQ(text(editor.insertionIndex()), "[3]");
  editor.moveCaretLeft();
  EXPECT_EQ(text(editor.insertionIndex()), "[2, 2:[1]]");
  editor.setInsertionIndex(at(0));
  editor.moveCaretLeft();
  EXPECT_EQ(text(editor.insertionIndex()), "[0]");
  // A caret the formula does not have stays put.
  editor.setInsertionIndex(at(7));
  editor.moveCaretRight();
  EXPECT_EQ(text(editor.insertionIndex()), "[7]");
}

TEST(MTMathListEditorTest, VerticalMoves) {
  struct Case {
    std::u16string latex;
    MTMathListIndexPtr caret;
    bool up;
    std::string after;
  };
  // From outside a fraction the caret enters the branch at the nearer end: position 0 goes to the
  // start of the numerator, position 1 to its end at [2]. Down from a superscript reaches the spot
  // after the nucleus, while up from a subscript reaches the superscript. With nothing above, the
  // caret stays.
  const Case cases[] = {
      {u"\\frac{ab}{c}", at(0), true, "[0, 4:[0]]"},
      {u"\\frac{ab}{c}", at(1), true, "[0, 4:[2]]"},
      {u"\\frac{ab}{c}", at(1), false, "[0, 5:[1]]"},
      {u"\\frac{ab}{c}", in(0, kMTSubIndexTypeNumerator, at(0)), false, "[0, 5:[0]]"},
      {u"x^{2}", in(0, kMTSubIndexTypeSuperscript, at(1)), true, "[0, 2:[1]]"},
      {u"x^{2}", in(0, kMTSubIndexTypeSuperscript, at(1)), false, "[0, 1:[1]]"},
      {u"x_{1}^{2}", in(0, kMTSubIndexTypeSubscript, at(1)), true, "[0, 2:[1]]"},
      {u"x^{2}", at(1), true, "[0, 2:[1]]"},
      {u"ab", at(1), true, "[1]"},
  };
  for (const auto& c : cases) {
    Editor editor;
    editor.setMathList(MTMathListBuilder::buildFromString(c.latex));
    editor.setInsertionIndex(c.caret);
    editor.moveCaretVertically(c.up);
    EXPECT_EQ(text(editor.insertionIndex()), c.after) << text(c.latex) << " from " << text(c.caret);
  }
}

TEST(MTMathListEditorTest, BranchJumps) {
  struct Case {
    MTMathListIndexPtr caret;
    bool forward, applied;
    std::string after;
  };
  // A jump lands at the end it meets first: forward at the start of the denominator, backward at
  // the end of the numerator. Beyond the last or first branch it leaves the fraction. Outside any
  // branch it answers false and the caret stays.
  const Case cases[] = {
      {in(0, kMTSubIndexTypeNumerator, at(1)), true, true, "[0, 5:[0]]"},
      {in(0, kMTSubIndexTypeDenominator, at(0)), true, true, "[1]"},
      {in(0, kMTSubIndexTypeNumerator, at(0)), false, true, "[0]"},
      {in(0, kMTSubIndexTypeDenominator, at(0)), false, true, "[0, 4:[1]]"},
      {at(1), true, false, "[1]"},
  };
  for (const auto& c : cases) {
    Editor editor;
    editor.setMathList(MTMathListBuilder::buildFromString(u"\\frac{a}{b}"));
    editor.setInsertionIndex(c.caret);
    EXPECT_EQ(editor.moveCaretToSiblingBranch(c.forward), c.applied);
    EXPECT_EQ(text(editor.insertionIndex()), c.after) << text(c.caret);
  }
}

TEST(MTMathListEditorTest, RefreshKeepsTheCaretBeforeAnEmptySlot) {
  Editor editor;
  editor.setMathList(list({MTMathAtomFactory::placeholder()}));
  EXPECT_EQ(text(editor.insertionIndex()), "[0]");
  editor.setMathList(letters(u"a"));
  editor.setInsertionIndex(at(1));
  EXPECT_EQ(text(editor.insertionIndex()), "[1]");
}

// An unfocused editor's refresh leaves the caret on or after an empty slot's placeholder; typing
// and pasting there still replace the slot, as in a focused editor.
TEST(MTMathListEditorTest, UnfocusedEditingStartsWhereFocusedEditingDoes) {
  struct Case {
    std::u16string keys;
    MTMathListIndexPtr caret;
    std::u16string key;  // empty: paste "y"
    std::string latex;
  };
  const auto nucleus = in(0, kMTSubIndexTypeNucleus, at(1));
  // The caret sits after the placeholder, at sub-position 1. A plain character replaces only the
  // placeholder and keeps the empty script, while a parenthesis or a paste replaces the whole
  // atom, script included.
  const Case cases[] = {
      {u"^", nucleus, u"=", "=^{ }"},
      {u"_", nucleus, u"1", "1_{ }"},
      {u"^", nucleus, u"(", "\\left( \\right)"},
      {u"^", nucleus, u"", "y"},
      {u"/", in(0, kMTSubIndexTypeNumerator, at(1)), u"x", "\\frac{x}{ }"},
  };
  for (const auto& c : cases) {
    for (const bool focused : {true, false}) {
      SCOPED_TRACE(text(c.keys) + " " + text(c.caret) + " " + text(c.key) + (focused ? " focused" : " unfocused"));
      Editor editor;
      editor.focused = focused;
      editor.type(c.keys);
      editor.setInsertionIndex(c.caret);
      if (c.key.empty()) {
        EXPECT_NO_THROW(editor.insertMathListAtCaret(*letters(u"y")));
      } else {
        EXPECT_NO_THROW(editor.insertText(c.key));
      }
      EXPECT_EQ(text(editor.latexString()), c.latex);
    }
  }
}

TEST(MTMathListEditorTest, PastingReplacesASlotWithCopies) {
  Editor editor;
  editor.type(u"/");
  const auto pasted = letters(u"ab");
  editor.insertMathListAtCaret(*pasted);
  EXPECT_EQ(text(editor.latexString()), "\\frac{ab}{ }");
  EXPECT_EQ(text(editor.insertionIndex()), "[0, 4:[2]]");
  // This compares pointers, not contents: a different object shows that the pasted list's atoms
  // are not shared with the formula.
  EXPECT_NE(editor.mathList()->atomAtListIndex(in(0, kMTSubIndexTypeNumerator, at(0)).get()), pasted->atoms()[0]);
}

// Structures typed between a nucleus and its scripts, and radical keys inside scripts of a
// radicand, leave a caret the typeset formula can place.
TEST(MTMathListEditorTest, StructureKeysAlwaysLeaveAPlaceableCaret) {
  struct Case {
    std::u16string latex;
    MTMathListIndexPtr caret;
    std::u16string key;
    std::string after;
  };
  const auto nucleus = in(0, kMTSubIndexTypeNucleus, at(1));
  // The caret stands between a nucleus and its script, where a structure must not split the two.
  // The slash takes x^{2} whole as numerator; the other keys put their structure after 1^{2}. In
  // the last two rows the caret is in a script within a radicand, so a radical key nests a new
  // radical there and leaves the outer one alone.
  const Case cases[] = {
      {u"x^{2}", nucleus, u"/", "\\frac{x^{2}}{ }"},
      {u"1^{2}", nucleus, u"\u221A", "1^{2}\\sqrt{ }"},
      {u"1^{2}", nucleus, u"\u221B", "1^{2}\\sqrt[ ]{ }"},
      {u"1^{2}", nucleus, u"(", "1^{2}\\left( \\right)"},
      {u"1^{2}", nucleus, u"\u2044", "1^{2}\\frac{ }{ }"},
      {u"\\sqrt{x^{2}}", in(0, kMTSubIndexTypeRadicand, in(0, kMTSubIndexTypeSuperscript, at(1))), u"\u221A",
       "\\sqrt{x^{2\\sqrt{ }}}"},
      {u"\\sqrt{x^{2}}", in(0, kMTSubIndexTypeRadicand, in(0, kMTSubIndexTypeSuperscript, at(1))), u"\u221B",
       "\\sqrt{x^{2\\sqrt[ ]{ }}}"},
  };
  for (const auto& c : cases) {
    Editor editor;
    editor.setMathList(MTMathListBuilder::buildFromString(c.latex));
    editor.setInsertionIndex(c.caret);
    editor.insertText(c.key);
    EXPECT_EQ(text(editor.latexString()), c.after) << text(c.latex) << " " << text(c.key);
    const QPointF caret = editor.display()->caretPositionForIndex(editor.insertionIndex());
    EXPECT_NE(caret, MTNoCaretPosition) << text(c.latex) << " " << text(c.key) << " " << text(editor.insertionIndex());
    // One more edit starts from the caret just checked, so a caret that only looked valid would
    // show up here.
    editor.insertText(u"3");
    EXPECT_NO_THROW(editor.display()->caretPositionForIndex(editor.insertionIndex()));
  }
}

}  // namespace

// Random keystrokes and caret moves never leave the caret where the formula has no position or
// where the typeset formula cannot place it.
TEST(MTMathListEditorTest, RandomEditingKeepsTheCaretValid) {
  const std::vector<std::u16string> keys = {u"1", u"x", u"+", u"=", u"/", u"^", u"_", u"\u221A", u"\u221B", u"(",
                                            u")", u"()", u"||", u"\u2044", u"sin", u"\u03C0"};
  // The seed is fixed and the C++ standard defines this generator's sequence. Taking remainders
  // avoids the library distributions, whose results may vary, so a failing trail can be repeated.
  std::mt19937 random(50);
  for (int round = 0; round < 30; ++round) {
    Editor editor;
    editor.setInsertionIndex(nullptr);  // as focusing does
    std::string trail;
    for (int step = 0; step < 30; ++step) {
      // With 16 keys, choices 0 to 15 type a key and 16 to 23 become actions 0 to 7; the default
      // case is action 7.
      const std::uint32_t choice = random() % (keys.size() + 8);
      if (choice < keys.size()) {
        editor.insertText(keys[choice]);
        trail += text(keys[choice]) + " ";
      } else {
        const std::uint32_t action = choice - static_cast<std::uint32_t>(keys.size());
        trail += "#" + std::to_string(action) + " ";
        switch (action) {
          case 0: editor.deleteBackward(); break;
          case 1: editor.moveCaretLeft(); break;
          case 2: editor.moveCaretRight(); break;
          case 3: editor.moveCaretUp(); break;
          case 4: editor.moveCaretDown(); break;
          case 5: editor.moveCaretToNextBranch(); break;
          case 6: editor.selectAll(); break;
          default: editor.moveCaretToPreviousBranch(); break;
        }
      }
      const auto caret = editor.insertionIndex();
      const auto positions = editor.nativeCaretPositions();
      // Positions are compared by value, since the caret and the listed positions may be separate
      // objects.
      const bool known = std::any_of(positions.begin(), positions.end(), [&](const auto& p) { return *p == *caret; });
      ASSERT_TRUE(known) << trail << " caret " << text(caret) << " in " << text(editor.latexString());
      QPointF point;
      ASSERT_NO_THROW(point = editor.display()->caretPositionForIndex(caret)) << trail << text(caret);
      ASSERT_NE(point, MTNoCaretPosition) << trail << " caret " << text(caret) << " in " << text(editor.latexString());
    }
  }
}

}  // namespace mt_math_list_editor_test
