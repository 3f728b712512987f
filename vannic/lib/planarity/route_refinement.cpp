/*
 * Takes one working drawing, `current_`, through a fixed sequence of stages: shortcuts repeated
 * until a pass changes nothing, smoothing, a search for shorter arcs, then curve fitting. The last
 * two take their points from a snapshot made before smoothing, when the routes still had their
 * corners. In the per-edge stages a candidate is tested before it replaces the old route, so later
 * edges are judged against the new routes of earlier ones. Those stages skip an edge whose
 * geometry equals its input.
 */
#include "planarity/route_refinement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "drawing/drawing_geometry.hpp"
#include "drawing/drawing_lookup.hpp"
#include "drawing/route_smoothing.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"

namespace Vannic::Route_refinement {

namespace {

using Drawing::geometry;
using Drawing::Line;
using Drawing::Path;
using Drawing::point;
using Drawing_geometry::contact;
using Drawing_geometry::distance;

// Something a new segment must not touch, except at the `allowed` points.
struct obstacle {
  geometry shape;
  std::vector<point> allowed;
};

class refiner {
 public:
  refiner(const Graph::t& graph, const Drawing::t& input, const Drawing::t& routed)
      : graph_(graph), input_(input), table_(routed), current_(routed) {
    box_ = Drawing_geometry::points_box(Drawing_lookup::points(routed));
    scale_ = std::max(1.0, Drawing_geometry::extent(box_));
    // Tolerance grows with the drawing's extent: an extent of 1000 gives 1e-6, and anything of
    // extent 1 or less gives 1e-9.
    tol_ = 1e-9 * scale_;
    for (int e = 0; e < graph.edge_count(); ++e) order_.push_back(e);
    // Going by ID makes the outcome independent of edge numbering, which matters because each
    // accepted route limits the ones tried after it.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return graph.edge_id(a) < graph.edge_id(b); });
  }

  Drawing::t run() {
    // One edge's change can clear the way for another, hence the repeated passes. They end because
    // a change either restores an input line, after which the edge is skipped, or leaves the route
    // with fewer points.
    for (bool changed = true; changed;) {
      changed = false;
      for (int e : order_) changed |= shortcut(e);
    }
    if (!Drawing_validity::is_untangled(graph_, current_)) throw Failure("Route shortcut validation failed");
    const Drawing::t snapshot = current_;
    current_ = Route_smoothing::smooth(graph_, current_);
    if (!Drawing_validity::is_untangled(graph_, current_)) throw Failure("Refined smoothing validation failed");

    // Four extra apexes a quarter of the scale outside the box let a route swing around the whole
    // drawing.
    const double m = scale_ / 4;
    const std::array<point, 4> corners{point{box_.min_x - m, box_.min_y - m}, point{box_.min_x - m, box_.max_y + m},
                                       point{box_.max_x + m, box_.max_y + m}, point{box_.max_x + m, box_.min_y - m}};
    for (int e : order_) {
      const std::string& id = graph_.edge_id(e);
      const geometry& now = Drawing_lookup::curve(current_, id);
      if (now == original(id)) continue;
      const point a = at(graph_.edge(e).from), b = at(graph_.edge(e).to);
      double best_length = Drawing_geometry::length(tol_, now);
      geometry best = now;
      auto apexes = points(Drawing_lookup::curve(snapshot, id));
      apexes.insert(apexes.end(), corners.begin(), corners.end());
      for (const point& q : apexes) {
        auto g = Route_smoothing::sweep(geometry{Path{{geometry{Line{a, q}}, geometry{Line{q, b}}}}});
        if (!g) continue;
        const double length = Drawing_geometry::length(tol_, *g);
        // A gain must exceed the tolerance, so rounding noise cannot swap routes of equal length.
        // The cheap length test comes first and spares most of the work of checking a whole
        // drawing.
        if (length < best_length - tol_ && Drawing_validity::is_untangled(graph_, Drawing_lookup::with_edge(current_, id, *g))) {
          best_length = length;
          best = std::move(*g);
        }
      }
      replace(id, best);
    }

    for (int e : order_) {
      const std::string& id = graph_.edge_id(e);
      const geometry& now = Drawing_lookup::curve(current_, id);
      if (now == original(id)) continue;
      const auto parts = Drawing_geometry::segments(now);
      if (std::none_of(parts.begin(), parts.end(), [](const geometry& s) { return std::holds_alternative<Line>(s.shape); }))
        continue;
      const geometry& before = Drawing_lookup::curve(snapshot, id);
      const auto pts = points(before);
      double shortest = std::numeric_limits<double>::infinity();
      for (const auto& s : Drawing_geometry::segments(before))
        shortest = std::min(shortest, distance(Drawing_geometry::start_point(s), Drawing_geometry::end_point(s)));
      // Each rejected `t` is halved until the product with the shortest chord is down to the
      // tolerance's scale. With a shortest chord of 1 and a scale of 1, that is 25 attempts. If
      // none fits, the edge keeps the route it had.
      for (double t = 1.0 / 3; !(t * shortest <= 16 * tol_); t /= 2) {
        auto g = Route_smoothing::interpolate_route(t, pts);
        if (!g) continue;
        Drawing::t fitted = Drawing_lookup::with_edge(current_, id, *g);
        if (Drawing_validity::is_untangled(graph_, fitted)) {
          current_ = std::move(fitted);
          break;
        }
      }
    }
    if (!Drawing_validity::is_untangled(graph_, current_)) throw Failure("Refined sweep validation failed");
    // Moves the drawing out, so a refiner can be run once only.
    return std::move(current_);
  }

