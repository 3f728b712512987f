/*
 * Routes edges as polylines to vertices that keep their positions, by bending a crossing-free
 * layout onto them. generate() checks the input, computes a grid layout, finds with chart() a
 * direction in which all projections differ, and carries each straight layout edge through three
 * shears that take every vertex from its layout position to its fixed one. A shear is a one-to-one
 * map of the plane, so in exact arithmetic it creates no crossing; rounding is covered by a final
 * validity check.
 */
#include "planarity/fixed_vertex_routing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/untangle_rearrange.hpp"

namespace Vannic::Fixed_vertex_routing {

using Drawing::point;

namespace {

// The smallest distance between any two points after projection onto the direction (c, s). It is
// zero when two projections coincide and infinite for fewer than two points.
double min_gap(const std::vector<point>& points, double c, double s) {
  double gap = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      gap = std::min(gap, std::fabs((c * points[i].x + s * points[i].y) - (c * points[j].x + s * points[j].y)));
  return gap;
}

// The grid layout of the graph's one component around its first face, as points by vertex
// index, with the width and height of its bounds.
struct grid {
  std::vector<point> positions;
  double width, height;
};

grid layout(const Graph::t& graph, const Planarity::embedding& embedding) {
  const auto faces = Untangle_rearrange::faces(graph, embedding);
  std::vector<Untangle_rearrange::face> outer;
  // The first face listed for a component becomes its outer face.
  for (const auto& component : faces) outer.push_back(component.front());
  const auto result = Untangle_rearrange::generate(graph, embedding, outer);
  const auto& first = result.first.front();
  grid out{std::vector<point>(static_cast<std::size_t>(graph.vertex_count())),
           static_cast<double>(first.bounds.maxX - first.bounds.minX),
           static_cast<double>(first.bounds.maxY - first.bounds.minY)};
  for (const auto& p : first.positions) {
    const auto v = graph.vertex_index(p.vertexId);
    if (!v) throw Invalid_argument("option is None");
    out.positions[static_cast<std::size_t>(*v)] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  }
  return out;
}

}  // namespace

void require_simple_connected(const Graph::t& graph) {
  const int n = graph.vertex_count();
  if (n == 0) throw Invalid_argument("Fixed routing requires a nonempty connected graph");
  std::set<std::pair<int, int>> pairs;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const auto& edge = graph.edge(e);
    // Ordering the two ends makes a connection and its reverse the same pair, so parallel edges
    // are caught in either direction.
    if (edge.from == edge.to || !pairs.emplace(std::min(edge.from, edge.to), std::max(edge.from, edge.to)).second)
      throw Invalid_argument("Fixed routing currently requires simple connections");
  }
  std::vector<bool> reached(static_cast<std::size_t>(n), false);
  std::vector<int> queue{0};
  reached[0] = true;
  // Breadth-first search from vertex 0. The queue grows while it is read, so the outer loop uses
  // an index, which stays usable when push_back reallocates.
  for (std::size_t head = 0; head < queue.size(); ++head)
    for (const auto& step : graph.incident(queue[head]))
      if (!reached[static_cast<std::size_t>(step.neighbour)]) {
        reached[static_cast<std::size_t>(step.neighbour)] = true;
        queue.push_back(step.neighbour);
      }
  if (static_cast<int>(queue.size()) != n) throw Invalid_argument("Fixed routing currently requires connected graphs");
}

// Linear interpolation between breakpoints sorted by ascending t, constant beyond both ends. With
// (0, 0) and (10, 5), t = 4 gives 2, t = -1 gives 0 and t = 12 gives 5. The division is reached
// only when t0 < t <= t1, so the divisor is positive even if breakpoints repeat.
double function_value(const breakpoints& f, double t) {
  if (f.empty()) throw Invalid_argument("Fixed routing needs a nonempty interpolation");
  for (std::size_t i = 0;; ++i) {
    const auto [t0, v0] = f[i];
    if (i + 1 == f.size() || !(t > t0)) return v0;
    const auto [t1, v1] = f[i + 1];
    if (t > t1) continue;
    return v0 + (v1 - v0) * ((t - t0) / (t1 - t0));
  }
}

std::vector<point> compact(double tolerance, const std::vector<point>& points) {
  std::vector<point> kept;
  if (points.empty()) return kept;
  kept.push_back(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const bool last = i + 1 == points.size();
    if (Drawing_geometry::distance(points[i], kept.back()) > tolerance)
      kept.push_back(points[i]);
    else if (last)
      kept.back() = points[i];
  }
  return kept;
}

// Shifts each point across the axis by f of its coordinate along the axis. f is linear only
// between breakpoints, so segments are cut there first and each piece stays straight. For
// breakpoints 0, 2 and 6, a segment from 6 to 0 is cut once, at s = 2/3.
std::vector<point> shear(axis along, const breakpoints& f, const std::vector<point>& points) {
  std::vector<point> out;
  if (points.size() < 2) return out;
  auto coordinate = [&](const point& p) { return along == axis::X ? p.x : p.y; };
  auto map = [&](const point& p) {
    return along == axis::X ? point{p.x, p.y + function_value(f, p.x)} : point{p.x + function_value(f, p.y), p.y};
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const point a = points[i], b = points[i + 1];
    const double ca = coordinate(a), cb = coordinate(b);
    std::vector<double> inner;
    if (ca != cb)
      for (const auto& [t, offset] : f) {
        const double s = (t - ca) / (cb - ca);
        if (0 < s && s < 1) inner.push_back(s);
      }
    std::sort(inner.begin(), inner.end());
    inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
    // Later segments start at the previous segment's end, which is already in the output.
    if (i == 0) out.push_back(map(a));
    for (double s : inner) out.push_back(map({a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s}));
    out.push_back(map(b));
  }
  return out;
}

