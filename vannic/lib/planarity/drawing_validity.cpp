/*
 * Decides validity in two phases. First the drawing is matched to the graph and its vertices and
 * edges are reordered into index order, with mismatches raised as exceptions; then geometric tests
 * run on those arrays and the first failure returns false. All tests share one tolerance
 * proportional to the drawing's extent, and meetings are judged by contact(), which is given the
 * points where touching is allowed.
 */
#include "planarity/drawing_validity.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"

namespace Vannic::Drawing_validity {

namespace {

using Drawing::geometry;
using Drawing::point;
using Drawing_geometry::contact;
using Drawing_geometry::distance;

// Reorders named entries by graph index. Unique ids, an equal count and a successful lookup for
// every index together prove a one-to-one match. For a graph with a and b, a drawing of a alone
// fails the count, while a drawing of a and c passes it and fails on looking up b. The table
// points into entries, so nothing is copied until the match is made.
template <class Value>
std::vector<Value> by_index(const std::vector<std::pair<std::string, Value>>& entries, int count, const char* duplicate,
                            const char* every, const char* unknown, auto id_of) {
  std::unordered_map<std::string, const Value*> table;
  for (const auto& [id, value] : entries)
    if (!table.emplace(id, &value).second) throw Invalid_argument(duplicate);
  if (static_cast<int>(table.size()) != count) throw Invalid_argument(every);
  std::vector<Value> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto found = table.find(id_of(i));
    if (found == table.end()) throw Invalid_argument(unknown);
    out.push_back(*found->second);
  }
  return out;
}

// A zero-length line lets contact() test a vertex like any other curve.
geometry point_geometry(const point& p) { return {Drawing::Line{p, p}}; }

// An arc is measured along its sweep because a full circle ends where it starts: radius 2 has no
// chord but a length of 4 pi. Other segments are measured from end to end.
bool degenerate(double tol, const geometry& segment) {
  if (const auto* arc = std::get_if<Drawing::Arc>(&segment.shape)) return arc->radius * std::abs(arc->sweepAngle) <= tol;
  return distance(Drawing_geometry::start_point(segment), Drawing_geometry::end_point(segment)) <= tol;
}

}  // namespace

bool is_untangled(const Graph::t& graph, const Drawing::t& drawing) {
  Drawing::validate(drawing);
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  const auto position = by_index(drawing.positions, n, "Duplicate drawing vertex", "Drawing must contain every vertex",
                                 "Unknown drawing vertex", [&](int v) { return graph.vertex_id(v); });
  // An empty graph has no box to measure, so the scale stays 1.
  double scale = 1;
  if (n > 0) scale = std::max(1.0, Drawing_geometry::extent(Drawing_geometry::points_box(position)));
  const double tol = 1e-9 * scale;
  const auto shape = by_index(drawing.edges, m, "Duplicate drawing edge", "Drawing must contain every edge",
                              "Unknown drawing edge", [&](int e) { return graph.edge_id(e); });

  // Once the preparation has passed no test raises, so the first failed test decides.
  for (int u = 0; u < n; ++u)
    for (int w = u + 1; w < n; ++w)
      if (distance(position[u], position[w]) <= tol) return false;

  for (int e = 0; e < m; ++e) {
    const int s = graph.edge(e).from;
    const int t = graph.edge(e).to;
    const geometry& g = shape[e];
    if (const auto* path = std::get_if<Drawing::Path>(&g.shape)) {
      const auto& parts = path->segments;
      const int count = static_cast<int>(parts.size());
      if (distance(Drawing_geometry::start_point(g), position[s]) > tol) return false;
      if (distance(Drawing_geometry::end_point(g), position[t]) > tol) return false;
      std::vector<int> own{std::min(s, t)};
      if (s != t) own.push_back(std::max(s, t));
      for (int k = 0; k < count; ++k) {
        if (degenerate(tol, parts[k])) return false;
        if (k > 0 && distance(Drawing_geometry::start_point(parts[k]), Drawing_geometry::end_point(parts[k - 1])) > tol)
          return false;
        for (int v : own) {
          std::vector<point> allowed;
          // Only the first segment may touch the source and only the last the target, so a path
          // that returns to its own end vertex midway is rejected.
          if ((k == 0 && v == s) || (k == count - 1 && v == t)) allowed.push_back(position[v]);
          if (contact(tol, allowed, point_geometry(position[v]), parts[k])) return false;
        }
        for (int j = 0; j < k; ++j) {
          std::vector<point> allowed;
          // Neighbouring segments may meet at their joint. In a loop, the last segment may also
          // meet the first at the vertex where the loop closes.
          if (j == k - 1)
            allowed.push_back(Drawing_geometry::start_point(parts[k]));
          else if (j == 0 && k == count - 1 && s == t)
            allowed.push_back(position[s]);
          if (contact(tol, allowed, parts[j], parts[k])) return false;
        }
      }
    }
    for (int v = 0; v < n; ++v)
      if (v != s && v != t && contact(tol, {}, point_geometry(position[v]), g)) return false;
    // Taking only f below e tests each pair of edges once.
    for (int f = 0; f < e; ++f) {
      const int fs = graph.edge(f).from;
      const int ft = graph.edge(f).to;
      std::vector<point> allowed;
      for (int x : {s, t})
        if (x == fs || x == ft) allowed.push_back(position[x]);
      if (contact(tol, allowed, g, shape[f])) return false;
    }
  }
  return true;
}

}  // namespace Vannic::Drawing_validity
