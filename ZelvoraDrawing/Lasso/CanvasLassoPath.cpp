/*
 * Maps lasso outlines to the view with a single affine transform, and simplifies them to tell
 * whether they enclose anything.
 */
#include "Lasso/CanvasLassoPath.hpp"

namespace CanvasLassoPath {

QPainterPath viewPath(const QPainterPath& path, const CanvasViewport& viewport) {
  const CanvasViewport::FitTransform fit = viewport.fitTransform();
  const double s = fit.scale;
  const ChainBounds& b = viewport.bounds();
  // With scale 2, minX 0, maxY 10 and offset (5, 5), graph point (3, 4) goes to (11, 17).
  return QTransform(s, 0, 0, -s, fit.offset.x - s * b.minX, fit.offset.y + s * b.maxY).map(path);
}

bool hasArea(const QPainterPath& path) {
  QPainterPath winding = path;
  winding.setFillRule(Qt::WindingFill);
  const QPainterPath normalized = winding.simplified();
  return !normalized.isEmpty() && !normalized.boundingRect().isEmpty();
}

}  // namespace CanvasLassoPath
