/*
 * Builds the cubic Bézier curve of a routed edge and answers questions about it: points, tangents,
 * partial curves and the place where it leaves a circle. The curve also has a JSON form of its
 * four points.
 */
#include "Canvas/ChainCubic.hpp"

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasJSON.hpp"

// Both control points are shifted by 4/3 of the sagitta at right angles to the chord; they weigh
// 3/4 together at t = 0.5, so the middle lies exactly the sagitta off the chord. From (0, 0) to
// (4, 0) with sagitta 0.6 and side 1 they are (1.12, 0.8) and (2.88, 0.8), and the middle is (2,
// 0.6).
ChainCubic ChainCubic::forRoute(const ChainNode& from, const ChainNode& to, const ChainRoute& route) {
  const double cx = to.x - from.x, cy = to.y - from.y;
  double length = std::hypot(cx, cy);
  double sagitta = 0;
  if (length != 0) {
    sagitta = std::min(route.sagitta, 0.45 * length);
  } else {
    sagitta = std::min(route.sagitta, 0.45);
    // Keeps the division below finite; cx and cy are 0 here, so all four points coincide.
    length = 1;
  }
  const double scale = sagitta * 4.0 / 3.0 * static_cast<double>(route.side) / length;
  const double ox = -cy * scale, oy = cx * scale;
  return {{from.x, from.y},
          {from.x + 0.28 * cx + ox, from.y + 0.28 * cy + oy},
          {to.x - 0.28 * cx + ox, to.y - 0.28 * cy + oy},
          {to.x, to.y}};
}

ChainPoint ChainCubic::point(double t) const {
  const double u = 1 - t;
  const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  return {b0 * start.x + b1 * c1.x + b2 * c2.x + b3 * end.x, b0 * start.y + b1 * c1.y + b2 * c2.y + b3 * end.y};
}

std::pair<double, double> ChainCubic::derivative(double t) const {
  const double u = 1 - t;
  const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
  return {a * (c1.x - start.x) + b * (c2.x - c1.x) + c * (end.x - c2.x),
          a * (c1.y - start.y) + b * (c2.y - c1.y) + c * (end.y - c2.y)};
}

// De Casteljau's construction: both parts share p0123, which is point(t), so they join without a
// gap.
std::pair<ChainCubic, ChainCubic> ChainCubic::split(double t) const {
  const ChainPoint p01 = lerp(start, c1, t), p12 = lerp(c1, c2, t), p23 = lerp(c2, end, t);
  const ChainPoint p012 = lerp(p01, p12, t), p123 = lerp(p12, p23, t);
  const ChainPoint p0123 = lerp(p012, p123, t);
  return {{start, p01, p012, p0123}, {p0123, p123, p23, end}};
}

// Walks from start in strides of 0.01 * step, whose sign sets the direction; step must not be 0,
// or a start inside the circle never ends the loop. Gives start back when it is out of range,
// already outside, or the curve ends before leaving the circle.
double ChainCubic::exitParameter(double centerX, double centerY, double radius, double start, double step) const {
  const auto outside = [&](double t) {
    const ChainPoint p = point(t);
    return std::hypot(p.x - centerX, p.y - centerY) >= radius;
  };
  const auto inRange = [](double t) { return t >= 0 && t <= 1; };
  if (!inRange(start)) return start;
  double t = start, previous = start;
  while (true) {
    if (outside(t)) {
      // Halves the last stride 18 times, to about 4e-8 for step 1; t stays on the outer side
      // throughout.
      for (int i = 0; i < 18; ++i) {
        const double mid = (t + previous) / 2;
        if (outside(mid)) t = mid;
        else previous = mid;
      }
      return t;
    }
    previous = t;
    t += 0.01 * step;
    if (!inRange(t)) return start;
  }
}

void ChainCubic::writeJSON(std::string& out) const {
  CanvasJSON::ObjectWriter object(out);
  CanvasJSON::writePoint(object.key("start"), start);
  CanvasJSON::writePoint(object.key("c1"), c1);
  CanvasJSON::writePoint(object.key("c2"), c2);
  CanvasJSON::writePoint(object.key("end"), end);
  object.close();
}

ChainCubic ChainCubic::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "cubic");
  const auto read = [&](std::string_view name) { return CanvasJSON::point(members.value(name), "cubic"); };
  return {read("start"), read("c1"), read("c2"), read("end")};
}
