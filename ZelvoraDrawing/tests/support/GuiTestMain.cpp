// GoogleTest entry point for tests that lay out text, draw or show views: they need an
// application. Built twice. The view programs' main (ZELVORA_TEST_ON_X_DISPLAY) runs them where
// users run the program: Qt's xcb platform, on an Xvfb server of the program's own, unless the
// environment names a platform (QT_QPA_PLATFORM=xcb with DISPLAY to watch them on a desktop). The
// drawing programs' main draws offscreen, where pure drawing comes out the same. Listing the tests
// (at build time) needs no display. Windows have two device pixels per point unless QT_SCALE_FACTOR
// says otherwise, so views are tested at the scale of a high-resolution display. A Qt warning of a
// painter or widget used wrongly fails the test that causes it.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include "support/QtWarningFailures.hpp"
#ifdef ZELVORA_TEST_ON_X_DISPLAY
#include "Kit/ZelvoraAccessibleFactories.hpp"
#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"
#include "Kit/ZelvoraRefreshAnimationDriver.hpp"
#include "Kit/ZelvoraShownChildren.hpp"
#include "support/TestDisplay.hpp"
#endif

namespace {

#ifdef ZELVORA_TEST_ON_X_DISPLAY
// The test display has no window manager: as a desktop's would, this gives each window that
// appears the keyboard (popups and tool tips excepted).
class FocusNewWindows : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      const Qt::WindowType type = widget->windowType();
      if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
          !widget->testAttribute(Qt::WA_ShowWithoutActivating))
        widget->activateWindow();
    }
    return false;
  }
};
#endif

bool onlyListing(int argc, char** argv) {
  for (int index = 1; index < argc; ++index)
    if (std::strcmp(argv[index], "--gtest_list_tests") == 0) return true;
  return false;
}

}  // namespace

// On xcb, Qt's platform integration reaches the session bus (for the desktop's settings and
// accessibility), and libdbus keeps its connection's buffers to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
#ifdef ZELVORA_TEST_ON_X_DISPLAY
  std::optional<zelvora::testing::TestDisplay> display;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !onlyListing(argc, argv)) {
    // Room for the largest window the tests open at two device pixels a point.
    display.emplace(3840, 2400);
    qputenv("DISPLAY", display->name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
#endif
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  (void)onlyListing;
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  zelvora::testing::failTestsOnQtMisuse();
  int status = 0;
  {
    QApplication application(argc, argv);
#ifdef ZELVORA_TEST_ON_X_DISPLAY
    // The application's style and accessibles of scroll areas and containers, as the application
    // has them.
    ZelvoraOverlayScrollBarStyle::install(application);
    ZelvoraAccessibleFactories::install();
    FocusNewWindows focusNewWindows;
    if (display) application.installEventFilter(&focusNewWindows);
    // Views made once their window is up appear as in the application.
    ZelvoraShownChildren::install(application);
    // Qt's animations at the refresh every display link ticks at, as in the application.
    ZelvoraRefreshAnimationDriver::install(application);
#endif
    testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  return zelvora::testing::statusAfterQtMisuse(status);
}
