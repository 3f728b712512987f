/*
 * Formats edge routes as SVG path text and evaluates them at a curve parameter. The path function
 * maps graph points through the viewport and prints each coordinate with numberText, while the
 * evaluation stays in graph space. Both choose their formula by the geometry's kind string and
 * throw when the kind is unknown or an optional field it needs is absent.
 */
#include "Canvas/CanvasPathGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "Text/CLocaleNumber.hpp"

namespace CanvasPathGeometry {

// Non-finite values and zeros are handled first, so the digit layout below sees a finite, non-zero
// number. The sign is written separately from the digits.
std::string numberText(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
  const CLocaleNumber::ShortestDecimal d = CLocaleNumber::shortestDecimal(x);
  std::string text = x < 0 ? "-" : "";
  const int e = d.exponent;
  // The exponent belongs to the first digit, so digits "15" with exponent 16 become "1.5e+16".
  // Exponents of one digit are padded to two.
  if (e < -4 || e >= 16) {
    text += d.digits[0];
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    text += e < 0 ? "e-" : "e+";
    const int magnitude = std::abs(e);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
  }
  // For 0.00123 the digits are "123" and the exponent is -3, which puts two zeros after the point.
  if (e < 0) return text + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
  const auto integerDigits = static_cast<std::size_t>(e + 1);
  // With exponent 3, digits "12" are padded to "1200.0"; with exponent 1, digits "125" are split
  // into "12.5" by the last line.
  if (d.digits.size() <= integerDigits) return text + d.digits + std::string(integerDigits - d.digits.size(), '0') + ".0";
  return text + d.digits.substr(0, integerDigits) + "." + d.digits.substr(integerDigits);
}

std::string svgPath(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport) {
  auto append = [](std::string& out, ChainPoint p) { out += numberText(p.x) + " " + numberText(p.y); };
  std::string out = "M ";
  append(out, viewport.viewPoint(geometry.start));
  if (geometry.kind == "line") {
    out += " L ";
  } else if (geometry.kind == "cubic") {
    if (!geometry.c1 || !geometry.c2) throw CanvasGeometryError::invalidGeometry("cubic");
    out += " C ";
    append(out, viewport.viewPoint(*geometry.c1));
    out += " ";
    append(out, viewport.viewPoint(*geometry.c2));
    out += " ";
  } else if (geometry.kind == "arc") {
    // Writing the test as not greater than zero also rejects a NaN radius. The centre is not
    // needed, since SVG derives it from the ends, radius and flags.
    if (!geometry.radius || !(*geometry.radius > 0) || !geometry.sweepAngle) throw CanvasGeometryError::invalidGeometry("arc");
    const std::string r = numberText(*geometry.radius * viewport.scale());
    const double sweep = *geometry.sweepAngle;
    // The first flag picks the arc longer than half a turn. The second is 1 for negative sweeps
    // because the viewport flips y, which reverses the direction of rotation: a sweep of -4 gives
    // "1 1", a sweep of 1 gives "0 0".
    out += " A " + r + " " + r + " 0 " + (std::abs(sweep) > 3.141592653589793 ? "1" : "0") + " " + (sweep < 0 ? "1" : "0") + " ";
  } else {
    throw CanvasGeometryError::invalidGeometry(geometry.kind);
  }
  append(out, viewport.viewPoint(geometry.end));
  return out;
}

CanvasRoutePoint point(const ChainEdgeGeometry& g, double t) {
  t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
  const double u = 1 - t;
  if (g.kind == "line") {
    return {{u * g.start.x + t * g.end.x, u * g.start.y + t * g.end.y}, {g.end.x - g.start.x, g.end.y - g.start.y}};
  }
  if (g.kind == "cubic") {
    if (!g.c1 || !g.c2) throw CanvasGeometryError::invalidGeometry("cubic");
    const ChainPoint p0 = g.start, p1 = *g.c1, p2 = *g.c2, p3 = g.end;
    // Bernstein weights, which sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y},
            {3 * u * u * (p1.x - p0.x) + 6 * u * t * (p2.x - p1.x) + 3 * t * t * (p3.x - p2.x),
             3 * u * u * (p1.y - p0.y) + 6 * u * t * (p2.y - p1.y) + 3 * t * t * (p3.y - p2.y)}};
  }
  if (g.kind == "arc") {
    if (!g.center || !g.radius || !g.startAngle || !g.sweepAngle) throw CanvasGeometryError::invalidGeometry("arc");
    const double theta = *g.startAngle + t * *g.sweepAngle;
    const double r = *g.radius;
    return {{g.center->x + r * std::cos(theta), g.center->y + r * std::sin(theta)},
            {*g.sweepAngle * r * -std::sin(theta), *g.sweepAngle * r * std::cos(theta)}};
  }
  throw CanvasGeometryError::invalidGeometry(g.kind);
}

}  // namespace CanvasPathGeometry
