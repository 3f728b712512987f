/*
 * Tries each edge of a drawing in turn as the one to reroute and returns the best repair found. An
 * attempt goes ahead only if the remaining edges are straight and untangled among themselves. It
 * then builds a visibility table over the edge's two ends and four frame corners, walks the routes
 * through that table, and fits arcs or rounded polylines to them. Each result must pass the
 * validity check on the whole graph before it joins the shared candidate list, from which the
 * winner is picked once all edges have been tried.
 */
#include "planarity/single_edge_repair.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <list>
#include <string>

#include "drawing/drawing_geometry.hpp"
#include "drawing/drawing_lookup.hpp"
#include "drawing/route_smoothing.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"

namespace Vannic::Single_edge_repair {

namespace {

using Drawing::geometry;
using Drawing::Line;
using Drawing::Path;
using Drawing::point;
using Drawing_geometry::contact;
using Drawing_geometry::distance;

struct repair_candidate {
  int rank;  // 0 for a single arc, 1 for a rounded polyline
  double length;
  std::string edge;
  Drawing::t drawing;
};

geometry lines(const std::vector<point>& route) {
  Path path;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) path.segments.push_back({Line{route[i], route[i + 1]}});
  return {std::move(path)};
}

// Collects repairs over several calls of attempt and picks one in best, so attempt must run for
// all edges first. The graph and drawing are held by reference and must outlive this object.
class repair {
 public:
  repair(const Graph::t& graph, const Drawing::t& drawing, double tol) : graph_(graph), drawing_(drawing), tol_(tol) {}

  void attempt(const std::string& id, const std::array<point, 4>& frame) {
    Drawing::t others{drawing_.positions, {}};
    for (const auto& entry : drawing_.edges) {
      if (entry.first == id) continue;
      // With two or more curved edges in the drawing, each attempt meets a curved one among the
      // others and stops here, so no repair is found.
      if (!std::holds_alternative<Line>(entry.second.shape)) return;
      others.edges.push_back(entry);
    }
    // Rerouting one edge cannot undo a conflict between two others, so this test comes before the
    // costlier work below.
    if (!Drawing_validity::is_untangled(retained_graph(graph_, id), others)) return;

    const auto index = graph_.edge_index(id);
    if (!index) throw Invalid_argument("option is None");
    const Graph::Edge& edge = graph_.edge(*index);
    const Drawing_lookup::position_table table(drawing_);
    const point ps = table.at(graph_.vertex_id(edge.from));
    const point pt = table.at(graph_.vertex_id(edge.to));
    struct obstacle {
      int from, to;
      geometry segment;
    };
    std::vector<obstacle> obstacles;
    for (const auto& entry : others.edges) {
      const auto f = graph_.edge_index(entry.first);
      if (!f) throw Invalid_argument("option is None");
      const Graph::Edge& other = graph_.edge(*f);
      obstacles.push_back(
          {other.from, other.to, {Line{table.at(graph_.vertex_id(other.from)), table.at(graph_.vertex_id(other.to))}}});
    }

    const std::array<point, 6> pts{ps, pt, frame[0], frame[1], frame[2], frame[3]};
    // Tells whether the straight segment from a to b meets no vertex and no other edge. Touching
    // is forgiven only at a vertex that lies within tolerance of a or b. Each vertex is tested as
    // a segment of zero length.
    auto visible = [&](const point& a, const point& b) {
      const geometry s{Line{a, b}};
      auto shared = [&](const point& p) { return distance(p, a) <= tol_ || distance(p, b) <= tol_; };
      for (const auto& entry : drawing_.positions) {
        const point& p = entry.second;
        std::vector<point> allowed;
        if (shared(p)) allowed.push_back(p);
        if (contact(tol_, allowed, s, geometry{Line{p, p}})) return false;
      }
      for (const obstacle& o : obstacles) {
        std::vector<point> allowed;
        for (int end : {o.from, o.to}) {
          const point& p = table.at(graph_.vertex_id(end));
          // An obstacle may be touched only at an end it shares with the rerouted edge, and only
          // where this sight line itself ends. An obstacle with neither end in common gets no
          // allowance.
          if ((end == edge.from || end == edge.to) && shared(p)) allowed.push_back(p);
        }
        if (contact(tol_, allowed, s, o.segment)) return false;
      }
      return true;
    };
    std::array<std::array<bool, 6>, 6> sees{};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        if (i != j) sees[i][j] = visible(pts[i], pts[j]);

    // Arcs bent towards each frame corner are tried without looking at the visibility table: an
    // arc does not follow the two straight legs, so blocked legs say nothing about it.
    for (int q = 2; q < 6; ++q) fit_sweep(id, lines({ps, pts[q], pt}));

    std::vector<int> route{0};
    // Only entry 0, the start, becomes true; the others are value-initialised to false.
    std::array<bool, 6> visited{true};
    search(id, pts, sees, route, visited);
  }

