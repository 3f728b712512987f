/*
 * Turns routes into smooth curves. `smooth` rounds the corners of polyline edges,
 * `interpolate_route` runs a chain of cubics through given points, and `sweep` reshapes a two-line
 * route into the arc found by `through_points`. `smooth` validates the drawing and lists every
 * segment as an obstacle before rewriting an edge, so corners are measured against the input
 * segments and not against rounded ones. It throws when a route cannot be smoothed, while the
 * other three return nothing.
 */
#include "drawing/route_smoothing.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"

namespace Vannic::Route_smoothing {

namespace {

using Drawing::Arc;
using Drawing::Cubic;
using Drawing::Line;
using Drawing::Path;
using Drawing::tau;
using Drawing_geometry::distance;

double angle(const point& center, const point& p) { return std::atan2(p.y - center.y, p.x - center.x); }

double normalize(double t) {
  const double r = std::fmod(t, tau);
  return r < 0 ? r + tau : r;
}

// A corner rounded by the quadratic curve p1, m, p2 written as a cubic.
struct junction {
  bool curved = false;
  point p1, p2;
  Cubic curve;
};

// Borrows the edge ID and the segment, so the drawing and the flattened list must stay in place
// while obstacles are in use. `index` is the segment's position within its flattened edge.
struct obstacle {
  const std::string* edge;
  std::size_t index;
  const geometry* segment;
};

geometry smooth_edge(const std::string& id, const geometry& g, const Drawing::t& drawing,
                     const std::vector<obstacle>& obstacles, double eps) {
  const auto* path = std::get_if<Path>(&g.shape);
  if (!path) return g;
  // A path containing anything but lines is returned unchanged. `all_of` is true for an empty
  // path, which therefore reaches the check below; without that check, `k - 1` would wrap around.
  if (!std::all_of(path->segments.begin(), path->segments.end(),
                   [](const geometry& s) { return std::holds_alternative<Line>(s.shape); }))
    return g;
  const auto k = path->segments.size();
  if (k == 0) throw Invalid_argument("Cannot smooth an empty route");
  auto line = [&](std::size_t i) -> const Line& { return std::get<Line>(path->segments[i].shape); };

  std::vector<junction> junctions(k - 1);
  for (std::size_t i = 0; i + 1 < k; ++i) {
    const point a = line(i).start, m = line(i).end, m2 = line(i + 1).start, c = line(i + 1).end;
    if (distance(m, m2) > eps) throw Invalid_argument("Cannot smooth a disconnected route");
    const double l1 = distance(a, m), l2 = distance(m, c);
    if (l1 <= eps || l2 <= eps) throw Invalid_argument("Cannot smooth a degenerate route segment");
    const point u1{(m.x - a.x) / l1, (m.y - a.y) / l1};
    const point u2{(c.x - m.x) / l2, (c.y - m.y) / l2};
    // The sine and cosine of the turn between unit directions. Going straight on needs no curve; a
    // full reversal also has a sine near 0, so the sign of `dot` tells them apart.
    const double cross = std::fma(-u1.y, u2.x, u1.x * u2.y);
    const double dot = std::fma(u1.y, u2.y, u1.x * u2.x);
    if (std::fabs(cross) <= 1e-12 && dot > 0) continue;
    // Cutting at most a quarter of the shorter line leaves at least half of each line between the
    // curves at its two ends. Lines of 8 and 12 allow 2, and a vertex 6 away lowers that to 1.5.
    double r = std::min(l1, l2) / 4;
    for (const auto& [vertex, p] : drawing.positions) r = std::min(r, distance(m, p) / 4);
    for (const obstacle& o : obstacles) {
      // The two lines meeting at this corner are at distance zero from it and would force the
      // radius to 0.
      if (*o.edge == id && (o.index == i || o.index == i + 1)) continue;
      const auto* seg = std::get_if<Line>(&o.segment->shape);
      if (!seg) throw Invalid_argument("Polyline smoothing requires polyline obstacles");
      r = std::min(r, Drawing_geometry::point_line_distance(m, seg->start, seg->end) / 4);
    }
    if (r <= 16 * eps) throw Invalid_argument("Insufficient numerical clearance to smooth route");
    const point p1 = interpolate(m, a, r / l1), p2 = interpolate(m, c, r / l2);
    // A hairpin corner whose rounded ends fall together would become a curve of no extent beside
    // two lines that touch; such a corner stays sharp.
    if (distance(p1, p2) <= 4 * eps) continue;
    // Raises the quadratic to a cubic by placing each handle two thirds of the way to the corner.
    // For p1 (0, 0), m (3, 0) and p2 (3, 3) the handles are (2, 0) and (3, 1).
    junctions[i] = {true, p1, p2, Cubic{p1, interpolate(p1, m, 2.0 / 3), interpolate(p2, m, 2.0 / 3), p2}};
  }

  Path out;
  for (std::size_t i = 0; i < k; ++i) {
    // Each line is trimmed to begin where the curve before it ends and to end where the next one
    // begins; sharp corners keep the original point.
    const point start = i == 0 ? line(0).start : junctions[i - 1].curved ? junctions[i - 1].p2 : line(i).start;
    const bool last = i + 1 == k;
    const point end = last ? line(k - 1).end : junctions[i].curved ? junctions[i].p1 : line(i).end;
    if (distance(start, end) > 0) out.segments.push_back({Line{start, end}});
    if (!last && junctions[i].curved) out.segments.push_back({junctions[i].curve});
  }
  return {std::move(out)};
}

}  // namespace

point interpolate(const point& a, const point& b, double t) {
  return {std::fma(b.x - a.x, t, a.x), std::fma(b.y - a.y, t, a.y)};
}

std::optional<geometry> interpolate_route(double fraction, const std::vector<point>& points) {
  const std::size_t n = points.size();
  if (n < 2) return std::nullopt;
  std::vector<double> h(n - 1);
  std::vector<point> u(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = distance(points[i], points[i + 1]);
    // Coincident neighbours have no direction between them.
    if (h[i] <= 0) return std::nullopt;
    u[i] = {(points[i + 1].x - points[i].x) / h[i], (points[i + 1].y - points[i].y) / h[i]};
  }
  std::vector<point> tangent(n);
  std::vector<double> handle(n);
  tangent[0] = u[0];
  tangent[n - 1] = u[n - 2];
  handle[0] = fraction * h[0];
  handle[n - 1] = fraction * h[n - 2];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const point s{u[i - 1].x + u[i].x, u[i - 1].y + u[i].y};
    const double norm = std::hypot(s.x, s.y);
    // An inner tangent bisects the directions before and after the point, and both adjoining
    // cubics use it, so the direction carries through. For an exact reversal the sum is zero, and
    // the handles collapse onto the point.
    tangent[i] = norm == 0 ? point{0, 0} : point{s.x / norm, s.y / norm};
    handle[i] = fraction * (h[i] < h[i - 1] ? h[i] : h[i - 1]);
  }
  Path path;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const point c1{points[i].x + handle[i] * tangent[i].x, points[i].y + handle[i] * tangent[i].y};
    const point c2{points[i + 1].x - handle[i + 1] * tangent[i + 1].x, points[i + 1].y - handle[i + 1] * tangent[i + 1].y};
    path.segments.push_back({Cubic{points[i], c1, c2, points[i + 1]}});
  }
  geometry candidate{std::move(path)};
  try {
    // Wraps the candidate in a drawing with a placeholder edge ID to apply the ordinary
    // validation, for example when a handle has overflowed.
    Drawing::validate({{}, {{"interpolation", candidate}}});
  } catch (const Invalid_argument&) {
    return std::nullopt;
  }
  return candidate;
}

