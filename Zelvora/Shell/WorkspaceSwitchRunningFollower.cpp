/*
 * Finds the switch presentation in the widget's environment, looks it up again on each show,
 * reparenting or environment change, and turns its running flag into repaints.
 */
#include "Shell/WorkspaceSwitchRunningFollower.hpp"

#include <QEvent>

#include "Environment/WorkspaceEnvironment.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"

WorkspaceSwitchRunningFollower::WorkspaceSwitchRunningFollower(QWidget* widget) : QObject(widget), widget_(widget) {
  widget->installEventFilter(this);
}

bool WorkspaceSwitchRunningFollower::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange ||
                             event->type() == WorkspaceEnvironment::Change::type()))
    follow();
  return QObject::eventFilter(watched, event);
}

void WorkspaceSwitchRunningFollower::follow() {
  WorkspaceSwitchPresentation* presentation = WorkspaceSwitchPresentation::owner(widget_);
  // An unchanged owner keeps its subscription, so repeated shows do not subscribe again.
  if (presentation == owner_) return;
  owner_ = presentation;
  QPointer<QWidget> widget = widget_;
  running_ = presentation == nullptr ? zelvora::Subscription() : presentation->isRunning().subscribe([widget](bool) {
    // Queued, so the repaint is requested from the event loop and not inside the publishing call.
    if (widget) QMetaObject::invokeMethod(widget, [widget] { widget->update(); }, Qt::QueuedConnection);
  });
}
