#pragma once
// Smooth curves for the straight-line routes the routers produce: a cubic spline through a list
// of points, a circular arc through three points, an arc in place of a two-segment corner, and
// the rounding of every corner of every polyline edge of a drawing. Crossings are not checked
// here; callers judge the results with their own validity tests.

#include <optional>
#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"

namespace Vannic::Route_smoothing {

using Drawing::geometry;
using Drawing::point;

// a + (b − a)·t per coordinate, each rounded once.
point interpolate(const point& a, const point& b, double t);

// A path of cubic pieces through the points, handles `fraction` of the neighbouring chords long;
// nothing for fewer than two points, a repeated point, or a piece the drawing model refuses.
std::optional<geometry> interpolate_route(double fraction, const std::vector<point>& points);

// A path of one arc from a through b to c; nothing when the three are collinear or coincide.
std::optional<geometry> through_points(const point& a, const point& b, const point& c);

// For a corner route Path [Line (a, m); Line (m, c)], the arc from a to c through the corner
// moved along the chord onto its perpendicular bisector; nothing for any other route.
std::optional<geometry> sweep(const geometry& route);

// The same positions, every polyline edge with its corners rounded by quadratic curves kept clear
// of the other vertices and segments. Refuses routes it cannot round ("Cannot smooth a
// disconnected route", "Insufficient numerical clearance to smooth route", ...). The graph is not
// consulted.
Drawing::t smooth(const Graph::t& graph, const Drawing::t& drawing);

}  // namespace Vannic::Route_smoothing
