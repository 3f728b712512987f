#include "Display/MTMathListDisplay.hpp"

#include <algorithm>

MTMathListDisplay::MTMathListDisplay(std::vector<MTDisplayPtr> displays, MTRange range)
    : subDisplays_(std::move(displays)) {
  this->range = range;
  recomputeDimensions();
}

void MTMathListDisplay::recomputeDimensions() {
  double ascent = 0, descent = 0, width = 0, ink = 0;
  for (const auto& display : subDisplays_) {
    const QPointF at = display->position();
    ascent = std::max(ascent, at.y() + display->ascent());
    descent = std::max(descent, display->descent() - at.y());
    width = std::max(width, at.x() + display->width());
    ink = std::max(ink, at.x() + display->inkWidth());
  }
  ascent_ = ascent;
  descent_ = descent;
  width_ = width;
  inkMaxX = ink;
}

void MTMathListDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  for (const auto& display : subDisplays_) display->setTextColor(display->localTextColor ? display->localTextColor : color);
}

void MTMathListDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  painter.save();
  painter.translate(position_);
  for (const auto& display : subDisplays_) display->draw(painter);
  painter.restore();
}
