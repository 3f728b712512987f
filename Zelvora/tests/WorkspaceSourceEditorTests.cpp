#include "Controls/WorkspaceSourceTextView.hpp"
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"
#include "Shell/WorkspaceHistoryBridge.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "support/ScrollBarOnScreen.hpp"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace workspace_source_editor_tests {
namespace {

struct EditorFixture {
  QString text = QStringLiteral("a -> b: 1/2\nb -> a: 1");
  int applies = 0;
  std::vector<bool> focus;
  QWidget window;
  WorkspaceSourceTextView* editor = new WorkspaceSourceTextView(&window);
  QWidget* other = new QWidget(&window);

  EditorFixture() {
    window.resize(400, 300);
    editor->setGeometry(0, 0, 400, 200);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 220, 100, 40);
    update();
    window.show();
    QApplication::setActiveWindow(&window);
  }
  void update() {
    editor->apply({{[this] { return text; }, [this](const QString& value) { text = value; }},
                   [this] { ++applies; },
                   [this](bool focused) { focus.push_back(focused); }});
  }
  // The later turns of a change too large for one.
  void settle() {
    for (int turn = 0; turn < 40 && editor->sourceText() != text; ++turn) QApplication::processEvents();
  }
  // Shows `shown` with the characters from `anchor` to `caret` selected, the editor focused.
  void select(const QString& shown, int anchor, int caret) {
    text = shown;
    update();
    settle();
    editor->setFocus();
    QTextCursor selection(editor->document());
    selection.setPosition(anchor);
    selection.setPosition(caret, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
  }
  // What a paste does in one go: one insertion over the selection, the caret after it.
  void insertAtOnce(const QString& inserted) {
    QTextCursor insertion = editor->textCursor();
    insertion.insertText(inserted);
    editor->setTextCursor(insertion);
  }
};

TEST(WorkspaceSourceEditor, ApplyEscapeAndFocus) {
  EditorFixture fixture;
  EXPECT_EQ(fixture.editor->toPlainText(), fixture.text);
  EXPECT_EQ(fixture.editor->accessibleName(), QStringLiteral("Text Input"));
  fixture.editor->setFocus();
  QApplication::processEvents();
  QTextCursor end(fixture.editor->document());
  end.movePosition(QTextCursor::End);
  fixture.editor->setTextCursor(end);
  QTest::keyClick(fixture.editor, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(fixture.applies, 1);
  EXPECT_EQ(fixture.text, QStringLiteral("a -> b: 1/2\nb -> a: 1"));
  QTest::keyClick(fixture.editor, Qt::Key_Return);
  QTest::keyClicks(fixture.editor, QStringLiteral("\"x\" -- y"));
  EXPECT_EQ(fixture.text, QStringLiteral("a -> b: 1/2\nb -> a: 1\n\"x\" -- y"));
  EXPECT_EQ(fixture.applies, 1);
  // Another window coming to the front and going again is no change of focus for the owner.
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  QApplication::setActiveWindow(&fixture.window);
  EXPECT_TRUE(fixture.editor->hasFocus());
  EXPECT_EQ(fixture.focus, (std::vector<bool>{true}));
  QTest::keyClick(fixture.editor, Qt::Key_Escape);
  EXPECT_FALSE(fixture.editor->hasFocus());
  EXPECT_EQ(fixture.focus, (std::vector<bool>{true, false}));
}

TEST(WorkspaceSourceEditor, OutsideChangesKeepTheCaretAndLinesKeepTheirPitch) {
  EditorFixture fixture;
  QTextCursor caret(fixture.editor->document());
  caret.setPosition(5);
  fixture.editor->setTextCursor(caret);
  fixture.text = QStringLiteral("x -> y: 1\nz");
  fixture.update();
  EXPECT_EQ(fixture.editor->toPlainText(), fixture.text);
  EXPECT_EQ(fixture.editor->textCursor().position(), 5);
  fixture.text = QStringLiteral("ab");
  fixture.update();
  EXPECT_EQ(fixture.editor->textCursor().position(), 2);

  fixture.text = QStringLiteral("one\ntwo\nthree");
  fixture.update();
  QApplication::processEvents();
  const auto lineTop = [&](int position) {
    QTextCursor at(fixture.editor->document());
    at.setPosition(position);
    return fixture.editor->cursorRect(at).top();
  };
  fixture.window.grab();  // lays the editor's text out as a paint does
  EXPECT_NEAR(lineTop(4) - lineTop(0), WorkspaceSourceTextView::lineHeight, 1.0);
  EXPECT_NEAR(lineTop(8) - lineTop(0), 2 * WorkspaceSourceTextView::lineHeight, 1.0);
  // The first baseline lies where the line box puts it below the inset.
  const QTextLine line = fixture.editor->document()->firstBlock().layout()->lineAt(0);
  EXPECT_NEAR(lineTop(0) + line.ascent(), WorkspaceSourceTextView::inset + fixture.editor->baselineOffset(), 1.0);
}

TEST(WorkspaceSourceEditor, PastingAnEmptyClipboardChangesNothing) {
  EditorFixture fixture;
  const QString before = fixture.text;
  QApplication::clipboard()->clear();
  fixture.editor->setFocus();
  QTest::keyClick(fixture.editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(fixture.text, before);
}

// The first baseline lies where the line box puts it, within the half pixel the layout rounds the
// margin to, as soon as the editor is shown, also when its text came before it had a size; it used
// to wait for the next outside change, which laid the whole text out twice to move it.
TEST(WorkspaceSourceEditor, TheFirstBaselineIsPlacedWhenTheTextIsFirstLaidOut) {
  EditorFixture fixture;
  fixture.window.grab();
  QTextDocument* document = fixture.editor->document();
  const QTextBlock first = document->firstBlock();
  ASSERT_GT(first.layout()->lineCount(), 0);
  const QTextLine line = first.layout()->lineAt(0);
  const double baseline = document->documentLayout()->blockBoundingRect(first).top() + line.y() + line.ascent();
  EXPECT_NEAR(baseline, WorkspaceSourceTextView::inset + fixture.editor->baselineOffset(), 0.5);
}

// A text bound from outside replaces only the characters that differ, and leaves the editor as a
// fresh one showing that text: the same characters, pixels, scroll, undo history and modified
// state, every line at the pitch; surrogate pairs that share one half stay whole.
TEST(WorkspaceSourceEditor, AnOutsideChangeLeavesWhatAFreshEditorShows) {
  QStringList many;
  for (int i = 0; i < 30; ++i) many << QStringLiteral("s%1 -> s%2: 1/2").arg(i).arg(i + 1);
  const QString longer = many.join('\n');
  // Changes whose lines hold more characters than one turn lays out.
  const QString name(17000, QLatin1Char('n'));
  const QString named = QStringLiteral("edge %1 %1 1/2\nedge %1 b 1/2").arg(name);
  QStringList edges;
  for (int i = 0; i < 1800; ++i) edges << QStringLiteral("edge s%1 s%2 1/2").arg(i).arg(i + 1);
  const QString manyEdges = edges.join('\n');
  const struct {
    QString from, to;
    bool overTurns = false;
  } cases[] = {
      {QStringLiteral("a -> b: 1/2\nb -> a: 1"), QStringLiteral("\"a\" -> \"b\": \"1/2\"\n\"b\" -> \"a\": \"1\"")},
      {QStringLiteral("a -> b: 1\nb -> a: 1"), QStringLiteral("a -> b: 1\nc -> d: 1\n\nb -> a: 1")},
      {QStringLiteral("a -> b: 1\nc -> d: 1\nb -> a: 1"), QStringLiteral("a -> a: 1")},
      {QStringLiteral("one"), QString()},
      {QString(), QStringLiteral("one\ntwo")},
      {QStringLiteral("x\U0001F600y"), QStringLiteral("x\U0001F601y")},
      {QStringLiteral("x\U00010000y"), QStringLiteral("x\U0001F400y")},
      {longer, QString(longer).replace(QStringLiteral("s29 ->"), QStringLiteral("\"s29\" ->"))},
      {named, QString(named).replace(QStringLiteral(" 1/2"), QStringLiteral(" \"1/2\"")), true},
      {manyEdges, QString(manyEdges).replace(QStringLiteral("edge"), QStringLiteral("edge  ")), true},
      {QStringLiteral("a -> a: 1"), manyEdges, true},
  };
  for (const auto& [from, to, overTurns] : cases) {
    SCOPED_TRACE(to.left(60).toStdString() + " (" + std::to_string(to.size()) + " characters)");
    EditorFixture changed;
    changed.text = from;
    changed.update();
    changed.settle();
    QTextCursor caret(changed.editor->document());
    caret.movePosition(QTextCursor::End);
    changed.editor->setTextCursor(caret);
    changed.text = to;
    changed.update();
    EXPECT_EQ(changed.editor->sourceText() != to, overTurns);
    changed.settle();
    EditorFixture fresh;
    fresh.text = to;
    fresh.update();
    fresh.settle();
    QTextCursor same(fresh.editor->document());
    same.setPosition(changed.editor->textCursor().position());
    fresh.editor->setTextCursor(same);

    QTextDocument* document = changed.editor->document();
    EXPECT_EQ(changed.editor->sourceText(), to);
    EXPECT_EQ(changed.text, to);
    EXPECT_EQ(document->isUndoAvailable(), fresh.editor->document()->isUndoAvailable());
    EXPECT_EQ(document->isModified(), fresh.editor->document()->isModified());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight)) << block.blockNumber();
    }
    EXPECT_EQ(changed.editor->verticalScrollBar()->value(), fresh.editor->verticalScrollBar()->value());
    // Only one window is active and blinks its caret.
    changed.editor->setCursorWidth(0);
    fresh.editor->setCursorWidth(0);
    EXPECT_EQ(changed.editor->viewport()->grab().toImage(), fresh.editor->viewport()->grab().toImage());
  }
}

