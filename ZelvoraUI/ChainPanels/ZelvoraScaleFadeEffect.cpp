#include "ChainPanels/ZelvoraScaleFadeEffect.hpp"

#include <QPaintDevice>
#include <QPainter>

void ZelvoraScaleFadeEffect::set(double scale, double opacity, QPointF anchor) {
  // At rest the widget draws as it is: through the effect it would be a picture taken at each
  // paint, and effects of its children's own would be nested in this one (drawn black by Qt).
  const bool neutral = scale == 1 && opacity == 1;
  if (isEnabled() == neutral) setEnabled(!neutral);
  // The picture serves the frames of a fade only; a stage at rest does not hold a window's worth.
  if (neutral) picture_ = QPixmap();
  if (scale == scale_ && opacity == opacity_ && anchor == anchor_) return;
  scale_ = scale;
  opacity_ = opacity;
  anchor_ = anchor;
  update();
}

const QPixmap& ZelvoraScaleFadeEffect::drawSourceWidget(qreal ratio) {
  // The pixels Qt's source pixmap holds (the widget's rectangle, children drawn, no background), in
  // a picture whose memory is kept from one frame to the next.
  const QSize size = source_->size() * ratio;
  if (picture_.size() != size || picture_.devicePixelRatio() != ratio) {
    picture_ = QPixmap(size);
    picture_.setDevicePixelRatio(ratio);
  }
  picture_.fill(Qt::transparent);
  // Drawn while the effect draws, so the widget is drawn itself here, not through this effect.
  source_->render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
  return picture_;
}

void ZelvoraScaleFadeEffect::draw(QPainter* painter) {
  if (opacity_ <= 0) return;
  QPoint offset;
  QPixmap pixmap;
  if (source_ != nullptr && painter->device() != nullptr)
    pixmap = drawSourceWidget(painter->device()->devicePixelRatio());
  else
    pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  painter->save();
  painter->setOpacity(painter->opacity() * opacity_);
  painter->translate(anchor_);
  painter->scale(scale_, scale_);
  painter->translate(-anchor_);
  painter->drawPixmap(offset, pixmap);
  painter->restore();
}
