/*
 * Fills the optional background behind a display; y grows upwards here, so the bounds start at the
 * descent below the baseline position.
 */
#include "Display/MTDisplay.hpp"

#include <algorithm>

void MTDisplay::draw(QPainter& painter) const {
  if (!localBackgroundColor) return;
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.fillRect(displayBounds(), *localBackgroundColor);
  painter.restore();
}

QRectF MTDisplay::displayBounds() const {
  return {position_.x(), position_.y() - descent(), width(), ascent() + descent()};
}

double MTDisplay::inkWidth() const { return std::max(width(), inkMaxX); }
