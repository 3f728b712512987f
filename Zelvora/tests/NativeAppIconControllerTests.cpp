// The application delegate's icon, which follows the system's appearance while it observes, and
// stays as it is when its image is missing.
#include <QApplication>
#include <QIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/EventLoop.hpp"
#include "Window/NativeAppIconController.hpp"

namespace native_app_icon_controller_tests {
namespace {

// Both colours change together, so the palette reads as dark or light whether the background or
// the text is looked at.
QPalette appearance(bool dark) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
  palette.setColor(QPalette::WindowText, dark ? QColor(240, 240, 240) : QColor(30, 30, 30));
  return palette;
}

// The colour inside the icon's plate, away from its drawing.
QColor plate() { return QApplication::windowIcon().pixmap(256).toImage().pixelColor(128, 30); }

// The condition is never true, so the event loop runs for the whole limit and queued palette
// changes can reach the controller.
void settle() { zelvora::testing::spinUntil([] { return false; }, 30); }

// The palette and the window icon belong to the whole application and would carry over into the
// next test. The palette is saved as the fixture is built, before a test changes it, and the icon
// goes back to a null one.
struct NativeAppIconControllerTest : testing::Test {
  QPalette system = QApplication::palette();
  void TearDown() override {
    QApplication::setPalette(system);
    QApplication::setWindowIcon(QIcon());
  }
};

TEST_F(NativeAppIconControllerTest, TheIconFollowsTheAppearanceUntilTheApplicationTerminates) {
  EXPECT_EQ(NativeAppIconController::iconName(appearance(true)), "AppIconDark");
  EXPECT_EQ(NativeAppIconController::iconName(appearance(false)), "AppIconLight");
  const QColor light("#f7f5f0");
  const QColor dark("#1f1f22");

  QApplication::setPalette(appearance(false));
  NativeAppIconController controller;
  controller.applicationDidFinishLaunching();
  settle();
  EXPECT_EQ(plate(), light);
  QApplication::setPalette(appearance(true));
  settle();
  EXPECT_EQ(plate(), dark);

  controller.applicationWillTerminate();
  QApplication::setPalette(appearance(false));
  settle();
  EXPECT_EQ(plate(), dark) << "no update after the application terminates";
}

TEST_F(NativeAppIconControllerTest, AMissingImageLeavesTheIconAsItIs) {
  QTemporaryDir empty;
  // Both folders of the bundle are an empty directory, so there is no image to find.
  NativeAppIconController controller(NativeBundle{.bundleURL = empty.path().toStdString(), .resourceURL = empty.path().toStdString()});
  controller.applicationDidFinishLaunching();
  settle();
  // The icon was null before the launch, as `TearDown` leaves it, and must still be null after it.
  EXPECT_TRUE(QApplication::windowIcon().isNull());
  controller.applicationWillTerminate();
}

}  // namespace
}  // namespace native_app_icon_controller_tests
