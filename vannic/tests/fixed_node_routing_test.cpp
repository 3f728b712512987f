// The routers that untangle a drawing without moving a vertex: single-edge repair, sweep and
// channel routing, fixed-vertex routing and its refinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "drawing/drawing_geometry.hpp"
#include "drawing/drawing_lookup.hpp"
#include "errors.hpp"
#include "planarity/channel_routing.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/fixed_vertex_routing.hpp"
#include "planarity/planarity.hpp"
#include "planarity/route_refinement.hpp"
#include "planarity/single_edge_repair.hpp"
#include "planarity/sweep_routing.hpp"
#include "planarity_graphs.hpp"
#include "support/drawing_builders.hpp"

namespace Vannic::fixed_node_routing_test {
namespace {

using Drawing_builders::Arc;
using Drawing_builders::geometry;
using Drawing_builders::Line;
using Drawing_builders::Path;
using Drawing_builders::point;
using Drawing_builders::line;
using Drawing_builders::path;
using Drawing_builders::straight;
using Planarity_graphs::make;

// The IDs of the edges whose geometry differs between two drawings of the same edges.
std::vector<std::string> changed(const Drawing::t& before, const Drawing::t& after) {
  // Edges are paired by position, not by ID, so both drawings must list the same edges in the same
  // order. The result keeps that order, which lets tests compare it with a literal list.
  std::vector<std::string> out;
  for (std::size_t k = 0; k < before.edges.size(); ++k)
    if (!(before.edges[k] == after.edges[k])) out.push_back(after.edges[k].first);
  return out;
}

bool single_arc(const geometry& g) {
  const auto parts = Drawing_geometry::segments(g);
  return parts.size() == 1 && std::holds_alternative<Arc>(parts[0].shape);
}

// The 4-cycle a–b–c–d–a with its two diagonals ab and cd crossing in the middle.
const std::vector<point> bow_tie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
// Edge IDs follow the list: e0 is a–b, e1 is b–c, e2 is c–d and e3 is d–a. Placed at the bow_tie
// points, e0 and e2 cross at (5, 5) while e1 and e3 are the clear vertical sides.
Graph::t four_cycle() { return make({"a", "b", "c", "d"}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}); }

TEST(SingleEdgeRepair, ReroutesOneCrossingEdgeAsAnArc) {
  const auto graph = four_cycle();
  const auto drawing = straight(graph, bow_tie);
  const auto repaired = Single_edge_repair::try_repair(graph, drawing);
  ASSERT_TRUE(repaired);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, *repaired));
  // Routers in these tests may change edge geometry but must hand back the vertex positions
  // exactly as they came, hence plain equality without a tolerance.
  EXPECT_EQ(repaired->positions, drawing.positions);
  // Both diagonals can be repaired by an arc of the same length: the smaller ID wins.
  EXPECT_EQ(changed(drawing, *repaired), std::vector<std::string>{"e0"});
  EXPECT_TRUE(single_arc(repaired->edges[0].second));
}

