#pragma once
// How strongly a route bends: the integral of squared curvature along an edge geometry, the
// routers' measure of a curve's shape.

#include "drawing/drawing.hpp"

namespace Vannic::Route_shape {

// ∫ κ² ds: 0 for a line, |sweep| / radius for an arc, the sum over a path's segments, and
// Simpson's rule on 8 intervals for a cubic, each sample capped at 1000 / scale.
double bending_energy(double scale, const Drawing::geometry& g);

}  // namespace Vannic::Route_shape
