/*
 * Answers questions about a widget's place from its chain of parents, keeping no state.
 */
#include "Shell/WorkspaceViewHierarchy.hpp"

#include <QWidget>

namespace WorkspaceViewHierarchy {

bool isHiddenOrHasHiddenAncestor(const QWidget* widget) {
  for (const QWidget* view = widget; view != nullptr && !view->isWindow(); view = view->parentWidget()) {
    if (view->isHidden()) return true;
  }
  return false;
}

QWidget* windowOf(const QWidget* widget) {
  // QWidget::window() returns a parentless widget itself, hence the earlier null.
  if (widget == nullptr || widget->parentWidget() == nullptr) return nullptr;
  return widget->window();
}

bool isSelfOrDescendant(const QWidget* widget, const QWidget* ancestor) {
  // This walk also crosses window borders, unlike the first.
  for (const QWidget* view = widget; view != nullptr; view = view->parentWidget()) {
    if (view == ancestor) return true;
  }
  return false;
}

}  // namespace WorkspaceViewHierarchy
