#pragma once
// An application-wide event filter that offers each key press of any window to `handleKey` exactly
// once, before any widget sees it and before the key can fire a shortcut. Qt matches shortcuts
// (menu and toolbar actions) before delivering the key press to the window, after first asking the
// focus object with a shortcut-override event; the filter answers that event, so a key it
// consumes never fires a shortcut, and it answers the key press that follows with the same
// verdict rather than asking again. A key it passes is left to the shortcuts and the focused
// control. The application's own commands (New Window, Quit: actions marked as such on a window)
// are never offered. With a listener on the accessibility bus, Qt's bridge holds each key press
// back, asks the listeners whether they take it, and delivers a copy of it later (the time stamp
// lost): that copy is the same press and gets the same verdict. Main thread only.

#include <QAction>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <deque>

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

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The answer given to a shortcut override, kept for the key press it announces. The bridge may
  // hold several presses back at once, and a listener may take one for itself, whose press then
  // never comes: the answers wait in order, and a press drops those older than its own.
  struct Verdict {
    QPointer<const QWindow> window;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
    bool consumed = false;
  };
  static constexpr std::size_t keptVerdicts = 16;
  std::deque<Verdict> verdicts_;
};
