#pragma once
// What an inspector's drag surface is told on every update: what the inspector shows, where its
// controls are (in the surface's own coordinates), and where drags and the window's content size
// go.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

struct WorkspaceInspectorDragSurface {
  QString selectionID;
  QList<QRectF> excludedControls;
  std::function<void(QSizeF)> onViewport;
  std::function<void()> onBegin;
  std::function<void(QSizeF)> onChange;
  std::function<void()> onEnd;
};
