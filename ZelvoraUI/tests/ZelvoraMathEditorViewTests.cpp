/*
 * Drives the math editor with synthetic keys, clicks and clipboard contents, then checks the
 * LaTeX, caret, undo entries and callbacks that come out. Most tests go through Field, which
 * places the view in a window and records what its callbacks publish. Calling configure plays the
 * owner pushing a value down; the recorded vectors show what travels back up. Tests that depend on
 * focus show the window first. The last test replaces Field with ZelvoraMathInput and a pair of
 * bindings, to check the same round trip one layer up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "Math/ZelvoraMathEditorView.hpp"
#include "Math/ZelvoraMathInput.hpp"
#include "Support/MTUnicode.hpp"
#include "Widgets/MTMathUILabel.hpp"

namespace zelvora_math_editor_view_tests {
namespace {

std::string text(const std::u16string& s) { return MTUnicode::toUTF8(s); }
// A missing index becomes "nil", so a lost caret shows up as a failed comparison instead of a null
// dereference. An index such as "[0, 6:[0]]" reads as atom 0, its branch of type 6, position 0
// inside that branch.
std::string text(const MTMathListIndexPtr& index) { return index ? MTUnicode::toUTF8(index->description()) : "nil"; }

// An editor configured as an input field configures it, with what it published recorded.
struct Field {
  // Declared first because the widgets below take its address as their parent. As their parent it
  // also deletes them, so the raw pointers need no cleanup.
  QWidget window;
  QLineEdit* other = new QLineEdit(&window);
  ZelvoraMathEditorView* view = new ZelvoraMathEditorView(&window);
  std::vector<std::string> edits, commits, errors;
  std::vector<bool> focus;

  // The callbacks are set before the first configure, so an error in the initial value is recorded
  // as well. They capture this, so a Field has to stay where it was built.
  explicit Field(const std::u16string& latex = u"", std::optional<std::vector<std::u16string>> parameters = std::nullopt) {
    window.resize(320, 120);
    view->setGeometry(10, 40, 300, 60);
    view->onEdit = [this](const std::u16string& value) { edits.push_back(text(value)); };
    view->onCommit = [this](const std::u16string& value) { commits.push_back(text(value)); };
    view->onError = [this](const std::u16string& value) { errors.push_back(text(value)); };
    view->onFocus = [this](bool value) { focus.push_back(value); };
    configure(latex, parameters);
  }
  // Absent parameters and an empty list are different modes: without a list the field has insets
  // and a height of at least 50, while even an empty list gives the compact 34-point form. An
  // absent focused value makes no focus request, unlike false, which asks the view to give focus
  // up.
  void configure(const std::u16string& latex, std::optional<std::vector<std::u16string>> parameters = std::nullopt,
                 bool enabled = true, std::optional<bool> focused = std::nullopt,
                 std::optional<double> height = std::nullopt) {
    // The false after enabled is the dark-scheme flag; the ink test passes its own value in that
    // position.
    view->configure(latex, 20, height, std::nullopt, std::move(parameters), enabled, false,
                    ZelvoraMathForeground::primary, QStringLiteral("Formula"), focused);
  }
  // Returns void because the ASSERT macros need it, and a failure here leaves this helper, not the
  // calling test. The wait matters because a widget gets keyboard focus only once its window is
  // active.
  void show() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  std::string latex() const { return text(view->latexString()); }
};

TEST(ZelvoraMathEditorViewTests, HeightFollowsTheContentAndTheMode) {
  struct Case {
    std::u16string latex;
    std::optional<std::vector<std::u16string>> parameters;
    std::optional<double> declared;
    double height;
  };
  // Content sets the height only when nothing else does. The fraction alone gives 60, a declared
  // 44 overrides that, and with parameters even a declared 80 is ignored in favour of 34.
  const Case cases[] = {
      {u"", std::nullopt, std::nullopt, 50},
      {u"x+1", std::nullopt, std::nullopt, 50},
      {u"\\frac{1}{2}", std::nullopt, std::nullopt, 60},
      {u"\\binom{n}{k}", std::nullopt, std::nullopt, 60},
      {u"\\frac{1}{2}", std::nullopt, 44, 44},
      {u"\\frac{1}{2}", std::vector<std::u16string>{u"p"}, 80, 34},
      {u"x", std::vector<std::u16string>{}, std::nullopt, 34},
  };
  for (const auto& c : cases) {
    // A new Field for each case keeps an earlier height from leaking into the next one.
    Field field;
    field.configure(c.latex, c.parameters, true, std::nullopt, c.declared);
    EXPECT_EQ(field.view->fieldHeight(), c.height) << text(c.latex);
    // Qt layouts read sizeHint, so it has to agree with fieldHeight.
    EXPECT_EQ(field.view->sizeHint().height(), c.height);
  }
  // Reusing one view shows that the height also shrinks: 60 for the fraction, then back to 50 for
  // x.
  Field field(u"\\frac{1}{2}");
  field.configure(u"x");
  EXPECT_EQ(field.view->fieldHeight(), 50);
  const auto& insets = field.view->renderedLabel().contentInsets();
  EXPECT_EQ(insets.left, 12);
  field.configure(u"x", std::vector<std::u16string>{});
  EXPECT_EQ(field.view->renderedLabel().contentInsets().left, 0);
}

TEST(ZelvoraMathEditorViewTests, InksFollowTheForegroundAndTheColourScheme) {
  struct Case {
    ZelvoraMathForeground foreground;
    bool dark;
    QColor text;
  };
  // The muted ink is the same in both schemes, so it is listed once for each.
  const Case cases[] = {
      {ZelvoraMathForeground::primary, false, QColor(5, 5, 5)},
      {ZelvoraMathForeground::secondary, true, QColor(214, 214, 209)},
      {ZelvoraMathForeground::muted, true, QColor(139, 139, 133)},
      {ZelvoraMathForeground::muted, false, QColor(139, 139, 133)},
  };
  for (const auto& c : cases) {
    ZelvoraMathEditorView view;
    view.configure(u"x", 20, std::nullopt, std::nullopt, std::nullopt, true, c.dark, c.foreground, {}, std::nullopt);
    // rgb() leaves alpha out, so the comparison covers the colour channels alone.
    EXPECT_EQ(view.textColor().rgb(), c.text.rgb()) << c.dark;
  }
}

TEST(ZelvoraMathEditorViewTests, ShortcutWordsPublishOncePerKeyAndUndoStepByStep) {
  Field field;
  field.show();
  field.view->setFocus();
  QTest::keyClicks(field.view, "pi");
  EXPECT_EQ(field.latex(), "\\pi");
  // The i replaces the p already typed with a single \pi. That replacement is published once, with
  // no intermediate "pi", and undoing it returns to "p" and not to an empty field.
  EXPECT_EQ(field.edits, (std::vector<std::string>{"p", "\\pi"}));
  ASSERT_EQ(field.view->undoEntries().size(), 2u);
  QTest::keyClick(field.view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field.latex(), "p");
  EXPECT_EQ(field.edits.back(), "p");
  // On macOS Qt reports Command as ControlModifier and the Control key as MetaModifier, so undo is
  // tried with one and redo with the other.
  QTest::keyClick(field.view, Qt::Key_Y, Qt::MetaModifier);
  EXPECT_EQ(field.latex(), "\\pi");
  // Command-Shift-Delete reaches the text system's backspace, still one undoable edit.
  QTest::keyClick(field.view, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(field.latex(), "");
  // Two entries come from typing and one from the deletion; the undo and redo in between add none
  // of their own.
  EXPECT_EQ(field.view->undoEntries().size(), 3u);
  // A refused or empty change records nothing.
  field.configure(u"z");
  // The field is already empty here, so configuring "" directly would count as no change and keep
  // the three entries. Going through z makes it a real change by the owner, which clears the
  // history before the backspace is tried.
  field.configure(u"");
  const std::size_t published = field.edits.size();
  QTest::keyClick(field.view, Qt::Key_Backspace);
  EXPECT_TRUE(field.view->undoEntries().empty());
  EXPECT_EQ(field.edits.size(), published);
}

TEST(ZelvoraMathEditorViewTests, TypingBuildsAFractionAndSpacesBecomeControlSpaces) {
  Field field;
  field.show();
  field.view->setFocus();
  QTest::keyClicks(field.view, "12/3");
  // The slash pulls the whole number 12 into the numerator, not just the 2, and leaves the caret
  // in the denominator for the 3.
  EXPECT_EQ(field.latex(), "\\frac{12}{3}");
  EXPECT_EQ(field.view->fieldHeight(), 60);
  Field spaced;
  spaced.show();
  spaced.view->insertTextAction(QStringLiteral("a b"));
  EXPECT_EQ(spaced.latex(), "a\\ b");
  // Text inserted in one call is one undo step, however many characters it has.
  EXPECT_EQ(spaced.view->undoEntries().size(), 1u);
  Field root;
  root.show();
  root.view->insertTextAction(QStringLiteral("sqrt"));
  // A shortcut word is recognised when it arrives whole too, and the caret moves into the empty
  // radicand.
  EXPECT_EQ(root.latex(), "\\sqrt{ }");
  EXPECT_EQ(text(root.view->insertionIndex()), "[0, 6:[0]]");
}

// A root or binomial word typed between a nucleus and its scripts opens its slot there, and the
// caret lands in that slot, ready for the next key.
TEST(ZelvoraMathEditorViewTests, ShortcutsBetweenANucleusAndItsScripts) {
  struct Case {
    const char* word;
    std::string caret, latex;
  };
  // The new atom takes index 1, just after x, and the exponent moves from x to it. Thus x^{2}
  // becomes x\sqrt{2}^{2} once the 2 is typed into the open slot.
  for (const Case& c : {Case{"sqrt", "[1, 6:[0]]", "x\\sqrt{2}^{2}"}, Case{"binom", "[1, 4:[0]]", "x\\binom{2}{ }^{2}"}}) {
    SCOPED_TRACE(c.word);
    Field field(u"x^{2}");
    field.show();
    field.view->becomeFirstResponder();
    for (int i = 0; i < 3; ++i) QTest::keyClick(field.view, Qt::Key_Left);
    // The three presses carry the caret back past the exponent to the gap between x and its
    // script. The rest of the case means nothing from another position, hence the ASSERT.
    ASSERT_EQ(text(field.view->insertionIndex()), "[0, 1:[1]]");
    QTest::keyClicks(field.view, c.word);
    EXPECT_EQ(text(field.view->insertionIndex()), c.caret);
    QTest::keyClicks(field.view, "2");
    EXPECT_EQ(field.latex(), c.latex);
  }
}

TEST(ZelvoraMathEditorViewTests, TheValueLoopsWithoutEcho) {
  Field field(u"x");
  field.show();
  field.view->insertTextAction(QStringLiteral("+1"));
  ASSERT_EQ(field.edits.back(), "x+1");
  // Kept to show that writing the same value back leaves the caret alone. If it counted as a new
  // value, the user would lose caret and history after each key.
  const MTMathListIndexPtr caret = field.view->insertionIndex();
  field.configure(u"x+1");  // the owner writes the published value back
  EXPECT_EQ(field.view->undoEntries().size(), 1u);
  EXPECT_EQ(text(field.view->insertionIndex()), text(caret));
  // A value that differs from the published one is a real change from outside, and the old undo
  // steps no longer apply to it.
  field.configure(u"y");
  EXPECT_TRUE(field.view->undoEntries().empty());
  EXPECT_FALSE(field.view->validateItem(ZelvoraMathEditorView::Action::undo));
  field.configure(u"\\frac{");
  field.configure(u"\\frac{");
  // The same bad value is reported on each configure, while the last formula that parsed, y, stays
  // in place.
  EXPECT_EQ(field.errors.size(), 2u);
  EXPECT_EQ(field.errors.front(), "The native math editor could not parse the field value: \\frac{");
  EXPECT_EQ(field.latex(), "y");
}

TEST(ZelvoraMathEditorViewTests, FocusRequests) {
  Field field(u"x");
  field.show();
  field.configure(u"x", std::nullopt, false, true);
  // The waits let the event loop run, so a focus change that is applied late would still be seen.
  QTest::qWait(1);
  EXPECT_FALSE(field.view->isFirstResponder());
  field.configure(u"x", std::nullopt, true, false);
  QTest::qWait(1);
  // The request refused while the field was disabled must not be remembered and carried out once
  // it is enabled.
  EXPECT_FALSE(field.view->isFirstResponder());
  // Focus was never gained, so giving it up must not publish a false.
  EXPECT_TRUE(field.focus.empty());
  field.configure(u"x", std::nullopt, true, true);
  QTest::qWait(1);
  EXPECT_TRUE(field.view->isFirstResponder());
  EXPECT_EQ(field.focus, std::vector<bool>{true});
  EXPECT_TRUE(field.view->focusRingVisible());
  field.configure(u"x", std::vector<std::u16string>{}, true, true);
  // The ring goes away with the parameters although the field keeps its focus.
  EXPECT_FALSE(field.view->focusRingVisible());
  field.configure(u"x", std::nullopt, true, false);
  QTest::qWait(1);
  EXPECT_FALSE(field.view->isFirstResponder());
  EXPECT_EQ(field.focus.back(), false);
}

TEST(ZelvoraMathEditorViewTests, DisabledFieldsIgnoreKeysAndClicks) {
  Field field(u"x");
  field.show();
  field.configure(u"x", std::nullopt, false);
  // QTest delivers keys straight to the given widget, focused or not, so it is the disabled state
  // that has to stop them.
  QTest::keyClick(field.view, Qt::Key_Return);
  QTest::keyClicks(field.view, "2");
  QTest::mouseClick(field.view, Qt::LeftButton);
  EXPECT_TRUE(field.commits.empty());
  EXPECT_EQ(field.latex(), "x");
  EXPECT_FALSE(field.view->isFirstResponder());
  field.configure(u"x");
  // The keypad's Enter commits like Return does, and the commit carries the current LaTeX.
  QTest::keyClick(field.view, Qt::Key_Enter);
  EXPECT_EQ(field.commits, std::vector<std::string>{"x"});
}

TEST(ZelvoraMathEditorViewTests, ClipboardCarriesLatexTwice) {
  Field field(u"x+1");
  field.show();
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A marker that shows whether copying without a selection touches the clipboard.
  clipboard->setText(QStringLiteral("before"));
  field.view->copy();
  EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
  field.view->selectAllAction();
  field.view->copy();
  EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("application/x-latex")), QByteArray("x+1"));
  EXPECT_EQ(clipboard->text(), QStringLiteral("x+1"));

  Field target;
  target.show();
  target.view->paste();
  EXPECT_EQ(target.latex(), "x+1");
  EXPECT_EQ(target.view->undoEntries().size(), 1u);
  // setText replaces the clipboard's LaTeX entry and leaves plain text alone. As plain text \alpha
  // is not inserted, while the 2 further down is.
  clipboard->setText(QStringLiteral("\\alpha"));
  target.view->paste();
  EXPECT_EQ(target.latex(), "x+1");
  clipboard->setText(QStringLiteral("2"));
  target.view->paste();
  EXPECT_EQ(target.latex(), "x+12");
}

TEST(ZelvoraMathEditorViewTests, PointerSelectsNumbersWholeAndEverything) {
  Field field(u"3.14+x");
  field.show();
  MTEditableMathLabel& label = *field.view;
  const auto pointBefore = [&](std::uint64_t atom) {
    // One pixel to the right of the caret position lies inside the atom that follows it, not on
    // the boundary between two atoms.
    const QPointF caret = label.caretRectForIndex(MTMathListIndex::level0Index(atom));
    return QPoint(static_cast<int>(caret.x() + 1), field.view->height() / 2);
  };
  const auto clicks = [&](int count, QPoint at) {
    // Waiting past the double-click interval starts a new series; otherwise the next click would
    // be counted together with the previous ones.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    for (int i = 0; i < count; ++i) QTest::mouseClick(field.view, Qt::LeftButton, {}, at);
  };
  clicks(2, pointBefore(1));
  ASSERT_TRUE(field.view->selectedRange());
  EXPECT_EQ(text(field.view->selectedRange()->start()), "[0]");
  // The atoms are 3 . 1 4 + x, so a double click on the point selects the four of 3.14, and one on
  // x selects that letter alone. A triple click takes the full six.
  EXPECT_EQ(field.view->selectedRange()->length(), 4u);
  clicks(2, pointBefore(5));
  ASSERT_TRUE(field.view->selectedRange());
  EXPECT_EQ(text(field.view->selectedRange()->start()), "[5]");
  EXPECT_EQ(field.view->selectedRange()->length(), 1u);
  clicks(3, pointBefore(5));
  ASSERT_TRUE(field.view->selectedRange());
  EXPECT_EQ(field.view->selectedRange()->length(), 6u);
}

TEST(ZelvoraMathEditorViewTests, KeyboardSelectionsClimbOutOfBranches) {
  Field field(u"\\frac{ab}{c}");
  field.show();
  field.view->becomeFirstResponder();
  field.view->setInsertionIndex(MTMathListIndex::indexAtLocation(0, MTMathListIndex::level0Index(2), kMTSubIndexTypeNumerator));
  QTest::keyClick(field.view, Qt::Key_Right, Qt::ShiftModifier);
  // The caret starts at the end of the numerator, where extending to the right would leave the
  // branch. The selection climbs to the outer list and covers the fraction as one atom, from 0 to
  // 1.
  EXPECT_EQ(text(field.view->insertionIndex()), "[1]");
  ASSERT_TRUE(field.view->selectedRange());
  EXPECT_EQ(field.view->selectedRange()->length(), 1u);
  QTest::keyClick(field.view, Qt::Key_Left);
  // A plain arrow collapses the selection to its left edge and does not step on from there.
  EXPECT_EQ(text(field.view->insertionIndex()), "[0]");
  EXPECT_FALSE(field.view->selectedRange());
  // Tab walks the branches, then leaves the field.
  QTest::keyClick(field.view, Qt::Key_Tab);
  EXPECT_EQ(text(field.view->insertionIndex()), "[0]");
  field.view->setInsertionIndex(MTMathListIndex::indexAtLocation(0, MTMathListIndex::level0Index(0), kMTSubIndexTypeNumerator));
  QTest::keyClick(field.view, Qt::Key_Tab);
  EXPECT_EQ(text(field.view->insertionIndex()), "[0, 5:[0]]");
}

TEST(ZelvoraMathEditorViewTests, TheInputFieldKeepsTheBindingInStep) {
  // The bindings capture both locals by reference. Declared before the input and the window, they
  // outlive the view that writes to them.
  std::u16string value = u"x";
  bool focused = false;
  ZelvoraMathInput input;
  input.latex = {[&] { return value; }, [&](const std::u16string& v) { value = v; }};
  input.isFocused = ZelvoraBinding<bool>{[&] { return focused; }, [&](const bool& f) { focused = f; }};
  input.fontSize = 20;
  QWidget window;
  ZelvoraMathEditorView* view = input.makeView(&window);
  window.show();
  input.updateView(*view, {});
  // The proposed width is taken as it is, and the height is the field's own.
  EXPECT_EQ(input.sizeThatFits(120.0, *view), QSizeF(120, 50));
  view->insertTextAction(QStringLiteral("+1"));
  EXPECT_EQ(text(value), "x+1");
  input.updateView(*view, {});
  // The update delivers the value the view has just published, so its undo entry has to survive.
  EXPECT_EQ(view->undoEntries().size(), 1u);
  ZelvoraMathInput::dismantleView(*view);
  view->insertTextAction(QStringLiteral("2"));
  // After dismantling, the view still accepts text but no longer writes to the binding.
  EXPECT_EQ(text(value), "x+1");
}

}  // namespace
}  // namespace zelvora_math_editor_view_tests
