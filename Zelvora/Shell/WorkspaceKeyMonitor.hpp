#pragma once
// An application-wide event filter that offers each key press of any window to `handleKey` exactly
// once, before any widget sees it and before the key can fire a shortcut. Qt matches shortcuts
// (menu and toolbar actions) before delivering the key press to the window, after first asking the
// focus object with a shortcut-override event; the filter answers that event, so a key it
// consumes never fires a shortcut, and it answers the key press that follows with the same
// verdict rather than asking again. A key it passes is left to the shortcuts and the focused
// control. The window's own commands (its actions' shortcuts: New Window, Quit) are never offered.
// Main thread only.

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <optional>

class WorkspaceKeyMonitor : public QObject {
 public:
  explicit WorkspaceKeyMonitor(QObject* parent = nullptr);
  ~WorkspaceKeyMonitor() override;

 protected:
  // Answers true to consume the key pressed in `window`.
  virtual bool handleKey(const QWindow* window, QKeyEvent& event) = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The answer given to a shortcut override, kept for the key press it announces.
  struct Verdict {
    QPointer<const QWindow> window;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
    bool consumed = false;
  };
  std::optional<Verdict> verdict_;
};
