#pragma once
// Draws a widget and its children at an opacity through an effect of kind `Effect` below 1, and
// with no such effect at 1: fully opaque, a widget draws as it is, where an effect would render it
// into a picture of its own at every paint for the same pixels. Another kind of effect the widget
// carries is replaced below 1 and kept at 1.

#include <QWidget>

// `make` returns a new effect for `widget` when it carries none of that kind.
template <class Effect, class Make>
void workspaceOpacityEffect(QWidget& widget, double opacity, Make make) {
  auto* effect = dynamic_cast<Effect*>(widget.graphicsEffect());
  if (opacity >= 1) {
    if (effect != nullptr) widget.setGraphicsEffect(nullptr);
    return;
  }
  if (effect == nullptr) {
    effect = make();
    widget.setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}
