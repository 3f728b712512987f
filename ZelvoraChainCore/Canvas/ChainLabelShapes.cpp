// The two-way labels of undirected chains: both directions' texts in reading order, each beside
// a small arrow, bent along the edge when the edge is curved.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Canvas/ChainLabels.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainLabels {

namespace {

using std::numbers::pi;
// Distances from the label's middle line to the outer and inner edges of an arrow's shaft; their
// difference, 0.0225, is its thickness.
constexpr double shaftOuter = 0.0475;
constexpr double shaftInner = 0.024999999999999998;
// The barb rises a shaft's thickness beyond the shaft, and so stays clear of the text line on its
// side, whose baseline lies about 0.078 from the label's middle.
constexpr double barb = 0.07;
// Length of the head along the arrow. The outlines need an arrow wider than this, or the barb
// would fall behind the tail.
constexpr double head = 0.075;

// The closing point is copied after rounding, so it equals the first one exactly.
std::vector<ChainPoint> rounded(const std::vector<ChainPoint>& points, bool close) {
  std::vector<ChainPoint> result;
  result.reserve(points.size() + 1);
  for (const ChainPoint& p : points) result.push_back({roundedToSixDecimals(p.x), roundedToSixDecimals(p.y)});
  if (close && !result.empty()) result.push_back(result.front());
  return result;
}

// Points of the curved path in the label's frame, moved sideways along the path's normal.
class LabelFrame {
 public:
  LabelFrame(const Path& path, double distance, double direction, double x, double y, double rotation)
      : path_(path), distance_(distance), direction_(direction), x_(x), y_(y),
        c_(std::cos(rotation * pi / 180)), s_(std::sin(rotation * pi / 180)) {}

  // Takes the path point at `a` from the label's centre into the label's frame, whose y axis runs
  // opposite to the path's. The offset follows the normal of the turned tangent: on a level,
  // straight edge a positive offset adds to the label's y and a negative one takes away from it.
  ChainPoint point(double a, double offset) const {
    const ChainLabelSelection::PathPoint at = pointAtDistance(path_, distance_ + a * direction_);
    const double dx = at.point.x - x_, dy = at.point.y - y_;
    const double ltx = (at.tangentX * c_ - at.tangentY * s_) * direction_;
    const double lty = (-at.tangentX * s_ - at.tangentY * c_) * direction_;
    double n = std::hypot(ltx, lty);
    // A zero tangent has no normal; dividing by 1 then leaves the point on the path.
    if (n == 0) n = 1;
    return {dx * c_ - dy * s_ - lty / n * offset, -(dy * c_) - dx * s_ + ltx / n * offset};
  }

  // 25 points from abscissa a to b.
  void polyline(double a, double b, double offset, std::vector<ChainPoint>& out) const {
    // `b` may be less than `a`: the points then run backwards, which the outlines use for their
    // return edge.
    for (int i = 0; i <= 24; ++i) out.push_back(point(a + (b - a) * i / 24, offset));
  }

 private:
  // Held by reference, so the path must outlive the frame.
  const Path& path_;
  double distance_, direction_, x_, y_, c_, s_;
};

}  // namespace

// The sign tested is that of the source-to-target direction along the reading axis: when the
// target lies ahead, the forward text comes first. The empty middle line keeps the two texts at
// indexes 0 and 2, where curvedLabelPolylines looks for them.
std::vector<std::string> reciprocalLines(const std::string& text, const std::string& reverseText, const ChainNode& source,
                                         const ChainNode& target, double rotation) {
  if (UnicodeText::canonicallyEqual(source.id, target.id)) return {text};
  const double c = std::cos(rotation * pi / 180), s = std::sin(rotation * pi / 180);
  if (c * (target.x - source.x) - s * (target.y - source.y) >= 0) return {text, "", reverseText};
  return {reverseText, "", text};
}

