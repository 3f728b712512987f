/*
 * Untangles a small drawing by choosing one curve per edge, mostly circular arcs of varying bulge,
 * so that no two chosen curves conflict. The search entry point builds a context of positions,
 * scale and clearances, lists the options of each edge that stay clear of vertices, and runs a
 * beam search over their combinations. The refine entry point starts from an already routed
 * drawing, may repeat that search with wider clearance, and then swaps single arcs to shorten the
 * routes or clear the vertices. Both work within fixed budgets; running out makes the search give
 * up, while refinement keeps what it has gained. The context holds pointers to the graph and
 * drawing, which must outlive it.
 */
#include "planarity/sweep_routing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "drawing/drawing_lookup.hpp"
#include "drawing/route_smoothing.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/route_clearance.hpp"
#include "planarity/route_cost.hpp"

namespace Vannic::Sweep_routing {

namespace {

using Drawing::Arc;
using Drawing::geometry;
using Drawing::Line;
using Drawing::Path;
using Drawing::point;
using Drawing::tau;
using Drawing_geometry::box;
using Drawing_geometry::contact;

// Arc heights to try, as fractions of the distance between the edge's ends. Each is used on both
// sides of the chord.
constexpr double chord_fractions[] = {0.08, 0.12, 0.18, 0.25, 0.35, 0.5, 0.65, 0.8, 1.0, 1.3, 1.7, 2.0};
// Further arc heights, as fractions of the drawing's scale, so that short edges also get arcs wide
// enough to go around distant parts.
constexpr double scale_fractions[] = {0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
// Counts only pairs of candidates tested for the first time; answers from the memo are free.
constexpr int comparison_budget = 120000;
constexpr int expansion_budget = 60000;
constexpr int refine_passes = 2;
// Counts each option looked at over all passes, including those skipped on cost.
constexpr int refine_budget = 4000;
// Weight of the bounding box's width plus height against route length in the cost that both the
// search and the refinement lower.
constexpr double box_weight = 0.75;

int vertex_of(const Graph::t& graph, const std::string& id) {
  const auto v = graph.vertex_index(id);
  if (!v) throw Invalid_argument("option is None");
  return *v;
}

int edge_of(const Graph::t& graph, const std::string& id) {
  const auto e = graph.edge_index(id);
  if (!e) throw Invalid_argument("option is None");
  return *e;
}

geometry segment_between(const point& a, const point& b) { return {Line{a, b}}; }

// The positions of the ends of `edge` that are also ends of `other`, the edge's source first.
std::vector<point> shared_ends(const context& ctx, const Graph::Edge& edge, const Graph::Edge& other) {
  std::vector<point> out;
  for (int v : {edge.from, edge.to})
    if (v == other.from || v == other.to) out.push_back(ctx.position[static_cast<std::size_t>(v)]);
  return out;
}

struct candidate {
  geometry shape;       // written to the result when chosen
  geometry test_shape;  // used for clearance, compatibility and length
  // True for the edge's curve as it stands in the drawing. The search prefers states that can
  // retain more of these, ahead of any saving in cost.
  bool keeps_current;
  double length;
};

// A partial choice of curves. An edge that has been assigned has an empty domain; an open edge has
// at least one candidate left, because states where a domain runs dry are dropped.
struct search_state {
  std::vector<std::pair<int, int>> assigned;  // (edge, candidate), newest first
  std::vector<std::vector<int>> domains;
  int kept = 0;
  double length = 0;
  // Covers the vertices and the curves chosen so far.
  box bounds;
  // Ranking keys, computed once the state is complete.
  int potential = 0;
  double cost = 0;
  // Edge IDs with their candidate numbers, sorted by ID, so that ties don't depend on the order of
  // assignment. The pointers refer to strings owned by the graph.
  std::vector<std::pair<const std::string*, int>> stable;
};

// Beam search with forward checking: each step fixes one more edge in each state and strikes the
// candidates of open edges that clash with it. The candidate lists are indexed like the graph's
// edges and must be non-empty.
class searcher {
 public:
  searcher(const context& ctx, std::vector<std::vector<candidate>> candidates)
      : ctx_(ctx), candidates_(std::move(candidates)) {
    const int m = static_cast<int>(candidates_.size());
    conflicts_.assign(static_cast<std::size_t>(m), 0);
    for (int i = 0; i < m; ++i) {
      const Graph::Edge& ei = ctx_.graph->edge(i);
      for (int j = 0; j < i; ++j) {
        const Graph::Edge& ej = ctx_.graph->edge(j);
        // Counts how many other edges each edge would meet if all were drawn straight. The counts
        // only break ties when choosing which edge to assign next.
        if (contact(ctx_.tolerance, shared_ends(ctx_, ei, ej), line(ei), line(ej))) {
          ++conflicts_[static_cast<std::size_t>(i)];
          ++conflicts_[static_cast<std::size_t>(j)];
        }
      }
    }
    memo_.reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
  }

  std::optional<Drawing::t> run() {
    const int m = static_cast<int>(candidates_.size());
    // The beam grows with the square of the edge count between fixed bounds: 5 edges give 32, 8
    // give 64 and 12 give 128.
    const std::size_t width = static_cast<std::size_t>(std::min(128, std::max(32, m * m)));
    search_state start;
    start.domains.resize(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
      for (int c = 0; c < static_cast<int>(candidates_[static_cast<std::size_t>(i)].size()); ++c)
        start.domains[static_cast<std::size_t>(i)].push_back(c);
    start.bounds = ctx_.box;
    rank_keys(start);
    std::vector<search_state> beam;
    beam.push_back(std::move(start));
    // Each surviving state gains exactly one edge per step, so after m steps the states in the
    // beam are complete and the entries of chosen below are all filled.
    for (int step = 0; step < m; ++step) {
      std::vector<search_state> next;
      for (const auto& state : beam) expand(state, next);
      std::stable_sort(next.begin(), next.end(), [&](const auto& a, const auto& b) { return ranks_before(a, b); });
      if (next.size() > width) next.erase(next.begin() + static_cast<std::ptrdiff_t>(width), next.end());
      beam = std::move(next);
    }
    std::stable_sort(beam.begin(), beam.end(), [&](const auto& a, const auto& b) { return ranks_before(a, b); });
    if (beam.empty()) return std::nullopt;
    std::vector<int> chosen(static_cast<std::size_t>(m), -1);
    for (const auto& [edge, c] : beam.front().assigned) chosen[static_cast<std::size_t>(edge)] = c;
    Drawing::t result{ctx_.drawing->positions, {}};
    for (int i = 0; i < m; ++i)
      result.edges.emplace_back(ctx_.graph->edge_id(i),
                                candidates_[static_cast<std::size_t>(i)][static_cast<std::size_t>(chosen[static_cast<std::size_t>(i)])].shape);
    // Compatibility was judged pair by pair on the test shapes, while the result holds the shapes
    // to be written. The full check covers that difference.
    if (!Drawing_validity::is_untangled(*ctx_.graph, result)) return std::nullopt;
    return result;
  }

 private:
  geometry line(const Graph::Edge& edge) const {
    return segment_between(ctx_.position[static_cast<std::size_t>(edge.from)], ctx_.position[static_cast<std::size_t>(edge.to)]);
  }

  const candidate& at(int edge, int c) const {
    return candidates_[static_cast<std::size_t>(edge)][static_cast<std::size_t>(c)];
  }

  // Tells whether two candidates of different edges can stand together, touching at most at shared
  // ends. Ordering the pair by edge index lets both call orders find the same memo entry.
  bool compatible(int i, int ci, int j, int cj) {
    if (j < i) {
      std::swap(i, j);
      std::swap(ci, cj);
    }
    // Packs edge, candidate, edge, candidate into fields of 8, 24, 8 and 24 bits. Keys are
    // distinct only while edge indices stay below 256 and candidate numbers below 2^24.
    const std::uint64_t key = (static_cast<std::uint64_t>(i) << 56) | (static_cast<std::uint64_t>(ci) << 32) |
                              (static_cast<std::uint64_t>(j) << 24) | static_cast<std::uint64_t>(cj);
    if (auto found = memo_.find(key); found != memo_.end()) return found->second;
    if (++comparisons_ > comparison_budget) throw Search_budget{};
    const bool value = !contact(ctx_.tolerance, shared_ends(ctx_, ctx_.graph->edge(i), ctx_.graph->edge(j)),
                                at(i, ci).test_shape, at(j, cj).test_shape);
    memo_.emplace(key, value);
    return value;
  }

  // Must run after the other fields are set, since the keys derive from them. The potential is an
  // upper bound on the curves that can still be kept: with one kept so far and two open edges
  // whose current curve is still in their domain, it is 3.
  void rank_keys(search_state& s) const {
    int potential = s.kept;
    for (std::size_t e = 0; e < s.domains.size(); ++e)
      if (std::any_of(s.domains[e].begin(), s.domains[e].end(),
                      [&](int c) { return at(static_cast<int>(e), c).keeps_current; }))
        ++potential;
    s.potential = potential;
    s.cost = box_weight * perimeter(s.bounds) + s.length;
    s.stable.clear();
    for (const auto& [edge, c] : s.assigned) s.stable.emplace_back(&ctx_.graph->edge_id(edge), c);
    std::sort(s.stable.begin(), s.stable.end(), [](const auto& a, const auto& b) {
      if (*a.first != *b.first) return *a.first < *b.first;
      return a.second < b.second;
    });
  }

  // Higher potential comes first, then lower cost, then the sorted list of IDs and candidate
  // numbers. A lower candidate number means a kept or shorter curve, because the options were
  // sorted that way before the search.
  bool ranks_before(const search_state& a, const search_state& b) const {
    if (a.potential != b.potential) return a.potential > b.potential;
    if (const int c = Route_cost::compare(ctx_.scale, a.cost, b.cost); c != 0) return c < 0;
    return std::lexicographical_compare(a.stable.begin(), a.stable.end(), b.stable.begin(), b.stable.end(),
                                        [](const auto& x, const auto& y) {
                                          if (*x.first != *y.first) return *x.first < *y.first;
                                          return x.second < y.second;
                                        });
  }

  // Appends one child per remaining candidate of a single open edge. That edge is the one with the
  // fewest candidates left, then the most straight-line conflicts, then the smaller ID, so that
  // dead ends show up early.
  void expand(const search_state& s, std::vector<search_state>& out) {
    int chosen = -1;
    for (int e = 0; e < static_cast<int>(s.domains.size()); ++e) {
      const auto size = s.domains[static_cast<std::size_t>(e)].size();
      if (size == 0) continue;
      if (chosen < 0) {
        chosen = e;
        continue;
      }
      const auto best = s.domains[static_cast<std::size_t>(chosen)].size();
      const int ce = conflicts_[static_cast<std::size_t>(e)], cc = conflicts_[static_cast<std::size_t>(chosen)];
      if (size < best || (size == best && (ce > cc || (ce == cc && ctx_.graph->edge_id(e) < ctx_.graph->edge_id(chosen)))))
        chosen = e;
    }
    if (chosen < 0) return;
    for (int c : s.domains[static_cast<std::size_t>(chosen)]) {
      // Counts children before they are checked, so those found dead use up budget too.
      if (++expansions_ > expansion_budget) throw Search_budget{};
      search_state child;
      child.domains = s.domains;
      child.domains[static_cast<std::size_t>(chosen)].clear();
      bool dead = false;
      for (int other = 0; other < static_cast<int>(child.domains.size()); ++other) {
        auto& domain = child.domains[static_cast<std::size_t>(other)];
        if (domain.empty()) continue;
        // Later steps need not test against earlier choices again: whatever is left in a domain
        // already fits all assigned edges.
        std::erase_if(domain, [&](int cj) { return !compatible(chosen, c, other, cj); });
        if (domain.empty()) dead = true;
      }
      if (dead) continue;
      const candidate& picked = at(chosen, c);
      child.assigned.reserve(s.assigned.size() + 1);
      child.assigned.emplace_back(chosen, c);
      child.assigned.insert(child.assigned.end(), s.assigned.begin(), s.assigned.end());
      child.kept = s.kept + (picked.keeps_current ? 1 : 0);
      child.length = s.length + picked.length;
      child.bounds = unite(s.bounds, Drawing_geometry::bounds(picked.shape));
      rank_keys(child);
      out.push_back(std::move(child));
    }
  }

  const context& ctx_;
  std::vector<std::vector<candidate>> candidates_;
  std::vector<int> conflicts_;
  std::unordered_map<std::uint64_t, bool> memo_;
  int comparisons_ = 0;
  int expansions_ = 0;
};

// An existing line is tested as the exact segment between the vertex positions, while the stored
// line is what gets written back. Any other curve is tested as it is.
candidate make_candidate(const context& ctx, const Graph::Edge& edge, geometry g, bool keeps_current) {
  geometry test = g;
  if (keeps_current && std::holds_alternative<Line>(g.shape))
    test = segment_between(ctx.position[static_cast<std::size_t>(edge.from)], ctx.position[static_cast<std::size_t>(edge.to)]);
  const double length = Drawing_geometry::length(ctx.tolerance, test);
  return {std::move(g), std::move(test), keeps_current, length};
}

// Null unless the curve consists of exactly one segment and that segment is an arc. The pointer
// refers into holder, which must stay alive and unchanged while it is used.
const Arc* single_arc(const geometry& g, std::vector<geometry>& holder) {
  holder = Drawing_geometry::segments(g);
  if (holder.size() != 1) return nullptr;
  return std::get_if<Arc>(&holder[0].shape);
}

}  // namespace

// The fields build on one another: the box gives the scale, the scale the tolerance, and the
// tolerance goes into the glyph radii. The curve pointers refer into the drawing.
context make_context(const Graph::t& graph, const Drawing::t& drawing) {
  context ctx{&graph, &drawing, {}, {}, 0, 0, {}, {}};
  const Drawing_lookup::position_table table(drawing);
  for (int v = 0; v < graph.vertex_count(); ++v) ctx.position.push_back(table.at(graph.vertex_id(v)));
  ctx.box = Drawing_geometry::points_box(Drawing_lookup::points(drawing));
  // The lower bound of 1 keeps the tolerance from vanishing for tiny drawings. An extent of 400
  // gives a tolerance of 4e-7, an extent of 0.5 gives 1e-9.
  ctx.scale = std::max(1.0, Drawing_geometry::extent(ctx.box));
  ctx.tolerance = 1e-9 * ctx.scale;
  ctx.glyph_radii = Route_clearance::glyph_radii(ctx.tolerance, graph, drawing);
  for (int e = 0; e < graph.edge_count(); ++e) ctx.curves.push_back(&Drawing_lookup::curve(drawing, graph.edge_id(e)));
  return ctx;
}

// Lists arcs between the edge's ends in ascending order of signed bulge, the height of the apex
// above the chord's midpoint along the normal n. Bulges come from fixed fractions and from circles
// that just pass the other vertices. The ends must lie apart, because the unit vector divides by
// their distance.
std::vector<geometry> alternatives(bool preferred, const context& ctx, const Graph::Edge& edge) {
  const point p1 = ctx.position[static_cast<std::size_t>(edge.from)];
  const point p2 = ctx.position[static_cast<std::size_t>(edge.to)];
  const double d = Drawing_geometry::distance(p1, p2);
  const point m = Drawing_geometry::mid(p1, p2);
  const point u{(p2.x - p1.x) / d, (p2.y - p1.y) / d};
  const point n{-u.y, u.x};

  std::vector<double> bulges;
  for (double f : chord_fractions) {
    bulges.push_back(f * d);
    bulges.push_back(-(f * d));
  }
  for (double f : scale_fractions) {
    bulges.push_back(f * ctx.scale);
    bulges.push_back(-(f * ctx.scale));
  }
  for (const auto& [id, position] : ctx.drawing->positions) {
    const int v = vertex_of(*ctx.graph, id);
    if (v == edge.from || v == edge.to) continue;
    const double r = ctx.glyph_radii[static_cast<std::size_t>(v)];
    // The ring lies slightly outside the circle that vertex_clear tests, so arcs through its
    // points have a chance to pass. For r = 10 it is 18.375 against 17.5 when preferred, and 12.5
    // against 10 otherwise. A vertex without a finite radius gets a ring sized by the scale.
    const double ring = std::isfinite(r) ? (preferred ? 1.05 * (1.75 * r) : 1.25 * r) : 0.02 * ctx.scale;
    for (int k = 0; k < 8; ++k) {
      const double a = k * tau / 8;
      const point q{position.x + ring * std::cos(a), position.y + ring * std::sin(a)};
      const double along = (q.x - m.x) * u.x + (q.y - m.y) * u.y;
      const double across = (q.x - m.x) * n.x + (q.y - m.y) * n.y;
      // A point on the chord's line defines no circle through both ends, and across is a divisor
      // below.
      if (std::fabs(across) <= ctx.tolerance) continue;
      // Centre, along the normal, of the circle through both ends and q. For d = 8 and q at 2
      // straight above the midpoint, c = (4 - 16) / 4 = -3 and the radius is 5. The two arcs of
      // that circle then have bulges 2 and -8.
      const double c = (along * along + across * across - d * d / 4) / (2 * across);
      const double radius = std::hypot(c, d / 2);
      bulges.push_back(c + radius);
      bulges.push_back(c - radius);
    }
  }
  // Drops arcs that are nearly flat or reach beyond three times the scale. The negated form also
  // removes NaN, which would break the sort that follows.
  std::erase_if(bulges, [&](double h) { return !(0.04 * d < std::fabs(h) && std::fabs(h) <= 3 * ctx.scale); });
  std::stable_sort(bulges.begin(), bulges.end());
  std::vector<geometry> out;
  double last = -std::numeric_limits<double>::infinity();
  for (double h : bulges) {
    // Thins out near-duplicates, measuring from the last bulge kept. At scale 100 the spacing is
    // 1.5, so of 3, 4 and 4.6 the middle one is dropped.
    if (!(h - last >= 0.015 * ctx.scale)) continue;
    last = h;
    const point apex{m.x + h * n.x, m.y + h * n.y};
    if (auto arc = Route_smoothing::sweep(geometry{Path{{segment_between(p1, apex), segment_between(apex, p2)}}}))
      out.push_back(std::move(*arc));
  }
  return out;
}

bool vertex_clear(bool preferred, const context& ctx, const Graph::Edge& edge, const geometry& g) {
  const std::string& from = ctx.graph->vertex_id(edge.from);
  const std::string& to = ctx.graph->vertex_id(edge.to);
  for (const auto& [id, p] : ctx.drawing->positions) {
    const bool own = id == from || id == to;
    std::vector<point> allowed;
    if (own) allowed.push_back(p);
    if (contact(ctx.tolerance, allowed, g, segment_between(p, p))) return false;
    if (own) continue;
    const double r = ctx.glyph_radii[static_cast<std::size_t>(vertex_of(*ctx.graph, id))];
    // Without a finite radius there is no circle to test, and the position test above is all that
    // applies.
    if (!std::isfinite(r)) continue;
    const geometry circle{Arc{p, preferred ? 1.75 * r : r, 0.0, tau}};
    if (contact(ctx.tolerance, {}, g, circle)) return false;
  }
  return true;
}

// Compares the sides of the chord pq on which the arcs' midpoints lie. For p = (0, 0) and q = (4,
// 0), midpoints (2, 1) and (2, -1) give 4 and -4, whose product is negative. A midpoint on the
// chord counts as neither side. Curves that aren't single arcs pass without restriction.
bool same_side(const point& p, const point& q, const geometry& g1, const geometry& g2) {
  std::vector<geometry> h1, h2;
  const Arc* a1 = single_arc(g1, h1);
  const Arc* a2 = single_arc(g2, h2);
  if (!a1 || !a2) return true;
  auto side = [&](const Arc& a) {
    const point x = Drawing_geometry::arc_point(a.center, a.radius, a.startAngle + a.sweepAngle / 2);
    return (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x);
  };
  return side(*a1) * side(*a2) > 0;
}

box unite(const box& a, const box& b) {
  return {std::min(a.min_x, b.min_x), std::max(a.max_x, b.max_x), std::min(a.min_y, b.min_y), std::max(a.max_y, b.max_y)};
}

// Width plus height, half the geometric perimeter: a box of 4 by 3 gives 7.
double perimeter(const box& b) { return (b.max_x - b.min_x) + (b.max_y - b.min_y); }

// Returns the drawing itself if it has no edges or is already untangled, and nothing if it exceeds
// the size limits, an edge has no usable option, no combination fits or a budget runs out. A
// reference drawing narrows the choice: edges it shares with the drawing stay, the others must
// bulge to the same side as in the reference.
std::optional<Drawing::t> search(const Drawing::t* reference, const Graph::t& graph, const Drawing::t& drawing) {
  if (graph.edge_count() == 0) return drawing;
  if (Drawing_validity::is_untangled(graph, drawing)) return drawing;
  if (graph.edge_count() > edge_limit || graph.vertex_count() > vertex_limit) return std::nullopt;
  try {
    const context ctx = make_context(graph, drawing);
    const bool preferred = reference != nullptr;
    std::vector<std::vector<candidate>> candidates;
    for (int i = 0; i < graph.edge_count(); ++i) {
      const Graph::Edge& edge = graph.edge(i);
      const point a = ctx.position[static_cast<std::size_t>(edge.from)];
      const point b = ctx.position[static_cast<std::size_t>(edge.to)];
      const geometry& present = *ctx.curves[static_cast<std::size_t>(i)];
      auto alts = alternatives(preferred, ctx, edge);
      std::vector<candidate> options;
      auto offer = [&](geometry g, bool keeps) {
        candidate c = make_candidate(ctx, edge, std::move(g), keeps);
        // The wider clearance applies to new arcs only. A curve that is being kept has to pass
        // just the plain glyph circle.
        if (vertex_clear(preferred && !keeps, ctx, edge, c.test_shape)) options.push_back(std::move(c));
      };
      if (!reference) {
        offer(present, true);
        for (auto& g : alts) offer(std::move(g), false);
      } else {
        const geometry& wanted = Drawing_lookup::curve(*reference, edge.id);
        if (wanted == present) {
          offer(present, true);
        } else {
          for (auto& g : alts)
            if (same_side(a, b, g, wanted)) offer(std::move(g), false);
        }
      }
      // This order fixes the candidate numbers, which the searcher later uses to break ties.
      std::stable_sort(options.begin(), options.end(), [&](const candidate& x, const candidate& y) {
        if (x.keeps_current != y.keeps_current) return x.keeps_current;
        return Route_cost::compare(ctx.scale, x.length, y.length) < 0;
      });
      if (options.empty()) return std::nullopt;
      candidates.push_back(std::move(options));
    }
    return searcher(ctx, std::move(candidates)).run();
  } catch (const Search_budget&) {
    return std::nullopt;
  }
}

// Improves only edges whose route differs from the input; the others stay as they are. Drawings
// above the size limits come back unchanged.
Drawing::t refine(const Graph::t& graph, const Drawing::t& input, const Drawing::t& routed) {
  if (graph.edge_count() > edge_limit || graph.vertex_count() > vertex_limit) return routed;
  const context ctx = make_context(graph, input);
  const int m = graph.edge_count();

  // Looks at changed edges only. The search is repeated when all of them are single arcs and at
  // least one comes too close to a vertex by the wider measure. If it finds nothing, the given
  // routes remain the base.
  bool all_arcs = true, some_unclear = false;
  for (const auto& [id, g] : routed.edges) {
    if (g == Drawing_lookup::curve(input, id)) continue;
    std::vector<geometry> holder;
    if (!single_arc(g, holder)) {
      all_arcs = false;
      continue;
    }
    if (!vertex_clear(true, ctx, graph.edge(edge_of(graph, id)), g)) some_unclear = true;
  }
  Drawing::t base = routed;
  if (all_arcs && some_unclear)
    if (auto searched = search(&routed, graph, input)) base = std::move(*searched);

  struct route {
    geometry current;
    bool clear;
    double length;
    box bounds;
  };
  std::vector<route> routes;
  for (int e = 0; e < m; ++e) {
    const geometry& g = Drawing_lookup::curve(base, graph.edge_id(e));
    routes.push_back({g, vertex_clear(true, ctx, graph.edge(e), g), Drawing_geometry::length(ctx.tolerance, g),
                      Drawing_geometry::bounds(g)});
  }
  struct option {
    geometry shape;
    double length;
    box bounds;
  };
  std::vector<int> work;
  for (int e = 0; e < m; ++e)
    if (!(routes[static_cast<std::size_t>(e)].current == *ctx.curves[static_cast<std::size_t>(e)])) work.push_back(e);
  // Options are tried greedily, so the order of edges affects the result. Sorting by ID makes it
  // independent of the edge indices.
  std::stable_sort(work.begin(), work.end(), [&](int a, int b) { return graph.edge_id(a) < graph.edge_id(b); });
  std::vector<std::vector<option>> options(static_cast<std::size_t>(m));
  for (int e : work) {
    const Graph::Edge& edge = graph.edge(e);
    const point a = ctx.position[static_cast<std::size_t>(edge.from)];
    const point b = ctx.position[static_cast<std::size_t>(edge.to)];
    for (auto& g : alternatives(true, ctx, edge))
      if (same_side(a, b, routes[static_cast<std::size_t>(e)].current, g) && vertex_clear(true, ctx, edge, g)) {
        const double length = Drawing_geometry::length(ctx.tolerance, g);
        const box bounds = Drawing_geometry::bounds(g);
        options[static_cast<std::size_t>(e)].push_back({std::move(g), length, bounds});
      }
  }

  auto drawing_now = [&]() {
    Drawing::t d{base.positions, {}};
    for (int e = 0; e < m; ++e) d.edges.emplace_back(graph.edge_id(e), routes[static_cast<std::size_t>(e)].current);
    return d;
  };
  int evaluations = 0;
  try {
    for (int pass = 0; pass < refine_passes; ++pass)
      for (int e : work) {
        // Rebuilt for each edge, because an earlier swap may have changed the bounds of another
        // route.
        box others = ctx.box;
        for (int f = 0; f < m; ++f)
          if (f != e) others = unite(others, routes[static_cast<std::size_t>(f)].bounds);
        route& r = routes[static_cast<std::size_t>(e)];
        for (const option& o : options[static_cast<std::size_t>(e)]) {
          // Thrown before the route is touched, so the catch can simply carry on with the last
          // accepted routes.
          if (++evaluations > refine_budget) throw Search_budget{};
          // Change in cost from swapping this one route. Going from length 100 to 96 while width
          // plus height grows from 200 to 208 gives -4 + 0.75 * 8 = 2, which is no gain.
          const double delta =
              (o.length - r.length) + box_weight * (perimeter(unite(others, o.bounds)) - perimeter(unite(others, r.bounds)));
          // A route that is too close to a vertex takes the first option that leaves the drawing
          // untangled, even at a higher cost. From then on only cheaper options are considered.
          if (r.clear && Route_cost::compare(ctx.scale, delta, 0.0) >= 0) continue;
          geometry previous = std::move(r.current);
          // The option is installed before the check because drawing_now reads the current routes.
          // If the drawing is tangled, the previous curve must be put back; length and bounds
          // change only on success.
          r.current = o.shape;
          if (Drawing_validity::is_untangled(graph, drawing_now())) {
            r.length = o.length;
            r.bounds = o.bounds;
            r.clear = true;
          } else {
            r.current = std::move(previous);
          }
        }
      }
  } catch (const Search_budget&) {
  }
  Drawing::t out{base.positions, {}};
  // Keeps the edge order of the base drawing, which need not be that of the graph's indices.
  for (const auto& [id, g] : base.edges) out.edges.emplace_back(id, routes[static_cast<std::size_t>(edge_of(graph, id))].current);
  return out;
}

}  // namespace Vannic::Sweep_routing