TEST(SingleEdgeRepair, GivesNothingWhenNoOneEdgeIsToBlame) {
  // Two separate crossings among four edges: removing any one edge leaves a crossing.
  const auto two_crossings = make({"a", "b", "c", "d", "e", "f", "g", "h"}, {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
  // The first four points cross at (2, 2) and the last four at (12, 2), so the two tangles share
  // no edge and one reroute can cure just one of them.
  const std::vector<point> crossing_pairs{{0, 0}, {4, 4}, {0, 4}, {4, 0}, {10, 0}, {14, 4}, {10, 4}, {14, 0}};
  const auto one_vertex = make({"a"}, {});
  const auto together = make({"a", "b", "c"}, {{0, 1}, {1, 2}, {0, 2}});
  struct Case {
    const char* name;
    const Graph::t& graph;
    std::vector<point> at;
  };
  const Case cases[] = {
      {"two crossings", two_crossings, crossing_pairs},
      {"single vertex", one_vertex, {{1, 1}}},
      {"all vertices on one point", together, {{1, 1}, {1, 1}, {1, 1}}},
  };
  for (const Case& c : cases) EXPECT_FALSE(Single_edge_repair::try_repair(c.graph, straight(c.graph, c.at))) << c.name;
}

TEST(SingleEdgeRepair, RetainedGraphDropsOneEdge) {
  const auto graph = four_cycle();
  // Dropping e2 moves e3 from index 3 to index 2, but it keeps its ID and its start d. Code that
  // uses the smaller graph must therefore match edges by ID rather than by index.
  const auto rest = Single_edge_repair::retained_graph(graph, "e2");
  ASSERT_EQ(rest.edge_count(), 3);
  EXPECT_EQ(rest.vertex_count(), 4);
  EXPECT_EQ(rest.edge_id(2), "e3");
  EXPECT_EQ(rest.vertex_id(rest.edge(2).from), "d");
}

TEST(SweepRouting, KeepsWhatItCanAndBendsTheRestIntoArcs) {
  const auto graph = four_cycle();
  const auto drawing = straight(graph, bow_tie);
  const auto routed = Sweep_routing::try_route(graph, drawing);
  ASSERT_TRUE(routed);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, *routed));
  EXPECT_EQ(routed->positions, drawing.positions);
  const auto moved = changed(drawing, *routed);
  ASSERT_EQ(moved.size(), 1u) << "three edges keep their lines";
  EXPECT_TRUE(single_arc(Drawing_lookup::curve(*routed, moved[0])));

  // Refinement keeps the routed drawing untangled and never touches an unchanged edge.
  const auto refined = Sweep_routing::refine(graph, drawing, *routed);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, refined));
  EXPECT_EQ(changed(drawing, refined), moved);
}

// With a reference drawing an edge whose reference is its present geometry must keep it, and every
// other edge takes an arc on its reference arc's side.
TEST(SweepRouting, FollowsAReferenceDrawing) {
  const auto graph = make({"a", "b", "c"}, {{0, 1}, {1, 2}});
  const auto through = straight(graph, {{0, 0}, {10, 0}, {5, 0}});  // a–b runs through c
  // Here the drawing is its own reference, so a–b is bound to the line that runs through c. No
  // valid drawing can satisfy that, and the search has to come back empty.
  EXPECT_FALSE(Sweep_routing::search(&through, graph, through));

  const auto ctx = Sweep_routing::make_context(graph, through);
  const auto arcs = Sweep_routing::alternatives(true, ctx, graph.edge(0));
  auto reference = through;
  reference.edges[0].second = arcs.front();  // bulging below the chord
  const auto routed = Sweep_routing::search(&reference, graph, through);
  ASSERT_TRUE(routed);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, *routed));
  // The line b–c equals its reference and is therefore fixed. Only a–b, whose reference is now an
  // arc, is free to move, and it has to stay on that arc's side.
  EXPECT_EQ(routed->edges[1], through.edges[1]);
  EXPECT_TRUE(single_arc(routed->edges[0].second));
  EXPECT_TRUE(Sweep_routing::same_side({0, 0}, {10, 0}, routed->edges[0].second, arcs.front()));
}

