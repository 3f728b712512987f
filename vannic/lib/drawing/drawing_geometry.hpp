#pragma once
// Geometry of drawing shapes: points, boxes, endpoints, halving, lengths, distances, and the
// contact test that decides whether two edge geometries touch or cross anywhere other than at
// allowed points. Pure functions of 64-bit floats; comparisons with a tolerance are inclusive.

#include <optional>
#include <utility>
#include <vector>

#include "drawing/drawing.hpp"

namespace Vannic::Drawing_geometry {

using Drawing::geometry;
using Drawing::point;

struct box {
  double min_x, max_x, min_y, max_y;
  bool operator==(const box&) const = default;
};

point mid(const point& a, const point& b);
double distance(const point& a, const point& b);
// The smallest box holding the points; "Empty geometry" for none.
box points_box(const std::vector<point>& points);
// A box holding the whole shape (for a cubic, its control polygon's box).
box bounds(const geometry& g);
double extent(const box& b);
// The two halves of the shape, in order along it.
std::pair<geometry, geometry> split(const geometry& g);
// The primitive segments in order (a path flattened).
std::vector<geometry> segments(const geometry& g);
point start_point(const geometry& g);
point end_point(const geometry& g);
// Distance from p to the closed segment a–b.
double point_line_distance(const point& p, const point& a, const point& b);
// Arc length to the given tolerance; "Length tolerance must be positive" unless it is finite and > 0.
double length(double tolerance, const geometry& g);
// Whether a and b touch or cross anywhere other than within the tolerance of an allowed point.
bool contact(double tolerance, const std::vector<point>& allowed, const geometry& a, const geometry& b);

// Building blocks, exposed for the routing code and the tests.
point arc_point(const point& c, double r, double theta);
double normalize(double theta);
bool on_arc(double start_angle, double sweep_angle, double theta);
bool separated(double margin, const box& a, const box& b);
double cross(const point& o, const point& a, const point& b);
bool point_on_line(double tol, const point& p, const point& a, const point& b);
bool allowed(double tol, const point& p, const std::vector<point>& points);
bool line_contact(double tol, const point& a1, const point& a2, const point& b1, const point& b2,
                  const std::vector<point>& allowed_points);
// An exact decision for two arcs meeting at an allowed point while their circles cross cleanly;
// nothing otherwise.
std::optional<bool> shared_arc_contact(double tol, const std::vector<point>& allowed_points, const geometry& a,
                                       const geometry& b);

}  // namespace Vannic::Drawing_geometry
