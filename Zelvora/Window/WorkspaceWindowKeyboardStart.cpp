#include "Window/WorkspaceWindowKeyboardStart.hpp"

#include <QEvent>
#include <QWidget>

WorkspaceWindowKeyboardStart::WorkspaceWindowKeyboardStart(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool WorkspaceWindowKeyboardStart::eventFilter(QObject* watched, QEvent* event) {
  // The window hears its activation before Qt looks for a widget to focus in it: a window that is
  // its own focus is focused again.
  if (watched == window_ && event->type() == QEvent::WindowActivate && window_->focusWidget() == nullptr)
    window_->setFocus(Qt::ActiveWindowFocusReason);
  return QObject::eventFilter(watched, event);
}
