/*
 * Searches for a rerouting plan in nested stages, with one router object per pass. run() measures
 * the drawing, lists the sets of edges to reroute as bit masks, and hands them in order of
 * preference to evaluate_set(), which tries several routing orders through evaluate_order(). That
 * calls route() for one edge after another, passing along the edges placed so far, and the winning
 * plan is kept in best_. Tolerances, clearance radii, conflicts and waypoints are computed in
 * run() and must be ready before the first set is evaluated.
 */
#include "planarity/channel_routing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "drawing/drawing_geometry.hpp"
#include "drawing/drawing_lookup.hpp"
#include "drawing/route_smoothing.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/route_clearance.hpp"
#include "planarity/route_cost.hpp"
#include "planarity/route_shape.hpp"

namespace Vannic::Channel_routing {

namespace {

using Drawing::Arc;
using Drawing::Cubic;
using Drawing::geometry;
using Drawing::Line;
using Drawing::Path;
using Drawing::point;
using Drawing::tau;
using Drawing_geometry::contact;
using Drawing_geometry::distance;

point add(const point& a, const point& b) { return {a.x + b.x, a.y + b.y}; }
point sub(const point& a, const point& b) { return {a.x - b.x, a.y - b.y}; }
point times(double s, const point& a) { return {s * a.x, s * a.y}; }

using placement = std::vector<std::pair<int, geometry>>;  // most recently routed first

// size is the number of rerouted edges and is compared before cost, which sums the shape cost over
// all edges of the drawing, those left straight included.
struct plan {
  int size;
  double cost;
  Drawing::t drawing;
};

int popcount(unsigned r) { return __builtin_popcount(r); }

// Every permutation of the list: each element in turn in front of every permutation of the rest.
void permutations(const std::vector<int>& list, std::vector<int>& prefix, std::vector<std::vector<int>>& out) {
  if (list.empty()) {
    out.push_back(prefix);
    return;
  }
  // prefix holds the elements chosen so far and is restored after each recursive call, so every
  // branch starts from the same list. The output grows factorially; evaluate_set passes at most
  // four edges, which bounds it at 24 orders.
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::vector<int> rest;
    for (std::size_t j = 0; j < list.size(); ++j)
      if (j != i) rest.push_back(list[j]);
    prefix.push_back(list[i]);
    permutations(rest, prefix, out);
    prefix.pop_back();
  }
}

// Gives the same curve travelled the other way. An arc starts where it used to end and sweeps
// back, so start 0 with sweep pi/2 becomes start pi/2 with sweep -pi/2. A nested Path is not
// accepted: std::get would throw on it.
geometry reverse_part(const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) return {Line{line->end, line->start}};
  if (const auto* c = std::get_if<Cubic>(&g.shape)) return {Cubic{c->end, c->c2, c->c1, c->start}};
  const auto& arc = std::get<Arc>(g.shape);
  return {Arc{arc.center, arc.radius, arc.startAngle + arc.sweepAngle, -arc.sweepAngle}};
}

// Holds the state of one search. run() appends to the member vectors without clearing them, so
// call it only once per object. The graph and drawing are held by reference, and current_ stores
// pointers to the drawing's curves, so both arguments must outlive the router.
class router {
 public:
  router(bool exhaustive, const Graph::t& graph, const Drawing::t& drawing)
      : exhaustive_(exhaustive), graph_(graph), drawing_(drawing) {}

  std::optional<Drawing::t> run() {
    const int m = graph_.edge_count();
    const int n = graph_.vertex_count();
    // The edge limit also bounds the subset loop below and keeps its shifts in range: 16 edges
    // give 65,535 masks to visit.
    if (m > edge_limit || m == 0 || n < 2) return std::nullopt;
    const Drawing_lookup::position_table table(drawing_);
    for (int v = 0; v < n; ++v) point_.push_back(table.at(graph_.vertex_id(v)));
    for (int k = 0; k < m; ++k) {
      const geometry& g = Drawing_lookup::curve(drawing_, graph_.edge_id(k));
      if (!std::holds_alternative<Line>(g.shape)) return std::nullopt;
      current_.push_back(&g);
    }
    double diameter = 0;
    double closest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j) {
        const double d = distance(at(i), at(j));
        diameter = std::max(diameter, d);
        closest = std::min(closest, d);
      }
    // scale_ is at least 1, so eps_ never drops below 1e-9 however close together the vertices
    // lie.
    scale_ = std::max(1.0, diameter);
    eps_ = 1e-9 * scale_;
    min_sep_ = std::min(scale_, closest);
    const auto glyph = Route_clearance::glyph_radii(eps_, graph_, drawing_);
    // A clearance radius is at least a quarter of the closest vertex spacing, and for a finite
    // glyph radius it also exceeds the glyph by a tenth of that spacing or more. With min_sep_ 4
    // and a glyph radius of 2, the quarter gives 1 but the glyph demands at least 2.4.
    for (int v = 0; v < n; ++v) {
      const double gr = glyph[static_cast<std::size_t>(v)];
      const double b = std::isfinite(gr) ? std::max(Route_clearance::preferred_radius(gr), gr + 0.1 * min_sep_) : 0.0;
      radius_.push_back(std::max(0.25 * min_sep_, b));
    }