std::optional<geometry> through_points(const point& a, const point& b, const point& c) {
  const point ab{b.x - a.x, b.y - a.y}, ac{c.x - a.x, c.y - a.y};
  const double d = 2 * std::fma(-ab.y, ac.x, ab.x * ac.y);
  // `d` is four times the triangle's signed area, compared relative to the two side lengths so
  // that the test does not depend on scale. The inclusive comparison also catches a point
  // coinciding with a, where both sides are 0.
  if (std::fabs(d) <= (1e-12 * distance(a, b)) * distance(a, c)) return std::nullopt;
  const double ab2 = std::fma(ab.y, ab.y, ab.x * ab.x);
  const double ac2 = std::fma(ac.y, ac.y, ac.x * ac.x);
  const point center{a.x + std::fma(-ab.y, ac2, ac.y * ab2) / d, a.y + std::fma(-ac.x, ab2, ab.x * ac2) / d};
  const double radius = distance(center, a);
  const double start = angle(center, a);
  const double to_c = normalize(angle(center, c) - start);
  const double to_b = normalize(angle(center, b) - start);
  // If b comes after c when turning toward increasing angles, the arc must run the other way. With
  // b at 3·tau/4 and c at tau/4 from the start, the sweep is -3·tau/4 and passes b after -tau/4.
  const double sweep_angle = to_b > to_c ? to_c - tau : to_c;
  if (!(std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(radius) && radius > 0 && sweep_angle != 0))
    return std::nullopt;
  return geometry{Path{{geometry{Arc{center, radius, start, sweep_angle}}}}};
}

