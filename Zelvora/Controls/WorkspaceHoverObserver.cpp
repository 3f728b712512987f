/*
 * Turns a widget's Enter and Leave events into calls of one callback by filtering the events the
 * widget receives.
 */
#include "Controls/WorkspaceHoverObserver.hpp"

#include <QEvent>
#include <QWidget>

WorkspaceHoverObserver* WorkspaceHoverObserver::observe(QWidget& widget, std::function<void(bool)> onHover) {
  return new WorkspaceHoverObserver(widget, std::move(onHover));
}

WorkspaceHoverObserver::WorkspaceHoverObserver(QWidget& widget, std::function<void(bool)> onHover)
    : QObject(&widget), onHover_(std::move(onHover)) {
  widget.installEventFilter(this);
}

bool WorkspaceHoverObserver::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Enter) onHover_(true);
  if (event->type() == QEvent::Leave) onHover_(false);
  // False lets every event, these two included, go on to the widget itself.
  return false;
}