    // Two lines that meet away from a shared end form a conflict, which rerouting either of them
    // can resolve. A line that meets the clearance circle of a foreign vertex has no such choice,
    // so its bit is required in every set.
    unsigned forced = 0;
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < i; ++j)
        if (contact(eps_, shared(i, j), centerline(i), centerline(j))) conflicts_.insert(conflicts_.begin(), {i, j});
      const Graph::Edge& edge = graph_.edge(i);
      for (int v = 0; v < n; ++v) {
        if (v == edge.from || v == edge.to) continue;
        if (contact(eps_, {}, centerline(i), circle(v))) forced |= 1u << i;
      }
    }

    struct reroute_set {
      unsigned bits;
      int size;
      double length;
    };
    std::vector<reroute_set> sets;
    // Bit k of r means that edge k is rerouted. A set qualifies when it holds all forced edges and
    // at least one edge of each conflict: with three edges, none forced and the single conflict
    // (2, 0), every mask from 1 to 7 except 2 passes. The full mask always qualifies, so sets
    // cannot end up empty.
    for (unsigned r = 1; r < (1u << m); ++r) {
      if ((r & forced) != forced) continue;
      if (!std::all_of(conflicts_.begin(), conflicts_.end(),
                       [&](const auto& c) { return (r >> c.first & 1u) || (r >> c.second & 1u); }))
        continue;
      double length = 0;
      for (int k = 0; k < m; ++k)
        if (r >> k & 1u) length += distance(at(graph_.edge(k).from), at(graph_.edge(k).to));
      sets.push_back({r, popcount(r), length});
    }
    // Fewer rerouted edges come first, then the greater total straight length, then the lower mask
    // so that the order is deterministic. evaluate_set relies on the ascending sizes.
    std::stable_sort(sets.begin(), sets.end(), [&](const reroute_set& a, const reroute_set& b) {
      if (a.size != b.size) return a.size < b.size;
      if (const int c = Route_cost::compare(scale_, a.length, b.length); c != 0) return c > 0;
      return a.bits < b.bits;
    });
    // Sets one edge larger than the smallest are kept as a fallback for when no smallest set can
    // be routed. The cap counts from the front of the sorted list, so the least preferred sets are
    // dropped.
    const int smallest = sets.empty() ? m : sets.front().size;
    const std::size_t keep = exhaustive_ ? 32 : 16;
    std::vector<unsigned> kept;
    for (const auto& s : sets)
      if (s.size <= smallest + 1 && kept.size() < keep) kept.push_back(s.bits);

    point centroid{0, 0};
    for (const auto& entry : drawing_.positions) centroid = add(centroid, entry.second);
    centroid = times(1.0 / n, centroid);
    // The waypoint axes follow the direction from vertex 0 to vertex 1 instead of the page axes,
    // so the waypoints turn together with the drawing.
    const point u = unit(sub(at(1), at(0)));
    const point w{-u.y, u.x};
    for (int v = 0; v < n; ++v)
      for (int k = 0; k < 8; ++k) {
        const double r = 1.5 * radius_[static_cast<std::size_t>(v)];
        const double a = tau * k / 8;
        waypoints_.push_back(add(at(v), add(times(r * std::cos(a), u), times(r * std::sin(a), w))));
      }
    // No vertex is farther from the centroid than the diameter, so a ring at 1.1 times scale_ lies
    // outside all vertices and offers a way around the whole drawing.
    for (int k = 0; k < 16; ++k) {
      const double a = tau * k / 16;
      waypoints_.push_back(add(centroid, add(times(1.1 * scale_ * std::cos(a), u), times(1.1 * scale_ * std::sin(a), w))));
    }

    for (unsigned r : kept) evaluate_set(r);
    if (!best_) return std::nullopt;
    return std::move(best_->drawing);
  }

 private:
  const point& at(int v) const { return point_[static_cast<std::size_t>(v)]; }

  geometry centerline(int k) const { return {Line{at(graph_.edge(k).from), at(graph_.edge(k).to)}}; }

  geometry circle(int v) const { return {Arc{at(v), radius_[static_cast<std::size_t>(v)], 0, tau}}; }

  // End positions common to both edges, handed to contact as the places where the two may meet.
  // Parallel edges yield both ends.
  std::vector<point> shared(int i, int j) const {
    const Graph::Edge& a = graph_.edge(i);
    const Graph::Edge& b = graph_.edge(j);
    std::vector<point> out;
    for (int v : {a.from, a.to})
      if (v == b.from || v == b.to) out.push_back(at(v));
    return out;
  }

  double shape_cost(const geometry& g) const {
    return Drawing_geometry::length(eps_, g) + 0.04 * scale_ * scale_ * Route_shape::bending_energy(scale_, g);
  }

  bool compare_less(double a, double b) const { return Route_cost::compare(scale_, a, b) < 0; }

  // Depends on sets arriving by ascending size. Once a plan exists, the normal pass skips larger
  // sets but lets sets of equal size compete on cost, while the exhaustive pass skips everything
  // that follows.
  void evaluate_set(unsigned r) {
    const int s = popcount(r);
    if (best_ && (exhaustive_ || best_->size < s)) return;
    const int m = graph_.edge_count();
    std::vector<int> selected;
    for (int k = 0; k < m; ++k)
      if (r >> k & 1u) selected.push_back(k);
    auto degree = [&](int k) {
      return static_cast<int>(
          std::count_if(conflicts_.begin(), conflicts_.end(), [&](const auto& c) { return c.first == k || c.second == k; }));
    };
    std::vector<int> by_degree = selected;
    std::stable_sort(by_degree.begin(), by_degree.end(), [&](int a, int b) {
      const int da = degree(a), db = degree(b);
      return da != db ? da > db : a < b;
    });
    std::vector<std::vector<int>> orders;
    if (exhaustive_ && selected.size() <= 4) {
      std::vector<int> prefix;
      permutations(selected, prefix, orders);
    } else {
      // Each edge must avoid those routed before it, so the order decides what still fits.
      // by_degree starts with the edge in most conflicts: with conflicts (1, 0) and (2, 0), edge 0
      // has degree 2 and goes first, then 1 and 2 by index.
      orders = {selected, {selected.rbegin(), selected.rend()}, by_degree};
    }
    for (const auto& order : orders) evaluate_order(r, s, order);
  }

  void evaluate_order(unsigned r, int s, const std::vector<int>& order) {
    if (exhaustive_ && best_) return;
    const int m = graph_.edge_count();
    placement placed;
    // Edges that stay straight are obstacles from the start. Routed edges are inserted in front of
    // them, and one edge without a route abandons the whole order.
    for (int k = 0; k < m; ++k)
      if (!(r >> k & 1u)) placed.emplace_back(k, centerline(k));
    std::vector<std::optional<geometry>> routed(static_cast<std::size_t>(m));
    for (int k : order) {
      auto g = route(placed, k);
      if (!g) return;
      routed[static_cast<std::size_t>(k)] = *g;
      placed.insert(placed.begin(), {k, std::move(*g)});
    }
    Drawing::t candidate{drawing_.positions, {}};
    for (int k = 0; k < m; ++k)
      candidate.edges.emplace_back(graph_.edge_id(k), (r >> k & 1u) ? *routed[static_cast<std::size_t>(k)]
                                                                     : *current_[static_cast<std::size_t>(k)]);
    // route() worked with centerlines for the edges that stay, whereas the candidate carries their
    // input curves, so the complete drawing is checked against the full graph before it can become
    // the best plan.
    if (!Drawing_validity::is_untangled(graph_, candidate)) return;
    double cost = 0;
    for (const auto& entry : candidate.edges) cost += shape_cost(entry.second);
    // The cost comparison is strict, so on a tie the plan found earlier stays.
    if (!best_ || s < best_->size || (s == best_->size && compare_less(cost, best_->cost)))
      best_ = plan{s, cost, std::move(candidate)};
  }

  // One edge routed among the placed ones, or nothing.
  std::optional<geometry> route(const placement& placed, int i) {
    const Graph::Edge& edge = graph_.edge(i);
    const point a = at(edge.from), b = at(edge.to);
    auto input_of = [&](int k) {
      const Graph::Edge& e = graph_.edge(k);
      return Graph::Edge_input{e.id, graph_.vertex_id(e.from), graph_.vertex_id(e.to), e.weight};
    };
    std::vector<Graph::Vertex> vertices;
    for (int v = 0; v < graph_.vertex_count(); ++v) vertices.push_back(graph_.vertex(v));
    std::vector<Graph::Edge_input> inputs{input_of(i)};
    for (const auto& entry : placed) inputs.push_back(input_of(entry.first));
    // is_untangled throws unless the drawing holds exactly the graph's edges, so the trial needs a
    // graph made of only this edge and the placed ones. Slot 0 of trial.edges is reserved for the
    // curve under test.
    const Graph::t subgraph = Graph::create(graph_.mode(), std::move(vertices), std::move(inputs));
    Drawing::t trial{drawing_.positions, {{edge.id, geometry{}}}};
    for (const auto& [k, g] : placed) trial.edges.emplace_back(graph_.edge_id(k), g);

    // The drawing's positions with their vertex indices.
    std::vector<std::pair<point, int>> positions;
    for (const auto& [id, pos] : drawing_.positions) {
      const auto v = graph_.vertex_index(id);
      if (!v) throw Invalid_argument("option is None");
      positions.emplace_back(pos, *v);
    }
    // Overwrites slot 0 of the trial with the curve, then tests it against the placed edges and,
    // more strictly than is_untangled does, against the clearance circles of all vertices other
    // than its own ends.
    auto valid = [&](const geometry& g) {
      trial.edges[0].second = g;
      if (!Drawing_validity::is_untangled(subgraph, trial)) return false;
      for (const auto& [pos, v] : positions) {
        if (v == edge.from || v == edge.to) continue;
        if (contact(eps_, {}, g, geometry{Arc{pos, radius_[static_cast<std::size_t>(v)], 0, tau}})) return false;
      }
      return true;
    };

    const double d = distance(a, b);
    const point normal = unit({-(b.y - a.y), b.x - a.x});
    std::optional<geometry> detour;
    double detour_length = 0;
    // Tries six bulge heights on both sides and keeps the shortest valid sweep. With d 4 and
    // scale_ 10 the heights are 1, 2, 4, 10, 15 and 20. A hit returns at once, without the path
    // search below.
    for (double h : {d / 4, d / 2, d, scale_, 1.5 * scale_, 2 * scale_})
      for (double side : {-1.0, 1.0}) {
        const point apex = add(Drawing_geometry::mid(a, b), times(side * h, normal));
        auto g = Route_smoothing::sweep(geometry{Path{{geometry{Line{a, apex}}, geometry{Line{apex, b}}}}});
        if (!g || !valid(*g)) continue;
        const double length = Drawing_geometry::length(eps_, *g);
        if (!detour || compare_less(length, detour_length)) {
          detour = std::move(g);
          detour_length = length;
        }
      }
    if (detour) return detour;

    // The search relies on these positions: node 0 is the start and node 1 the goal.
    std::vector<point> nodes{a, b};
    std::vector<point> extra;
    for (const auto& entry : placed) {
      auto more = offset_waypoints(0.15 * min_sep_, entry.second);
      extra.insert(extra.end(), more.begin(), more.end());
    }
    // placed lists the latest routed edge first, so the cap keeps the points beside the newest
    // curves. A curved segment contributes six points, so 36 covers six of them.
    if (extra.size() > 36) extra.resize(36);
    nodes.insert(nodes.end(), extra.begin(), extra.end());
    nodes.insert(nodes.end(), waypoints_.begin(), waypoints_.end());

    // Whether the straight step from p to q can be taken. The negated comparison makes a NaN
    // distance count as blocked. A placed edge may be touched at a shared vertex only if the step
    // begins or ends there, so a step cannot run through that vertex.
    auto clear = [&](const point& p, const point& q) {
      const geometry segment{Line{p, q}};
      for (const auto& [pos, v] : positions) {
        if (v == edge.from || v == edge.to) {
          if (contact(eps_, {pos}, segment, geometry{Line{pos, pos}})) return false;
        } else if (!(Drawing_geometry::point_line_distance(pos, p, q) > radius_[static_cast<std::size_t>(v)] + eps_)) {
          return false;
        }
      }
      for (const auto& [k, g] : placed) {
        std::vector<point> permitted;
        for (const point& s : shared(i, k))
          if (distance(s, p) <= eps_ || distance(s, q) <= eps_) permitted.push_back(s);
        if (contact(eps_, permitted, segment, g)) return false;
      }
      return true;
    };

    // Dijkstra's algorithm with a linear scan for the nearest open node. It stops when the goal is
    // picked or the remaining nodes are unreachable. clear() scans all vertices and placed edges,
    // so it runs only for steps that would shorten a distance.
    const std::size_t count = nodes.size();
    std::vector<double> dist(count, std::numeric_limits<double>::infinity());
    std::vector<int> pred(count, -1);
    std::vector<bool> open(count, true);
    dist[0] = 0;
    for (std::size_t round = 0; round < count; ++round) {
      int pick = -1;
      for (std::size_t k = 0; k < count; ++k)
        if (open[k] && (pick < 0 || compare_less(dist[k], dist[static_cast<std::size_t>(pick)]))) pick = static_cast<int>(k);
      if (pick < 0 || !std::isfinite(dist[static_cast<std::size_t>(pick)]) || pick == 1) break;
      open[static_cast<std::size_t>(pick)] = false;
      const point& from = nodes[static_cast<std::size_t>(pick)];
      for (std::size_t k = 1; k < count; ++k) {
        if (!open[k]) continue;
        const double nd = dist[static_cast<std::size_t>(pick)] + distance(from, nodes[k]);
        if (compare_less(nd, dist[k]) && clear(from, nodes[k])) {
          dist[k] = nd;
          pred[k] = pick;
        }
      }
    }
    if (pred[1] < 0) return std::nullopt;
    std::vector<point> path;
    // Follows the predecessors from the goal back to node 0, which the loop leaves out; hence the
    // separate push of a before the reversal.
    for (int k = 1; k != 0; k = pred[static_cast<std::size_t>(k)]) path.push_back(nodes[static_cast<std::size_t>(k)]);
    path.push_back(a);
    std::reverse(path.begin(), path.end());

    std::vector<std::pair<double, geometry>> candidates;  // the last offered first
    // Scores a valid curve by shape, half its box's width plus height, and a charge per segment.
    // With scale_ 10, a 4 by 2 box adds 3 and three segments add 2.4. A curve rejected with
    // Invalid_argument is dropped without ending the search.
    auto consider = [&](const geometry& g) {
      try {
        Drawing::validate({{}, {{"candidate", g}}});
        if (!valid(g)) return;
        const auto box = Drawing_geometry::bounds(g);
        const double cost = shape_cost(g) + 0.5 * ((box.max_x - box.min_x) + (box.max_y - box.min_y)) +
                            0.08 * scale_ * static_cast<double>(Drawing_geometry::segments(g).size());
        candidates.insert(candidates.begin(), {cost, g});
      } catch (const Invalid_argument&) {
      }
    };
    for (const point& q : path)
      if (auto g = Route_smoothing::sweep(geometry{Path{{geometry{Line{a, q}}, geometry{Line{q, b}}}}})) consider(*g);
    for (double t : {0.5, 0.4, 1.0 / 3, 0.25, 0.15, 0.08})
      if (auto g = Route_smoothing::interpolate_route(t, path)) consider(*g);
    fit_suffix(path, false, consider);
    std::vector<point> reversed(path.rbegin(), path.rend());
    fit_suffix(reversed, true, consider);
    if (candidates.empty()) return std::nullopt;
    // Candidates were inserted at the front and the sort is stable, so among equal costs the one
    // offered last wins.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const auto& x, const auto& y) { return compare_less(x.first, y.first); });
    return candidates.front().second;
  }

  // The tail of the route as one arc, the head joined to it smoothly; `backward` turns a
  // reversed route's curve back to run from its first point.
  template <class Consider>
  void fit_suffix(const std::vector<point>& points, bool backward, Consider& consider) const {
    const int count = static_cast<int>(points.size());
    // points[s] is where head and arc join, and points[j] is an inner point the arc must pass
    // through. Five points allow s = 1 with j = 2 or 3, and s = 2 with j = 3. Fewer than four
    // points leave nothing to fit.
    for (int s = 1; s <= std::min(4, count - 3); ++s) {
      const std::vector<point> head(points.begin(), points.begin() + s + 1);
      for (int j = s + 1; j <= count - 2; ++j) {
        auto through = Route_smoothing::through_points(points[static_cast<std::size_t>(s)], points[static_cast<std::size_t>(j)],
                                                       points[static_cast<std::size_t>(count - 1)]);
        if (!through) continue;
        const auto& parts = std::get<Path>(through->shape).segments;
        if (parts.size() != 1 || !std::holds_alternative<Arc>(parts[0].shape)) continue;
        const Arc& arc = std::get<Arc>(parts[0].shape);
        const double sigma = arc.sweepAngle > 0 ? 1 : -1;
        // The direction of travel at the start of the arc; the sign of the sweep chooses between
        // the two tangents. Start angle 0 with a positive sweep gives (0, 1).
        const point tangent{-sigma * std::sin(arc.startAngle), sigma * std::cos(arc.startAngle)};
        for (double h : {0.5, 1.0 / 3, 0.2}) {
          auto joined = Route_smoothing::interpolate_route(h, head);
          if (!joined) continue;
          auto pieces = Drawing_geometry::segments(*joined);
          if (auto* last = std::get_if<Cubic>(&pieces.back().shape)) {
            // Puts the last control point straight behind the joint along the arc's tangent at its
            // old distance, so the head arrives in the direction in which the arc leaves and the
            // joint has no corner.
            const double handle = distance(last->c2, last->end);
            last->c2 = {last->end.x - handle * tangent.x, last->end.y - handle * tangent.y};
          }
          pieces.push_back(parts[0]);
          // Both reversals are needed: the first restores the order of the pieces, the second the
          // direction of each, so that the end of one piece is again the start of the next.
          if (backward) {
            std::reverse(pieces.begin(), pieces.end());
            for (auto& piece : pieces) piece = reverse_part(piece);
          }
          consider(geometry{Path{std::move(pieces)}});
        }
      }
    }
  }

  bool exhaustive_;
  const Graph::t& graph_;
  const Drawing::t& drawing_;
  std::vector<point> point_;
  std::vector<const geometry*> current_;
  double scale_ = 1, eps_ = 1e-9, min_sep_ = 0;
  std::vector<double> radius_;
  // Each pair holds the larger edge index first.
  std::vector<std::pair<int, int>> conflicts_;
  std::vector<point> waypoints_;
  std::optional<plan> best_;
};

}  // namespace

