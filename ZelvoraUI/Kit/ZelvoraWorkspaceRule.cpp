/*
 * Fixes the widget to a thickness of 1, lets it expand along the line, and fills its whole
 * rectangle.
 */
#include "Kit/ZelvoraWorkspaceRule.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>

ZelvoraWorkspaceRule::ZelvoraWorkspaceRule(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (orientation == Qt::Horizontal) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
}

void ZelvoraWorkspaceRule::paintEvent(QPaintEvent*) {
  // Resolved at each paint, so no colour is kept between paints.
  QPainter(this).fillRect(rect(), ZelvoraPalette::border().resolve(this));
}
