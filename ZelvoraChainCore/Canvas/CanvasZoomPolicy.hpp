#pragma once
// The zoom limits interactive canvases pass to CanvasViewport::zoomed.

namespace CanvasZoomPolicy {

// The smallest graph-space width an interactive zoom may reach.
inline constexpr double minimumWidth = 10.0;
// A zoom-out stops when the larger side of the bounds reaches this multiple of the larger side of
// the drawing's fitted bounds.
inline constexpr double maximumExtentFactor = 2.0;

}  // namespace CanvasZoomPolicy
