/*
 * Takes keyboard focus from an editor that is disabled or lies under a widget marked inactive. The
 * mark is a dynamic property looked up through the parents each time, so a moved editor follows
 * its new ancestors. A guard re-checks on its editor's own events, and setActive re-checks the
 * guards below, because a property set on an ancestor sends the editors no event.
 */
#include "Kit/ZelvoraWorkspaceEditorFocus.hpp"

#include <QEvent>
#include <QWidget>

namespace {
constexpr const char* activeProperty = "zelvoraWorkspaceEditorActive";
}

bool ZelvoraWorkspaceEditorActivity::isActive(const QWidget* widget) {
  // A widget without the property gives an invalid value and counts as active, as does a null
  // widget.
  for (; widget != nullptr; widget = widget->parentWidget())
    if (const QVariant value = widget->property(activeProperty); value.isValid() && !value.toBool()) return false;
  return true;
}

void ZelvoraWorkspaceEditorActivity::setActive(QWidget* widget, bool active) {
  widget->setProperty(activeProperty, active);
  // The search is recursive, so a guard on `widget` itself is found too.
  for (auto* child : widget->findChildren<QObject*>())
    if (auto* guard = dynamic_cast<ZelvoraWorkspaceEditorFocus*>(child)) guard->reconcile();
}

ZelvoraWorkspaceEditorFocus::ZelvoraWorkspaceEditorFocus(QWidget* editor) : QObject(editor), editor_(editor) {
  editor->installEventFilter(this);
}

ZelvoraWorkspaceEditorFocus* ZelvoraWorkspaceEditorFocus::install(QWidget* editor) {
  auto* guard = new ZelvoraWorkspaceEditorFocus(editor);
  guard->reconcile();
  return guard;
}

bool ZelvoraWorkspaceEditorFocus::mayFocus() const {
  return editor_->isEnabled() && ZelvoraWorkspaceEditorActivity::isActive(editor_);
}

void ZelvoraWorkspaceEditorFocus::reconcile() {
  if (!mayFocus() && editor_->hasFocus()) editor_->clearFocus();
}

bool ZelvoraWorkspaceEditorFocus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::EnabledChange:
      case QEvent::ParentChange:
        reconcile();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}
