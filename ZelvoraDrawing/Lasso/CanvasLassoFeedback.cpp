/*
 * Keeps lasso outlines in graph coordinates and derives the layers' view paths from them again
 * whenever the viewport changes. One stroke at a time is begun, extended and finished; finishing
 * hands its layer to a region with a fresh id, which an animation fades and a timer removes. A
 * viewport must have been stored by an update before extending or finishing has any effect.
 */
#include "Lasso/CanvasLassoFeedback.hpp"

#include <QTimer>

#include "Lasso/CanvasLassoPath.hpp"

namespace {

QColor accentColor(const CanvasColor& accent, double alphaFactor) {
  return QColor::fromRgbF(float(accent.red), float(accent.green), float(accent.blue), float(accent.alpha * alphaFactor));
}

}  // namespace

CanvasLassoFeedback::CanvasLassoFeedback() : layer_(CanvasLayer::container({})) { layer_->setMasksToBounds(true); }

void CanvasLassoFeedback::update(const CanvasViewport& viewport, const CanvasColor& accent) {
  viewport_ = viewport;
  accent_ = accent;
  layer_->setFrame(QRectF(0, 0, viewport.size().width, viewport.size().height));
  // Only the path is mapped again from its graph copy, so zooming leaves the line width at 1 and
  // rounding errors do not build up.
  if (stroke_) stroke_->layer->shape()->path = CanvasLassoPath::viewPath(stroke_->path, viewport);
  for (auto& [id, region] : regions_) region.layer->shape()->path = CanvasLassoPath::viewPath(region.path, viewport);
  notify();
}

// No viewport is needed yet: the start is only recorded, and the layer gets its path from the next
// extension or update.
void CanvasLassoFeedback::beginStroke(QPointF start) {
  if (stroke_) layer_->removeSublayer(stroke_->layer);
  stroke_.reset();
  QPainterPath path;
  path.moveTo(start);
  auto layer = CanvasLayer::shapeLayer();
  CanvasLayer::Shape& shape = *layer->shape();
  shape.strokeColor = accentColor(accent_, 0.7);
  shape.fillColor.reset();
  shape.evenOdd = false;
  shape.lineWidth = 1;
  stroke_ = Stroke{path, layer, start};
  layer_->addSublayer(std::move(layer));
  notify();
}

void CanvasLassoFeedback::extendStroke(const std::vector<QPointF>& points) {
  if (!stroke_ || !viewport_) return;
  for (const QPointF& p : points) {
    if (p == stroke_->lastPoint) continue;
    stroke_->path.lineTo(p);
    stroke_->lastPoint = p;
  }
  stroke_->layer->shape()->path = CanvasLassoPath::viewPath(stroke_->path, *viewport_);
  notify();
}

void CanvasLassoFeedback::finishStroke() {
  if (!stroke_ || !viewport_) return;
  // Taken out first, so that on both exits below the change handler finds no unfinished stroke and
  // may begin a new one.
  Stroke stroke = std::move(*stroke_);
  stroke_.reset();
  stroke.path.closeSubpath();
  // A click or a straight line back and forth encloses nothing, even once closed.
  if (!CanvasLassoPath::hasArea(stroke.path)) {
    layer_->removeSublayer(stroke.layer);
    notify();
    return;
  }
  const QUuid id = QUuid::createUuid();
  CanvasLayer::Shape& shape = *stroke.layer->shape();
  shape.path = CanvasLassoPath::viewPath(stroke.path, *viewport_);
  shape.fillColor = accentColor(accent_, 0.1);
  // The region shows at full strength and fades out linearly; it stays invisible at the end.
  stroke.layer->setOpacity(1);
  auto* fade = new QVariantAnimation(&context_);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setDuration(static_cast<int>(fadeDuration * 1000));
  fade->setEasingCurve(QEasingCurve::Linear);
  // The lambda shares ownership of the layer but holds a bare this. That works because context_ is
  // the receiver and is the last member declared, so it is destroyed first and takes the
  // connection, the fade and the timer with it.
  QObject::connect(fade, &QVariantAnimation::valueChanged, &context_, [this, layer = stroke.layer](const QVariant& value) {
    layer->setOpacity(value.toFloat());
    notify();
  });
  // Stored before the fade starts, so a region already exists when the first value arrives.
  regions_.emplace(id, Region{stroke.path, stroke.layer, fade});
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  // The timer runs as long as the fade, 3500 ms. It looks the region up by id rather than keeping
  // an iterator, because clearing may have erased it in the meantime.
  QTimer::singleShot(static_cast<int>(fadeDuration * 1000), &context_, [this, id] {
    if (const auto found = regions_.find(id); found != regions_.end()) {
      removeRegion(found);
      notify();
    }
  });
  notify();
}

void CanvasLassoFeedback::cancelStroke() {
  if (stroke_) layer_->removeSublayer(stroke_->layer);
  stroke_.reset();
  notify();
}

void CanvasLassoFeedback::clear() {
  if (stroke_) layer_->removeSublayer(stroke_->layer);
  stroke_.reset();
  while (!regions_.empty()) removeRegion(regions_.begin());
  notify();
}

void CanvasLassoFeedback::removeRegion(std::map<QUuid, Region>::iterator region) {
  // The fade deletes itself when it stops, which turns the QPointer null, so a fade that has run
  // out is not touched here.
  if (region->second.fade) region->second.fade->stop();
  layer_->removeSublayer(region->second.layer);
  regions_.erase(region);
}

void CanvasLassoFeedback::notify() {
  if (changed_) changed_();
}
