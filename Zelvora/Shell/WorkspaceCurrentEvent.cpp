/*
 * Keeps one process-wide record of the latest input event, overwritten by a filter on the
 * application object and handed out by value. Nothing is recorded until install() runs with an
 * application in place.
 */
#include "Shell/WorkspaceCurrentEvent.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

WorkspaceCurrentEvent::State& state() {
  static WorkspaceCurrentEvent::State current;
  return current;
}

}  // namespace

void WorkspaceCurrentEvent::install() {
  // The pointer clears itself when the application deletes its child, so a later application can
  // get a follower of its own.
  static QPointer<WorkspaceCurrentEvent> follower;
  auto* application = QCoreApplication::instance();
  if (follower != nullptr || application == nullptr) return;
  follower = new WorkspaceCurrentEvent(application);
  application->installEventFilter(follower);
}

WorkspaceCurrentEvent::State WorkspaceCurrentEvent::current() { return state(); }

bool WorkspaceCurrentEvent::isTabKey(const State& state) {
  return state.kind == Kind::key && (state.key == Qt::Key_Tab || state.key == Qt::Key_Backtab);
}

bool WorkspaceCurrentEvent::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      state() = {Kind::mouseButton, event->type(), static_cast<QMouseEvent*>(event)->button(), 0};
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      state() = {Kind::key, event->type(), Qt::NoButton, static_cast<QKeyEvent*>(event)->key()};
      break;
    // These overwrite a key record too: after Tab and then a mouse move, isTabKey(current()) is
    // false.
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
      state() = {Kind::other, event->type(), Qt::NoButton, 0};
      break;
    default:
      break;
  }
  // The base filter returns false, so the event still reaches its receiver.
  return QObject::eventFilter(watched, event);
}
