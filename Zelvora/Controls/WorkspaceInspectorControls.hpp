#pragma once
// How the controls of an inspector tell its drag surface where they are: each control marks
// itself, and the inspector collects the frames of its marked, visible controls in its own
// coordinates, in the order they are found.

#include <QList>
#include <QRectF>

class QWidget;

namespace WorkspaceInspectorControls {

void mark(QWidget& control);
bool isMarked(const QWidget& widget);
// The frames of the marked controls below `container`, in its coordinates.
QList<QRectF> frames(const QWidget& container);

}  // namespace WorkspaceInspectorControls