TEST(SweepRouting, LeavesEmptyUntangledAndLargeGraphsAlone) {
  const auto no_edges = make({"a", "b"}, {});
  const auto blank = straight(no_edges, {{0, 0}, {1, 0}});
  // Nothing to untangle is a success, not a failure: the result holds a drawing equal to the
  // input. An empty optional would compare unequal here.
  EXPECT_EQ(Sweep_routing::try_route(no_edges, blank), blank);
  const auto graph = four_cycle();
  const auto square = straight(graph, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(Sweep_routing::try_route(graph, square), square);

  // 33 edges: a path on 34 vertices folded so that its first and last edges cross.
  Planarity_graphs::edge_list edges;
  std::vector<point> at;
  for (int v = 0; v < 34; ++v) at.push_back({static_cast<double>(v), static_cast<double>(v % 2)});
  for (int v = 0; v < 33; ++v) edges.emplace_back(v, v + 1);
  // These four positions make the fold: the first edge stands upright at x = 40 from -1 to 5, the
  // last runs along y = 2 from x = 35 to 45, and they meet at (40, 2).
  at[0] = {40, -1};
  at[1] = {40, 5};
  at[32] = {35, 2};
  at[33] = {45, 2};
  const auto long_path = make(34, edges);
  const auto tangled = straight(long_path, at);
  // The drawing has to be tangled for the refusal below to mean anything, because an untangled one
  // may be handed back as it is, like the square above.
  ASSERT_FALSE(Drawing_validity::is_untangled(long_path, tangled));
  EXPECT_FALSE(Sweep_routing::try_route(long_path, tangled));
  auto routed = tangled;
  // For a graph of this size refinement gives its input back untouched, even though this detour
  // through (50, 2) could be shorter.
  routed.edges[0].second = geometry{Path{{line(at[0], {50, 2}), line({50, 2}, at[1])}}};
  EXPECT_EQ(Sweep_routing::refine(long_path, tangled, routed), routed);
}

TEST(SweepRouting, AlternativesAreSpacedArcsThroughBothEnds) {
  const auto graph = make({"a", "b", "c"}, {{0, 1}, {1, 2}});
  const auto drawing = straight(graph, {{0, 0}, {10, 0}, {5, 3}});
  const auto ctx = Sweep_routing::make_context(graph, drawing);
  const auto arcs = Sweep_routing::alternatives(false, ctx, graph.edge(0));
  ASSERT_GT(arcs.size(), 10u);
  // A start far below any possible bulge lets the first arc pass the spacing check in the loop.
  double last = -1e300;
  for (const auto& g : arcs) {
    ASSERT_TRUE(single_arc(g));
    EXPECT_LT(Drawing_geometry::distance(Drawing_geometry::start_point(g), {0, 0}), 1e-9);
    EXPECT_LT(Drawing_geometry::distance(Drawing_geometry::end_point(g), {10, 0}), 1e-9);
    // The bulge: the apex's offset along the chord's left normal (0, 1).
    const Arc arc = std::get<Arc>(Drawing_geometry::segments(g)[0].shape);
    // Half the sweep past the start angle lies the arc's apex. The chord runs along the x axis
    // from (0, 0) to (10, 0), so the apex's y is the signed bulge itself.
    const double bulge = Drawing_geometry::arc_point(arc.center, arc.radius, arc.startAngle + arc.sweepAngle / 2).y;
    // The smallest bulge is 0.04 of the chord length, here 0.4, and the largest is three times the
    // context's scale. The tiny factors only absorb rounding at the limits.
    EXPECT_GT(std::fabs(bulge), 0.04 * 10 * (1 - 1e-12));
    EXPECT_LE(std::fabs(bulge), 3 * ctx.scale * (1 + 1e-12));
    // The bulge is compared with its sign, so this checks order as well as spacing: arcs run from
    // the lowest below the chord to the highest above it. That order is what makes front() and
    // back() the two opposite sides below.
    EXPECT_GE(bulge - last, 0.015 * ctx.scale * (1 - 1e-9));
    last = bulge;
  }
  const geometry up = arcs.back(), down = arcs.front();
  EXPECT_TRUE(Sweep_routing::same_side({0, 0}, {10, 0}, up, up));
  EXPECT_FALSE(Sweep_routing::same_side({0, 0}, {10, 0}, up, down));
  // A straight line has no bulge, and it is accepted as lying on the upper arc's side.
  EXPECT_TRUE(Sweep_routing::same_side({0, 0}, {10, 0}, up, line({0, 0}, {10, 0})));
  // The upper arcs pass c's glyph; the edge b–c ends 0 from c, so c has no glyph radius and
  // only c's centre is an obstacle.
  EXPECT_TRUE(Sweep_routing::vertex_clear(true, ctx, graph.edge(0), down));
  // This line ends exactly on c's centre at (5, 3), which counts as hitting the obstacle.
  EXPECT_FALSE(Sweep_routing::vertex_clear(true, ctx, graph.edge(0), line({0, 0}, {5, 3})));
}

TEST(ChannelRouting, ReroutesTheFewestEdges) {
  // Two crossing edges: one of them is rerouted around the other.
  const auto cross = make({"a", "b", "c", "d"}, {{0, 1}, {2, 3}});
  const auto x = straight(cross, {{0, 0}, {10, 10}, {0, 10}, {10, 0}});
  const auto routed = Channel_routing::route_with(false, cross, x);
  ASSERT_TRUE(routed);
  EXPECT_TRUE(Drawing_validity::is_untangled(cross, *routed));
  // Which of the two edges moves is left open; the test fixes just the number of changed edges at
  // one.
  EXPECT_EQ(changed(x, *routed).size(), 1u);

  // An edge through another vertex's clearance is rerouted even though nothing crosses it.
  const auto through = make({"a", "b", "c"}, {{0, 1}, {2, 0}});
  // The point c lies 0.5 above the middle of a–b. The edge c–a meets a–b at their common end a, so
  // closeness to c is the sole reason to reroute.
  const auto grazing = straight(through, {{0, 0}, {10, 0}, {5, 0.5}});
  const auto around = Channel_routing::try_route(through, grazing);
  ASSERT_TRUE(around);
  EXPECT_EQ(changed(grazing, *around), std::vector<std::string>{"e0"});
  EXPECT_TRUE(Drawing_validity::is_untangled(through, *around));
}

TEST(ChannelRouting, GivesNothingOutsideItsScope) {
  Planarity_graphs::edge_list seventeen;
  std::vector<point> star{{0, 0}};
  // The angles go up to 17 × 0.3 = 5.1, less than a full turn, so the spokes point in different
  // directions and do not cross. The edge count is what puts this star out of scope.
  for (int v = 1; v <= 17; ++v) {
    seventeen.emplace_back(0, v);
    star.push_back({std::cos(v * 0.3), std::sin(v * 0.3)});
  }
  const auto big = make(18, seventeen);
  const auto one = make({"a"}, {});
  const auto cross = make({"a", "b", "c", "d"}, {{0, 1}, {2, 3}});
  auto curved = straight(cross, {{0, 0}, {10, 10}, {0, 10}, {10, 0}});
  // The half circle starts at angle 0.75π, which is c at (0, 10), and turns clockwise to -0.25π,
  // which is d at (10, 0). The ends still match the vertices, so the shape is what differs from a
  // straight drawing.
  curved.edges[1].second = geometry{Arc{{5, 5}, std::hypot(5, 5), 0.75 * std::numbers::pi, -std::numbers::pi}};
  struct Case {
    const char* name;
    const Graph::t& graph;
    Drawing::t drawing;
  };
  const Case cases[] = {
      {"17 edges", big, straight(big, star)},
      {"one vertex", one, straight(one, {{0, 0}})},
      {"an edge drawn as an arc", cross, curved},
  };
  for (const Case& c : cases) EXPECT_FALSE(Channel_routing::try_route(c.graph, c.drawing)) << c.name;
}

TEST(RouteRefinement, RestoresClearLinesAndShortensDetours) {
  const auto graph = four_cycle();
  const auto input = straight(graph, bow_tie);
  auto routed = input;
  // a–b leaves a, goes out below the drawing and round c to reach b; b–c takes a needless detour.
  routed.edges[0].second = geometry{Path{{line({0, 0}, {5, -3}), line({5, -3}, {12, -3}), line({12, -3}, {14, 0}),
                                          line({14, 0}, {14, 5}), line({14, 5}, {10, 10})}}};
  routed.edges[1].second = geometry{Path{{line({10, 10}, {12, 5}), line({12, 5}, {10, 0})}}};
  ASSERT_TRUE(Drawing_validity::is_untangled(graph, routed));
  const auto refined = Route_refinement::refine(graph, input, routed);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, refined));
  EXPECT_EQ(refined.positions, input.positions);
  // The line b–c crosses nothing in the input, so refinement can put it back exactly, and equality
  // with the input edge is the right check.
  EXPECT_EQ(refined.edges[1], input.edges[1]) << "b–c gets its line back";
  EXPECT_EQ(refined.edges[2], input.edges[2]);
  // The edge a–b cannot get its line back, since that would cross c–d at (5, 5) again. All that
  // can be asked is a shorter detour.
  EXPECT_LT(Drawing_geometry::length(1e-9, refined.edges[0].second), Drawing_geometry::length(1e-9, routed.edges[0].second));

  // A path of two lines gives three points, the shared bend listed once. Going the other way, n
  // points give n - 1 lines, so a single point gives none.
  EXPECT_EQ(Route_refinement::points(routed.edges[1].second), (std::vector<point>{{10, 10}, {12, 5}, {10, 0}}));
  EXPECT_EQ(Route_refinement::lines({{0, 0}, {1, 0}, {1, 1}}), (std::vector<geometry>{line({0, 0}, {1, 0}), line({1, 0}, {1, 1})}));
  EXPECT_TRUE(Route_refinement::lines({{0, 0}}).empty());
}

