// The application's entry: the Qt application and its style, the C library's numbers in the C
// locale, views placed on screen shown as they are placed, the keyboard focus ring, Qt's animations at
// the display's refresh, the desktop's reduce-motion preference, and the window group.
#include <QApplication>

#include <clocale>

#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"
#include "Kit/ZelvoraRefreshAnimationDriver.hpp"
#include "Kit/ZelvoraShownChildren.hpp"
#include "Window/ZelvoraApp.hpp"
#include "Window/ZelvoraDesktopMotionPreference.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ZelvoraOverlayScrollBarStyle::install(application);
  QApplication::setApplicationName("Zelvora");
  QApplication::setOrganizationName("org.zelvora.macos");
  // Qt set the C library's locale from the user's; number text never depends on it.
  std::setlocale(LC_NUMERIC, "C");
  ZelvoraShownChildren::install(application);
  ZelvoraFocusRing::install(application);
  ZelvoraRefreshAnimationDriver::install(application);
  const ZelvoraDesktopMotionPreference motion;
  ZelvoraApp app;
  return app.exec();
}
