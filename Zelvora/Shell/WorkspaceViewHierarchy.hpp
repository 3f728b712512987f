#pragma once
// Questions about a widget's place in its window that the shell's modal and keyboard services ask:
// whether it is hidden by itself or by an ancestor within its window, and whether it sits in a
// window at all (a widget without a parent is a window of its own, which counts as none).

class QWidget;

namespace WorkspaceViewHierarchy {

// True when the widget or an ancestor below its window was hidden; the window's own state does not
// count, as a view in a window that is ordered out is not hidden.
bool isHiddenOrHasHiddenAncestor(const QWidget* widget);
// The window the widget sits in, or null when it has no parent.
QWidget* windowOf(const QWidget* widget);
// True when `widget` is `ancestor` or lies below it.
bool isSelfOrDescendant(const QWidget* widget, const QWidget* ancestor);

}  // namespace WorkspaceViewHierarchy
