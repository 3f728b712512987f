#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"

#include <QPainter>

void ZelvoraScaleFadeEffect::set(double scale, double opacity, QPointF anchor) {
  // At rest the widget draws as it is: through the effect it would be a picture taken at each
  // paint, and effects of its children's own would be nested in this one (drawn black by Qt).
  const bool neutral = scale == 1 && opacity == 1;
  if (isEnabled() == neutral) setEnabled(!neutral);
  if (scale == scale_ && opacity == opacity_ && anchor == anchor_) return;
  scale_ = scale;
  opacity_ = opacity;
  anchor_ = anchor;
  update();
}

void ZelvoraScaleFadeEffect::draw(QPainter* painter) {
  if (opacity_ <= 0) return;
  QPoint offset;
  const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  painter->save();
  painter->setOpacity(painter->opacity() * opacity_);
  painter->translate(anchor_);
  painter->scale(scale_, scale_);
  painter->translate(-anchor_);
  painter->drawPixmap(offset, pixmap);
  painter->restore();
}
