#pragma once
// Draws a widget and its children at an opacity: through an opacity effect below 1, and without
// any effect at 1, so a widget at rest is drawn directly.

#include <QGraphicsOpacityEffect>
#include <QWidget>

inline void nativeChainDynamicsFade(QWidget* widget, double opacity) {
  auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (opacity >= 1) {
    if (effect != nullptr) widget->setGraphicsEffect(nullptr);
    return;
  }
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}