// A large outside change shows over several turns, each ending at a line's end; a key typed between
// them first puts the rest of the change in, then goes where it was typed: the owner never takes a
// text holding lines of both.
TEST(WorkspaceSourceEditor, TypingBetweenTheTurnsOfALargeChangeIsKept) {
  EditorFixture fixture;
  QStringList lines;
  for (int i = 0; i < 4000; ++i) lines << QStringLiteral("edge s%1 s%2 1/2").arg(i).arg(i + 1);
  fixture.text = lines.join('\n');
  fixture.update();
  fixture.settle();
  const QString before = fixture.text;
  const QString bound = QString(before).replace(QStringLiteral("1/2"), QStringLiteral("\"1/2\""));
  fixture.text = bound;
  fixture.update();
  EXPECT_EQ(fixture.editor->sourceText(), before) << "the change starts on a later turn";
  for (int turn = 0; turn < 5 && fixture.editor->sourceText() == before; ++turn) QApplication::processEvents();
  // The bound text up to a line's end, then the lines shown before.
  const QString first = fixture.editor->sourceText();
  ASSERT_NE(first, bound);
  const qsizetype cut = first.lastIndexOf(QLatin1Char('\n'), first.indexOf(QStringLiteral(" 1/2"))) + 1;
  ASSERT_GT(cut, 0);
  EXPECT_EQ(first.left(cut), bound.left(cut));
  EXPECT_EQ(first.mid(cut), before.right(first.size() - cut));
  fixture.editor->setFocus();
  QTextCursor end(fixture.editor->document());
  end.movePosition(QTextCursor::End);
  fixture.editor->setTextCursor(end);
  QTest::keyClicks(fixture.editor, QStringLiteral("x"));
  // The caret keeps its place through the change, as through any outside change.
  const QString typed = bound.left(first.size()) + QStringLiteral("x") + bound.mid(first.size());
  EXPECT_EQ(fixture.text, typed);
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
  EXPECT_EQ(fixture.editor->sourceText(), typed);
  EXPECT_EQ(fixture.text, typed);
}

// A shown text with a 40,000-letter name, and the text quoting its probabilities: a change too
// large for the update pass's turn.
struct LargeChange {
  QString before, bound;
};
LargeChange showLongNamedLines(EditorFixture& fixture) {
  const QString name(40000, QLatin1Char('n'));
  fixture.text = QStringLiteral("edge %1 b 1/2\nedge b b 1/2").arg(name);
  fixture.update();
  fixture.settle();
  return {fixture.text, QString(fixture.text).replace(QStringLiteral(" 1/2"), QStringLiteral(" \"1/2\""))};
}

