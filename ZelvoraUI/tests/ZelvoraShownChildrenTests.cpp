// Views placed in a view on screen appear with it, as views placed before it appears do; views
// their owner shows or hides keep what it chose. (The test programs install the filter as the
// application does.)
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ZelvoraShownChildrenTests {

TEST(ZelvoraShownChildren, AChildPlacedInAShownViewAppearsUnlessItsOwnerHidesIt) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* placed = new QWidget(&window);
  auto* hidden = new QWidget(&window);
  hidden->hide();
  auto* inner = new QWidget(placed);
  QWidget unplaced;
  auto* underUnshown = new QWidget(&unplaced);
  QApplication::processEvents();
  EXPECT_TRUE(placed->isVisible());
  EXPECT_TRUE(inner->isVisible());
  EXPECT_FALSE(hidden->isVisible()) << "hidden by its owner";
  EXPECT_FALSE(underUnshown->isVisible()) << "its parent is not on screen";
  EXPECT_FALSE(unplaced.isVisible()) << "a window is shown by its owner";
}

}  // namespace ZelvoraShownChildrenTests
