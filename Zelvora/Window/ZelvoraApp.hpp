#pragma once
// The application: one group of workspace windows, each a main window of 1200 by 800 points around
// its own root view and window model, with New Window (Ctrl+N) and Quit (Ctrl+Q). Every request to
// quit, the one that follows the last window's close too, goes through the application delegate's
// quit coordinator; once it agrees, the windows go, their teardowns (the simulations' shutdowns
// among them) are waited for, and the event loop ends with status 0. Nothing is read or opened at
// launch: each window loads its own workspaces. Main thread only.

#include <functional>
#include <vector>

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include "Window/ContentView.hpp"
#include "Window/NativeAppIconController.hpp"
#include "Window/WorkspaceWindowSize.hpp"

class ZelvoraApp : public QObject {
 public:
  static constexpr int defaultWidth = WorkspaceWindowSize::defaultWidth;
  static constexpr int defaultHeight = WorkspaceWindowSize::defaultHeight;

  // Tests give the windows' environment and screens; the application takes the defaults.
  explicit ZelvoraApp(WorkspaceWindowModel::Environment environment = {}, ContentView::Screens screens = ContentView::standardScreens());
  ~ZelvoraApp() override;

  // Opens the first window, runs the event loop and returns its status once the application quit;
  // the canvas render queue is drained by then.
  int exec();
  // Opens another window of the group, shown.
  QMainWindow* newWindow();
  // Asks to quit.
  void terminate();

  std::vector<QMainWindow*> windows() const;
  NativeAppIconController& appIconController() { return appIconController_; }
  bool isTerminating() const { return terminating_; }
  // What ends the event loop with a status once the application quits; tests watch it.
  void setExit(std::function<void(int)> exit) { exit_ = std::move(exit); }

 private:
  QCoro::Task<void> quit();
  void windowDidClose(QObject* gone);

  WorkspaceWindowModel::Environment environment_;
  ContentView::Screens screens_;
  NativeAppIconController appIconController_;
  // The open windows; each leaves as it is destroyed.
  std::vector<QObject*> windows_;
  std::function<void(int)> exit_;
  bool terminating_ = false;
};
