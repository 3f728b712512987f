/*
 * Measures a route's length and finds the point at a given share of it. The constructor validates
 * the geometry and, for a cubic, integrates its speed into a table of parameter intervals with
 * cumulative lengths. A query on a line or arc uses the progress directly, while a cubic first
 * converts the wanted length to a curve parameter by searching that table and refining within one
 * interval. Queries rely on the constructor's checks and read the optional fields without testing
 * them again.
 */
#include "Canvas/CanvasRouteMetrics.hpp"

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasGeometryError.hpp"

namespace {

using Cubic = CanvasRouteMetrics::Cubic;

bool isFinite(ChainPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

ChainPoint derivative(const Cubic& c, double t) {
  const double u = 1 - t;
  return {3 * u * u * (c.p1.x - c.p0.x) + 6 * u * t * (c.p2.x - c.p1.x) + 3 * t * t * (c.p3.x - c.p2.x),
          3 * u * u * (c.p1.y - c.p0.y) + 6 * u * t * (c.p2.y - c.p1.y) + 3 * t * t * (c.p3.y - c.p2.y)};
}

double speed(const Cubic& c, double t) {
  const ChainPoint d = derivative(c, t);
  return std::hypot(d.x, d.y);
}

// Evaluates by repeated interpolation. The ends are returned as stored, so a route starts and
// finishes exactly on its given points.
ChainPoint deCasteljau(const Cubic& c, double t) {
  if (t == 0) return c.p0;
  if (t == 1) return c.p3;
  const ChainPoint a = lerp(c.p0, c.p1, t), b = lerp(c.p1, c.p2, t), d = lerp(c.p2, c.p3, t);
  const ChainPoint e = lerp(a, b, t), f = lerp(b, d, t);
  return lerp(e, f, t);
}

// The 15-point Gauss–Kronrod rule with QUADPACK's error estimate.
struct Estimate {
  double result;
  double error;
};

// The rule is symmetric about the centre, so only the non-negative half of the nodes is listed,
// outermost first, with the centre last.
constexpr double kronrodNodes[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                                    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                                    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                                    0.207784955007898467600689403773245, 0.0};
constexpr double kronrodWeights[8] = {0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
                                      0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
                                      0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
                                      0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// Weights of the embedded Gauss rule at the Kronrod nodes 1, 3, 5 and the centre.
constexpr double gaussWeights[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

// Integrates the speed over [a, b] with 15 evaluations. The embedded Gauss rule reuses seven of
// them, and the gap between the two sums is the raw error.
Estimate kronrod15(const Cubic& c, double a, double b) {
  const double centre = (a + b) / 2;
  const double h = (b - a) / 2;
  double values[15];
  double weights[15];
  const double fc = speed(c, centre);
  double kronrod = fc * kronrodWeights[7];
  double gauss = fc * gaussWeights[3];
  values[0] = fc;
  weights[0] = kronrodWeights[7];
  int n = 1;
  for (int j = 0; j < 7; ++j) {
    const double dx = h * kronrodNodes[j];
    const double f1 = speed(c, centre - dx), f2 = speed(c, centre + dx);
    kronrod += kronrodWeights[j] * (f1 + f2);
    // Odd j are the nodes shared with the Gauss rule, so j = 1, 3, 5 use its weights 0, 1, 2.
    if (j % 2 == 1) gauss += gaussWeights[j / 2] * (f1 + f2);
    values[n] = f1;
    weights[n++] = kronrodWeights[j];
    values[n] = f2;
    weights[n++] = kronrodWeights[j];
  }
  // The weights sum to 2 over the reference interval [-1, 1], so half the weighted sum is the mean
  // speed.
  const double mean = kronrod / 2;
  double spread = 0;
  for (int i = 0; i < 15; ++i) spread += weights[i] * std::abs(values[i] - mean);
  spread *= std::abs(h);
  const double result = kronrod * h;
  double error = std::abs((kronrod - gauss) * h);
  // Rescales the raw error by how much the speed varies: a ratio of 1e-8 to the spread becomes
  // about 2.8e-9, and from 0.005 upwards the error is capped at the spread itself. The zero tests
  // avoid dividing by zero.
  if (spread != 0 && error != 0) error = spread * std::min(1.0, std::pow(200 * error / spread, 1.5));
  // Rounding limits the accuracy, so the reported error keeps a floor proportional to the result
  // even when both rules agree.
  error = std::max(error, std::abs(result) * 1.1102230246251565e-14);
  return {result, error};
}

// Adaptive bisection: `accept` receives each interval whose estimate meets its tolerance, in order.
template <typename Accept>
void integrate(const Cubic& c, double a, double b, double tolerance, int depth, Accept& accept) {
  const Estimate estimate = kronrod15(c, a, b);
  if (!std::isfinite(estimate.result) || !std::isfinite(estimate.error)) throw CanvasGeometryError::invalidGeometry("cubic integral");
  if (estimate.error <= tolerance) {
    accept(a, b, estimate.result);
    return;
  }
  const double mid = (a + b) / 2;
  // Halving the tolerance for each half keeps the sum of accepted errors within the caller's
  // tolerance. The midpoint test stops the recursion once no double lies strictly between the
  // ends. The left half goes first, which keeps the accepted intervals in ascending order for the
  // running sum and the binary search.
  if (depth <= 47 && a < mid && mid < b) {
    integrate(c, a, mid, tolerance / 2, depth + 1, accept);
    integrate(c, mid, b, tolerance / 2, depth + 1, accept);
    return;
  }
  throw CanvasGeometryError::invalidGeometry("cubic integral accuracy");
}

}  // namespace

CanvasRouteMetrics::CanvasRouteMetrics(const ChainEdgeGeometry& g) : geometry_(g) {
  if (!isFinite(g.start) || !isFinite(g.end)) throw CanvasGeometryError::invalidGeometry(g.kind);
  if (g.kind == "line") {
    totalLength_ = std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
    if (!std::isfinite(totalLength_)) throw CanvasGeometryError::invalidGeometry("line");
  } else if (g.kind == "arc") {
    const bool valid = g.center && isFinite(*g.center) && g.radius && std::isfinite(*g.radius) && *g.radius >= 0 &&
                       g.startAngle && g.sweepAngle && std::isfinite(*g.startAngle) && std::isfinite(*g.sweepAngle) &&
                       std::isfinite(*g.startAngle + *g.sweepAngle) && std::isfinite(std::abs(*g.sweepAngle) * *g.radius);
    if (!valid) throw CanvasGeometryError::invalidGeometry("arc");
    totalLength_ = std::abs(*g.sweepAngle) * *g.radius;
  } else if (g.kind == "cubic") {
    if (!g.c1 || !g.c2 || !isFinite(*g.c1) || !isFinite(*g.c2)) throw CanvasGeometryError::invalidGeometry("cubic");
    const Cubic c{g.start, *g.c1, *g.c2, g.end};
    const double hull = std::hypot(c.p1.x - c.p0.x, c.p1.y - c.p0.y) + std::hypot(c.p2.x - c.p1.x, c.p2.y - c.p1.y) +
                        std::hypot(c.p3.x - c.p2.x, c.p3.y - c.p2.y);
    // The hull, the summed length of the control polygon's legs, bounds the curve's length from
    // above, and three times it bounds the speed, so the integrand cannot overflow.
    if (!std::isfinite(hull) || !std::isfinite(3 * hull)) throw CanvasGeometryError::invalidGeometry("cubic");
    cubic_ = c;
    // Relative to the curve's size, but absolute below a hull of 1: a hull of 400 gives 4e-9, a
    // hull of 0.5 gives 1e-11.
    tolerance_ = std::max(hull, 1.0) * 1e-11;
    // When all four points coincide the table stays empty and the length is 0; point then never
    // calls parameterAtLength, which needs at least one interval.
    if (hull > 0) {
      auto accept = [this](double a, double b, double length) { intervals_.push_back({a, b, length, 0}); };
      integrate(c, 0, 1, tolerance_, 0, accept);
    }
    double running = 0;
    for (Interval& interval : intervals_) {
      running += interval.length;
      interval.endLength = running;
    }
    totalLength_ = running;
    if (!std::isfinite(totalLength_)) throw CanvasGeometryError::invalidGeometry("cubic length");
  } else {
    throw CanvasGeometryError::invalidGeometry(g.kind);
  }
}

// Needs a cubic. Its tolerance is half the residual that parameterAtLength accepts, so integration
// error alone does not use up that margin.
double CanvasRouteMetrics::lengthBetween(double from, double to) const {
  if (from == to) return 0;
  double sum = 0;
  auto accept = [&sum](double, double, double length) { sum += length; };
  integrate(*cubic_, from, to, tolerance_ * 0.125, 0, accept);
  return sum;
}

// Finds the first interval whose cumulative length reaches s, then solves for the parameter inside
// it. With interval lengths 30 and 50, s = 50 selects the second, leaves 20 to cover and starts
// 40% of the way through it.
double CanvasRouteMetrics::parameterAtLength(double s) const {
  auto found = std::lower_bound(intervals_.begin(), intervals_.end(), s,
                                [](const Interval& interval, double target) { return interval.endLength < target; });
  if (found == intervals_.end()) found = std::prev(intervals_.end());
  const double t0 = found->start, t1 = found->end;
  const double remaining = s - (found->endLength - found->length);
  double t = t0 + (t1 - t0) * std::clamp(remaining / found->length, 0.0, 1.0);
  // An interval of zero length can make the ratio 0/0, and clamp passes NaN through.
  if (std::isnan(t)) t = t0;
  double lo = t0, hi = t1;
  for (int round = 0; round < 64; ++round) {
    const double f = lengthBetween(t0, t) - remaining;
    if (std::abs(f) <= tolerance_ * 0.25) return t;
    // Length never decreases with t, so the sign of f tells which side of t holds the solution,
    // and lo and hi keep enclosing it.
    if (f >= 0) {
      hi = t;
    } else {
      lo = t;
    }
    const double v = speed(*cubic_, t);
    // The derivative of arc length is the speed, which makes this a Newton step. Where the speed
    // is zero, as at a cusp, NAN forces the bisection below, as does a step that leaves the
    // bracket.
    double next = v > 0 ? t - f / v : NAN;
    if (!std::isfinite(next) || !(next > lo && next < hi)) next = (lo + hi) / 2;
    // The step no longer changes t or has met an end of the bracket, so double precision allows no
    // further progress.
    if (next == t || next == lo || next == hi) return next;
    t = next;
  }
  throw CanvasGeometryError::invalidGeometry("cubic arc-length inversion");
}

// For a cubic, progress 0.5 is the point at half the length, which generally differs from curve
// parameter 0.5. The tangent is still the derivative by curve parameter.
CanvasRoutePoint CanvasRouteMetrics::point(double progress) const {
  if (!std::isfinite(progress)) throw CanvasGeometryError::invalidGeometry("route progress");
  const double p = std::clamp(progress, 0.0, 1.0);
  const ChainEdgeGeometry& g = geometry_;
  if (g.kind == "line") {
    return {{(1 - p) * g.start.x + p * g.end.x, (1 - p) * g.start.y + p * g.end.y}, {g.end.x - g.start.x, g.end.y - g.start.y}};
  }
  if (g.kind == "arc") {
    const double theta = *g.startAngle + p * *g.sweepAngle;
    const double r = *g.radius;
    const ChainPoint tangent{*g.sweepAngle * r * -std::sin(theta), *g.sweepAngle * r * std::cos(theta)};
    // Returns the stored ends, as the cosine and sine formula may miss them by rounding.
    if (p == 0) return {g.start, tangent};
    if (p == 1) return {g.end, tangent};
    return {{g.center->x + r * std::cos(theta), g.center->y + r * std::sin(theta)}, tangent};
  }
  double t = 0;
  if (p != 0 && totalLength_ != 0) t = p == 1 ? 1 : parameterAtLength(p * totalLength_);
  return {deCasteljau(*cubic_, t), derivative(*cubic_, t)};
}
