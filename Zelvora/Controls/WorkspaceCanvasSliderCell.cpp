/*
 * Turns a fraction of the range into rectangles centred on the vertical middle of the bounds, and
 * paints the track, the fill and the knob in that order, each over the one before.
 */
#include "Controls/WorkspaceCanvasSliderCell.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>

#include <algorithm>

QRectF WorkspaceCanvasSliderCell::trackRect(const QRectF& bounds) const {
  return {bounds.x(), bounds.center().y() - style.trackSize / 2, bounds.width(), style.trackSize};
}

QRectF WorkspaceCanvasSliderCell::knobRect(const QRectF& bounds, double fraction) const {
  // The knob travels the width less its own size, so it stays inside the bounds: width 112, thumb
  // 12 and fraction 0.5 put its left edge at 50. Bounds narrower than the thumb give no travel
  // instead of a negative one.
  return {bounds.x() + fraction * std::max(bounds.width() - style.thumbSize, 0.0), bounds.center().y() - style.thumbSize / 2,
          style.thumbSize, style.thumbSize};
}

QRectF WorkspaceCanvasSliderCell::progressRect(const QRectF& bounds, double fraction) const {
  const QRectF track = trackRect(bounds);
  return {track.x(), track.y(), style.filledWidth(fraction, track.width()), track.height()};
}

void WorkspaceCanvasSliderCell::draw(QPainter& painter, const QRectF& bounds, double fraction, bool isDark) const {
  painter.fillRect(trackRect(bounds), ZelvoraPalette::nsBorder().resolve(isDark));
  if (!showsValue) return;
  const QColor accent = ZelvoraPalette::nsAccent().resolve(isDark);
  const QColor hover = ZelvoraWorkspaceSliderStyle::hoverColor();
  // The fill takes the hover colour only if the style asks for it; the knob takes it with any
  // style.
  painter.fillRect(progressRect(bounds, fraction), hovered && style.progressUsesHoverColor ? hover : accent);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(hovered ? hover : accent);
  painter.drawEllipse(knobRect(bounds, fraction));
  painter.restore();
}
