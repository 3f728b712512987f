#pragma once
// Lets a workspace screen see the key presses of its window before the focused control does.
// While the bridge (a zero-size widget the screen keeps in its background) exists, an application
// event filter offers each key press of the bridge's window to the screen's handler, before the key
// can fire a shortcut; the handler consumes it by answering true. While a text field, slider, spin
// box, combo box or anything inside a math editor has the focus, a key reaches the handler only when
// `allowsEditingCommand` admits it.
// Keys of other windows, and all keys while the bridge is hidden, pass by. Main thread only.

#include <QKeyEvent>
#include <QWidget>

#include <functional>

class WorkspaceKeyboardBridge : public QWidget {
 public:
  using Handler = std::function<bool(const QKeyEvent&)>;

  WorkspaceKeyboardBridge(Handler handler, Handler allowsEditingCommand, QWidget* parent = nullptr);
  ~WorkspaceKeyboardBridge() override;

  // An update: the screen's current closures.
  void update(Handler handler, Handler allowsEditingCommand);

  // Whether a focused widget counts as editing: a text view itself, or a slider, spin box, combo
  // box or math editor at it or above it.
  static bool isEditing(const QWidget* focus);

 private:
  class Monitor;
  Monitor* monitor_;
};