 private:
  const point& at(int vertex) const { return table_.at(graph_.vertex_id(vertex)); }

  const geometry& original(const std::string& id) const { return Drawing_lookup::curve(input_, id); }

  void replace(const std::string& id, const geometry& g) { current_ = Drawing_lookup::with_edge(current_, id, g); }

  // One step of the shortcut passes for edge e; whether it changed the drawing.
  bool shortcut(int e) {
    const std::string& id = graph_.edge_id(e);
    const geometry now = Drawing_lookup::curve(current_, id);
    const geometry& wanted = original(id);
    if (now == wanted) return false;
    const point a = at(graph_.edge(e).from), b = at(graph_.edge(e).to);
    // A straight input line is tried from vertex to vertex first; once restored, it ends the work
    // on this edge.
    if (std::holds_alternative<Line>(wanted.shape) && clear(e, a, b, {})) {
      replace(id, wanted);
      return true;
    }
    const auto* path = std::get_if<Path>(&now.shape);
    if (!path || !std::all_of(path->segments.begin(), path->segments.end(),
                              [](const geometry& s) { return std::holds_alternative<Line>(s.shape); }))
      return false;
    const auto pts = points(now);
    const std::size_t n = pts.size();
    std::vector<point> kept{pts[0]};
    for (std::size_t i = 0; i + 1 < n;) {
      std::size_t j = n - 1;
      // Greedy from point i: tries the farthest point first and moves back. With five points and i
      // = 0 it tests 4, 3 and 2, then takes 1 untested, because that segment is already part of
      // the route.
      for (; j > i + 1; --j) {
        std::vector<obstacle> extras;
        const auto before = lines(kept);
        // The chord must also keep clear of the edge's own route, both the part already kept and
        // the part after j. Only the two pieces adjoining it may touch it, at pts[i] and pts[j].
        for (std::size_t k = 0; k < before.size(); ++k)
          extras.push_back({before[k], k + 1 == before.size() ? std::vector<point>{pts[i]} : std::vector<point>{}});
        for (std::size_t k = j; k + 1 < n; ++k)
          extras.push_back({geometry{Line{pts[k], pts[k + 1]}}, k == j ? std::vector<point>{pts[j]} : std::vector<point>{}});
        if (clear(e, pts[i], pts[j], extras)) break;
      }
      kept.push_back(pts[j]);
      i = j;
    }
    // Reporting a change only when points were dropped is what lets the passes in `run` end.
    if (kept.size() >= n) return false;
    std::vector<geometry> segments = lines(kept);
    replace(id, geometry{Path{std::move(segments)}});
    return true;
  }

  // Whether the straight segment a–b may stand for part of edge e's route.
  bool clear(int e, const point& a, const point& b, const std::vector<obstacle>& extras) const {
    const geometry segment{Line{a, b}};
    auto shared = [&](const point& p) { return distance(p, a) <= tol_ || distance(p, b) <= tol_; };
    for (const auto& [vertex, p] : current_.positions) {
      std::vector<point> allowed;
      if (shared(p)) allowed.push_back(p);
      // A vertex is tested as a zero-length line and may be touched only where the segment itself
      // ends. The edge's own end vertices get no exemption when an inner piece is being replaced.
      if (contact(tol_, allowed, segment, geometry{Line{p, p}})) return false;
    }
    const Graph::Edge& edge = graph_.edge(e);
    for (const auto& [other_id, g] : current_.edges) {
      if (other_id == edge.id) continue;
      const auto f = graph_.edge_index(other_id);
      if (!f) throw Invalid_argument("option is None");
      const Graph::Edge& other = graph_.edge(*f);
      std::vector<point> allowed;
      for (int v : {edge.from, edge.to}) {
        const point& p = at(v);
        // Adjacent edges may meet at a common vertex, but only if this segment ends there; passing
        // through it midway still counts as contact.
        if ((v == other.from || v == other.to) && shared(p)) allowed.push_back(p);
      }
      if (std::holds_alternative<Line>(g.shape)) {
        // A straight edge is tested from vertex to vertex, whatever ends its drawn line has, so a
        // segment cannot slip between a line's end and its vertex.
        if (contact(tol_, allowed, segment, geometry{Line{at(other.from), at(other.to)}})) return false;
      } else if (contact(tol_, allowed, segment, g)) {
        return false;
      }
    }
    for (const obstacle& o : extras)
      if (contact(tol_, o.allowed, segment, o.shape)) return false;
    return true;
  }

  const Graph::t& graph_;
  const Drawing::t& input_;
  const Drawing_lookup::position_table table_;
  Drawing::t current_;
  Drawing_geometry::box box_{};
  double scale_ = 1, tol_ = 1e-9;
  std::vector<int> order_;
};

}  // namespace

std::vector<geometry> lines(const std::vector<point>& points) {
  std::vector<geometry> out;
  // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size; fewer than two
  // points give no lines.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) out.push_back({Line{points[i], points[i + 1]}});
  return out;
}

// n segments give n + 1 points. Only segment ends survive, so the bend of a curved segment is
// lost; a geometry without segments gives an empty list.
std::vector<point> points(const geometry& g) {
  const auto parts = Drawing_geometry::segments(g);
  std::vector<point> out;
  if (parts.empty()) return out;
  out.push_back(Drawing_geometry::start_point(parts[0]));
  for (const auto& s : parts) out.push_back(Drawing_geometry::end_point(s));
  return out;
}

Drawing::t refine(const Graph::t& graph, const Drawing::t& input, const Drawing::t& routed) {
  return refiner(graph, input, routed).run();
}

}  // namespace Vannic::Route_refinement
