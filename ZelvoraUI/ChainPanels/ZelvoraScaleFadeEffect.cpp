#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"

#include <QPainter>

void ZelvoraScaleFadeEffect::set(double scale, double opacity, QPointF anchor) {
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
