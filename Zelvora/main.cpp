// The application's entry: the Qt application, its file chooser and its style, the C library's
// numbers in the C locale, accessibles of scroll areas and containers, views placed on screen shown
// as they are placed, the keyboard focus ring, Qt's animations at the display's refresh, the
// desktop's reduce-motion preference, and the window group.
#include <QApplication>

#include <clocale>

#include "Kit/ZelvoraAccessibleFactories.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"
#include "Kit/ZelvoraRefreshAnimationDriver.hpp"
#include "Kit/ZelvoraShownChildren.hpp"
#include "Window/ZelvoraApp.hpp"
#include "Window/ZelvoraDesktopMotionPreference.hpp"

int main(int argc, char** argv) {
  // The desktop's own file chooser through its portal (xdg-desktop-portal) where one runs, Qt's
  // file dialog where none does; a theme the user chose stays.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
  QApplication application(argc, argv);
  ZelvoraAccessibleFactories::install();
  ZelvoraOverlayScrollBarStyle::install(application);
  QApplication::setApplicationName("Zelvora");
  QApplication::setOrganizationName("org.zelvora.macos");
  // The desktop entry's name: the window's Wayland app id, by which a dock names and shows it.
  QGuiApplication::setDesktopFileName("Zelvora");
  // Qt set the C library's locale from the user's; number text never depends on it.
  std::setlocale(LC_NUMERIC, "C");
  ZelvoraShownChildren::install(application);
  ZelvoraFocusRing::install(application);
  ZelvoraRefreshAnimationDriver::install(application);
  const ZelvoraDesktopMotionPreference motion;
  ZelvoraApp app;
  return app.exec();
}
