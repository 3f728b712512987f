/*
 * Paints a rounded plate in the palette's surface colour and lets a drop shadow effect on the
 * widget cast its shadow. One opacity value drives both the plate's alpha and the shadow's colour,
 * and setting it asks for a repaint.
 */
#include "Builders/WorkspaceBuilderShadowPlate.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

WorkspaceBuilderShadowPlate::WorkspaceBuilderShadowPlate(double radius, QWidget* parent, double fill)
    : QWidget(parent), radius_(radius), fill_(fill) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  shadow_ = new QGraphicsDropShadowEffect(this);
  shadow_->setBlurRadius(25 * 2);
  shadow_->setOffset(0, 20);
  setGraphicsEffect(shadow_);
  // Comes last, since setOpacity() writes to shadow_; it gives the shadow its first colour.
  setOpacity(1);
}

void WorkspaceBuilderShadowPlate::setOpacity(double opacity) {
  opacity_ = opacity;
  shadow_->setColor(QColor::fromRgbF(0, 0, 0, float(0.22 * opacity)));
  update();
}

void WorkspaceBuilderShadowPlate::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor surface = ZelvoraPalette::surface().resolve(this);
  surface.setAlphaF(float(surface.alphaF() * fill_ * opacity_));
  QPainterPath plate;
  plate.addRoundedRect(QRectF(rect()), radius_, radius_);
  painter.fillPath(plate, surface);
}
