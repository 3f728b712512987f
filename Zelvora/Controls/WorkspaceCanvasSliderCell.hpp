#pragma once
// The look of a workspace slider: a flat track in the border colour, the progress fill and a
// round knob in the accent red, both in the deeper hover red while the pointer is over the slider.

#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"

#include <QRectF>

class QPainter;

struct WorkspaceCanvasSliderCell {
  bool hovered = false;
  ZelvoraWorkspaceSliderStyle style = ZelvoraWorkspaceSliderStyle::standard();
  bool showsValue = true;

  QRectF trackRect(const QRectF& bounds) const;
  QRectF knobRect(const QRectF& bounds, double fraction) const;
  QRectF progressRect(const QRectF& bounds, double fraction) const;
  void draw(QPainter& painter, const QRectF& bounds, double fraction, bool isDark) const;
};
