#pragma once
// Draws a widget and its children at an opacity: through an opacity effect below 1, and without
// one at 1, so a widget at rest is drawn directly.

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include "Environment/WorkspaceOpacityEffect.hpp"

inline void nativeChainDynamicsFade(QWidget* widget, double opacity) {
  workspaceOpacityEffect<QGraphicsOpacityEffect>(*widget, opacity, [widget] { return new QGraphicsOpacityEffect(widget); });
}
