// The state label editor's field and list measures.
#include <gtest/gtest.h>

#include "Canvas/NativeChainStateLabelLayout.hpp"

namespace native_chain_state_label_layout_tests {
namespace {

namespace Layout = NativeChainStateLabelLayout;

TEST(NativeChainStateLabelLayout, TheFieldGrowsWithItsTextAndTheListWithItsRows) {
  // With a digit width of 10, an empty field takes 4.5 digits and six characters take 6 + 1 = 7.
  // Twenty would need 21 but stop at 16. With the flag set, the minimum is 22 and twenty
  // characters get their full 210.
  EXPECT_DOUBLE_EQ(Layout::fieldWidth(0, false, 10), 45);
  EXPECT_DOUBLE_EQ(Layout::fieldWidth(0, true, 10), 22);
  EXPECT_DOUBLE_EQ(Layout::fieldWidth(6, false, 10), 70);
  EXPECT_DOUBLE_EQ(Layout::fieldWidth(20, false, 10), 160);
  EXPECT_DOUBLE_EQ(Layout::fieldWidth(20, true, 10), 210);

  EXPECT_NEAR(Layout::listHeight(3), 111.2, 1e-9);
  EXPECT_DOUBLE_EQ(Layout::listHeight(7), 240);  // 248.8 cut
  EXPECT_DOUBLE_EQ(Layout::listHeight(0), 8);

  // The minimum is 8 × 9 = 72, and the maximum is the container less 24: 600 - 24 = 576. For a
  // container of 20 that difference is negative and becomes 0.
  EXPECT_DOUBLE_EQ(Layout::listWidth(50, 9, 600), 72);
  EXPECT_DOUBLE_EQ(Layout::listWidth(300, 9, 600), 300);
  EXPECT_DOUBLE_EQ(Layout::listWidth(700, 9, 600), 576);
  EXPECT_DOUBLE_EQ(Layout::listWidth(300, 9, 20), 0);  // a container narrower than its margins
}

TEST(NativeChainStateLabelLayout, TheListOpensWhereThereIsRoomAndStaysInsideTheContainer) {
  struct Case {
    const char* name;
    QRectF field;
    // The field and container share one coordinate system, but the expected frame is relative to
    // the field's top left corner.
    QRectF container;
    double height;
    QRectF expected;
  };
  // The gap to the field is 6 and the margin to the container is 12. Below a field at 20, the list
  // starts at 20 + 24 + 6 = 50 and has 200 - 12 - 50 = 138 left. Above a field at 120 there are
  // 120 - 6 - 12 = 102. At the right edge, x is 800 - 12 - 120 - 760 = -92.
  const Case cases[] = {
      {"room below", {100, 100, 45, 24}, {0, 0, 800, 600}, 111.2, {0, 30, 120, 111.2}},
      {"more room above", {100, 500, 45, 24}, {0, 0, 800, 600}, 111.2, {0, -117.2, 120, 111.2}},
      {"cut to the room above", {100, 120, 45, 24}, {0, 0, 800, 200}, 240, {0, -108, 120, 102}},
      {"cut to the room below", {100, 20, 45, 24}, {0, 0, 800, 200}, 240, {0, 30, 120, 138}},
      {"no room either side", {100, 0, 45, 24}, {0, 0, 800, 30}, 111.2, {0, 30, 120, 0}},
      {"kept from the right edge", {760, 100, 45, 24}, {0, 0, 800, 600}, 40, {-92, 30, 120, 40}},
      {"kept from the left edge", {5, 100, 45, 24}, {0, 0, 800, 600}, 40, {7, 30, 120, 40}},
  };
  for (const Case& c : cases) {
    const QRectF frame = Layout::listFrame(c.field, c.container, 120, c.height);
    EXPECT_NEAR(frame.x(), c.expected.x(), 1e-9) << c.name;
    EXPECT_NEAR(frame.y(), c.expected.y(), 1e-9) << c.name;
    EXPECT_NEAR(frame.width(), c.expected.width(), 1e-9) << c.name;
    EXPECT_NEAR(frame.height(), c.expected.height(), 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace native_chain_state_label_layout_tests
