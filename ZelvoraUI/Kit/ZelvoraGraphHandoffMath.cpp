/*
 * Pure functions that turn rectangles and progress into transforms and clips; they keep no state,
 * and only fit throws.
 */
#include "Kit/ZelvoraGraphHandoffMath.hpp"

#include "Kit/ZelvoraGraphHandoffError.hpp"

#include <algorithm>
#include <cmath>

namespace ZelvoraGraphHandoffMath {

Transform fit(const QRectF& rect, const ChainBounds& viewport) {
  const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
                      std::isfinite(rect.height()) && std::isfinite(viewport.minX) && std::isfinite(viewport.minY) &&
                      std::isfinite(viewport.maxX) && std::isfinite(viewport.maxY);
  if (!finite || !(rect.width() > 0) || !(rect.height() > 0) || !(viewport.width() > 0) || !(viewport.height() > 0))
    throw ZelvoraGraphHandoffError(ZelvoraGraphHandoffError::invalidGeometry);
  // The smaller ratio keeps the whole viewport inside. A 200 by 100 rectangle at the origin and a
  // viewport from 0 to 100 both ways give scale 1, x 50, y 100, so world (0, 100) lands at (50,
  // 0).
  const double scale = std::min(rect.width() / viewport.width(), rect.height() / viewport.height());
  return {scale, rect.x() + (rect.width() - viewport.width() * scale) / 2 - scale * viewport.minX,
          rect.y() + (rect.height() - viewport.height() * scale) / 2 + scale * viewport.maxY};
}

Transform interpolate(const Transform& from, const Transform& to, double progress) {
  auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
  return {mix(from.scale, to.scale), mix(from.x, to.x), mix(from.y, to.y)};
}

QTransform relativeTransform(const Transform& base, const Transform& current) {
  // Base scale 2, x 10 and current scale 4, x 30 give s 2 and shift 10: world x 5, drawn at 20,
  // moves to 50, as 4·5 + 30.
  const double s = current.scale / base.scale;
  return QTransform(s, 0, 0, s, current.x - s * base.x, current.y - s * base.y);
}

double easedProgress(double raw) {
  const double r = std::clamp(raw, 0.0, 1.0);
  // The halves mirror each other and meet at 0.5; raw 0.25 gives about 0.07, raw 0.75 about 0.93.
  return r < 0.5 ? 0.5 * std::pow(2 * r, 2.8) : 1 - 0.5 * std::pow(2 - 2 * r, 2.8);
}

std::optional<QRectF> interpolatedClip(const std::optional<QRectF>& clipRect, const std::optional<QRectF>& revealRect,
                                       bool opening, double progress) {
  if (!clipRect || !revealRect) return clipRect;
  // A closing at progress 0 therefore starts from the reveal rectangle.
  const double t = opening ? progress : 1 - progress;
  auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return QRectF(mix(clipRect->x(), revealRect->x()), mix(clipRect->y(), revealRect->y()),
                mix(clipRect->width(), revealRect->width()), mix(clipRect->height(), revealRect->height()));
}

}  // namespace ZelvoraGraphHandoffMath
