/*
 * Drives the editor with keys, clicks, focus changes and whole lists, then checks the resulting
 * LaTeX, insertion index, caret and delegate calls. All cases but the first build on Shown, which
 * puts a label into an active window and records its delegate calls. Positions are compared as
 * text: "[3]" is top-level index 3, and "[0, 4:[2]]" is index 2 in a list inside atom 0. The caret
 * is on show when its parent widget is the label, and hidden when it has no parent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "Support/MTUnicode.hpp"
#include "Widgets/MTCancelView.hpp"
#include "Widgets/MTCaretHandle.hpp"
#include "Widgets/MTCaretView.hpp"
#include "Widgets/MTEditableMathLabel.hpp"
#include "Widgets/MTEditableMathLabelDelegate.hpp"
#include "Widgets/MTEditorSelectionBackgroundView.hpp"
#include "Widgets/MTMathKeyboard.hpp"

namespace mt_editable_math_label_test {
namespace {

// A null index becomes "nil", so a missing position can be compared like the others and is not
// dereferenced.
std::string text(const MTMathListIndexPtr& index) { return index ? MTUnicode::toUTF8(index->description()) : "nil"; }
std::string latex(const MTEditableMathLabel& label) { return MTUnicode::toUTF8(label.latexString()); }
MTMathListIndexPtr at(std::uint64_t i) { return MTMathListIndex::level0Index(i); }

// Calls are kept in order and with repeats, so a test can check the whole sequence, the last entry
// or how often one occurred.
struct Recorder : MTEditableMathLabelDelegate {
  std::vector<std::string> calls;
  void returnPressed(MTEditableMathLabel&) override { calls.push_back("return"); }
  void textModified(MTEditableMathLabel&) override { calls.push_back("modified"); }
  void didBeginEditing(MTEditableMathLabel&) override { calls.push_back("begin"); }
  void didEndEditing(MTEditableMathLabel&) override { calls.push_back("end"); }
};

struct Keys : MTMathKeyboard {
  // equals starts out true, so a false value proves that the label called setEqualsAllowed().
  bool exponent = false, radical = false, squareRoot = false, equals = true;
  int started = 0, finished = 0;
  void startedEditing(MTEditableMathLabel&) override { ++started; }
  void finishedEditing(MTEditableMathLabel&) override { ++finished; }
  void setExponentHighlighted(bool on) override { exponent = on; }
  void setRadicalHighlighted(bool on) override { radical = on; }
  void setSquareRootHighlighted(bool on) override { squareRoot = on; }
  void setEqualsAllowed(bool on) override { equals = on; }
};

// A shown, focused label in its own window.
// Another field takes the focus first, so the label starts unfocused.
struct Shown {
  QWidget window;
  QLineEdit* other = new QLineEdit(&window);
  MTEditableMathLabel* label = new MTEditableMathLabel(&window);
  Recorder recorder;
  Shown() {
    window.resize(300, 110);
    label->setGeometry(0, 30, 300, 80);
    label->delegate = &recorder;
    window.show();
    window.activateWindow();
    // Focus events reach only an active window, so the tests must not begin before activation.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Members die in reverse order: the recorder goes first, and the label only later with its
  // window. Clearing the pointer keeps the label from calling a destroyed recorder on its way out.
  ~Shown() { label->delegate = nullptr; }
};

TEST(MTEditableMathLabelTest, SettingAListPutsTheCaretAtItsEnd) {
  MTEditableMathLabel label;
  EXPECT_EQ(text(label.insertionIndex()), "[0]");
  EXPECT_EQ(label.renderedLabel().fontSize(), 30);
  EXPECT_EQ(label.renderedLabel().textAlignment(), 1u);
  label.setMathList(MTMathListBuilder::buildFromString(u"abc"));
  EXPECT_EQ(text(label.insertionIndex()), "[3]");
  // A null list is replaced by an empty one, so mathList() can still be dereferenced and the caret
  // returns to 0.
  label.setMathList(nullptr);
  EXPECT_EQ(text(label.insertionIndex()), "[0]");
  EXPECT_TRUE(label.mathList()->atoms().empty());
}

TEST(MTEditableMathLabelTest, TypingThroughKeysBuildsAFraction) {
  Shown shown;
  shown.label->setFocus();
  // The slash takes the digits before the caret, 12, as the numerator and leaves the caret in the
  // denominator, where 3 lands. Each of the four keys reports one modification.
  QTest::keyClicks(shown.label, "12/3");
  EXPECT_EQ(latex(*shown.label), "\\frac{12}{3}");
  EXPECT_EQ(std::count(shown.recorder.calls.begin(), shown.recorder.calls.end(), "modified"), 4);
  // Deleting the only digit of the denominator brings its empty slot back, written as "{ }", and
  // keeps the fraction.
  QTest::keyClick(shown.label, Qt::Key_Backspace);
  EXPECT_EQ(latex(*shown.label), "\\frac{12}{ }");
}

TEST(MTEditableMathLabelTest, FocusShowsTheCaretBeforeSlots) {
  Shown shown;
  Keys keys;
  shown.label->keyboard = &keys;
  shown.label->setMathList(MTMathList::mathListWithAtoms({MTMathAtomFactory::placeholder()}));
  EXPECT_EQ(shown.label->caretView().parentWidget(), nullptr);
  // Setting a list from code tells the delegate nothing, so the "begin" checked below is the first
  // call of all.
  EXPECT_TRUE(shown.recorder.calls.empty());
  shown.label->becomeFirstResponder();
  EXPECT_EQ(shown.recorder.calls, std::vector<std::string>{"begin"});
  EXPECT_EQ(keys.started, 1);
  EXPECT_EQ(text(shown.label->insertionIndex()), "[0]");
  EXPECT_EQ(shown.label->caretView().parentWidget(), shown.label);
  // Index 1 would be behind the placeholder; the label moves it back to 0, before the slot. With
  // the letter a in the same place, further down, index 1 is kept.
  shown.label->setInsertionIndex(at(1));
  EXPECT_EQ(text(shown.label->insertionIndex()), "[0]");

  shown.label->setMathList(MTMathListBuilder::buildFromString(u"a"));
  shown.label->setInsertionIndex(at(1));
  EXPECT_EQ(text(shown.label->insertionIndex()), "[1]");

  // The caret is now in an empty exponent, so the keyboard is told to highlight its exponent key
  // and to disallow the equals sign.
  shown.label->insertText(u"^");
  EXPECT_TRUE(keys.exponent);
  EXPECT_FALSE(keys.equals);
  shown.label->resignFirstResponder();
  EXPECT_EQ(shown.recorder.calls.back(), "end");
  EXPECT_EQ(keys.finished, 1);
  EXPECT_EQ(shown.label->caretView().parentWidget(), nullptr);
  // keys is declared after shown and so dies first; the label must not keep a pointer to it.
  shown.label->keyboard = nullptr;
}

// Keys sent to a label without the focus edit it as they would with the focus: the caret left on
// the nucleus of an empty slot carrying a script still lets "=" replace the slot.
TEST(MTEditableMathLabelTest, KeysReachingAnUnfocusedLabelReplaceItsSlot) {
  Shown shown;
  // In an empty label this gives an empty nucleus slot with an empty exponent holding the caret;
  // the step left then moves it to the nucleus.
  shown.label->insertText(u"^");
  shown.label->moveCaretLeft();
  ASSERT_FALSE(shown.label->isFirstResponder());
  // QTest sends the key straight to the widget it is given, so it arrives without the focus.
  QTest::keyClick(shown.label, '=');
  EXPECT_EQ(latex(*shown.label), "=^{ }");
  EXPECT_EQ(shown.label->caretView().parentWidget(), nullptr);
}

TEST(MTEditableMathLabelTest, TheCaretStandsOnTheFormulaBaseline) {
  Shown shown;
  shown.label->setMathList(MTMathListBuilder::buildFromString(u"xy"));
  shown.label->becomeFirstResponder();
  const QPointF end = shown.label->caretRectForIndex(at(2));
  const QPointF start = shown.label->caretRectForIndex(at(0));
  EXPECT_GT(end.x(), start.x());
  const MTCaretView& caret = shown.label->caretView();
  // The bar starts one unit left of the caret point, as in the caret view's own test.
  EXPECT_DOUBLE_EQ(caret.barFrame().x(), end.x() - 1);
  // The bar fills the line's slot: from the slot's top, as tall as the slot.
  const QRectF slot = shown.label->renderedLabel().displayList()->caretSlotBoundsForIndex(at(2));
  ASSERT_GT(slot.height(), 0);
  // The display list measures y upwards from the label's bottom edge and widgets measure it
  // downwards from the top. The slot's bottom() is its larger y and so its upper edge on screen,
  // hence height - bottom().
  EXPECT_NEAR(caret.barFrame().y(), shown.label->height() - slot.bottom(), 1e-9);
  EXPECT_NEAR(caret.barFrame().height(), slot.height(), 1e-9);
  const double baseline = shown.label->height() - end.y();
  // The label's own point maps back to the same position.
  EXPECT_EQ(text(shown.label->closestIndexToPoint({start.x() - 5, baseline})), "[0]");
}

// Before an accent there is no caret stop: the caret disappears instead of staying where it was.
TEST(MTEditableMathLabelTest, NoCaretWhereTheFormulaHasNoCaretStop) {
  Shown shown;
  // The list has two atoms, so focus finds the caret at its end, index 2, which is a stop. Index 1
  // lies between the a and the accent.
  shown.label->setMathList(MTMathListBuilder::buildFromString(u"a\\hat{x}"));
  shown.label->becomeFirstResponder();
  ASSERT_EQ(shown.label->caretView().parentWidget(), shown.label);
  shown.label->setInsertionIndex(at(1));
  EXPECT_EQ(shown.label->caretView().parentWidget(), nullptr);
  shown.label->setInsertionIndex(at(0));
  EXPECT_EQ(shown.label->caretView().parentWidget(), shown.label);
}

TEST(MTEditableMathLabelTest, ClicksFocusFirstThenPlaceTheCaret) {
  Shown shown;
  shown.label->setMathList(MTMathListBuilder::buildFromString(u"xyz"));
  const QPointF left = shown.label->caretRectForIndex(at(0));
  // Just left of the first caret stop, so a click that places the caret must give index 0.
  const QPoint onLeft(static_cast<int>(left.x()) - 4, shown.label->height() / 2);
  QTest::mouseClick(shown.label, Qt::LeftButton, {}, onLeft);
  EXPECT_TRUE(shown.label->isFirstResponder());
  // The first click only takes the focus: the caret is still at the end, where setMathList() put
  // it. The second, identical click moves it.
  EXPECT_EQ(text(shown.label->insertionIndex()), "[3]");
  QTest::mouseClick(shown.label, Qt::LeftButton, {}, onLeft);
  EXPECT_EQ(text(shown.label->insertionIndex()), "[0]");
  shown.label->enableTap(false);
  shown.label->setInsertionIndex(at(2));
  // With taps disabled the click is ignored, and the caret stays at the index set just before.
  QTest::mouseClick(shown.label, Qt::LeftButton, {}, onLeft);
  EXPECT_EQ(text(shown.label->insertionIndex()), "[2]");
}

// A click over a group has no caret stop to give: the caret stays where it was.
TEST(MTEditableMathLabelTest, AClickOverAGroupKeepsTheCaret) {
  Shown shown;
  shown.label->setMathList(MTMathListBuilder::buildFromString(u"x{12}y"));
  // The label needs the focus beforehand, since a first click would only take the focus and the
  // test would prove nothing about placement.
  shown.label->becomeFirstResponder();
  shown.label->setInsertionIndex(at(0));
  const double start = shown.label->caretRectForIndex(at(0)).x();
  // The group counts as one atom, so the end of x{12}y is index 3. Halfway between both ends lies
  // the group, with one letter on either side.
  const double end = shown.label->caretRectForIndex(at(3)).x();
  const QPoint overTheGroup(static_cast<int>((start + end) / 2), shown.label->height() / 2);
  EXPECT_EQ(text(shown.label->closestIndexToPoint(overTheGroup)), "nil");
  QTest::mouseClick(shown.label, Qt::LeftButton, {}, overTheGroup);
  EXPECT_EQ(text(shown.label->insertionIndex()), "[0]");
}

TEST(MTEditableMathLabelTest, ASelectionHidesTheCaretAndShowsItsBox) {
  Shown shown;
  shown.label->setMathList(MTMathListBuilder::buildFromString(u"abcd"));
  shown.label->becomeFirstResponder();
  shown.label->setSelectionBackgroundColor(Qt::yellow);
  // Start 1 and length 2 cover b and c, so the box must run from the caret point of index 1 to
  // that of index 3.
  shown.label->setSelectedRange(MTMathListRange(at(1), 2));
  EXPECT_EQ(shown.label->caretView().parentWidget(), nullptr);
  MTEditorSelectionBackgroundView* box = shown.label->selectionBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::yellow));
  const double left = shown.label->caretRectForIndex(at(1)).x(), right = shown.label->caretRectForIndex(at(3)).x();
  EXPECT_NEAR(box->geometry().left(), left, 1);
  // QRect::right() is left + width - 1, so one is added to get the real edge. The tolerance of 1
  // allows for whole-number widget geometry.
  EXPECT_NEAR(box->geometry().right() + 1, right, 1);
  // A click on the box reaches the label: the selection goes and the caret comes back.
  QTest::mouseClick(shown.label, Qt::LeftButton, {}, box->geometry().center());
  EXPECT_FALSE(shown.label->selectedRange());
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(shown.label->caretView().parentWidget(), shown.label);

  // Without colours the box is there but clear.
  MTEditableMathLabel plain;
  plain.resize(200, 60);
  plain.setMathList(MTMathListBuilder::buildFromString(u"ab"));
  plain.selectAll();
  ASSERT_NE(plain.selectionBox(), nullptr);
  EXPECT_EQ(plain.selectionBox()->palette().color(QPalette::Window).alpha(), 0);
}

TEST(MTEditableMathLabelTest, PastingAndClearing) {
  Shown shown;
  shown.label->becomeFirstResponder();
  shown.label->insertText(u"/");
  const auto pasted = MTMathListBuilder::buildFromString(u"ab");
  // The slash made a fraction with two empty slots and the caret in the numerator. The pasted
  // atoms replace that slot, and the caret ends behind the second of them.
  shown.label->insertMathListAtCaret(*pasted);
  EXPECT_EQ(latex(*shown.label), "\\frac{ab}{ }");
  EXPECT_EQ(text(shown.label->insertionIndex()), "[0, 4:[2]]");
  // Pasting must leave the caller's list as it was.
  EXPECT_EQ(MTUnicode::toUTF8(MTMathListBuilder::mathListToString(pasted)), "ab");

  shown.label->createCancelImage();
  shown.label->insertText(u"x");
  ASSERT_TRUE(shown.label->cancelImage()->isVisible());
  // Counted after the typing, so that only calls caused by the click could change the number.
  const std::size_t calls = shown.recorder.calls.size();
  QTest::mouseClick(shown.label->cancelImage(), Qt::LeftButton);
  EXPECT_FALSE(shown.label->hasText());
  EXPECT_EQ(shown.recorder.calls.size(), calls);  // clearing does not tell the delegate
}

}  // namespace
}  // namespace mt_editable_math_label_test
