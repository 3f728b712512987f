/*
 * Geometry primitives are checked directly on lines, arcs, cubics and paths, from angle handling,
 * bounds, splitting and length up to the contact test between two shapes. Small local builders
 * wrap raw coordinates into shapes. Contact cases vary the tolerance and the list of allowed
 * points, which may excuse a shared endpoint but not a crossing or an overlap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"
#include "support/drawing_builders.hpp"

namespace Vannic::drawing_geometry_test {
namespace {

namespace G = Drawing_geometry;
using Drawing_builders::Arc;
using Drawing_builders::Cubic;
using Drawing_builders::geometry;
using Drawing_builders::Line;
using Drawing_builders::Path;
using Drawing_builders::point;
using Drawing_builders::line;
const double pi = Drawing::tau / 2;

geometry line(double x1, double y1, double x2, double y2) { return {Line{{x1, y1}, {x2, y2}}}; }
// Angles are in radians; a negative sweep runs clockwise in axes with y upwards.
geometry arc(double cx, double cy, double r, double start, double sweep) { return {Arc{{cx, cy}, r, start, sweep}}; }

TEST(DrawingGeometry, AnglesAndArcs) {
  EXPECT_DOUBLE_EQ(G::normalize(-0.5), Drawing::tau - 0.5);
  EXPECT_DOUBLE_EQ(G::normalize(7), 7 - Drawing::tau);
  // The normalized range is half-open: a full turn maps to 0, not to itself.
  EXPECT_EQ(G::normalize(Drawing::tau), 0);
  EXPECT_TRUE(G::on_arc(0, -pi / 2, -pi / 4));
  EXPECT_FALSE(G::on_arc(0, -pi / 2, pi / 4));
  // The end of an arc has a small angular slack: 5e-13 past it still counts, 1e-11 does not.
  EXPECT_TRUE(G::on_arc(0, pi / 2, pi / 2 + 5e-13));
  EXPECT_FALSE(G::on_arc(0, pi / 2, pi / 2 + 1e-11));

  auto b = G::bounds(arc(0, 0, 1, 0, pi / 2));
  // The cosine of the rounded pi / 2 is a tiny nonzero number, so the bound is compared with the
  // computed endpoint instead of 0.
  EXPECT_EQ(b.min_x, std::cos(pi / 2));
  EXPECT_EQ(b.max_x, 1);
  EXPECT_EQ(b.min_y, 0);
  EXPECT_EQ(b.max_y, 1);
}

TEST(DrawingGeometry, SplitsAndLengths) {
  Path five;
  for (int i = 0; i < 5; ++i) five.segments.push_back(line(i, 0, i + 1, 0));
  // An odd count gives the smaller half to the first part: five segments become 2 and 3.
  auto [first, second] = G::split({five});
  EXPECT_EQ(std::get<Path>(first.shape).segments.size(), 2u);
  EXPECT_EQ(std::get<Path>(second.shape).segments.size(), 3u);

  // A path with a single segment cannot be divided between segments, so the segment itself is
  // halved.
  auto [a1, a2] = G::split({Path{{arc(0, 0, 1, 0, 1)}}});
  EXPECT_EQ(std::get<Path>(a1.shape).segments[0], arc(0, 0, 1, 0, 0.5));
  EXPECT_EQ(std::get<Path>(a2.shape).segments[0], arc(0, 0, 1, 0.5, 0.5));

  // Length uses the size of the sweep, not its sign: radius 2 times pi.
  EXPECT_DOUBLE_EQ(G::length(1e-9, arc(0, 0, 2, 0, -pi)), 2 * pi);
  EXPECT_DOUBLE_EQ(G::length(1e-9, {Path{{line(0, 0, 1, 0), line(1, 0, 1, 1)}}}), 2);
  // A quarter-circle-like cubic converges on a length between chord and control polygon.
  const double cubic = G::length(1e-9, {Cubic{{0, 0}, {0, 1}, {1, 2}, {2, 2}}});
  EXPECT_GT(cubic, std::hypot(2, 2));
  EXPECT_LT(cubic, 1 + std::hypot(1, 1) + 1);
  // The tolerance must be positive and finite, even for a line, whose length needs no subdivision.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_THROW(G::length(bad, line(0, 0, 1, 0)), Invalid_argument);
  EXPECT_THROW(G::points_box({}), Invalid_argument);
  EXPECT_THROW(G::bounds({Path{}}), Invalid_argument);
  EXPECT_EQ(G::point_line_distance({5, 3}, {0, 0}, {10, 0}), 3);
  // The distance is to the segment, not the infinite line: (13, 4) lies beyond (10, 0), giving the
  // 3-4-5 triangle's 5 where the line would give 4.
  EXPECT_EQ(G::point_line_distance({13, 4}, {0, 0}, {10, 0}), 5);
}

TEST(DrawingGeometry, Contact) {
  struct Case {
    const char* name;
    double tol;
    // Points where the two shapes may meet at their ends. The first case lists its crossing (5, 5)
    // here and still counts as contact, because that point is inside both lines.
    std::vector<point> allowed;
    geometry a, b;
    bool touches;
  };
  const Case cases[] = {
      {"interior crossing at an allowed point", 1e-9, {{5, 5}}, line(0, 0, 10, 10), line(0, 10, 10, 0), true},
      {"shared allowed endpoint", 1e-9, {{0, 0}}, line(0, 0, 10, 0), line(0, 0, 0, 10), false},
      {"shared endpoint not allowed", 1e-9, {}, line(0, 0, 10, 0), line(0, 0, 0, 10), true},
      {"collinear overlap beyond the shared point", 1e-9, {{0, 0}}, line(0, 0, 10, 0), line(0, 0, 5, 0), true},
      {"touching at the tolerance", 0.5, {}, line(0, 0, 10, 0), line(5, 0.5, 5, 10), true},
      {"just beyond the tolerance", 0.5, {}, line(0, 0, 10, 0), line(5, 0.5000001, 5, 10), false},
      {"zero-length segment on a line", 1e-9, {}, line(3, 0, 3, 0), line(0, 0, 10, 0), true},
      {"far apart", 1e-9, {}, line(0, 0, 1, 0), line(0, 5, 1, 5), false},
      {"arcs of one circle sharing an endpoint", 1e-9, {{1, 0}}, arc(0, 0, 1, -1, 1), arc(0, 0, 1, 0, 1), false},
      // Circles of radius √2 around (±1, 1) cross at (0, 0) and (0, 2); both arcs leave (0, 0)
      // and pass (0, 2).
      {"arcs sharing an endpoint and crossing again", 1e-9, {{0, 0}}, arc(1, 1, std::sqrt(2.0), pi + pi / 4, -(pi / 2 + 0.2)),
       arc(-1, 1, std::sqrt(2.0), -pi / 4, pi / 2 + 0.2), true},
      // The tolerance is a billionth of the drawing's size, as the validity test chooses it.
      {"cubics bulging apart", 1e-8, {{0, 0}, {10, 0}}, geometry{Cubic{{0, 0}, {3, 4}, {7, 4}, {10, 0}}},
       geometry{Cubic{{0, 0}, {3, -4}, {7, -4}, {10, 0}}}, false},
      {"cubic crossing a line", 1e-9, {}, geometry{Cubic{{0, 0}, {3, 4}, {7, 4}, {10, 0}}}, line(5, -1, 5, 10), true},
  };
  for (const Case& c : cases) EXPECT_EQ(G::contact(c.tol, c.allowed, c.a, c.b), c.touches) << c.name;
}

TEST(DrawingGeometry, SharedArcDecisions) {
  // Two circles of radius √2 around (±1, 1) cross at (0, 0) and (0, 2).
  const double r = std::sqrt(2.0);
  const geometry right = arc(1, 1, r, pi + pi / 4, -pi / 4);  // from (0, 0) toward (0, 2), short
  const geometry left = arc(-1, 1, r, -pi / 4, pi / 4);       // from (0, 0) upward, short
  // An empty optional means that this shortcut gives no verdict, here because both arcs lie on one
  // circle and below because no shared point is allowed.
  auto same_circle = G::shared_arc_contact(1e-9, {{1, 0}}, arc(0, 0, 1, -1, 1), arc(0, 0, 1, 0, 1));
  EXPECT_FALSE(same_circle.has_value());
  EXPECT_FALSE(G::shared_arc_contact(1e-9, {}, right, left).has_value());
  // Each arc sweeps pi / 4, but reaching the second crossing at (0, 2) would take pi / 2, so the
  // verdict is no contact.
  auto meeting = G::shared_arc_contact(1e-9, {{0, 0}}, right, left);
  // Dereferencing an empty optional is undefined, so the test must stop here if there is no
  // verdict.
  ASSERT_TRUE(meeting.has_value());
  EXPECT_FALSE(*meeting);
}

}  // namespace
}  // namespace Vannic::drawing_geometry_test
