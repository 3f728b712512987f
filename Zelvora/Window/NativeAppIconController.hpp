#pragma once
// The application's delegate: it keeps the application icon in step with the system appearance
// ("AppIconDark" in the dark one, "AppIconLight" otherwise, from the resources' "assets/icons"
// folder; a missing image leaves the icon as it is), and hands every request to quit to the quit
// coordinator. Main thread only.

#include <functional>

#include <QObject>
#include <QPalette>
#include <QString>

#include "Shell/NativeResources.hpp"
#include "Window/WorkspaceQuitCoordinator.hpp"

class NativeAppIconController : public QObject {
 public:
  explicit NativeAppIconController(NativeBundle bundle = NativeBundle::main(), QObject* parent = nullptr);

  // Sets the icon for the appearance now and follows every change of the system's palette.
  void applicationDidFinishLaunching();
  // Stops following the appearance.
  void applicationWillTerminate();
  // The quit coordinator's answer; `terminate` asks the application to quit again.
  WorkspaceQuitCoordinator::TerminateReply applicationShouldTerminate(std::function<void()> terminate);

  bool isObserving() const { return observing_; }
  // The icon's name for the appearance of a palette.
  static QString iconName(const QPalette& palette);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleUpdate();
  void updateIcon();

  NativeBundle bundle_;
  bool observing_ = false;
};
