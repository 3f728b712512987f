// The on-canvas state label editor over a real label entry, in an offscreen window.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "Canvas/NativeChainStateLabelEntryView.hpp"
#include "Kit/ZelvoraPalette.hpp"

namespace native_chain_state_label_entry_view_tests {
namespace {

using zelvora::ChainStateLabelEntry;

// Every test starts with a fresh entry of four candidates, three of them beginning with "Al", and
// a shown, active window around the editor. The three callbacks only record what they are told, so
// the counts and lists below start empty, apart from the focus the editor takes while it is being
// set up.
struct StateLabelEditor : testing::Test {
  ChainStateLabelEntry entry;
  int submits = 0;
  std::vector<std::string> selected;
  std::vector<bool> focus;
  QWidget window;  // goes first, while what the editor reports to still lives
  NativeChainStateLabelEntryView* editor = nullptr;

  StateLabelEditor() {
    entry.configure("from", false, {{"n1", "Alpha"}, {"n2", "Alps"}, {"n3", "Alto"}, {"n4", "Beta"}});
    window.resize(600, 500);
    // The window is the editor's parent and deletes it, so the raw pointer needs no cleanup unless
    // a test deletes the editor itself.
    editor = new NativeChainStateLabelEntryView(
        entry, NativeChainCanvasStyle::light(), QRectF(0, 0, 600, 500), [this] { ++submits; },
        [this](const std::string& id) { selected.push_back(id); }, [this](bool focused) { focus.push_back(focused); }, &window);
    editor->move(100, 100);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseMove(&window, QPoint(590, 490));  // away from where the list opens
    settle();
  }
  // Handling one event can post another, such as a layout request after a text change, so a single
  // pass may leave the editor half updated.
  void settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  }
  void key(Qt::Key key) {
    QTest::keyClick(&editor->field(), key);
    settle();
  }
};

TEST_F(StateLabelEditor, TakesTheKeyboardAndGrowsWithItsText) {
  EXPECT_TRUE(editor->field().hasFocus());
  EXPECT_EQ(focus, std::vector<bool>{true});
  // Widths are counted in digits of the label font: an empty field takes 4.5 of them, and the 12
  // characters of "Alphabetical" take 12 + 1 = 13.
  const double digit = QFontMetricsF(ZelvoraPalette::font(17, QFont::Bold)).horizontalAdvance(QLatin1Char('0'));
  EXPECT_EQ(editor->field().width(), int(std::ceil(4.5 * digit)));
  EXPECT_EQ(editor->field().accessibleName(), QStringLiteral("State label"));
  EXPECT_EQ(editor->list(), nullptr);

  QTest::keyClicks(&editor->field(), "Alphabetical");
  settle();
  EXPECT_EQ(*entry.query(), "Alphabetical");
  EXPECT_EQ(editor->field().width(), int(std::ceil(13 * digit)));
  entry.updateQuery("Al");  // the entry's text replaces the field's
  settle();
  EXPECT_EQ(editor->field().text(), QStringLiteral("Al"));
}

TEST_F(StateLabelEditor, ListsMatchingStatesAndForwardsArrowsHoverClicksAndReturn) {
  QTest::keyClicks(&editor->field(), "Al");
  settle();
  ASSERT_NE(editor->list(), nullptr);
  ASSERT_EQ(editor->rows().size(), 3u);
  EXPECT_EQ(editor->list()->height(), 111);  // 3 rows of 34.4 and the padding
  EXPECT_GE(editor->list()->y(), editor->mapTo(&window, QPoint()).y() + editor->height());  // below: there is room
  EXPECT_EQ(editor->rows()[1]->accessibleName(), QStringLiteral("Alps"));

  key(Qt::Key_Up);  // none active: Up activates the last
  EXPECT_EQ(*entry.activeIndex(), 2);
  EXPECT_EQ(editor->rows()[2]->accessibleDescription(), QStringLiteral("Selected"));
  key(Qt::Key_Down);
  EXPECT_EQ(*entry.activeIndex(), 2);  // stays on the last

  QTest::mouseMove(editor->rows()[0], QPoint(5, 5));
  // Sending Enter directly means the hover does not depend on when the window system delivers the
  // pointer move.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(editor->rows()[0], &enter);
  settle();
  EXPECT_EQ(*entry.activeIndex(), 0);
  EXPECT_EQ(editor->rows()[2]->accessibleDescription(), QString());
  QTest::mouseClick(editor->rows()[1], Qt::LeftButton, {}, QPoint(5, 5));
  // A click reports the candidate's id, not the name shown in the row.
  EXPECT_EQ(selected, std::vector<std::string>{"n2"});

  key(Qt::Key_Return);
  EXPECT_EQ(submits, 1);
  EXPECT_TRUE(editor->field().hasFocus());  // the rows never take the keyboard

  // The added z leaves no candidate that matches, so the list goes away and its pointer becomes
  // null again.
  QTest::keyClick(&editor->field(), Qt::Key_Z);
  settle();
  EXPECT_EQ(editor->list(), nullptr);
  key(Qt::Key_Down);  // no candidates: the key stays the field's
  EXPECT_EQ(*entry.activeIndex(), -1);
  key(Qt::Key_Return);
  EXPECT_EQ(submits, 2);
}

TEST_F(StateLabelEditor, AnOpenCompositionKeepsReturnAndTheArrows) {
  QTest::keyClicks(&editor->field(), "Al");
  settle();
  // A preedit string without a commit string opens a composition: the p is shown but is not yet
  // part of the text.
  QInputMethodEvent composing(QStringLiteral("p"), {});
  QApplication::sendEvent(&editor->field(), &composing);
  key(Qt::Key_Down);
  EXPECT_EQ(*entry.activeIndex(), -1);
  key(Qt::Key_Return);
  EXPECT_EQ(submits, 0);
  // Committing the p with an empty preedit string ends the composition. The count of 1 below also
  // shows that the Return pressed earlier was swallowed and not kept for later.
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("p"));
  QApplication::sendEvent(&editor->field(), &committed);
  key(Qt::Key_Return);
  EXPECT_EQ(submits, 1);
}

TEST_F(StateLabelEditor, OutlinesAnInvalidLabelInTheErrorColourAndReportsLosingFocus) {
  // The point lies two units outside the field, where the outline is drawn. Doubling it gives
  // image pixels for a grab at a device pixel ratio of 2.
  const QPoint corner = editor->field().geometry().topLeft() - QPoint(2, 2);
  EXPECT_NE(editor->grab().toImage().pixelColor(corner * 2), QColor(Qt::red));
  EXPECT_FALSE(entry.validateName("n9"));
  settle();
  const CanvasColor& error = NativeChainCanvasStyle::light().error;
  const QColor drawn = editor->grab().toImage().pixelColor(corner * 2 + QPoint(0, 8));
  // A tolerance of 0.02 is about five of 255 levels, enough to absorb the rounding to 8-bit
  // channels.
  EXPECT_NEAR(drawn.redF(), error.red, 0.02);
  EXPECT_NEAR(drawn.greenF(), error.green, 0.02);
  EXPECT_NEAR(drawn.blueF(), error.blue, 0.02);

  // Deletion takes the editor out of its parent's children, so the window will not delete it a
  // second time. Losing the keyboard this way must still be reported.
  delete editor;
  EXPECT_EQ(focus, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace native_chain_state_label_entry_view_tests
