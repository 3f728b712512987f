#pragma once

#include <QSizePolicy>
#include <QWidget>

#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"

// Shows a widget at an opacity. Graphics effects do not nest, so one is set only while a widget is
// partly transparent (during a move); at rest a widget is shown plainly or hidden, keeping its
// place in the layout.
inline void workspaceBuilderFade(QWidget& widget, double opacity) {
  const bool partly = opacity > 0 && opacity < 1;
  ZelvoraWorkspaceModalEffects::applyPanelOpacity(widget, partly ? opacity : 1);
  if (partly) {
    widget.setVisible(true);
    return;
  }
  QSizePolicy policy = widget.sizePolicy();
  if (!policy.retainSizeWhenHidden()) {
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
  }
  widget.setVisible(opacity >= 1);
}
