#pragma once
// A touch zoom may overshoot the minimum width while the fingers move and springs back afterwards.

#include "Canvas/CanvasViewport.hpp"

// The spring-back: the width moves linearly from start's to target's while `focus` stays fixed.
struct CanvasTouchZoomReturn {
  CanvasViewport start;
  CanvasViewport target;
  ChainPoint focus;

  // start for t ≤ 0, target for t ≥ 1; throws invalidViewport for a progress that is not a number.
  CanvasViewport viewport(double t) const;
};

namespace CanvasTouchZoom {

// The viewport during a touch zoom: zooming in has no lower limit, zooming out stops at
// maximumExtent; the graph point under `anchor` follows to `focus`.
CanvasViewport viewport(const CanvasViewport& start, ChainPoint anchor, ChainPoint focus, double factor, double maximumExtent);
// The viewport brought back to at least minimumWidth about `focus`.
CanvasViewport settled(const CanvasViewport& viewport, ChainPoint focus, double minimumWidth);
CanvasTouchZoomReturn returnMotion(const CanvasViewport& viewport, ChainPoint focus, double minimumWidth);

}  // namespace CanvasTouchZoom
