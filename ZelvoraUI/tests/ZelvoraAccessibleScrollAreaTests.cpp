// A scroll area as a screen reader walks it: the children it counted, asked for one by one while
// the area changes under it (a scroll bar hidden as the content grows shorter). A child asked for
// past the area's children is none, never a read past its list.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

namespace ZelvoraAccessibleScrollAreaTests {

class ZelvoraAccessibleScrollAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = new QLabel(QStringLiteral("Content"));
    content_->setFixedSize(160, 600);
    area_.setWidget(content_);
    area_.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_.resize(200, 200);
    area_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area_));
    settle();
  }
  static void settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  }
  QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&area_); }

  QScrollArea area_;
  QLabel* content_ = nullptr;
};

TEST_F(ZelvoraAccessibleScrollAreaTest, ChildrenAreTheViewportAndTheScrollBarsOnScreen) {
  QAccessibleInterface* area = accessible();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->role(), QAccessible::Client);
  ASSERT_TRUE(area_.verticalScrollBar()->isVisible());
  ASSERT_EQ(area->childCount(), 2);
  EXPECT_EQ(area->child(0)->object(), area_.viewport());
  EXPECT_EQ(area->child(1)->object(), area_.verticalScrollBar()->parentWidget());
  for (int index = 0; index < area->childCount(); ++index) EXPECT_EQ(area->indexOfChild(area->child(index)), index);
  const QRect viewport(area_.viewport()->mapToGlobal(QPoint(0, 0)), area_.viewport()->size());
  EXPECT_EQ(area->childAt(viewport.center().x(), viewport.center().y()), area->child(0));
}

TEST_F(ZelvoraAccessibleScrollAreaTest, ChildAskedForPastTheChildrenIsNone) {
  QAccessibleInterface* area = accessible();
  ASSERT_NE(area, nullptr);
  const int counted = area->childCount();
  ASSERT_EQ(counted, 2);
  // The content grows shorter: the scroll bar goes before the reader asks for its last child.
  content_->setFixedSize(160, 100);
  settle();
  ASSERT_FALSE(area_.verticalScrollBar()->isVisible());
  ASSERT_EQ(area->childCount(), 1);
  for (const int index : {counted - 1, counted, 4096, INT_MAX, -1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(area->child(index), nullptr);
  }
  EXPECT_EQ(area->child(0)->object(), area_.viewport());
}

}  // namespace ZelvoraAccessibleScrollAreaTests
