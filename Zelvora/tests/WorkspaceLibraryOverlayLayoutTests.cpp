/*
 * Checks pure size arithmetic: at 1200 by 800 each layer reaches its maximum, while at 400 by 300
 * a total margin of 36 leaves 364 by 264.
 */
#include "Library/WorkspaceLibraryOverlayLayout.hpp"

#include <gtest/gtest.h>

namespace workspace_library_overlay_layout_tests {
namespace {

TEST(WorkspaceLibraryOverlayLayout, LayersKeepTheirMarginAndMaximumSizes) {
  using namespace WorkspaceLibraryOverlayLayout;
  EXPECT_EQ(browserSize({1200, 800}), QSizeF(820, 760));
  EXPECT_EQ(saveWidth({1200, 800}), 560);
  EXPECT_EQ(deleteWidth({1200, 800}), 400);
  EXPECT_EQ(browserSize({400, 300}), QSizeF(364, 264));
  EXPECT_EQ(saveWidth({400, 300}), 364);
  EXPECT_EQ(deleteWidth({400, 300}), 364);
  // The entrance grows from 0.985 to 1; with the flag set it starts at 1.
  EXPECT_DOUBLE_EQ(entranceScale(0, false), 0.985);
  EXPECT_DOUBLE_EQ(entranceScale(1, false), 1);
  EXPECT_DOUBLE_EQ(entranceScale(0, true), 1);
}

}  // namespace
}  // namespace workspace_library_overlay_layout_tests
