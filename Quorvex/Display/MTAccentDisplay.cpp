/*
 * Draws an accentee and its accent glyph, which keep their positions in different coordinates. The
 * accentee holds the display's own position, so every move must be passed on to it; the accent
 * stays relative and is drawn under a translated painter.
 */
#include "Display/MTAccentDisplay.hpp"

#include <algorithm>

MTAccentDisplay::MTAccentDisplay(std::shared_ptr<MTGlyphDisplay> accent, MTMathListDisplayPtr accentee, MTRange range)
    : accentee_(std::move(accentee)), accent_(std::move(accent)) {
  accentee_->setPosition({});
  this->range = range;
}

void MTAccentDisplay::updateAccenteePosition() { accentee_->setPosition(position_); }

// The accent's right edge is already relative, so position_ enters only for the accentee.
double MTAccentDisplay::inkWidth() const {
  return std::max({width(), MTInkEdge(*accentee_, position_.x()), accent_->position().x() + accent_->inkWidth()});
}

void MTAccentDisplay::setPosition(QPointF position) {
  position_ = position;
  updateAccenteePosition();
}

void MTAccentDisplay::setTextColor(const std::optional<QColor>& color) {
  MTDisplay::setTextColor(color);
  accentee_->setTextColor(color);
  accent_->setTextColor(color);
}

void MTAccentDisplay::draw(QPainter& painter) const {
  MTDisplay::draw(painter);
  accentee_->draw(painter);
  painter.save();
  painter.translate(position_);
  accent_->draw(painter);
  painter.restore();
}