  std::optional<Drawing::t> best() {
    if (candidates_.empty()) return std::nullopt;
    int rank = std::numeric_limits<int>::max();
    for (const auto& c : candidates_) rank = std::min(rank, c.rank);
    double shortest = std::numeric_limits<double>::infinity();
    for (const auto& c : candidates_)
      if (c.rank == rank) shortest = std::min(shortest, c.length);
    // The tolerance is measured from the overall shortest length, not from pair to pair. With
    // lengths L, L + 5 tol and L + 12 tol, the first two compete on edge ID and the third is out.
    // The shortest one meets the limit itself, so a candidate is chosen.
    const double limit = shortest + 8 * tol_;
    const repair_candidate* chosen = nullptr;
    for (const auto& c : candidates_)
      if (c.rank == rank && c.length <= limit && (!chosen || c.edge < chosen->edge)) chosen = &c;
    return chosen->drawing;
  }

 private:
  // Depth-first walk over the visible routes from point 0 to point 1 that visit no point twice.
  // With four corners in between there are at most 1 + 4 + 12 + 24 + 24 = 65 of them. The route
  // and the visited flags are shared by all levels, so each step must undo its own change after
  // the recursive call.
  void search(const std::string& id, const std::array<point, 6>& pts, const std::array<std::array<bool, 6>, 6>& sees,
              std::vector<int>& route, std::array<bool, 6>& visited) {
    const int i = route.back();
    if (i == 1) {
      std::vector<point> points;
      for (int k : route) points.push_back(pts[static_cast<std::size_t>(k)]);
      finish(id, points);
      return;
    }
    for (int j = 1; j < 6; ++j) {
      if (visited[static_cast<std::size_t>(j)] || !sees[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) continue;
      visited[static_cast<std::size_t>(j)] = true;
      route.push_back(j);
      search(id, pts, sees, route, visited);
      route.pop_back();
      visited[static_cast<std::size_t>(j)] = false;
    }
  }

  void finish(const std::string& id, const std::vector<point>& route) {
    const geometry path = lines(route);
    Drawing::t replaced = Drawing_lookup::with_edge(drawing_, id, path);
    // Sight lines check one leg at a time; this checks the route as a whole, together with the
    // rest of the drawing.
    if (!Drawing_validity::is_untangled(graph_, replaced)) return;
    fit_sweep(id, path);
    // A rounded polyline never beats an arc found for the same edge.
    if (const auto* held = candidate_of(id); held && held->rank == 0) return;
    Drawing::t smoothed;
    try {
      smoothed = Route_smoothing::smooth(graph_, replaced);
    } catch (const Invalid_argument&) {
      return;
    }
    // Rounding the corners moves the curve off the route that was just checked, so validity has to
    // be established again.
    if (!Drawing_validity::is_untangled(graph_, smoothed)) return;
    const geometry g = Drawing_lookup::curve(smoothed, id);
    consider(1, id, std::move(smoothed), g);
  }

  // Offers the arc fitted to this path as a rank 0 candidate. Nothing happens if no arc can be
  // fitted or if the arc leaves the drawing tangled.
  void fit_sweep(const std::string& id, const geometry& path) {
    auto g = Route_smoothing::sweep(path);
    if (!g) return;
    Drawing::t replaced = Drawing_lookup::with_edge(drawing_, id, *g);
    if (Drawing_validity::is_untangled(graph_, replaced)) consider(0, id, std::move(replaced), *g);
  }

  // Null if the edge has no candidate yet. The pointer refers into the list, so don't keep it
  // across a call of consider, which may erase that entry.
  const repair_candidate* candidate_of(const std::string& id) const {
    auto found = std::find_if(candidates_.begin(), candidates_.end(), [&](const auto& c) { return c.edge == id; });
    return found == candidates_.end() ? nullptr : &*found;
  }

  // Keeps the candidate unless the edge already has one of lower rank, or of the same rank and
  // no greater length.
  void consider(int rank, const std::string& id, Drawing::t drawing, const geometry& g) {
    auto existing = std::find_if(candidates_.begin(), candidates_.end(), [&](const auto& c) { return c.edge == id; });
    if (existing != candidates_.end() && existing->rank < rank) return;
    const double length = Drawing_geometry::length(tol_, g);
    if (existing != candidates_.end()) {
      // Rank outweighs length: an arc of length 20 replaces a polyline of length 12. Erasing the
      // old entry keeps the list at one candidate per edge.
      const bool better = rank < existing->rank || (rank == existing->rank && length < existing->length);
      if (!better) return;
      candidates_.erase(existing);
    }
    candidates_.push_front({rank, length, id, std::move(drawing)});
  }

  const Graph::t& graph_;
  const Drawing::t& drawing_;
  double tol_;
  std::list<repair_candidate> candidates_;
};

}  // namespace

// Vertex indices stay the same, but edges after the removed one move down by one index. Callers
// should therefore match edges between the two graphs by ID.
Graph::t retained_graph(const Graph::t& graph, std::string_view edge_id) {
  std::vector<Graph::Vertex> vertices;
  for (int v = 0; v < graph.vertex_count(); ++v) vertices.push_back(graph.vertex(v));
  std::vector<Graph::Edge_input> edges;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.id == edge_id) continue;
    edges.push_back({edge.id, graph.vertex_id(edge.from), graph.vertex_id(edge.to), edge.weight});
  }
  return Graph::create(graph.mode(), std::move(vertices), std::move(edges));
}