std::optional<Drawing::t> try_route(const Graph::t& graph, const Drawing::t& drawing) {
  // Each pass builds its own router, so the exhaustive one starts without any state from the
  // normal one.
  if (auto normal = route_with(false, graph, drawing)) return normal;
  return route_with(true, graph, drawing);
}

std::optional<Drawing::t> route_with(bool exhaustive, const Graph::t& graph, const Drawing::t& drawing) {
  return router(exhaustive, graph, drawing).run();
}

std::vector<point> offset_waypoints(double offset, const geometry& g) {
  std::vector<point> out;
  for (const auto& segment : Drawing_geometry::segments(g)) {
    if (std::holds_alternative<Line>(segment.shape)) continue;
    for (double t : {0.0, 0.5, 1.0}) {
      point at, d;
      if (const auto* c = std::get_if<Cubic>(&segment.shape)) {
        const double u = 1 - t;
        at = add(add(add(times(u * u * u, c->start), times(3 * u * u * t, c->c1)), times(3 * u * t * t, c->c2)),
                 times(t * t * t, c->end));
        d = add(add(times(3 * u * u, sub(c->c1, c->start)), times(6 * u * t, sub(c->c2, c->c1))),
                times(3 * t * t, sub(c->end, c->c2)));
      } else {
        const auto& arc = std::get<Arc>(segment.shape);
        const double theta = arc.startAngle + arc.sweepAngle * t;
        at = {arc.center.x + arc.radius * std::cos(theta), arc.center.y + arc.radius * std::sin(theta)};
        // The arc's radius is left out because only the direction counts; unit() removes the
        // length.
        d = {arc.sweepAngle * -std::sin(theta), arc.sweepAngle * std::cos(theta)};
      }
      const point normal = unit({-d.y, d.x});
      out.push_back(add(at, times(offset, normal)));
      out.push_back(sub(at, times(offset, normal)));
    }
  }
  return out;
}

point unit(const point& v) {
  const double length = std::hypot(v.x, v.y);
  // Avoids dividing by zero. A cubic whose first control point equals its start has a zero
  // derivative there, so its waypoints are offset along (0, 1) or (1, 0) as this fallback
  // dictates.
  if (length == 0) return {1, 0};
  return times(1 / length, v);
}

}  // namespace Vannic::Channel_routing