// A change too large for the update pass's turn starts once the window has painted what the rest
// of that pass changed, so laying out its first lines does not hold that picture back; the change
// then goes in as before.
TEST(WorkspaceSourceEditor, ALargeOutsideChangeStartsAfterThePaintOfItsPass) {
  EditorFixture fixture;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
  const auto [before, bound] = showLongNamedLines(fixture);
  struct PaintWatch : QObject {
    WorkspaceSourceTextView* editor = nullptr;
    std::optional<QString> shown;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && !shown) shown = editor->sourceText();
      return false;
    }
  } watch;
  watch.editor = fixture.editor;
  fixture.other->installEventFilter(&watch);
  fixture.text = bound;
  fixture.update();
  fixture.other->update();
  for (int turn = 0; turn < 40 && (!watch.shown || fixture.editor->sourceText() != bound); ++turn) QApplication::processEvents();
  ASSERT_TRUE(watch.shown.has_value());
  EXPECT_TRUE(*watch.shown == before) << "the first lines went in before the window painted";
  EXPECT_TRUE(fixture.editor->sourceText() == bound);
  EXPECT_EQ(fixture.text, bound);
}

// What reaches the window while the update pass runs (a key, a drawing landing from a worker) is
// handled before the first lines of a large change are laid out, not held back behind them.
TEST(WorkspaceSourceEditor, EventsArrivingDuringThePassGoBeforeALargeChange) {
  EditorFixture fixture;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
  const auto [before, bound] = showLongNamedLines(fixture);
  // The pass runs as a posted turn, as the window's update passes do, and something else is
  // posted while it runs; a timer falls due meanwhile, as an animation's frames do.
  std::optional<QString> shownToArrival;
  QObject arrival;
  QTimer frame;
  frame.setSingleShot(true);
  frame.start(0);
  QMetaObject::invokeMethod(&fixture.window, [&] {
    fixture.text = bound;
    fixture.update();
    fixture.other->update();
    QMetaObject::invokeMethod(&arrival, [&] { shownToArrival = fixture.editor->sourceText(); }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
  for (int turn = 0; turn < 40 && (!shownToArrival || fixture.editor->sourceText() != bound); ++turn) QApplication::processEvents();
  ASSERT_TRUE(shownToArrival.has_value());
  EXPECT_TRUE(*shownToArrival == before) << "the first lines went in before what arrived during the pass";
  EXPECT_TRUE(fixture.editor->sourceText() == bound);
  EXPECT_EQ(fixture.text, bound);
}

// Pasted lines take the pitch as they go in, over a selection or at the caret, and the paste is one
// step of the undo history: the editor then shows what a fresh one given that text shows, without
// waiting for the next update to restyle every line.
// How many times Qt warned that a font lacks the OpenType tables of a script, while it lives.
class MissingOpenTypeWarnings {
 public:
  MissingOpenTypeWarnings() { previous() = qInstallMessageHandler(&count); }
  ~MissingOpenTypeWarnings() { qInstallMessageHandler(previous()); }
  int seen() const { return counted(); }

 private:
  static QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  static int& counted() {
    static int n = 0;
    return n;
  }
  static void count(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("OpenType support missing"))) ++counted();
    else if (previous()) previous()(type, context, message);
  }
};

// Bytes of a binary file read as text hold characters of scripts Qt shapes only with a font's
// OpenType tables (Syriac, Thaana, N'Ko here), which no installed font has: the editor draws them
// without looking through every font of the system for each of them, and merges fallback fonts
// again once they are gone.
TEST(WorkspaceSourceEditor, CharactersNoFontDrawsAreShownWithoutAskingEveryFont) {
  const QString undrawable = QString::fromUtf16(u"\u0710\u0712\u0713 \u0780\u0781 \u07ca\u07cb");
  for (const QFontDatabase::WritingSystem system : {QFontDatabase::Syriac, QFontDatabase::Thaana, QFontDatabase::Nko})
    if (!QFontDatabase::families(system).isEmpty()) GTEST_SKIP() << "a font for the script is installed";
  enum class Way { pasted, typed, outside };
  for (const Way way : {Way::pasted, Way::typed, Way::outside}) {
    SCOPED_TRACE(int(way));
    EditorFixture fixture;
    fixture.editor->setFocus();
    QTextCursor end(fixture.editor->document());
    end.movePosition(QTextCursor::End);
    fixture.editor->setTextCursor(end);
    const QString before = fixture.text;
    {
      MissingOpenTypeWarnings warnings;
      if (way == Way::pasted) {
        QApplication::clipboard()->setText("\n" + undrawable);
        fixture.editor->paste();
      } else if (way == Way::typed) {
        QTest::keyClick(fixture.editor, Qt::Key_Return);
        for (const QChar c : undrawable) {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
          QApplication::sendEvent(fixture.editor, &press);
        }
      } else {
        fixture.text = before + "\n" + undrawable;
        fixture.update();
        fixture.settle();
      }
      for (int turn = 0; turn < 10; ++turn) QApplication::processEvents();
      fixture.editor->viewport()->grab();
      EXPECT_EQ(warnings.seen(), 0);
    }
    EXPECT_EQ(fixture.text, before + "\n" + undrawable);
    EXPECT_TRUE(fixture.editor->font().styleStrategy() & QFont::NoFontMerging);
    fixture.text = before;
    fixture.update();
    fixture.settle();
    EXPECT_FALSE(fixture.editor->font().styleStrategy() & QFont::NoFontMerging);
  }
}

TEST(WorkspaceSourceEditor, PastedLinesKeepThePitchAndUndoInOneStep) {
  const struct {
    QString before, pasted;
    bool selectsAll;
  } cases[] = {
      {QStringLiteral("a -> b: 1"), QStringLiteral("x -> y: 1/2\ny -> x: 1\n\nz -> z: 1"), true},
      {QStringLiteral("a -> b: 1\nb -> a: 1"), QStringLiteral("\nc -> d: 1\nd -> c: 1"), false},
  };
  for (const auto& [before, pasted, selectsAll] : cases) {
    SCOPED_TRACE(pasted.toStdString());
    EditorFixture changed;
    changed.text = before;
    changed.update();
    changed.editor->setFocus();
    QTextCursor caret(changed.editor->document());
    caret.movePosition(QTextCursor::End);
    if (selectsAll) caret.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    changed.editor->setTextCursor(caret);
    QApplication::clipboard()->setText(pasted);
    changed.editor->paste();
    const QString after = selectsAll ? pasted : before + pasted;
    EXPECT_EQ(changed.text, after);
    QTextDocument* document = changed.editor->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight)) << block.blockNumber();
      EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), WorkspaceSourceTextView::lineHeight) << block.blockNumber();
    }
    EditorFixture fresh;
    fresh.text = after;
    fresh.update();
    QTextCursor same(fresh.editor->document());
    same.setPosition(changed.editor->textCursor().position());
    fresh.editor->setTextCursor(same);
    changed.editor->setCursorWidth(0);
    fresh.editor->setCursorWidth(0);
    EXPECT_EQ(changed.editor->viewport()->grab().toImage(), fresh.editor->viewport()->grab().toImage());
    changed.editor->undo();
    EXPECT_EQ(changed.text, before);
  }
}