frame chart(const std::vector<point>& layout_points, const std::vector<point>& fixed) {
  const std::size_t n = fixed.size();
  double best_gap = 0;
  frame best;
  // Two distinct points project to the same value for at most one k. The two sets have n(n - 1)
  // pairs in total and n(n - 1) + 1 directions are tried, so with distinct points one direction
  // separates them all; three vertices mean 6 pairs and 7 directions. The widest smallest gap
  // wins, which keeps the shears as far from rounding trouble as these choices allow.
  for (std::size_t k = 0; k <= n * (n - 1); ++k) {
    const double h = std::hypot(1.0, static_cast<double>(k));
    const double c = 1 / h, s = static_cast<double>(k) / h;
    const double g = std::min(min_gap(fixed, c, s), min_gap(layout_points, c, s));
    if (g > best_gap) {
      best_gap = g;
      best = {c, s};
    }
  }
  // A lone point has an infinite gap and is refused too.
  if (!(std::isfinite(best_gap) && best_gap > 0))
    throw Invalid_argument("Fixed routing could not resolve distinct projected positions");
  return best;
}

Drawing::t generate(const Graph::t& graph, const Planarity::embedding& embedding, const Drawing::t& drawing) {
  require_simple_connected(graph);
  if (!Planarity::verify_embedding(graph, embedding))
    throw Invalid_argument("Fixed routing requires a verified planar embedding");
  if (Drawing_validity::is_untangled(graph, drawing)) return drawing;
  const int n = graph.vertex_count();
  std::vector<point> fixed(static_cast<std::size_t>(n), point{0, 0});
  for (const auto& [id, p] : drawing.positions) {
    const auto v = graph.vertex_index(id);
    if (!v) throw Invalid_argument("Unknown drawing vertex");
    fixed[static_cast<std::size_t>(*v)] = p;
  }
  const auto box = Drawing_geometry::points_box(fixed);
  const double size = std::max(1.0, Drawing_geometry::extent(box));
  const double cx = (box.min_x + box.max_x) / 2, cy = (box.min_y + box.max_y) / 2;

  const grid g = layout(graph, embedding);
  const double scale = size / std::max(1.0, std::max(g.width, g.height));
  std::vector<point> layout_points;
  for (const point& p : g.positions)
    layout_points.push_back({cx + (p.x - g.width / 2) * scale, cy + (p.y - g.height / 2) * scale});

  const frame f = chart(layout_points, fixed);
  std::vector<point> from(static_cast<std::size_t>(n)), to(static_cast<std::size_t>(n));
  for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) {
    from[v] = f.forward(layout_points[v]);
    to[v] = f.forward(fixed[v]);
  }
  std::vector<double> level(static_cast<std::size_t>(n));
  const auto& order = graph.vertex_order();
  // Spreads the vertices evenly over distinct heights from 0 to size, in vertex order: five
  // vertices and size 8 give 0, 2, 4, 6 and 8. The second shear is keyed by this height, so no two
  // vertices may share one.
  for (std::size_t i = 0; i < order.size(); ++i)
    level[static_cast<std::size_t>(order[i])] = static_cast<double>(i) * size / std::max(1, n - 1);

  // f1 lifts each vertex to its level, f2 slides it along that level to its target x, and f3 moves
  // it to its target y. From (1, 2) with level 5 to (7, 3), the offsets are 3, 6 and -2, passing
  // through (1, 5) and (7, 5).
  breakpoints f1, f2, f3;
  for (int v : order) {
    const auto k = static_cast<std::size_t>(v);
    f1.emplace_back(from[k].x, level[k] - from[k].y);
    f2.emplace_back(level[k], to[k].x - from[k].x);
    f3.emplace_back(to[k].x, to[k].y - level[k]);
  }
  for (auto* list : {&f1, &f2, &f3})
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  Drawing::t result{drawing.positions, {}};
  for (int e = 0; e < graph.edge_count(); ++e) {
    const auto& edge = graph.edge(e);
    auto pts = shear(axis::X, f1, {from[static_cast<std::size_t>(edge.from)], from[static_cast<std::size_t>(edge.to)]});
    pts = shear(axis::Y, f2, pts);
    pts = shear(axis::X, f3, pts);
    for (point& p : pts) p = f.backward(p);
    if (pts.size() < 2) throw Invalid_argument("Fixed routing produced an empty path");
    // Restores the exact vertex positions, which the shears and the change of frame reach only up
    // to rounding.
    pts.front() = fixed[static_cast<std::size_t>(edge.from)];
    pts.back() = fixed[static_cast<std::size_t>(edge.to)];
    pts = compact(size * 1e-12, pts);
    Drawing::Path path;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) path.segments.push_back({Drawing::Line{pts[i], pts[i + 1]}});
    result.edges.emplace_back(edge.id, Drawing::geometry{std::move(path)});
  }
  // Rounding can still make close polylines touch, so the result is verified and an unresolved one
  // raises an exception instead of being returned.
  if (!Drawing_validity::is_untangled(graph, result))
    throw Invalid_argument("Fixed routing produced numerically unresolved geometry");
  return result;
}

}  // namespace Vannic::Fixed_vertex_routing
