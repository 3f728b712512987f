#include "Window/WorkspaceWindowKeyboardStart.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "Window/WorkspaceReadingOrder.hpp"

WorkspaceWindowKeyboardStart::WorkspaceWindowKeyboardStart(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool WorkspaceWindowKeyboardStart::eventFilter(QObject* watched, QEvent* event) {
  // The window hears its activation before Qt looks for a widget to focus in it: a window that is
  // its own focus is focused again.
  if (watched == window_ && event->type() == QEvent::WindowActivate && window_->focusWidget() == nullptr)
    window_->setFocus(Qt::ActiveWindowFocusReason);
  // A key reaches the window itself only while no control has the keyboard.
  if (watched == window_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
      return WorkspaceReadingOrder::moveFocus(window_, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
  }
  return QObject::eventFilter(watched, event);
}
