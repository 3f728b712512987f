#pragma once
// An edge route as a painter path in view space: its SVG path data read back by SVGPath.

#include <QPainterPath>

#include "Canvas/CanvasPathGeometry.hpp"

namespace CanvasEdgePath {

// Throws CanvasGeometryError as CanvasPathGeometry::svgPath does, or SVGPath::ParseError.
QPainterPath painterPath(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport);

}  // namespace CanvasEdgePath