// A paste whose lines hold more characters than one turn lays out goes in over several turns,
// the owner holding the whole text from the first; once in, the editor is what one insertion of the
// same characters leaves: the same characters, caret, scroll and pixels, and one step of the undo
// history that undoes and redoes all of it.
TEST(WorkspaceSourceEditor, ALongPasteGoesInOverTurnsAsOneInsertionWould) {
  const QString name(40000, QLatin1Char('n'));
  QStringList shortLines;
  for (int i = 0; i < 3000; ++i) shortLines << QStringLiteral("edge s%1 s%2 1/2").arg(i).arg(i + 1);
  const struct {
    QString before;
    int selectFrom, caret;
    QString pasted;
  } cases[] = {
      {QStringLiteral("a -> b: 1"), 0, 9, name + QStringLiteral(" -> b: 1\nb -> ") + name + QStringLiteral(": 1\n") + name + QStringLiteral(" -> ") + name},
      // Into the middle of a line, with carriage returns alone and before line feeds.
      {QStringLiteral("a -> b: 1\nb -> a: 1"), 9, 9, QStringLiteral("\r\n") + name + QStringLiteral(" -> a: 1\r\nx\ry -> ") + name + QStringLiteral(": 1\r\n")},
      // Many short lines after a long one.
      {QStringLiteral("a -> a: 1\n"), 2, 5, name + QStringLiteral(" -> a: 1\n") + shortLines.join('\n')},
  };
  for (const auto& [before, selectFrom, caret, pasted] : cases) {
    SCOPED_TRACE(before.toStdString() + " + " + std::to_string(pasted.size()) + " characters");
    EditorFixture once;
    once.select(before, selectFrom, caret);
    once.insertAtOnce(pasted);
    once.editor->ensureCursorVisible();

    EditorFixture pieces;
    pieces.select(before, selectFrom, caret);
    QApplication::clipboard()->setText(pasted);
    pieces.editor->paste();
    EXPECT_EQ(pieces.text, once.text) << "the owner holds the whole paste at once";
    EXPECT_NE(pieces.editor->sourceText(), once.text) << "the paste goes in over turns";
    pieces.settle();

    const auto expectSame = [&](const char* when, bool sameScroll = true) {
      SCOPED_TRACE(when);
      EXPECT_EQ(pieces.editor->sourceText(), once.editor->sourceText());
      EXPECT_EQ(pieces.text, once.text);
      EXPECT_EQ(pieces.editor->textCursor().position(), once.editor->textCursor().position());
      EXPECT_EQ(pieces.editor->textCursor().anchor(), once.editor->textCursor().anchor());
      if (sameScroll) {
        EXPECT_EQ(pieces.editor->verticalScrollBar()->value(), once.editor->verticalScrollBar()->value());
      }
      pieces.editor->setCursorWidth(0);
      once.editor->setCursorWidth(0);
      EXPECT_EQ(pieces.editor->viewport()->grab().toImage(), once.editor->viewport()->grab().toImage());
    };
    // One insertion scrolls the caret into view by a few points more or less than its line's box
    // (it follows the layout as the text goes in); the last piece puts the caret's line whole at
    // the view's end, as a caret moved there does.
    const QRect caretAtEnd = pieces.editor->cursorRect();
    EXPECT_GE(caretAtEnd.top(), 0);
    EXPECT_LE(caretAtEnd.bottom(), pieces.editor->viewport()->height());
    EXPECT_GT(caretAtEnd.bottom(), pieces.editor->viewport()->height() - WorkspaceSourceTextView::lineHeight);
    once.editor->verticalScrollBar()->setValue(pieces.editor->verticalScrollBar()->value());
    expectSame("pasted", false);
    pieces.editor->undo();
    once.editor->undo();
    EXPECT_EQ(pieces.text, before);
    expectSame("undone");
    pieces.editor->redo();
    once.editor->redo();
    expectSame("redone");
  }
}

// A key typed before a long paste is all in goes after the whole paste, as a step of its own.
TEST(WorkspaceSourceEditor, AKeyTypedWhileALongPasteGoesInFollowsAllOfIt) {
  EditorFixture fixture;
  fixture.text = QStringLiteral("a -> b: 1");
  fixture.update();
  fixture.editor->setFocus();
  fixture.editor->selectAll();
  const QString name(40000, QLatin1Char('n'));
  const QString pasted = name + QStringLiteral(" -> b: 1\nb -> ") + name + QStringLiteral(": 1\n");
  QApplication::clipboard()->setText(pasted);
  fixture.editor->paste();
  ASSERT_NE(fixture.editor->sourceText(), pasted);
  QTest::keyClicks(fixture.editor, QStringLiteral("x"));
  EXPECT_EQ(fixture.editor->sourceText(), pasted + QStringLiteral("x"));
  EXPECT_EQ(fixture.text, pasted + QStringLiteral("x"));
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
  EXPECT_EQ(fixture.editor->sourceText(), pasted + QStringLiteral("x"));
  fixture.editor->undo();
  EXPECT_EQ(fixture.text, pasted);
  fixture.editor->undo();
  EXPECT_EQ(fixture.text, QStringLiteral("a -> b: 1"));
}

