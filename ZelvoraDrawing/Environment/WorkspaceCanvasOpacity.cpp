/*
 * Stores the opacity as a WorkspaceEnvironment value on the carrier; immediate and animated
 * changes both go through write().
 */
#include "Environment/WorkspaceCanvasOpacity.hpp"

#include "Environment/WorkspaceEnvironment.hpp"

double WorkspaceCanvasOpacity::canvasOpacity(const QWidget* reader) {
  const QVariant value = WorkspaceEnvironment::value(reader, key);
  return value.isValid() ? value.toDouble() : 1.0;
}

void WorkspaceCanvasOpacity::setCanvasOpacity(QWidget* carrier, double opacity) {
  WorkspaceEnvironment::set(carrier, key, opacity);
}

WorkspaceCanvasOpacity::WorkspaceCanvasOpacity(QWidget* carrier, double opacity)
    : QObject(carrier), carrier_(carrier), opacity_(opacity) {
  write(opacity);
}

void WorkspaceCanvasOpacity::setOpacity(double opacity) {
  // Destroying the animation stops it, so no later step can overwrite this value.
  animation_.reset();
  write(opacity);
}

void WorkspaceCanvasOpacity::animateOpacity(double opacity, double duration, const QEasingCurve& curve) {
  auto animation = std::make_unique<QVariantAnimation>();
  // Starts from the last value written, so a fade interrupted at 0.4 goes on from 0.4.
  animation->setStartValue(opacity_);
  animation->setEndValue(opacity);
  // Seconds become whole milliseconds: 0.25 gives 250.
  animation->setDuration(static_cast<int>(duration * 1000));
  animation->setEasingCurve(curve);
  connect(animation.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { write(value.toDouble()); });
  animation_ = std::move(animation);
  animation_->start();
}

void WorkspaceCanvasOpacity::write(double opacity) {
  // Set before the readers are notified, so opacity() already answers the new value in their
  // handlers.
  opacity_ = opacity;
  if (carrier_) setCanvasOpacity(carrier_, opacity);
}
