// Route costs, bending energy and glyph radii, and the smoothing of routes into curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/route_smoothing.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/route_clearance.hpp"
#include "planarity/route_cost.hpp"
#include "planarity/route_shape.hpp"
#include "planarity_graphs.hpp"
#include "support/drawing_builders.hpp"

namespace Vannic::route_measures_test {
namespace {

using Drawing_builders::Arc;
using Drawing_builders::Cubic;
using Drawing_builders::geometry;
using Drawing_builders::Path;
using Drawing_builders::point;
using Drawing_builders::line;
using Drawing_builders::path;
using Drawing_builders::straight;
using Planarity_graphs::make;

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(RouteMeasures, CostsCompareOnAGridOfTheScale) {
  struct Case {
    double scale, a, b;
    int expected;
  };
  const Case cases[] = {
      {0.5, 1.0, 1.00000004, 0}, {0.5, 1.0, 1.0000002, -1}, {1000, 1.0, 1.00004, 0}, {1000, 1.0, 1.0002, -1},
      {1000, 1.0002, 1.0, 1},    {1, 1e300, 1e300, 0},       {1, nan, nan, 0},         {1, nan, -inf, -1},
      {1, inf, 1e300, 1},        {1, -inf, -1e300, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Route_cost::compare(c.scale, c.a, c.b), c.expected) << c.scale << " " << c.a << " " << c.b;
}

TEST(RouteMeasures, BendingEnergy) {
  const geometry quarter{Arc{{0, 0}, 2, 0, -pi}};
  struct Case {
    const char* name;
    double scale;
    geometry g;
    double expected;
  };
  const Case cases[] = {
      {"line", 1, line({0, 0}, {3, 4}), 0},
      {"straight cubic", 1, geometry{Cubic{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 0},
      {"arc of radius 2 sweeping -pi", 1, quarter, pi / 2},
      {"path of an arc and a line", 1, path({quarter, line({-2, 0}, {-5, 0})}), pi / 2},
      // The first control point on the start: speed 0 at t = 0, which contributes the cap
      // 1000 / scale with weight 1; the rest of this straight cubic contributes nothing.
      {"stationary start is capped", 10, geometry{Cubic{{0, 0}, {0, 0}, {2, 0}, {3, 0}}}, 100.0 / 24},
  };
  for (const Case& c : cases) EXPECT_NEAR(Route_shape::bending_energy(c.scale, c.g), c.expected, 1e-12) << c.name;

  // A semicircle-like cubic bends: positive energy, and a tighter one bends more.
  const double wide = Route_shape::bending_energy(1, geometry{Cubic{{0, 0}, {0, 4}, {8, 4}, {8, 0}}});
  const double tight = Route_shape::bending_energy(1, geometry{Cubic{{0, 0}, {0, 2}, {4, 2}, {4, 0}}});
  EXPECT_GT(wide, 0);
  EXPECT_NEAR(tight, 2 * wide, 1e-9);  // energy scales as 1 / length
}

TEST(RouteMeasures, GlyphRadiiAreTheNearestEdgeEnds) {
  const auto graph = make({"a", "b", "c", "d"}, {{0, 1}, {0, 2}, {1, 2}});
  const Drawing::t drawing{{{"a", {0, 0}}, {"b", {10, 0}}, {"c", {0, 10}}, {"d", {20, 20}}},
                           {{"e0", line({3, 0}, {10, 0})},   // 3 from a, at b's centre
                            {"e1", line({0, 5}, {0, 9.5})},  // 5 from a, 0.5 (the tolerance) from c
                            {"e2", line({10, 0}, {0, 10})}}};
  const auto radii = Route_clearance::glyph_radii(0.5, graph, drawing);
  ASSERT_EQ(radii.size(), 4u);
  EXPECT_EQ(radii[0], 3);
  EXPECT_EQ(radii[1], inf);
  EXPECT_EQ(radii[2], inf);
  EXPECT_EQ(radii[3], inf);  // no edge
  EXPECT_EQ(Route_clearance::preferred_radius(2), 3.5);

  Drawing::t stranger = drawing;
  stranger.edges.emplace_back("x", line({0, 0}, {1, 1}));
  try {
    Route_clearance::glyph_radii(1e-9, graph, stranger);
    FAIL() << "an unknown edge must be refused";
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "option is None");
  }
}

TEST(RouteSmoothing, CurvesThroughPoints) {
  auto route = Route_smoothing::interpolate_route(0.5, {{0, 0}, {10, 0}});
  ASSERT_TRUE(route);
  EXPECT_EQ(*route, path({geometry{Cubic{{0, 0}, {5, 0}, {5, 0}, {10, 0}}}}));
  EXPECT_FALSE(Route_smoothing::interpolate_route(0.5, {{1, 1}}));
  EXPECT_FALSE(Route_smoothing::interpolate_route(0.5, {{0, 0}, {1, 1}, {1, 1}, {2, 0}}));
  // Long handles make the first piece run backwards along its chord.
  EXPECT_FALSE(Route_smoothing::interpolate_route(1.0, {{0, 0}, {10, 0}, {0, 1}}));
  auto two = Route_smoothing::interpolate_route(0.5, {{0, 0}, {10, 0}, {0, 1}});
  ASSERT_TRUE(two);
  EXPECT_EQ(std::get<Path>(two->shape).segments.size(), 2u);

  EXPECT_FALSE(Route_smoothing::through_points({0, 0}, {1, 1}, {2, 2}));
  EXPECT_FALSE(Route_smoothing::through_points({0, 0}, {0, 0}, {2, 2}));
  struct Case {
    point b;
    double sweep;
  };
  for (const Case& c : {Case{{0, 1}, pi}, Case{{0, -1}, -pi}}) {
    auto arc = Route_smoothing::through_points({1, 0}, c.b, {-1, 0});
    ASSERT_TRUE(arc);
    const auto& a = std::get<Arc>(std::get<Path>(arc->shape).segments.at(0).shape);
    EXPECT_NEAR(a.center.x, 0, 1e-15);
    EXPECT_NEAR(a.center.y, 0, 1e-15);
    EXPECT_NEAR(a.radius, 1, 1e-15);
    EXPECT_EQ(a.startAngle, 0);
    EXPECT_NEAR(a.sweepAngle, c.sweep, 1e-12);
  }

  auto corner = Route_smoothing::sweep(path({line({0, 0}, {5, 5}), line({5, 5}, {10, 0})}));
  EXPECT_EQ(corner, Route_smoothing::through_points({0, 0}, {5, 5}, {10, 0}));
  ASSERT_TRUE(corner);
  // A corner off the bisector moves along the chord onto it.
  EXPECT_EQ(Route_smoothing::sweep(path({line({0, 0}, {8, 5}), line({8, 5}, {10, 0})})), corner);
  EXPECT_FALSE(Route_smoothing::sweep(path({line({0, 0}, {5, 5}), line({5, 5.0000001}, {10, 0})})));
  EXPECT_FALSE(Route_smoothing::sweep(path({line({0, 0}, {5, 5})})));
  EXPECT_FALSE(Route_smoothing::sweep(line({0, 0}, {5, 5})));
}

TEST(RouteSmoothing, RoundsPolylineCorners) {
  const auto graph = make({"a", "b", "c"}, {{0, 1}, {1, 2}});
  const point a{0, 0}, b{10, 0};
  auto corner_of = [](const Drawing::t& d) { return std::get<Path>(d.edges[0].second.shape).segments; };

  // Far from everything: r = min(l1, l2) / 4 on legs of 10 and 10·√2.
  const Drawing::t free{{{"a", a}, {"b", b}, {"c", {100, 100}}},
                        {{"e0", path({line(a, {0, 10}), line({0, 10}, b)})}, {"e1", line(b, {100, 100})}}};
  const auto rounded = corner_of(Route_smoothing::smooth(graph, free));
  ASSERT_EQ(rounded.size(), 3u);
  EXPECT_EQ(rounded[0], line(a, {0, 7.5}));
  const auto& curve = std::get<Cubic>(rounded[1].shape);
  EXPECT_EQ(curve.start, (point{0, 7.5}));
  EXPECT_NEAR(curve.end.x, 10 * 2.5 / std::hypot(10, 10), 1e-12);
  EXPECT_NEAR(curve.c1.y, 7.5 + 2.5 * 2 / 3, 1e-12);

  // A vertex 2 away from the corner limits the rounding to 0.5.
  Drawing::t near = free;
  near.positions[2].second = {0, 12};
  near.edges.pop_back();
  EXPECT_EQ(corner_of(Route_smoothing::smooth(graph, near))[0], line(a, {0, 9.5}));

  // Lines and curves come back as they are; a straight polyline keeps its lines beside a curve.
  const Drawing::t plain{{{"a", a}, {"b", b}, {"c", {5, 5}}},
                         {{"e0", path({line(a, {5, 0}), line({5, 0}, b)})}, {"e1", geometry{Cubic{b, {8, 3}, {6, 5}, {5, 5}}}}}};
  EXPECT_EQ(Route_smoothing::smooth(graph, plain), plain);

  struct Refusal {
    const char* name;
    geometry route;
    geometry other;
    const char* message;
  };
  const Refusal refusals[] = {
      {"curve beside a corner", path({line(a, {0, 10}), line({0, 10}, b)}), geometry{Cubic{b, {8, 3}, {6, 5}, {5, 5}}},
       "Polyline smoothing requires polyline obstacles"},
      {"gap at a corner", path({line(a, {0, 10}), line({0, 10.5}, b)}), line(b, {5, 5}), "Cannot smooth a disconnected route"},
      {"zero-length leg", path({line(a, a), line(a, b)}), line(b, {5, 5}), "Cannot smooth a degenerate route segment"},
      {"corner on a vertex's doorstep", path({line(a, {5, 5 + 1e-9}), line({5, 5 + 1e-9}, b)}), line(b, {5, 5}),
       "Insufficient numerical clearance to smooth route"},
      {"malformed", path({}), line(b, {5, 5}), "Drawing paths must contain at least one segment"},
  };
  for (const Refusal& r : refusals) {
    const Drawing::t d{{{"a", a}, {"b", b}, {"c", {5, 5}}}, {{"e0", r.route}, {"e1", r.other}}};
    try {
      Route_smoothing::smooth(graph, d);
      ADD_FAILURE() << r.name;
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), r.message) << r.name;
    }
  }
}

// A hairpin whose rounded ends would fall within a tolerance of each other stays sharp: rounded,
// it would leave a curve too short to draw between two lines that almost touch.
TEST(RouteSmoothing, HairpinCornerStaysSharp) {
  const auto graph = make({"s", "t"}, {{0, 1}});
  // The route turns at (10, 1) back towards t, which lies 4e-9 above the outgoing leg; rounded,
  // the hairpin's ends would be 1e-9 apart, below the tolerance of 2e-9.
  const point s{0, 0}, t{2, 1 + 4e-9};
  const Drawing::t routed{{{"s", s}, {"t", t}}, {{"e0", path({line(s, {0, 1}), line({0, 1}, {10, 1}), line({10, 1}, t)})}}};
  ASSERT_TRUE(Drawing_validity::is_untangled(graph, routed));
  const auto smoothed = Route_smoothing::smooth(graph, routed);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, smoothed));
  const auto& parts = std::get<Path>(smoothed.edges[0].second.shape).segments;
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<Cubic>(parts[1].shape)) << "the right-angle corner is rounded";
  EXPECT_EQ(parts[2], line({0.25, 1}, {10, 1})) << "the hairpin keeps its tip";
  EXPECT_EQ(parts[3], line({10, 1}, t));
}

}  // namespace
}  // namespace Vannic::route_measures_test
