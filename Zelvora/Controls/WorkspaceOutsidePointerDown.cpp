/*
 * Turns application-wide mouse presses into a dismiss call for one widget. The constructor
 * registers the object as an event filter on qApp and the destructor removes it. In between,
 * eventFilter narrows events by type, button, repeat, visibility and position before it runs the
 * action.
 */
#include "Controls/WorkspaceOutsidePointerDown.hpp"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include "Kit/ZelvoraPressPlace.hpp"

WorkspaceOutsidePointerDown* WorkspaceOutsidePointerDown::watch(QWidget& view, std::function<void()> dismiss) {
  return new WorkspaceOutsidePointerDown(view, std::move(dismiss));
}

WorkspaceOutsidePointerDown::WorkspaceOutsidePointerDown(QWidget& view, std::function<void()> dismiss)
    : QObject(&view), view_(&view), dismiss_(std::move(dismiss)) {
  qApp->installEventFilter(this);
}

WorkspaceOutsidePointerDown::~WorkspaceOutsidePointerDown() { qApp->removeEventFilter(this); }

bool WorkspaceOutsidePointerDown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !(watched->isWindowType() || watched->isWidgetType())) return false;
  const auto* press = static_cast<QMouseEvent*>(event);
  if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton) return false;
  // One press reaches the filter once for its window and once for each widget it is offered to:
  // only its first sight counts.
  const Press seen{press->timestamp(), press->globalPosition(), press->button()};
  if (seen == lastPress_) return false;
  // Recorded before the visibility check, so if handling a press shows the view, later sightings
  // of that same press do not dismiss it.
  lastPress_ = seen;
  if (!view_ || !view_->isVisible()) return false;
  const std::optional<QPointF> local = ZelvoraPressPlace::inView(*view_, *watched, *press);
  // QRectF::contains includes the edges: (100, 40) is inside a 100 by 40 view.
  if (local && !QRectF(view_->rect()).contains(*local) && dismiss_) dismiss_();
  return false;
}