// Typing after a long paste is a step of its own, as after one insertion of the paste, however the
// paste ends: Ctrl+Z takes the typing back and leaves the paste, the next takes the paste back.
TEST(WorkspaceSourceEditor, TypingAfterALongPasteIsAStepOfItsOwn) {
  const QString before = QStringLiteral("a -> b: 1\nb -> a: 1");
  const QString name(40000, QLatin1Char('n'));
  const QString pastes[] = {
      // Its last line short and without a break.
      name + QStringLiteral(" -> b: 1\nb -> a"),
      // Its last line long, after a carriage return and line feed.
      name + QStringLiteral(" -> b: 1\r\nb -> ") + name,
      // Ending with a break.
      name + QStringLiteral(" -> b: 1\nb -> ") + name + QStringLiteral(": 1\n"),
  };
  for (const QString& pasted : pastes) {
    SCOPED_TRACE(pasted.right(12).toStdString());
    EditorFixture once;
    once.select(before, 9, 9);
    once.insertAtOnce(pasted);

    EditorFixture pieces;
    pieces.select(before, 9, 9);
    QApplication::clipboard()->setText(pasted);
    pieces.editor->paste();
    ASSERT_NE(pieces.editor->sourceText(), pieces.text) << "the paste goes in over turns";
    pieces.settle();
    const QString pastedText = pieces.text;
    ASSERT_TRUE(pastedText == once.text);

    const auto expectSame = [&](const char* when, const QString& text) {
      SCOPED_TRACE(when);
      EXPECT_TRUE(pieces.text == text) << pieces.text.size() << " characters held";
      EXPECT_TRUE(once.text == text) << once.text.size() << " characters held after one insertion";
      EXPECT_EQ(pieces.editor->textCursor().position(), once.editor->textCursor().position());
      EXPECT_EQ(pieces.editor->textCursor().anchor(), once.editor->textCursor().anchor());
    };
    for (EditorFixture* fixture : {&once, &pieces}) QTest::keyClicks(fixture->editor, QStringLiteral("xy"));
    // The caret stands after the paste, before the rest of the line it went into.
    const qsizetype caret = pastedText.size() - (before.size() - 9);
    expectSame("typed", pastedText.left(caret) + QStringLiteral("xy") + pastedText.mid(caret));
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
      for (EditorFixture* fixture : {&once, &pieces}) QTest::keyClick(fixture->editor, key, modifiers);
    };
    press(Qt::Key_Z, Qt::ControlModifier);
    expectSame("the typing undone", pastedText);
    press(Qt::Key_Z, Qt::ControlModifier);
    expectSame("the paste undone", before);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    expectSame("the paste redone", pastedText);
  }
}

// Texts an Apply rewrites: one small, one whose rewrite is too large for one turn.
struct AppliedText {
  const char* what;
  QString before;
};
std::vector<AppliedText> appliedTexts() {
  const QString name(40000, QLatin1Char('n'));
  return {
      {"small", QStringLiteral("a -> b: 1/2\nb -> a: 1")},
      {"a long name", QStringLiteral("edge %1 b 1/2\nedge b b 1/2").arg(name)},
  };
}

// Keys typed straight after Ctrl+Return, before a large rewrite of the text by that Apply has
// started, go into the rewritten text, as after a small one: the rewrite and every key are kept.
TEST(WorkspaceSourceEditor, KeysTypedStraightAfterAnApplyGoIntoItsRewrite) {
  for (const auto& [what, before] : appliedTexts()) {
    SCOPED_TRACE(what);
    EditorFixture fixture;
    fixture.select(before, 4, 4);
    const QString rewritten = QString(before).replace(QStringLiteral("1/2"), QStringLiteral("\"1/2\""));
    QTest::keyClick(fixture.editor, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(fixture.applies, 1);
    // The update pass after the Apply brings its rewrite of the text; the keys typed meanwhile wait
    // in the queue.
    fixture.text = rewritten;
    fixture.update();
    QTest::keyClicks(fixture.editor, QStringLiteral("xy"));
    const QString expected = rewritten.left(4) + QStringLiteral("xy") + rewritten.mid(4);
    EXPECT_TRUE(fixture.text == expected) << fixture.text.left(24).toStdString();
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    EXPECT_TRUE(fixture.editor->sourceText() == expected) << fixture.editor->sourceText().left(24).toStdString();
    EXPECT_TRUE(fixture.text == expected);
    EXPECT_EQ(fixture.editor->textCursor().position(), 6);
  }
}

// Ctrl+Z and Ctrl+Shift+Z in the editor take its own steps while it has some; after an Apply's
// rewrite, which leaves it none, they take the window's (the workspace's) steps, as they do with
// the focus anywhere else, also when the rewrite of a large text has not started yet.
TEST(WorkspaceSourceEditor, UndoAndRedoGoToTheWindowWhenTheEditorHasNoStepOfItsOwn) {
  for (const auto& [what, before] : appliedTexts()) {
    SCOPED_TRACE(what);
    EditorFixture fixture;
    int undos = 0, redos = 0;
    const CanvasHistory history{true, true, [&] { ++undos; }, [&] { ++redos; }};
    new WorkspaceHistoryBridge([&] { return std::optional(history); }, &fixture.window);
    fixture.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));
    fixture.select(before, 4, 4);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      QTest::keyClick(fixture.window.windowHandle(), key, modifiers);
    };
    const Qt::KeyboardModifiers redo = Qt::ControlModifier | Qt::ShiftModifier;
    press(Qt::Key_X);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(fixture.applies, 1);
    QString rewritten = before.left(4) + QStringLiteral("x") + before.mid(4);
    rewritten.replace(QStringLiteral("1/2"), QStringLiteral("\"1/2\""));
    fixture.text = rewritten;
    fixture.update();

    // Z with Ctrl still held from Ctrl+Return, straight after the update pass: a large rewrite has
    // not started yet, and no press of Ctrl comes first to start it.
    QTest::simulateEvent(fixture.editor, true, Qt::Key_Z, Qt::ControlModifier, QString(), false);
    QTest::simulateEvent(fixture.editor, false, Qt::Key_Z, Qt::ControlModifier, QString(), false);
    EXPECT_EQ(undos, 1) << "the workspace's undo";
    press(Qt::Key_Z, redo);
    EXPECT_EQ(redos, 1) << "the workspace's redo";
    EXPECT_TRUE(fixture.text == rewritten);
    EXPECT_TRUE(fixture.editor->sourceText() == rewritten);

    // Typing after the Apply is undone and redone in the editor first.
    press(Qt::Key_Y);
    const QString typed = rewritten.left(5) + QStringLiteral("y") + rewritten.mid(5);
    ASSERT_TRUE(fixture.text == typed);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(fixture.text == rewritten);
    press(Qt::Key_Z, redo);
    EXPECT_TRUE(fixture.text == typed);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    // The typing undone again, the next undo is the workspace's.
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 2);
    EXPECT_TRUE(fixture.text == rewritten);
  }
}

