/*
 * Watches one widget through an event filter and sets its cursor again when its enabled state
 * changes. The first cursor is set on construction, and the widget is the filter's parent, so the
 * two end together.
 */
#include "Controls/WorkspaceButtonCursorModifier.hpp"

#include <QEvent>
#include <QWidget>

WorkspaceButtonCursorModifier* WorkspaceButtonCursorModifier::apply(QWidget& widget, WorkspaceDisabledButtonCursor disabled) {
  return new WorkspaceButtonCursorModifier(widget, disabled);
}

WorkspaceButtonCursorModifier::WorkspaceButtonCursorModifier(QWidget& widget, WorkspaceDisabledButtonCursor disabled)
    : QObject(&widget), widget_(widget), disabled_(disabled) {
  widget.installEventFilter(this);
  follow();
}

QCursor WorkspaceButtonCursorModifier::cursor(bool enabled, WorkspaceDisabledButtonCursor disabled) {
  if (enabled) return Qt::PointingHandCursor;
  switch (disabled) {
    case WorkspaceDisabledButtonCursor::pointer:
      return Qt::PointingHandCursor;
    case WorkspaceDisabledButtonCursor::arrow:
      return Qt::ArrowCursor;
    case WorkspaceDisabledButtonCursor::notAllowed:
      return notAllowedCursor();
  }
  return Qt::ArrowCursor;
}

const QCursor& WorkspaceButtonCursorModifier::notAllowedCursor() {
  // Made on the first call rather than at program start, because a QCursor needs the GUI
  // application to exist.
  static const QCursor cursor(Qt::ForbiddenCursor);
  return cursor;
}

bool WorkspaceButtonCursorModifier::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &widget_ && event->type() == QEvent::EnabledChange) follow();
  // The event is only observed and still reaches the widget.
  return false;
}

void WorkspaceButtonCursorModifier::follow() {
  // Setting a cursor tells the window and every filter of the widget; a panel of hundreds of
  // buttons enabled at once, each keeping its pointer, changes no cursor.
  const QCursor wanted = cursor(widget_.isEnabled(), disabled_);
  // The attribute tells a cursor set on the widget itself from one inherited from its parent.
  // Without that test a button under a parent with an equal cursor would never get its own.
  if (widget_.testAttribute(Qt::WA_SetCursor) && widget_.cursor() == wanted) return;
  widget_.setCursor(wanted);
}
