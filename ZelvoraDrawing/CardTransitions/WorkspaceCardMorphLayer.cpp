/*
 * Draws one image at a place, scale and opacity taken from a running animation if there is one,
 * else from the model value. animate does not touch the model, so the caller has to set the end
 * value there too, or the image jumps back when the animation stops.
 */
#include "CardTransitions/WorkspaceCardMorphLayer.hpp"

#include "CardTransitions/WorkspaceCardMorphTiming.hpp"

WorkspaceCardMorphLayer::WorkspaceCardMorphLayer(QImage image, const QRectF& imageRect, const QSizeF& size)
    : image_(std::move(image)), imageRect_(imageRect), size_(size) {}

// If two running keys animate the same property, the later key in sorted order wins.
const QVariantAnimation* WorkspaceCardMorphLayer::running(Property property) const {
  const QVariantAnimation* found = nullptr;
  for (const auto& [key, animation] : animations_) {
    if (animatedProperties_.at(key) == property && animation->state() == QAbstractAnimation::Running) found = animation.get();
  }
  return found;
}

QPointF WorkspaceCardMorphLayer::shownPosition() const {
  const QVariantAnimation* animation = running(Property::position);
  return animation ? animation->currentValue().toPointF() : position_;
}

double WorkspaceCardMorphLayer::shownScale() const {
  const QVariantAnimation* animation = running(Property::scale);
  return animation ? animation->currentValue().toDouble() : scale_;
}

double WorkspaceCardMorphLayer::shownOpacity() const {
  const QVariantAnimation* animation = running(Property::opacity);
  return animation ? animation->currentValue().toDouble() : opacity_;
}

void WorkspaceCardMorphLayer::animate(const std::string& key, Property property, const QVariant& from, const QVariant& to,
                                      double duration) {
  auto animation = std::make_unique<QVariantAnimation>();
  animation->setStartValue(from);
  animation->setEndValue(to);
  // Adding 0.5 rounds to whole milliseconds: 0.22 s gives 220.5, cut to 220.
  animation->setDuration(static_cast<int>(duration * 1000 + 0.5));
  animation->setEasingCurve(WorkspaceCardMorphTiming::curve());
  QVariantAnimation* raw = animation.get();
  QObject::connect(raw, &QVariantAnimation::valueChanged, raw, [this] {
    if (changed_) changed_();
  });
  QObject::connect(raw, &QAbstractAnimation::finished, raw, [this] {
    if (changed_) changed_();
  });
  // Both entries must be in place before start, which can report a first value at once: a repaint
  // then calls running, where at(key) throws for an unknown key.
  animations_[key] = std::move(animation);
  animatedProperties_[key] = property;
  raw->start();
}

QVariantAnimation* WorkspaceCardMorphLayer::animation(const std::string& key) const {
  const auto found = animations_.find(key);
  return found == animations_.end() ? nullptr : found->second.get();
}

void WorkspaceCardMorphLayer::paint(QPainter& painter) const {
  const double opacity = shownOpacity();
  if (opacity <= 0 || image_.isNull()) return;
  painter.save();
  const QPointF center = shownPosition();
  const double scale = shownScale();
  // The last translation acts first: with size 40 by 20, scale 2 and centre (100, 50), the corner
  // (0, 0) goes to (-20, -10), then (-40, -20), then (60, 30).
  painter.translate(center);
  painter.scale(scale, scale);
  painter.translate(-size_.width() / 2, -size_.height() / 2);
  painter.setOpacity(painter.opacity() * opacity);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(imageRect_, image_);
  painter.restore();
}
