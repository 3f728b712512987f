/*
 * Keeps each mark as a dynamic property on the control itself, so there is no separate list to
 * update when controls come and go.
 */
#include "Controls/WorkspaceInspectorControls.hpp"

#include <QWidget>

namespace {
constexpr const char* markName = "workspaceInspectorControl";
}

void WorkspaceInspectorControls::mark(QWidget& control) { control.setProperty(markName, true); }

bool WorkspaceInspectorControls::isMarked(const QWidget& widget) { return widget.property(markName).toBool(); }

QList<QRectF> WorkspaceInspectorControls::frames(const QWidget& container) {
  QList<QRectF> frames;
  for (const QWidget* widget : container.findChildren<QWidget*>()) {
    // Visibility is judged relative to the container, so its controls count even while the
    // container itself is hidden.
    if (isMarked(*widget) && widget->isVisibleTo(&container)) {
      frames.append(QRectF(widget->mapTo(&container, QPoint()), widget->size()));
    }
  }
  return frames;
}
