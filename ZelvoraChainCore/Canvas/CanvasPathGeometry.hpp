#pragma once
// An edge route as SVG path data in view space, and its point and tangent at a curve parameter in
// graph space. Failures throw CanvasGeometryError::invalidGeometry naming the kind.

#include <string>

#include "Canvas/CanvasRoutePoint.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainEdgeGeometry.hpp"

namespace CanvasPathGeometry {

// "M x y" then " L x y", " C x1 y1 x2 y2 x y" or " A r r 0 large sweep x y"; numbers in their
// shortest round-trip form.
std::string svgPath(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport);
// t is clamped to [0, 1], NaN counts as 0.
CanvasRoutePoint point(const ChainEdgeGeometry& geometry, double t);

// The shortest text that reads back to x: a trailing ".0" on integral values, an exponent below
// 1e-4 and from 1e16 on ("1e-05", "1.5e+16").
std::string numberText(double x);

}  // namespace CanvasPathGeometry