// An edit that reaches the editor from code while a long paste goes in (the undo slot called
// directly, a new text, another paste) finds the paste whole: the editor, its owner and its undo
// history end as after one insertion of the paste and then that edit, and no piece of the paste
// goes in afterwards.
TEST(WorkspaceSourceEditor, AnEditFromCodeWhileALongPasteGoesInFindsItWhole) {
  const QString before = QStringLiteral("a -> b: 1\nb -> a: 1");
  const QString name(40000, QLatin1Char('n'));
  const QString pasted = name + QStringLiteral(" -> b: 1\r\nb -> ") + name + QStringLiteral(": 1\n");
  const struct {
    const char* edit;
    void (*make)(WorkspaceSourceTextView&);
  } edits[] = {
      {"undo", [](WorkspaceSourceTextView& editor) { editor.undo(); }},
      {"a new text", [](WorkspaceSourceTextView& editor) { editor.setPlainText(QStringLiteral("x -> y: 1")); }},
      {"another paste",
       [](WorkspaceSourceTextView& editor) {
         QApplication::clipboard()->setText(QStringLiteral("z"));
         editor.paste();
       }},
  };
  for (const auto& [edit, make] : edits) {
    SCOPED_TRACE(edit);
    EditorFixture once;
    once.select(before, 4, 12);
    once.insertAtOnce(pasted);
    make(*once.editor);

    EditorFixture pieces;
    pieces.select(before, 4, 12);
    QApplication::clipboard()->setText(pasted);
    pieces.editor->paste();
    ASSERT_NE(pieces.editor->sourceText(), pieces.text) << "the paste goes in over turns";
    make(*pieces.editor);

    const auto expectSame = [&](const char* when) {
      SCOPED_TRACE(when);
      const QString shown = pieces.editor->sourceText();
      EXPECT_TRUE(shown == once.editor->sourceText()) << shown.size() << " characters shown";
      EXPECT_TRUE(pieces.text == once.text) << pieces.text.size() << " characters held";
      EXPECT_EQ(pieces.editor->textCursor().position(), once.editor->textCursor().position());
      EXPECT_EQ(pieces.editor->textCursor().anchor(), once.editor->textCursor().anchor());
      // The history's steps are compared by undoing and redoing them, below: the pieces' step holds
      // one command more than one insertion's.
      EXPECT_EQ(pieces.editor->document()->isUndoAvailable(), once.editor->document()->isUndoAvailable());
      EXPECT_EQ(pieces.editor->document()->isRedoAvailable(), once.editor->document()->isRedoAvailable());
    };
    expectSame("edited");
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    expectSame("the turns after");
    for (const bool undo : {false, true, true}) {
      const auto step = [undo](EditorFixture& fixture) { undo ? fixture.editor->undo() : fixture.editor->redo(); };
      step(pieces);
      step(once);
      expectSame(undo ? "undone" : "redone");
    }
  }
}

// Moving the caret to a line past the view's end scrolls that whole line into view, its
// descenders and underscores included, not only as much of it as the caret covers.
TEST(WorkspaceSourceEditor, TheCaretsLineComesIntoViewWhole) {
  EditorFixture fixture;
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << QStringLiteral("edge s%1_gq s%1_py").arg(i);
  fixture.text = lines.join('\n');
  fixture.update();
  fixture.editor->setFocus();
  QApplication::processEvents();
  QWidget* viewport = fixture.editor->viewport();
  const auto lowestInk = [viewport] {
    const QImage image = viewport->grab().toImage().scaled(viewport->size());
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          lowest = y;
          break;
        }
    return lowest;
  };
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_End, Qt::ControlModifier}, std::pair{Qt::Key_Return, Qt::NoModifier}}) {
    QTest::keyClick(fixture.editor, key, modifiers);
    if (key == Qt::Key_Return) QTest::keyClicks(fixture.editor, QStringLiteral("edge s30_gq s30_py"));
    QApplication::processEvents();
    SCOPED_TRACE(fixture.editor->textCursor().block().text().toStdString());
    const QRect caret = fixture.editor->cursorRect();
    const int ink = lowestInk();
    EXPECT_GT(ink, caret.bottom() - 8) << "the caret's line is the lowest one drawn";
    EXPECT_LT(ink, viewport->height() - 1) << "ink in the view's last row: the line is cut";
  }
}

// A name of 100,000 letters, bound from outside or pasted, is kept letter for letter and wraps
// within the editor's width; ordinary lines go on breaking between words.
TEST(WorkspaceSourceEditor, LongNamesWrapWithinTheWidthAndWordsStayWhole) {
  EditorFixture fixture;
  const QString name(100000, QLatin1Char('a'));
  const auto expectWrappedWithinTheWidth = [&](int block) {
    fixture.window.grab();
    const QTextLayout* lines = fixture.editor->document()->findBlockByNumber(block).layout();
    ASSERT_GT(lines->lineCount(), 100);
    for (int i = 0; i < lines->lineCount(); ++i) EXPECT_LE(lines->lineAt(i).naturalTextWidth(), fixture.editor->viewport()->width());
  };
  fixture.text = QStringLiteral("a -> ") + name + QStringLiteral(": 1\n") + name + QStringLiteral(" -> a: 1");
  fixture.update();
  fixture.settle();
  EXPECT_EQ(fixture.editor->sourceText(), fixture.text);
  expectWrappedWithinTheWidth(1);

  fixture.text = QStringLiteral("x -> y: 1");
  fixture.update();
  QTextCursor end(fixture.editor->document());
  end.movePosition(QTextCursor::End);
  fixture.editor->setTextCursor(end);
  QApplication::clipboard()->setText(QStringLiteral("\n") + name + QStringLiteral(" -> x: 1"));
  fixture.editor->paste();
  EXPECT_EQ(fixture.text, QStringLiteral("x -> y: 1\n") + name + QStringLiteral(" -> x: 1"));
  expectWrappedWithinTheWidth(1);

  QString words;
  for (int i = 0; i < 40; ++i) words += QStringLiteral("state%1 ").arg(i);
  fixture.text = words;
  fixture.update();
  fixture.window.grab();
  const QTextLayout* lines = fixture.editor->document()->firstBlock().layout();
  ASSERT_GT(lines->lineCount(), 1);
  for (int i = 1; i < lines->lineCount(); ++i) EXPECT_EQ(words[lines->lineAt(i).textStart() - 1], QLatin1Char(' ')) << i;
}

