#pragma once
// The geometry and presentation formulas of the graph handoff.

#include "Chain/ChainPoint.hpp"

#include <QRectF>
#include <QTransform>

#include <optional>

namespace ZelvoraGraphHandoffMath {

// Places a drawing whose world y axis points up: (wx, wy) is drawn at (scale·wx + x, y − scale·wy).
struct Transform {
  double scale = 1;
  double x = 0;
  double y = 0;

  QPointF point(double wx, double wy) const { return {scale * wx + x, y - scale * wy}; }
  QRectF rect(const ChainBounds& world) const {
    return {scale * world.minX + x, y - scale * world.maxY, world.width() * scale, world.height() * scale};
  }
  friend bool operator==(const Transform&, const Transform&) = default;
};

struct Presentation {
  double interfaceOpacity = 0;
  double panelOpacity = 0;
  std::optional<double> blurRadius;
  friend bool operator==(const Presentation&, const Presentation&) = default;
};

// The viewport centred in the rectangle, its top edge at the top of the fitted box. Throws
// ZelvoraGraphHandoffError invalidGeometry for non-finite values or an empty extent.
Transform fit(const QRectF& rect, const ChainBounds& viewport);
Transform interpolate(const Transform& from, const Transform& to, double progress);
// Moves what is drawn with `base` to where `current` would draw it.
QTransform relativeTransform(const Transform& base, const Transform& current);
// Raw progress clamped to [0, 1], eased in and out with the exponent 2.8.
double easedProgress(double raw);
// From the clip to the reveal rectangle when opening, back when closing; the clip alone otherwise.
std::optional<QRectF> interpolatedClip(const std::optional<QRectF>& clipRect, const std::optional<QRectF>& revealRect,
                                       bool opening, double progress);

}  // namespace ZelvoraGraphHandoffMath
