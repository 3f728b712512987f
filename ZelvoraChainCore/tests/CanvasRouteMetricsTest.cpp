/*
 * Tests the drawing and the measuring of edge routes made of lines, cubics and arcs. Small
 * builders create the geometries, and one helper turns an expected geometry error into its payload
 * string so that refusals can be compared like values. The path tests check exact SVG text and
 * points at a curve parameter; the metrics tests check lengths and points at a fraction of the
 * length. Curved results are checked against a fine polyline, the others against values worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Canvas/CanvasPathGeometry.hpp"
#include "Canvas/CanvasRouteMetrics.hpp"

namespace canvas_route_metrics_test {
namespace {

ChainEdgeGeometry line(ChainPoint a, ChainPoint b) { return {"line", a, b, {}, {}, {}, {}, {}, {}}; }
ChainEdgeGeometry cubic(ChainPoint a, ChainPoint c1, ChainPoint c2, ChainPoint b) { return {"cubic", a, b, c1, c2, {}, {}, {}, {}}; }
// Without a centre the end points are computed around the origin, but the centre field itself
// stays absent, which is what the refusal tests need.
ChainEdgeGeometry arc(std::optional<ChainPoint> centre, double radius, double startAngle, double sweep) {
  const ChainPoint c = centre.value_or(ChainPoint{});
  return {"arc",
          {c.x + radius * std::cos(startAngle), c.y + radius * std::sin(startAngle)},
          {c.x + radius * std::cos(startAngle + sweep), c.y + radius * std::sin(startAngle + sweep)},
          {},
          {},
          centre,
          radius,
          startAngle,
          sweep};
}

// Runs the operation and returns the payload of the geometry error it throws, or "no error" if it
// returns normally. Another exception type is not caught and fails the test.
std::string payloadOf(auto&& operation) {
  try {
    operation();
  } catch (const CanvasGeometryError& error) {
    EXPECT_EQ(error.kind(), CanvasGeometryError::Kind::invalidGeometry);
    return error.payload();
  }
  return "no error";
}

TEST(CanvasPathGeometry, WritesViewSpacePathData) {
  // Two units map to 200, so the scale is 100, and y is flipped: (2, 1) lands at (200, 100) and
  // the origin at (0, 200).
  const CanvasViewport v({0, 0, 2, 2}, {200, 200});
  EXPECT_EQ(CanvasPathGeometry::svgPath(line({0, 0}, {2, 1}), v), "M 0.0 200.0 L 200.0 100.0");
  EXPECT_EQ(CanvasPathGeometry::svgPath(cubic({0, 0}, {0.5, 1}, {1.5, 1}, {2, 0}), v), "M 0.0 200.0 C 50.0 100.0 150.0 100.0 200.0 200.0");
  // A sweep of -4.5 is more than half a turn, so the large-arc flag is 1; being negative, it sets
  // the direction flag to 1 as well. The sweep of 2.0 below gives 0 for both. The 31 characters
  // kept end just before the arc's end point, whose digits are not compared.
  EXPECT_EQ(CanvasPathGeometry::svgPath(arc(ChainPoint{1, 1}, 0.5, 0, -4.5), v).substr(0, 31), "M 150.0 100.0 A 50.0 50.0 0 1 1");
  EXPECT_EQ(CanvasPathGeometry::svgPath(arc(ChainPoint{1, 1}, 0.5, 0, 2.0), v).substr(0, 31), "M 150.0 100.0 A 50.0 50.0 0 0 0");
  // svgPath does not need the centre; point does.
  EXPECT_NO_THROW(CanvasPathGeometry::svgPath(arc(std::nullopt, 0.5, 0, 1), v));
  EXPECT_EQ(payloadOf([&] { CanvasPathGeometry::point(arc(std::nullopt, 0.5, 0, 1), 0.5); }), "arc");
  // A zero radius cannot be drawn, although the metrics test below measures it as length 0.
  EXPECT_EQ(payloadOf([&] { CanvasPathGeometry::svgPath(arc(ChainPoint{1, 1}, 0, 0, 1), v); }), "arc");
  // Type names are case-sensitive, and the payload repeats the unknown name.
  EXPECT_EQ(payloadOf([&] { CanvasPathGeometry::svgPath(ChainEdgeGeometry{"Line", {}, {1, 1}, {}, {}, {}, {}, {}, {}}, v); }), "Line");
}

TEST(CanvasPathGeometry, NumberTextReadsBack) {
  // The cases sit on both sides of the switch to exponent form: 0.0001 stays plain while 1e-5 does
  // not, and whole numbers keep a ".0".
  const struct {
    double value;
    const char* text;
  } cases[] = {{200, "200.0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e-5, "1e-05"}, {0.0001, "0.0001"}, {1.5e16, "1.5e+16"}, {123456789012345.6, "123456789012345.6"}};
  for (const auto& c : cases) EXPECT_EQ(CanvasPathGeometry::numberText(c.value), c.text);
}

TEST(CanvasPathGeometry, PointAtACurveParameter) {
  const ChainEdgeGeometry c = cubic({0, 0}, {0, 3}, {3, 3}, {3, 0});
  // At 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x is 9/8 + 3/8 = 1.5 and y is 9/8 + 9/8 =
  // 2.25. The second pair is the derivative at that parameter.
  EXPECT_EQ(CanvasPathGeometry::point(c, 0.5), (CanvasRoutePoint{{1.5, 2.25}, {4.5, 0}}));
  // A NaN parameter is treated as 0, giving the start point and its derivative, three times the
  // first control offset (0, 3).
  EXPECT_EQ(CanvasPathGeometry::point(c, NAN), (CanvasRoutePoint{{0, 0}, {0, 9}}));
  // Parameters beyond the end are clamped to it.
  EXPECT_EQ(CanvasPathGeometry::point(line({0, 0}, {4, 2}), 7).point, (ChainPoint{4, 2}));
}

TEST(CanvasRouteMetrics, MeasuresLinesArcsAndCubics) {
  EXPECT_EQ(CanvasRouteMetrics(line({0, 0}, {3, 4})).totalLength(), 5);
  // The length is the radius times the size of the sweep, so a negative sweep still gives a
  // positive length.
  EXPECT_NEAR(CanvasRouteMetrics(arc(ChainPoint{0, 0}, 2, 0, -M_PI)).totalLength(), 2 * M_PI, 1e-15);
  EXPECT_EQ(CanvasRouteMetrics(arc(ChainPoint{0, 0}, 0, 0, 1)).totalLength(), 0);

  // A straight cubic with controls at thirds measures its chord and halves at the midpoint.
  const CanvasRouteMetrics straight(cubic({0, 0}, {1, 2}, {2, 4}, {3, 6}));
  EXPECT_NEAR(straight.totalLength(), std::hypot(3, 6), straight.tolerance());
  const CanvasRoutePoint half = straight.point(0.5);
  EXPECT_NEAR(half.point.x, 1.5, 1e-9);
  EXPECT_NEAR(half.point.y, 3, 1e-9);
  // Finite progress outside 0 to 1 is clamped to the nearer end.
  EXPECT_EQ(straight.point(-1).point, (ChainPoint{0, 0}));
  EXPECT_EQ(straight.point(2).point, (ChainPoint{3, 6}));

  // A curved one: the point at each fraction is that far along, by a fine polyline.
  const ChainEdgeGeometry bent = cubic({0, 0}, {0, 10}, {10, -10}, {10, 0});
  const CanvasRouteMetrics metrics(bent);
  // A curve this bent must be split into more than one interval to be measured.
  EXPECT_GT(metrics.intervals().size(), 1u);
  double walked = 0;
  ChainPoint previous = bent.start;
  // Enough chords for their sum to stand in for the true arc length within the 1e-6 allowed below.
  const int steps = 200000;
  for (int i = 1; i <= steps; ++i) {
    const ChainPoint p = CanvasPathGeometry::point(bent, double(i) / steps).point;
    walked += std::hypot(p.x - previous.x, p.y - previous.y);
    previous = p;
  }
  EXPECT_NEAR(metrics.totalLength(), walked, 1e-6);
  for (double progress : {0.1, 0.37, 0.8}) {
    const ChainPoint p = metrics.point(progress).point;
    double along = 0;
    ChainPoint q = bent.start;
    for (int i = 1; i <= steps; ++i) {
      const ChainPoint next = CanvasPathGeometry::point(bent, double(i) / steps).point;
      const double step = std::hypot(next.x - q.x, next.y - q.y);
      // The first chord end to reach the wanted distance is the reference point. It can overshoot
      // by up to one chord, which the 1e-3 margin absorbs.
      if (along + step >= progress * metrics.totalLength()) {
        EXPECT_NEAR(p.x, next.x, 1e-3);
        EXPECT_NEAR(p.y, next.y, 1e-3);
        break;
      }
      along += step;
      q = next;
    }
  }
}

TEST(CanvasRouteMetrics, DegenerateAndRefusedRoutes) {
  // With all control points equal there is nothing to divide: no intervals, zero length, and a
  // zero direction at whatever progress is asked for.
  const CanvasRouteMetrics point(cubic({2, 2}, {2, 2}, {2, 2}, {2, 2}));
  EXPECT_TRUE(point.intervals().empty());
  EXPECT_EQ(point.totalLength(), 0);
  EXPECT_EQ(point.point(0.6), (CanvasRoutePoint{{2, 2}, {0, 0}}));

  const CanvasRouteMetrics straight(line({0, 0}, {1, 0}));
  // NaN and infinite progress are refused, unlike the out-of-range finite values above, which are
  // clamped.
  EXPECT_EQ(payloadOf([&] { straight.point(NAN); }), "route progress");
  EXPECT_EQ(payloadOf([&] { straight.point(INFINITY); }), "route progress");
  EXPECT_EQ(payloadOf([] { CanvasRouteMetrics(arc(std::nullopt, 1, 0, 1)); }), "arc");
  // A cubic without its control points is refused under its own type name.
  EXPECT_EQ(payloadOf([] { CanvasRouteMetrics(ChainEdgeGeometry{"cubic", {}, {1, 1}, {}, {}, {}, {}, {}, {}}); }), "cubic");
  EXPECT_EQ(payloadOf([] { CanvasRouteMetrics(ChainEdgeGeometry{"Line", {}, {1, 1}, {}, {}, {}, {}, {}, {}}); }), "Line");
  // A known type with a non-finite coordinate is refused on construction, before a length is asked
  // for.
  EXPECT_EQ(payloadOf([] { CanvasRouteMetrics(line({0, 0}, {INFINITY, 0})); }), "line");
}

}  // namespace
}  // namespace canvas_route_metrics_test