// A key looks only at the lines it changed to choose the wrapping, so each way a key can make a run
// too long to wrap at words is taken: two runs joined by deleting the space between them, a run
// grown letter by letter past the limit, a run joined across a line's break, and an undo putting a
// joined run back; and a run broken again wraps at words.
TEST(WorkspaceSourceEditor, KeysMakingOrBreakingALongRunChangeTheWrapping) {
  EditorFixture fixture;
  const QString half(2500, QLatin1Char('a'));
  const auto anywhere = [&] { return fixture.editor->wordWrapMode() == QTextOption::WrapAnywhere; };
  const auto key = [&](Qt::Key k) { QTest::keyClick(fixture.editor, k); };
  const struct {
    const char* what;
    QString text;
    int caret;
    std::function<void()> keys;
    bool anywhere;
  } cases[] = {
      {"a space deleted between two runs", half + QStringLiteral(" ") + half, 2501, [&] { key(Qt::Key_Backspace); }, true},
      {"the space typed again", half + half, 2500, [&] { key(Qt::Key_Space); }, false},
      {"a run grown past the limit", QStringLiteral("b -> ") + QString(4050, QLatin1Char('a')) + QStringLiteral(": 1\nc"), 4055,
       [&] { QTest::keyClicks(fixture.editor, QString(60, QLatin1Char('a'))); }, true},
      {"a line's break deleted between two runs", half + QStringLiteral("\n") + half, 2501, [&] { key(Qt::Key_Backspace); }, true},
      {"the joining undone and done again", half + QStringLiteral(" ") + half, 2501,
       [&] {
         key(Qt::Key_Backspace);
         fixture.editor->undo();
         EXPECT_FALSE(anywhere());
         fixture.editor->redo();
       },
       true},
      {"a key far from a long run", QStringLiteral("x\n") + half + half, 1, [&] { key(Qt::Key_Y); }, true},
      {"a key in a short text", QStringLiteral("a -> b: 1"), 9, [&] { key(Qt::Key_2); }, false},
  };
  for (const auto& c : cases) {
    fixture.select(c.text, c.caret, c.caret);
    c.keys();
    EXPECT_EQ(anywhere(), c.anywhere) << c.what;
    EXPECT_EQ(fixture.text, fixture.editor->sourceText()) << c.what;
  }
}

// The pass after a key need not read the editor's text again, but any change since the text went
// to the owner does: an outside change, then the owner's text going back to what was typed, shows
// the typed text again.
TEST(WorkspaceSourceEditor, AnOwnerTextGoingBackToTheTypedOneIsShown) {
  EditorFixture fixture;
  fixture.select(QStringLiteral("a -> b: 1"), 9, 9);
  QTest::keyClicks(fixture.editor, QStringLiteral("2"));
  const QString typed = fixture.text;
  ASSERT_EQ(typed, QStringLiteral("a -> b: 12"));
  fixture.update();
  EXPECT_EQ(fixture.editor->sourceText(), typed);
  const struct {
    const char* what;
    QString outside;
  } cases[] = {
      {"another text", QStringLiteral("c -> d: 1")},
      {"a text only one character off", QStringLiteral("a -> b: 13")},
      {"the text without the key", QStringLiteral("a -> b: 1")},
  };
  for (const auto& c : cases) {
    fixture.text = c.outside;
    fixture.update();
    ASSERT_EQ(fixture.editor->sourceText(), c.outside) << c.what;
    fixture.text = typed;
    fixture.update();
    EXPECT_EQ(fixture.editor->sourceText(), typed) << c.what;
  }
}

