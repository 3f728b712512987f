/*
 * Integrates squared curvature along a route, with closed forms for lines and arcs, recursion over
 * the segments of a path and numeric sampling for cubics.
 */
#include "planarity/route_shape.hpp"

#include <algorithm>
#include <cmath>

namespace Vannic::Route_shape {

namespace {

using Drawing::point;

double cubic_energy(double scale, const Drawing::Cubic& c) {
  const point p0 = c.start, p1 = c.c1, p2 = c.c2, p3 = c.end;
  const double cap = 1000 / scale;
  double sum = 0;
  for (int i = 0; i <= 8; ++i) {
    const double t = i / 8.0;
    const double u = 1 - t;
    auto first = [&](double a, double b, double c0, double d) {
      return 3 * (u * u * (b - a) + 2 * u * t * (c0 - b) + t * t * (d - c0));
    };
    auto second = [&](double a, double b, double c0, double d) {
      return 6 * (u * (c0 - 2 * b + a) + t * (d - 2 * c0 + b));
    };
    const point d1{first(p0.x, p1.x, p2.x, p3.x), first(p0.y, p1.y, p2.y, p3.y)};
    const point d2{second(p0.x, p1.x, p2.x, p3.x), second(p0.y, p1.y, p2.y, p3.y)};
    const double speed = std::hypot(d1.x, d1.y);
    const double cross = d1.x * d2.y - d1.y * d2.x;
    // Squared curvature times speed comes to cross² / speed⁵. A sample with near-zero speed takes
    // the cap outright, which avoids the division and bounds what a cusp can add to the sum.
    const double value = speed <= 1e-8 * scale ? cap : std::min(cross * cross / std::pow(speed, 5), cap);
    const double weight = i == 0 || i == 8 ? 1 : i % 2 == 1 ? 4 : 2;
    sum += weight * value;
  }
  // Simpson's rule divides by 3 times the 8 intervals. The weights 1, 4, 2, ..., 4, 1 also add up
  // to 24, so a cubic capped at each sample yields the cap itself.
  return sum / 24;
}

}  // namespace

double bending_energy(double scale, const Drawing::geometry& g) {
  if (std::holds_alternative<Drawing::Line>(g.shape)) return 0;
  if (const auto* arc = std::get_if<Drawing::Arc>(&g.shape)) return std::fabs(arc->sweepAngle) / arc->radius;
  if (const auto* cubic = std::get_if<Drawing::Cubic>(&g.shape)) return cubic_energy(scale, *cubic);
  double total = 0;
  for (const auto& segment : std::get<Drawing::Path>(g.shape).segments) total += bending_energy(scale, segment);
  return total;
}

}  // namespace Vannic::Route_shape
