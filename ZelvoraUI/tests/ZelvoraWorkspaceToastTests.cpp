#include "Kit/ZelvoraWorkspaceToastCenter.hpp"
#include "Kit/ZelvoraWorkspaceToastLayout.hpp"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvora_workspace_toast_tests {
namespace {

using Kind = ZelvoraWorkspaceToast::Kind;

TEST(ZelvoraWorkspaceToastLayout, KeepsTheColumnClearOfTheControls) {
  struct Case {
    double width, leading, trailing, inset, column;
  };
  for (const auto& c : {Case{1200, 300, 200, 324, 552}, Case{1200, 600, 0, 490, 220}, Case{200, 0, 0, 12, 176}}) {
    const double inset = ZelvoraWorkspaceToastLayout::inset(c.width, c.leading, c.trailing);
    EXPECT_EQ(inset, c.inset) << c.width << " " << c.leading;
    EXPECT_EQ(ZelvoraWorkspaceToastLayout::columnWidth(c.width, inset), c.column);
  }
}

TEST(ZelvoraWorkspaceToastLayout, CardWidthIsBounded) {
  using ZelvoraWorkspaceToastLayout::cardWidth;
  EXPECT_EQ(cardWidth(ZelvoraWorkspaceToast{"a", "", Kind::info}, 552), 220);
  EXPECT_EQ(cardWidth(250.2, Kind::success, false, 552), 305);
  EXPECT_EQ(cardWidth(900, Kind::info, false, 552), 320);
  EXPECT_EQ(cardWidth(900, Kind::error, true, 552), 500);
  EXPECT_EQ(cardWidth(900, Kind::error, true, 176), 176);
}

TEST(ZelvoraWorkspaceToastCenter, RefreshesInPlaceAndExpires) {
  ZelvoraWorkspaceToastCenter center;
  center.show("first", Kind::info, QString("same"));
  center.show("other", Kind::success);
  center.show("other", Kind::success);
  ASSERT_EQ(center.items->size(), 3u);
  EXPECT_NE((*center.items)[1].id, (*center.items)[2].id);
  EXPECT_EQ((*center.items)[1].id.size(), 36);
  center.show("second", Kind::error, QString("same"), true);
  ASSERT_EQ(center.items->size(), 3u);
  EXPECT_EQ((*center.items)[0], (ZelvoraWorkspaceToast{"same", "second", Kind::error, true, false}));
  center.removeAll();
  EXPECT_TRUE(center.items->empty());
  EXPECT_FALSE(center.hasTask("same"));
}

TEST(ZelvoraWorkspaceToastCenter, ExitsThenLeavesTheList) {
  ZelvoraWorkspaceToastCenter center;
  QElapsedTimer shown;
  shown.start();
  center.show("saved", Kind::success, QString("saved"));
  QTest::qWait(ZelvoraWorkspaceToastCenter::visibleMilliseconds - 500);
  ASSERT_EQ(center.items->size(), 1u);
  // Not early: judged only when the wait did not itself run past the visible time (a stalled
  // machine can wake the test after it).
  if (shown.elapsed() < ZelvoraWorkspaceToastCenter::visibleMilliseconds) {
    EXPECT_FALSE((*center.items)[0].exiting);
  }
  // The exit starts when the event loop runs after the visible time, which a busy machine may put
  // off; it ends a whole exit later, so the toast is still listed, exiting, when it is seen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return center.items->empty() || (*center.items)[0].exiting; }, 10'000));
  ASSERT_EQ(center.items->size(), 1u);
  EXPECT_TRUE((*center.items)[0].exiting);
  // A show during the exit brings it back with a fresh timer.
  center.show("saved again", Kind::success, QString("saved"));
  EXPECT_FALSE((*center.items)[0].exiting);
  QTest::qWait(ZelvoraWorkspaceToastCenter::exitMilliseconds + 100);
  ASSERT_EQ(center.items->size(), 1u);
  EXPECT_FALSE((*center.items)[0].exiting);
}

}  // namespace
}  // namespace zelvora_workspace_toast_tests
