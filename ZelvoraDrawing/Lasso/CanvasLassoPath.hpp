#pragma once
// The two path operations of lasso feedback.

#include <QPainterPath>

#include "Canvas/CanvasViewport.hpp"

namespace CanvasLassoPath {

// The graph-space path (y up) mapped to view space (y down) as CanvasViewport::viewPoint maps points.
QPainterPath viewPath(const QPainterPath& path, const CanvasViewport& viewport);
// Whether the path, filled with the winding rule, encloses any area.
bool hasArea(const QPainterPath& path);

}  // namespace CanvasLassoPath
