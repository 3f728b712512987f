#pragma once
// An application-wide key filter that offers each key press of any window to `handleKey` exactly
// once, before any widget sees it and before the key can fire a shortcut. Qt matches shortcuts
// (menu and toolbar actions) before delivering the key press to the window, after first asking the
// focus object with a shortcut-override event; the monitors answer that event, so a key one of them
// consumes never fires a shortcut, and the key press that follows gets the same answer rather than
// being offered again.
//
// With a listener on the accessibility bus, Qt's bridge holds each key press back, asks the
// listeners whether they take it, and posts a copy of it later, its time stamp lost; a copy that
// nobody consumes is offered to the shortcuts again on its way to the focused control. The copy
// and that second offer are the same press, answered as it was. So the presses are answered once
// for every monitor, in one place: a monitor made while a press is held back (a panel the press
// opened) never sees it as a new one. The newest monitor is asked first; the first to consume a
// press ends its offer. The application's own commands (New Window, Quit: actions marked as such
// on a window) are never offered. Main thread only.

#include <QAction>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

class WorkspaceKeyMonitor : public QObject {
 public:
  explicit WorkspaceKeyMonitor(QObject* parent = nullptr);
  ~WorkspaceKeyMonitor() override;

  // Marks `action` of a window as one of the application's own commands, whose shortcut no monitor
  // is offered: a view holding every key (while a graph travels) would drop a quit.
  static void markApplicationCommand(QAction& action);
  // Gives `window`, opened over `opener`, the application's commands of `opener`: a shortcut
  // answers only in the window of its action, so Quit did nothing while such a window held the
  // keyboard.
  static void shareApplicationCommands(const QWidget& opener, QWidget& window);

 protected:
  // Answers true to consume the key pressed in `window`.
  virtual bool handleKey(const QWindow* window, QKeyEvent& event) = 0;

 private:
  class Dispatcher;
};
