#include "Drawing/CanvasLayer.hpp"

#include "Drawing/CanvasTransparencyLayer.hpp"
#include "Scene/CanvasStroke.hpp"

std::shared_ptr<CanvasLayer> CanvasLayer::container(const QRectF& frame) {
  auto layer = std::make_shared<CanvasLayer>();
  layer->frame_ = frame;
  return layer;
}

std::shared_ptr<CanvasLayer> CanvasLayer::shapeLayer() {
  auto layer = std::make_shared<CanvasLayer>();
  layer->shape_ = Shape{};
  return layer;
}

namespace {

void drawShape(const CanvasLayer::Shape& shape, QPainter& painter) {
  QPainterPath path = shape.path;
  path.setFillRule(shape.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  if (shape.fillColor) painter.fillPath(path, *shape.fillColor);
  if (!shape.strokeColor || !(shape.lineWidth > 0)) return;
  CanvasStroke stroke;
  stroke.width = shape.lineWidth;
  stroke.cap = shape.lineCap;
  stroke.join = shape.lineJoin;
  stroke.miterLimit = shape.miterLimit;
  painter.strokePath(path, stroke.pen(*shape.strokeColor, shape.lineDashPattern.value_or(std::vector<double>{}), shape.lineDashPhase));
}

}  // namespace

void CanvasLayer::render(QPainter& painter) const {
  if (!(opacity_ > 0)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(toSuperlayer(), true);
  if (mask_) {
    // Only the mask's filled path lets the layer through.
    QPainterPath clip = mask_->shape_ ? mask_->shape_->path : QPainterPath();
    if (mask_->shape_) clip.setFillRule(mask_->shape_->evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    painter.setClipPath(mask_->toSuperlayer().map(clip), Qt::IntersectClip);
  }
  const QRectF bounds(QPointF(), frame_.size());
  if (masksToBounds_) painter.setClipRect(bounds, Qt::IntersectClip);
  const auto content = [this, &bounds](QPainter& target) {
    if (backgroundColor_) target.fillRect(bounds, *backgroundColor_);
    if (shape_) drawShape(*shape_, target);
    for (const auto& sublayer : sublayers_) sublayer->render(target);
  };
  if (opacity_ < 1) {
    CanvasTransparencyLayer::draw(painter, opacity_, content);
  } else {
    content(painter);
  }
  painter.restore();
}
