/*
 * Leaves measuring and painting to the style, and supplies the label, the pressed state and the
 * current appearance.
 */
#include "Learning/ExploreActionButton.hpp"

#include <QPainter>

#include <cmath>

#include "Kit/ZelvoraPalette.hpp"

ExploreActionButton::ExploreActionButton(const QString& label, ExploreActionStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ExploreActionButton::sizeHint() const {
  const QSizeF size = style_.size(text());
  // Rounded up, so a fractional label width still fits: 91.3 points ask for 92.
  return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void ExploreActionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style_.draw(painter, QRectF(rect()), text(), isDown(), zelvoraIsDarkAppearance(this));
}