std::optional<geometry> sweep(const geometry& route) {
  const auto* path = std::get_if<Path>(&route.shape);
  if (!path || path->segments.size() != 2) return std::nullopt;
  const auto* first = std::get_if<Line>(&path->segments[0].shape);
  const auto* second = std::get_if<Line>(&path->segments[1].shape);
  if (!first || !second || distance(first->end, second->start) != 0) return std::nullopt;
  const point a = first->start, m = first->end, c = second->end;
  const point d{c.x - a.x, c.y - a.y};
  const double len2 = std::fma(d.y, d.y, d.x * d.x);
  const point o = Drawing_geometry::mid(a, c);
  // Slides the bend parallel to the chord a–c until it is level with the midpoint, keeping its
  // height. For a (0, 0), m (1, 2) and c (4, 0), t is -0.25 and b is (2, 2). If a and c coincide,
  // `through_points` returns nothing.
  const double t = len2 == 0 ? 0 : std::fma(m.y - o.y, d.y, (m.x - o.x) * d.x) / len2;
  const point b{std::fma(-t, d.x, m.x), std::fma(-t, d.y, m.y)};
  return through_points(a, b, c);
}

Drawing::t smooth(const Graph::t&, const Drawing::t& drawing) {
  Drawing::validate(drawing);
  std::vector<geometry> flat;
  std::vector<std::pair<std::size_t, std::size_t>> owner;  // edge entry, segment index
  for (std::size_t e = 0; e < drawing.edges.size(); ++e) {
    auto parts = Drawing_geometry::segments(drawing.edges[e].second);
    for (std::size_t i = 0; i < parts.size(); ++i) owner.emplace_back(e, i);
    flat.insert(flat.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
  }
  std::vector<obstacle> obstacles;
  obstacles.reserve(flat.size());
  // Done only once `flat` is complete, because growing it would move the segments these pointers
  // refer to.
  for (std::size_t k = 0; k < flat.size(); ++k) obstacles.push_back({&drawing.edges[owner[k].first].first, owner[k].second, &flat[k]});
  double scale = 1.0;
  if (!drawing.positions.empty()) {
    std::vector<point> points;
    for (const auto& [id, p] : drawing.positions) points.push_back(p);
    scale = std::max(1.0, Drawing_geometry::extent(Drawing_geometry::points_box(points)));
  }
  // Tolerances follow the drawing's size: an extent of 500 gives 5e-7.
  const double eps = 1e-9 * scale;
  Drawing::t out{drawing.positions, {}};
  out.edges.reserve(drawing.edges.size());
  for (const auto& [id, g] : drawing.edges) out.edges.emplace_back(id, smooth_edge(id, g, drawing, obstacles, eps));
  return out;
}

}  // namespace Vannic::Route_smoothing
