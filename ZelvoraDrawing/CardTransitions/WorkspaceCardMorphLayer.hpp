#pragma once
// One image the card morph paints: a node rendered once into a bitmap, then only moved, scaled
// about its centre and faded. Each property has a model value (where it ends) and, while an
// animation under a key runs, a shown value that the animation drives; the owner repaints on every
// step. Main thread only.

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QVariantAnimation>

#include <functional>
#include <map>
#include <memory>
#include <string>

class WorkspaceCardMorphLayer {
 public:
  enum class Property { position, scale, opacity };

  WorkspaceCardMorphLayer(QImage image, const QRectF& imageRect, const QSizeF& size);

  QPointF position() const { return position_; }
  double scale() const { return scale_; }
  double opacity() const { return opacity_; }
  const QSizeF& size() const { return size_; }
  void setPosition(QPointF position) { position_ = position; }
  void setScale(double scale) { scale_ = scale; }
  void setOpacity(double opacity) { opacity_ = opacity; }

  // What is on screen now: the running animation's value, else the model value.
  QPointF shownPosition() const;
  double shownScale() const;
  double shownOpacity() const;

  // Runs `property` from `from` to `to` over `duration` seconds along the morph curve, under `key`
  // (replacing an animation under the same key). `changed` is called at every step.
  void animate(const std::string& key, Property property, const QVariant& from, const QVariant& to, double duration);
  void removeAllAnimations() { animations_.clear(); }
  QVariantAnimation* animation(const std::string& key) const;
  const std::map<std::string, std::unique_ptr<QVariantAnimation>>& animations() const { return animations_; }
  void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  void paint(QPainter& painter) const;

 private:
  const QVariantAnimation* running(Property property) const;

  QImage image_;
  QRectF imageRect_;
  QSizeF size_;
  QPointF position_;
  double scale_ = 1;
  double opacity_ = 0;
  std::map<std::string, std::unique_ptr<QVariantAnimation>> animations_;
  std::map<std::string, Property> animatedProperties_;
  std::function<void()> changed_;
};
