// The chain workspace's shortcuts panel shows its two lists in order and closes on Escape.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "Canvas/NativeChainInteractionsView.hpp"

namespace native_chain_interactions_view_tests {
namespace {

// The texts of a row: the action, then the keys.
QStringList textsOf(QWidget* row) {
  QStringList texts;
  for (const QLabel* label : row->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST(NativeChainInteractionsView, ShowsThirteenKeysAndFiveGesturesInOrderAndClosesOnEscape) {
  int closes = 0;
  NativeChainInteractionsView view([&] { ++closes; }, NativeChainInteractionsView::keyboardRows(),
                                   NativeChainInteractionsView::canvasRows());
  view.adjustSize();
  ASSERT_EQ(view.rows(0).size(), 13u);
  ASSERT_EQ(view.rows(1).size(), 5u);
  EXPECT_EQ(textsOf(view.rows(0)[0]), (QStringList{"Rapid Edge", "R"}));
  EXPECT_EQ(textsOf(view.rows(0)[6]), (QStringList{"Fullscreen", "Alt/Option + F"}));
  EXPECT_EQ(textsOf(view.rows(0)[9]), (QStringList{"Redo", "Ctrl/Cmd + Shift + Z"}));
  EXPECT_EQ(textsOf(view.rows(0)[12]), (QStringList{"Close or cancel", "Esc"}));
  EXPECT_EQ(textsOf(view.rows(1)[0]), (QStringList{"Inspect a node or edge", "Click"}));
  EXPECT_EQ(textsOf(view.rows(1)[4]), (QStringList{"Zoom", "Scroll or pinch"}));

  view.show();
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace native_chain_interactions_view_tests