std::optional<Drawing::t> try_repair(const Graph::t& graph, const Drawing::t& drawing) {
  Drawing::validate(drawing);
  const auto points = Drawing_lookup::points(drawing);
  // Stays infinite with fewer than two vertices, in which case there is nothing to repair.
  double gap = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j) gap = std::min(gap, distance(points[i], points[j]));
  if (!std::isfinite(gap)) return std::nullopt;
  const double tol = 1e-9 * Drawing_lookup::scale(drawing);
  // Vertices that coincide within tolerance cannot be separated by moving an edge.
  if (gap <= tol) return std::nullopt;
  const auto box = Drawing_geometry::points_box(points);
  // The frame lies a quarter of the smallest vertex distance outside the bounding box. For
  // vertices (0, 0), (4, 0) and (0, 3) the gap is 3 and the margin 0.75, so the frame runs from
  // (-0.75, -0.75) to (4.75, 3.75).
  const double margin = gap / 4;
  const std::array<point, 4> frame{point{box.min_x - margin, box.min_y - margin}, point{box.min_x - margin, box.max_y + margin},
                                   point{box.max_x + margin, box.max_y + margin}, point{box.max_x + margin, box.min_y - margin}};
  repair work(graph, drawing, tol);
  for (const auto& entry : drawing.edges) work.attempt(entry.first, frame);
  return work.best();
}

}  // namespace Vannic::Single_edge_repair