// Each outline has a barb on its outer side only and repeats its first point to close. The second
// is the first turned by 180 degrees.
std::vector<std::vector<ChainPoint>> arrowPolygons(double w) {
  return {{{-w / 2, -shaftOuter}, {w / 2 - head, -shaftOuter}, {w / 2 - head, -barb}, {w / 2, -shaftInner}, {-w / 2, -shaftInner},
           {-w / 2, -shaftOuter}},
          {{w / 2, shaftOuter}, {-w / 2 + head, shaftOuter}, {-w / 2 + head, barb}, {-w / 2, shaftInner}, {w / 2, shaftInner},
           {w / 2, shaftOuter}}};
}

CurvedLabelShapes curvedLabelPolylines(const ChainNode& source, const ChainNode& target, const ChainRoute& route,
                                       const Metrics& metrics, double x, double y, double rotation, double pathRatio) {
  const ChainCubic cubic = ChainCubic::forRoute(source, target, route);
  ChainEdgeGeometry geometry;
  geometry.kind = "cubic";
  geometry.start = cubic.start;
  geometry.end = cubic.end;
  geometry.c1 = cubic.c1;
  geometry.c2 = cubic.c2;
  const Path p = path(geometry);

  // The label centre's distance along the path.
  const auto& samples = p.samples;
  // The segment ending at the first sample whose t reaches pathRatio, or the last segment when
  // none does.
  std::size_t k = samples.size() - 1;
  if (samples.size() >= 3)
    for (std::size_t i = 1; i < samples.size(); ++i)
      if (pathRatio <= samples[i].t) {
        k = i;
        break;
      }
  const Sample& a = samples[k - 1];
  const Sample& b = samples[k];
  // Between samples at t 0.25 and 0.5 with distances 0.5 and 0.9, ratio 0.3 gives 0.5 + 0.05 × 0.4
  // / 0.25 = 0.58.
  const double centre = a.distance + (pathRatio - a.t) * (b.distance - a.distance) / (b.t - a.t);

  const auto [tx, ty] = cubic.derivative(pathRatio);
  const double c = std::cos(rotation * pi / 180), s = std::sin(rotation * pi / 180);
  // -1 when the path runs against the reading direction, so that abscissas still grow the way the
  // text reads.
  const double direction = c * tx - s * ty >= 0 ? 1 : -1;
  const double half = metrics.arrowWidth ? *metrics.arrowWidth / 2 : 0;
  const double lo = -half, hi = half;
  const LabelFrame frame(p, centre, direction, x, y, rotation);

  std::vector<ChainPoint> first;
  frame.polyline(lo, hi - head, -shaftOuter, first);
  first.push_back(frame.point(hi - head, -barb));
  first.push_back(frame.point(hi, -shaftInner));
  frame.polyline(hi, lo, -shaftInner, first);

  std::vector<ChainPoint> second;
  frame.polyline(hi, lo + head, shaftOuter, second);
  second.push_back(frame.point(lo + head, barb));
  second.push_back(frame.point(lo, shaftInner));
  frame.polyline(lo, hi, shaftInner, second);

  std::vector<ChainPoint> backdrop;
  frame.polyline(-metrics.width / 2, metrics.width / 2, -metrics.height / 2, backdrop);
  frame.polyline(metrics.width / 2, -metrics.width / 2, metrics.height / 2, backdrop);

  const auto textPolyline = [&](std::size_t line) {
    if (line >= metrics.lineYs.size()) return std::vector<ChainPoint>{};
    const double offsetX = metrics.lineXs && line < metrics.lineXs->size() ? (*metrics.lineXs)[line] : 0;
    std::vector<ChainPoint> baseline;
    frame.polyline(offsetX + lo, offsetX + hi, metrics.lineYs[line], baseline);
    // On steep labels the last line's baseline is listed from its other end, so text laid along it
    // runs the opposite way.
    if (line == 2 && std::fabs(rotation) >= 60 && baseline.size() >= 2) std::reverse(baseline.begin(), baseline.end());
    return rounded(baseline, false);
  };

  return {{rounded(first, true), rounded(second, true)}, {textPolyline(0), textPolyline(2)}, {rounded(backdrop, true)}};
}

}  // namespace ChainLabels