// A random triangulation on n vertices without the loops and repeated edges the generator adds.
Graph::t random_triangulation(std::mt19937_64& random, int n) {
  Planarity_graphs::edge_list simple;
  for (const auto& [u, w] : Planarity_graphs::random_planar(random, n, 1.0)) {
    // Either direction counts as a repeat: with 2–5 already kept, 5–2 is dropped. Fixed-vertex
    // routing refuses loops and double connections, so both must go before the graph is made.
    const auto same = [&](const auto& e) { return (e.first == u && e.second == w) || (e.first == w && e.second == u); };
    if (u != w && std::none_of(simple.begin(), simple.end(), same)) simple.emplace_back(u, w);
  }
  return make(n, simple);
}

std::vector<point> random_points(std::mt19937_64& random, int n) {
  std::uniform_int_distribution<int> coordinate(0, 40);
  std::vector<point> out;
  // Repeated points are drawn again because two vertices on one spot cannot be routed. The grid
  // has 41 × 41 = 1681 places, so n must not exceed that or the loop would not end.
  while (static_cast<int>(out.size()) < n) {
    const point p{static_cast<double>(coordinate(random)), static_cast<double>(coordinate(random))};
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  return out;
}

// The embedding is dereferenced without a check, so callers must pass a planar graph.
Planarity::embedding embedding_of(const Graph::t& graph) { return *Planarity::run(graph).result.embedding; }

// Turns a refusal into its message so that tests can compare text. Other exception types pass
// through and fail the test, and a call that returns normally gives a marker unlike any expected
// message.
std::string refusal(auto&& call) {
  try {
    call();
  } catch (const Invalid_argument& e) {
    return e.what();
  }
  return "<accepted>";
}

TEST(FixedVertexRouting, RefusesWhatItCannotRoute) {
  const auto empty = make(std::vector<std::string>{}, {});
  const auto loop = make({"a", "b"}, {{0, 1}, {1, 1}});
  const auto both_ways = make({"a", "b"}, {{0, 1}, {1, 0}}, true);
  const auto apart = make({"a", "b", "c"}, {{0, 1}});
  struct Case {
    const char* name;
    const Graph::t& graph;
    const char* message;
  };
  const Case cases[] = {
      {"no vertex", empty, "Fixed routing requires a nonempty connected graph"},
      {"loop", loop, "Fixed routing currently requires simple connections"},
      {"u-v and v-u", both_ways, "Fixed routing currently requires simple connections"},
      {"two components", apart, "Fixed routing currently requires connected graphs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refusal([&] { Fixed_vertex_routing::require_simple_connected(c.graph); }), c.message) << c.name;

  const auto graph = four_cycle();
  const auto rotation = embedding_of(graph);
  auto wrong = rotation;
  // Exchanging the first entries of two vertices leaves each with an entry taken from the other's
  // rotation, so the rotation no longer fits the graph.
  std::swap(wrong[0][0], wrong[1][0]);
  EXPECT_EQ(refusal([&] { Fixed_vertex_routing::generate(graph, wrong, straight(graph, bow_tie)); }),
            "Fixed routing requires a verified planar embedding");
  // The vertices a and b share (0, 0), so no projection can tell them apart.
  EXPECT_EQ(refusal([&] { Fixed_vertex_routing::generate(graph, rotation, straight(graph, {{0, 0}, {0, 0}, {5, 5}, {1, 7}})); }),
            "Fixed routing could not resolve distinct projected positions");
  const auto square = straight(graph, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(Fixed_vertex_routing::generate(graph, rotation, square), square);
}

TEST(FixedVertexRouting, ShearsArePiecewiseLinear) {
  using Fixed_vertex_routing::axis;
  // Two breakpoints at t = 2 make a jump from 5 to 7. At the jump the first value counts, so t = 2
  // gives 5, while t = 3 interpolates from 7 to 3 and gives 5 too. Outside the range the end
  // values hold: 1 on the left and 3 on the right.
  const Fixed_vertex_routing::breakpoints f{{0, 1}, {2, 5}, {2, 7}, {4, 3}};
  struct Case {
    double t, value;
  };
  for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{1, 3}, Case{2, 5}, Case{3, 5}, Case{4, 3}, Case{9, 3}})
    EXPECT_EQ(Fixed_vertex_routing::function_value(f, c.t), c.value) << c.t;
  EXPECT_EQ(refusal([] { Fixed_vertex_routing::function_value({}, 0); }), "Fixed routing needs a nonempty interpolation");

  // A segment across the breakpoints bends at each of them; one along the other axis does not.
  const Fixed_vertex_routing::breakpoints g{{1, 0}, {2, 1}, {3, 0}};
  // With axis X each point moves in y by g(x), so the segment gains points at x = 1, 2 and 3 and
  // peaks at (2, 1). With axis Y the shift is in x by g(y): y = 2 throughout gives 1, and the
  // segment slides without bending.
  EXPECT_EQ(Fixed_vertex_routing::shear(axis::X, g, {{0, 0}, {4, 0}}),
            (std::vector<point>{{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}}));
  EXPECT_EQ(Fixed_vertex_routing::shear(axis::Y, g, {{0, 2}, {4, 2}}), (std::vector<point>{{1, 2}, {5, 2}}));
  EXPECT_TRUE(Fixed_vertex_routing::shear(axis::X, g, {{0, 0}}).empty());

  // Points nearer than 0.5 to one already kept are merged, but the last point must survive: (0.2,
  // 0) is dropped, and (1, 0) gives way to (1, 0.3). When just two close points are given, the end
  // wins over the start.
  EXPECT_EQ(Fixed_vertex_routing::compact(0.5, {{0, 0}, {0.2, 0}, {1, 0}, {1, 0.3}}), (std::vector<point>{{0, 0}, {1, 0.3}}));
  EXPECT_EQ(Fixed_vertex_routing::compact(0.5, {{0, 0}, {0.2, 0}}), (std::vector<point>{{0.2, 0}}));
}

// The shears keep every picture free of crossings in exact arithmetic; rarely, two routes end up
// closer than the tolerance and the drawing is refused as numerically unresolved.
TEST(FixedVertexRouting, ResolvesRandomTangledDrawings) {
  // One generator with a fixed seed feeds all rounds, so an extra or missing draw in one round
  // changes the graphs of the rounds after it.
  std::mt19937_64 random(20261217);
  int tangled = 0, resolved = 0;
  for (int round = 0; round < 40; ++round) {
    const int n = std::uniform_int_distribution<int>(3, 9)(random);
    const auto graph = random_triangulation(random, n);
    const auto drawing = straight(graph, random_points(random, n));
    // An untangled drawing is returned unchanged and would say nothing about the routing.
    if (Drawing_validity::is_untangled(graph, drawing)) continue;
    ++tangled;
    Drawing::t routed;
    try {
      routed = Fixed_vertex_routing::generate(graph, embedding_of(graph), drawing);
    } catch (const Invalid_argument& e) {
      // This is the one refusal allowed here. The graph is connected and simple and its points are
      // distinct, so another message would mean that a precondition was misjudged.
      EXPECT_STREQ(e.what(), "Fixed routing produced numerically unresolved geometry") << "round " << round;
      continue;
    }
    ++resolved;
    ASSERT_TRUE(Drawing_validity::is_untangled(graph, routed)) << "round " << round;
    EXPECT_EQ(routed.positions, drawing.positions);
    for (int e = 0; e < graph.edge_count(); ++e) {
      const auto& [id, g] = routed.edges[static_cast<std::size_t>(e)];
      EXPECT_EQ(id, graph.edge_id(e));
      const auto& parts = std::get<Path>(g.shape).segments;
      ASSERT_FALSE(parts.empty());
      // Path ends are compared without a tolerance: routes must start and finish at the very
      // coordinates of their vertices, in the edge's own direction.
      EXPECT_EQ(std::get<Line>(parts.front().shape).start, drawing.positions[static_cast<std::size_t>(graph.edge(e).from)].second);
      EXPECT_EQ(std::get<Line>(parts.back().shape).end, drawing.positions[static_cast<std::size_t>(graph.edge(e).to)].second);
    }
  }
  // Guards against a hollow pass: more than half of the 40 rounds must really be tangled, and at
  // most two of those may be refused.
  EXPECT_GT(tangled, 20);
  EXPECT_GE(resolved, tangled - 2);
}

}  // namespace
}  // namespace Vannic::fixed_node_routing_test