// A text holding a run too long to wrap at words is laid out without shaping, which halves the time
// Qt takes over a line holding a 100,000-letter name, but only while every character draws as
// shaped text does: each such character, beside every other and beside itself, in lines cut at two
// widths, gives the same pixels either way. A combining mark does not, which shows the comparison
// can tell.
TEST(WorkspaceSourceEditor, CharactersLaidOutUnshapedDrawAsShapedOnes) {
  WorkspaceSourceTextView editor;
  const auto draw = [&](const QString& text, QFont::StyleStrategy strategy, int width) {
    QFont font = editor.font();
    font.setStyleStrategy(strategy);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout.endLayout();
    QImage image(width + 16, int(std::ceil(y)) + 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Off the pixel grid, as lines below a fractional top margin are.
    layout.draw(&painter, QPointF(3.3, 2.7));
    return image;
  };
  QString alike;
  for (char16_t u = 0; u < 0x400; ++u)
    if (QChar(u) != QLatin1Char('\n') && WorkspaceSourceTextView::drawsAlikeUnshaped(QChar(u))) alike += QChar(u);
  ASSERT_GT(alike.size(), 300);
  EXPECT_FALSE(WorkspaceSourceTextView::drawsAlikeUnshaped(QChar(0x0301)));
  QString pairs;
  for (const QChar first : alike) {
    for (const QChar second : alike) {
      if (second.unicode() >= 0x80 && first.unicode() >= 0x80 && first != second) continue;
      pairs += first;
      pairs += second;
      pairs += QLatin1Char(' ');
    }
  }
  for (const int width : {300, 317}) {
    // In pieces, so that each picture stays small.
    for (qsizetype at = 0; at < pairs.size(); at += 3000) {
      const QString piece = pairs.mid(at, 3000);
      EXPECT_EQ(draw(piece, QFont::PreferNoShaping, width), draw(piece, QFont::PreferDefault, width)) << width << " " << at;
    }
    const QString marked = QStringLiteral("e\u0301a\u0308o\u0302 x\u0327");
    EXPECT_NE(draw(marked, QFont::PreferNoShaping, width), draw(marked, QFont::PreferDefault, width)) << width;
  }
}

// Which texts are laid out unshaped, set, rewritten from outside and pasted: only those holding a
// long run and no character that needs shaping.
TEST(WorkspaceSourceEditor, OnlyALongRunOfCharactersDrawnAlikeIsLaidOutUnshaped) {
  EditorFixture fixture;
  const QString name(5000, QLatin1Char('a'));
  const auto unshaped = [&] { return fixture.editor->document()->defaultFont().styleStrategy() == QFont::PreferNoShaping; };
  const struct {
    const char* what;
    QString text;
    bool unshaped;
  } cases[] = {
      {"a short text", QStringLiteral("a -> b: 1/2"), false},
      {"a long name", QStringLiteral("a -> ") + name + QStringLiteral(": 1/2"), true},
      {"a long name and Latin letters", QStringLiteral("\u00e9\u0142 -> ") + name + QStringLiteral(": 1"), true},
      {"a long name and a combining mark", QStringLiteral("e\u0301 -> ") + name + QStringLiteral(": 1"), false},
      {"a long name and Arabic", QStringLiteral("\u0628\u0627 -> ") + name + QStringLiteral(": 1"), false},
      {"a long name again", name + QStringLiteral(" -> a: 1"), true},
      {"a short Greek text", QStringLiteral("\u03b1 -> \u03b2: 1"), false},
  };
  for (const auto& c : cases) {
    fixture.text = c.text;
    fixture.update();
    fixture.settle();
    ASSERT_EQ(fixture.editor->sourceText(), c.text) << c.what;
    EXPECT_EQ(unshaped(), c.unshaped) << c.what;
  }
  // The editor shows such a text as it shows it shaped: its lines break at the same places and
  // draw the same pixels.
  QString mixed;
  for (int i = 0; i < 600; ++i) mixed += QStringLiteral("AVWfi1.,;\u00e9");
  fixture.text = QStringLiteral("a -> ") + mixed + QStringLiteral(": 1/2\nb -> a: 1");
  fixture.update();
  fixture.settle();
  ASSERT_TRUE(unshaped());
  const QImage laidOutUnshaped = fixture.editor->viewport()->grab().toImage();
  QFont shaped = fixture.editor->font();
  shaped.setStyleStrategy(QFont::PreferDefault);
  fixture.editor->setFont(shaped);
  ASSERT_FALSE(unshaped());
  EXPECT_EQ(fixture.editor->viewport()->grab().toImage(), laidOutUnshaped);
  // A long pasted name goes in unshaped from its first piece on; a mark typed into it brings
  // shaping back, and the text is the editor's and the owner's alike.
  fixture.editor->setFocus();
  fixture.editor->selectAll();
  QString lines;
  for (int i = 0; i < 12; ++i) lines += name + QStringLiteral(" -> b: 1\n");
  QApplication::clipboard()->setText(lines);
  fixture.editor->paste();
  EXPECT_TRUE(unshaped());
  fixture.settle();
  EXPECT_EQ(fixture.text, lines);
  EXPECT_TRUE(unshaped());
  // A key with no key code of its own, as a keyboard's combining accent comes.
  QKeyEvent mark(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0301"));
  QApplication::sendEvent(fixture.editor, &mark);
  EXPECT_FALSE(unshaped());
  EXPECT_EQ(fixture.text, lines + QStringLiteral("\u0301"));
  EXPECT_EQ(fixture.editor->sourceText(), fixture.text);
}

// No-break spaces and line separators are characters of the source like any other: showing the
// text, restyling its lines and typing into it hand them back to the binding untouched; typed
// lines keep the undo history.
TEST(WorkspaceSourceEditor, KeepsEveryCharacterOfTheBoundText) {
  EditorFixture fixture;
  const QString source = QStringLiteral("a\u00A0->\u00A0b: 1\u2028\nb -> a: 1");
  fixture.text = source;
  fixture.update();
  EXPECT_EQ(fixture.text, source);
  EXPECT_EQ(fixture.editor->sourceText(), source);
  fixture.editor->setFocus();
  QTextCursor end(fixture.editor->document());
  end.movePosition(QTextCursor::End);
  fixture.editor->setTextCursor(end);
  QTest::keyClick(fixture.editor, Qt::Key_Return);
  // A new line is an edit like any other: it can be undone, and it keeps the pitch.
  EXPECT_TRUE(fixture.editor->document()->isUndoAvailable());
  QTest::keyClicks(fixture.editor, QStringLiteral("c"));
  EXPECT_EQ(fixture.text, source + QStringLiteral("\nc"));
  const QTextBlockFormat last = fixture.editor->document()->lastBlock().blockFormat();
  EXPECT_EQ(last.lineHeightType(), int(QTextBlockFormat::FixedHeight));
  EXPECT_DOUBLE_EQ(last.lineHeight(), WorkspaceSourceTextView::lineHeight);
  fixture.editor->undo();
  EXPECT_EQ(fixture.text, source + QStringLiteral("\n"));
  // A pass with the text the editor wrote leaves the document, its caret and its history alone.
  const int caret = fixture.editor->textCursor().position();
  fixture.update();
  EXPECT_EQ(fixture.editor->textCursor().position(), caret);
  EXPECT_TRUE(fixture.editor->document()->isUndoAvailable());
  fixture.editor->undo();
  EXPECT_EQ(fixture.text, source);
  // Placing the first line is no step of the history.
  EXPECT_FALSE(fixture.editor->document()->isUndoAvailable());
}

// An update pass made while an ancestor is disabled (a modal over the workspace, a workspace in the
// background) is not the last word: once the ancestor is enabled again, the editor takes typing,
// selection and its scroller without another pass. It used to stay read-only until some other
// change ran a pass, while it still took focus and drew its focused outline.
TEST(WorkspaceSourceEditor, FollowsItsAncestorsEnabledStateWithoutAnUpdatePass) {
  QString text = QStringLiteral("a -> b: 1");
  QWidget window;
  auto* stage = new QWidget(&window);
  auto* editor = new WorkspaceSourceTextView(stage);
  window.resize(400, 240);
  stage->setGeometry(0, 0, 400, 240);
  editor->setGeometry(0, 0, 400, 200);
  window.show();
  QApplication::setActiveWindow(&window);
  stage->setEnabled(false);
  editor->apply({{[&] { return text; }, [&](const QString& value) { text = value; }}, [] {}, [](bool) {}});
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_FALSE(editor->verticalScrollBar()->isEnabled());
  stage->setEnabled(true);
  EXPECT_FALSE(editor->isReadOnly());
  EXPECT_EQ(editor->textInteractionFlags(), Qt::TextEditorInteraction);
  EXPECT_TRUE(editor->verticalScrollBar()->isEnabled());
  editor->setFocus();
  QApplication::processEvents();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(editor->textCursor().selectedText(), text);
  QTest::keyClicks(editor, QStringLiteral("b -> a: 1"));
  EXPECT_EQ(text, QStringLiteral("b -> a: 1"));
  // And back: disabled again, the editor is read-only at once.
  stage->setEnabled(false);
  EXPECT_TRUE(editor->isReadOnly());
}


// The scroll bar's handle shows where the text stands, in either theme and across a switch, and
// nothing else of the bar looks like one. Both window palettes make the button colour the window's
// background, from which Qt's bar fills its handle and groove: the handle was white on the white
// text (grey 37 on a groove of 35 in the dark), and users took the rest of the groove, at the
// bottom while the first line showed, for the handle.
TEST(WorkspaceSourceEditor, TheScrollBarsHandleStandsOutInEitherTheme) {
  EditorFixture fixture;
  QStringList lines;
  for (int line = 0; line < 60; ++line) lines << QStringLiteral("s%1 -> s%2: 1/2").arg(line).arg(line + 1);
  fixture.text = lines.join(QLatin1Char('\n'));
  fixture.update();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    fixture.window.setPalette(WorkspaceThemePreference::schemePalette(dark));
    QTest::qWait(30);
    const int before = fixture.editor->verticalScrollBar()->value();
    WorkspaceSourceTextView& editor = *fixture.editor;
    const ScrollBarOnScreen seen = scrollAndLook(fixture.window, editor, QPointF(editor.viewport()->width() / 2.0, editor.viewport()->height() / 2.0),
                                                 editor.palette().color(QPalette::Base));
    ASSERT_GT(editor.verticalScrollBar()->value(), before);
    expectHandleStandsOut(seen);
  }
}

}  // namespace
}  // namespace workspace_source_editor_tests
