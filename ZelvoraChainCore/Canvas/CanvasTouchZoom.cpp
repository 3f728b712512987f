/*
 * Computes viewports for a pinch and for the motion that follows it. During the gesture the start
 * viewport is scaled about the anchor and then panned to the focus; afterwards returnMotion pairs
 * the current viewport with its settled form, and the result interpolates between them.
 */
#include "Canvas/CanvasTouchZoom.hpp"

#include <cmath>

CanvasViewport CanvasTouchZoomReturn::viewport(double t) const {
  if (t <= 0) return start;
  if (t >= 1) return target;
  // Scaling by the ratio to the start width makes the width linear in t: from 50 to 100, t = 0.5
  // gives factor 1.5 and width 75.
  const double w0 = start.bounds().width();
  const double w1 = target.bounds().width();
  // A NaN progress reaches here and fails in scaled.
  return start.scaled(focus, (w0 + (w1 - w0) * t) / w0);
}

namespace CanvasTouchZoom {

CanvasViewport viewport(const CanvasViewport& start, ChainPoint anchor, ChainPoint focus, double factor, double maximumExtent) {
  if (!std::isfinite(focus.x) || !std::isfinite(focus.y)) throw CanvasGeometryError::invalidViewport();
  // The start width passed as minimum merely satisfies zoomed's argument check, as that limit
  // applies to factors below 1.
  const CanvasViewport z = factor < 1 ? start.scaled(anchor, factor)
                                      : start.zoomed(anchor, factor, start.bounds().width(), maximumExtent).value_or(start);
  return z.panned(focus.x - anchor.x, focus.y - anchor.y);
}

CanvasViewport settled(const CanvasViewport& viewport, ChainPoint focus, double minimumWidth) {
  if (!std::isfinite(minimumWidth) || !(minimumWidth > 0)) throw CanvasGeometryError::invalidViewport();
  const double width = viewport.bounds().width();
  if (width >= minimumWidth) return viewport;
  return viewport.scaled(focus, minimumWidth / width);
}

CanvasTouchZoomReturn returnMotion(const CanvasViewport& viewport, ChainPoint focus, double minimumWidth) {
  return {viewport, settled(viewport, focus, minimumWidth), focus};
}

}  // namespace CanvasTouchZoom
