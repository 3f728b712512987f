// The chain workspace as a new user meets it: the real program on a virtual desktop, driven by
// the pointer and the keys through the window system, checked on the screen, in the stored files
// and by how the program ends.
#include <gtest/gtest.h>

#include "support/AcceptanceFixture.hpp"

namespace ChainWorkspaceAcceptanceTests {

using namespace zelvora::acceptance;
using ScreenMeasure::changedShare;
using ScreenMeasure::darkShare;
using ScreenMeasure::inkBox;
using ScreenMeasure::meanLuminance;
using ScreenMeasure::share;

class ChainWorkspaceAcceptance : public AcceptanceFixture {
 protected:
  bool stateShownAtTheEmptyGridPoint() {
    return waitForScreen([](const QImage& image) { return darkShare(image, ChainSpot::emptyGridCell) > 0.04; });
  }
  bool emptyGridPointClear() {
    return waitForScreen([](const QImage& image) { return darkShare(image, ChainSpot::emptyGridCell) < 0.01; });
  }
};

TEST_P(ChainWorkspaceAcceptance, OpensItsWindowWithTheDefaultChainAndQuitsWithTheDraftWritten) {
  EXPECT_EQ(window_.geometry.size(), QSize(1200, 800));
  ASSERT_TRUE(quit());
  EXPECT_TRUE(exitedCleanly());
  EXPECT_TRUE(program().storedFile("ChainWorkspaceDraft.json").has_value()) << "no draft after Ctrl+Q";
}

TEST_P(ChainWorkspaceAcceptance, UndoTakesAwayAStateAddedOnTheCanvasAndRedoBringsItBack) {
  ASSERT_TRUE(emptyGridPointClear());
  click(ChainSpot::emptyGridPoint);
  ASSERT_TRUE(stateShownAtTheEmptyGridPoint()) << "a click on an empty grid point added no state";
  desktop().key("ctrl+z");
  EXPECT_TRUE(emptyGridPointClear()) << "Ctrl+Z left the added state";
  desktop().key("ctrl+shift+z");
  EXPECT_TRUE(stateShownAtTheEmptyGridPoint()) << "Ctrl+Shift+Z did not bring the state back";
  desktop().key("ctrl+z");
  ASSERT_TRUE(emptyGridPointClear());
  desktop().key("ctrl+y");
  EXPECT_TRUE(stateShownAtTheEmptyGridPoint()) << "Ctrl+Y did not bring the state back";
}

TEST_P(ChainWorkspaceAcceptance, TheSidebarsNameFieldKeepsEveryLetterTyped) {
  click(ChainSpot::nameField);
  desktop().type("Walk");
  // "W" alone is some 14 points wide, "Walk" about 40.
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return inkBox(image, ChainSpot::nameFieldText).width() >= 32; }))
      << "the Name field shows " << inkBox(shot(), ChainSpot::nameFieldText).width() << " points of text after \"Walk\"";
}

TEST_P(ChainWorkspaceAcceptance, QuitAfterTheSettingsMenuWasOpenedAndClosedWritesTheDraft) {
  const QImage before = shot();
  click(ChainSpot::settings);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) > 0.08; }))
      << "the graph settings menu did not open";
  click(ChainSpot::settingsClose);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::settingsMenu) < 0.02; }))
      << "the graph settings menu did not close";
  ASSERT_TRUE(quit());
  EXPECT_TRUE(exitedCleanly());
  EXPECT_TRUE(program().storedFile("ChainWorkspaceDraft.json").has_value()) << "no draft after Ctrl+Q";
}

TEST_P(ChainWorkspaceAcceptance, TheMatrixButtonShowsTheMatrixPanel) {
  const QRect sidebar(0, 0, 380, 800);
  const double undimmed = meanLuminance(shot(), sidebar);
  click(ChainSpot::matrix);
  ASSERT_TRUE(waitForScreen([&](const QImage& image) { return meanLuminance(image, sidebar) < undimmed * 0.85; }))
      << "the workspace was not dimmed behind the matrix panel";
  // A light panel over the dimmed workspace, in the middle of the window.
  EXPECT_TRUE(waitForScreen([](const QImage& image) { return share(image, QRect(450, 300, 300, 200), QColor(255, 255, 255), 10) > 0.5; }))
      << "no matrix panel on the screen";
}

TEST_P(ChainWorkspaceAcceptance, TheMoonButtonOpensTheThemeChips) {
  const QImage before = shot();
  click(ChainSpot::theme);
  EXPECT_TRUE(waitForScreen([&](const QImage& image) { return changedShare(before, image, ChainSpot::themeStrip) > 0.05; }))
      << "no theme chips beside the moon button";
}

INSTANTIATE_TEST_SUITE_P(Desktop, ChainWorkspaceAcceptance,
                         ::testing::Values(VirtualDesktop::WindowManager::none, VirtualDesktop::WindowManager::openbox),
                         [](const auto& info) { return std::string(windowManagerName(info.param)); });

}  // namespace ChainWorkspaceAcceptanceTests
