/*
 * Filters events on the widget and its ancestors; a ParentChange on one of them rebuilds the
 * watched set and reports the window if it differs.
 */
#include "Shell/WorkspaceWindowFollower.hpp"

#include <QEvent>

#include "Shell/WorkspaceViewHierarchy.hpp"

WorkspaceWindowFollower::WorkspaceWindowFollower(QWidget& widget, std::function<void(QWidget* window)> onWindowChanged)
    : QObject(&widget), widget_(widget), onWindowChanged_(std::move(onWindowChanged)) {
  watchAncestry();
  // The starting window is recorded without a callback.
  window_ = WorkspaceViewHierarchy::windowOf(&widget_);
}

bool WorkspaceWindowFollower::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ParentChange) follow();
  return false;
}

void WorkspaceWindowFollower::watchAncestry() {
  for (const QPointer<QWidget>& view : watched_) {
    if (view != nullptr) view->removeEventFilter(this);
  }
  watched_.clear();
  for (QWidget* view = &widget_; view != nullptr; view = view->parentWidget()) {
    view->installEventFilter(this);
    watched_.emplace_back(view);
  }
}

void WorkspaceWindowFollower::follow() {
  watchAncestry();
  QWidget* now = WorkspaceViewHierarchy::windowOf(&widget_);
  if (now == window_) return;
  // Stored before the callback runs, so window() already gives the new window inside it.
  window_ = now;
  if (onWindowChanged_) onWindowChanged_(now);
}
