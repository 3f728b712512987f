/*
 * Writes the route as SVG path text and parses it straight back; errors from either step pass
 * through to the caller.
 */
#include "Scene/CanvasEdgePath.hpp"

#include "Scene/SVGPath.hpp"

namespace CanvasEdgePath {

QPainterPath painterPath(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport) {
  return SVGPath::painterPath(CanvasPathGeometry::svgPath(geometry, viewport));
}

}  // namespace CanvasEdgePath
