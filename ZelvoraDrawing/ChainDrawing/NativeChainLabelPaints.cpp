// Edge label paints and the text runs shared with state names: every text is a list of
// single-character glyphs, each at the start of its own baseline and with its own rotation.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainPaintSupport.hpp"
#include "Text/CanvasTextMetrics.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace NativeChainGeometry {

using namespace NativeChainPaintSupport;

namespace {

// Multiplying by this turns radians into degrees, dividing by it turns degrees into radians.
constexpr double degrees = 180 / std::numbers::pi;

// One character of a laid-out line: its text and the offsets at which it and the next one start.
struct Character {
  std::string text;
  double start = 0;
  double next = 0;
};

// Cuts the text at grapheme boundaries, so that a letter with its combining marks stays one glyph
// and turns as a whole.
std::vector<Character> characters(const std::string& text, const CanvasTextMetrics::Metrics& metrics) {
  const std::vector<std::size_t> bounds = UnicodeText::graphemeBoundaries(text);
  std::vector<Character> out;
  out.reserve(bounds.size() - 1);
  qsizetype index = 0;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    const std::string_view character = std::string_view(text).substr(bounds[i], bounds[i + 1] - bounds[i]);
    // Boundaries count UTF-8 bytes while the laid-out line is indexed in UTF-16 units, so the two
    // positions advance separately: a precomposed "é" is two bytes but one unit, an emoji outside
    // the basic plane four bytes and two units.
    const qsizetype next = index + static_cast<qsizetype>(Utf8::utf16Length(character));
    out.push_back({std::string(character), metrics.line->offsetForIndex(index), metrics.line->offsetForIndex(next)});
    index = next;
  }
  return out;
}

Paint textPaintOf(std::vector<Glyph> glyphs, double fontSize, const CanvasColor& color, bool bold) {
  Paint p{.kind = "text"};
  p.fill = color.components();
  p.fontFamily = "Helvetica";
  p.fontSize = fontSize;
  p.fontWeight = bold ? "700" : "400";
  p.glyphs = std::move(glyphs);
  return p;
}

// A character centred on Q, turned to the direction α (radians).
Glyph centredGlyph(const Character& c, ChainPoint q, double alpha, double baselineOffset) {
  // From Q the glyph's origin goes back half the advance along the direction (cos α, sin α), then
  // by the baseline offset along the perpendicular (−sin α, cos α). At α = 0 that is x − h and y +
  // baselineOffset; at a quarter turn it is x − baselineOffset and y − h.
  const double h = (c.next - c.start) / 2;
  return {c.text, q.x - h * std::cos(alpha) - baselineOffset * std::sin(alpha), q.y - h * std::sin(alpha) + baselineOffset * std::cos(alpha),
          alpha * degrees};
}

// For label backdrops, which edgePaint() subtracts from the edge's line instead of drawing them.
Paint blackFill(std::string path) {
  Paint p = pathPaint(std::move(path));
  p.fill = std::vector<double>{0, 0, 0, 1};
  return p;
}

}  // namespace

// Turns the run as one rigid line about its anchor, with the angle in degrees. Offsets are taken
// from the middle of the text: in a run 20 wide at angle 0 the first glyph starts 10 left of the
// anchor.
std::vector<Glyph> glyphRun(const std::string& text, const CanvasTextMetrics::Metrics& metrics, ChainPoint anchor, double angle) {
  const double phi = angle / degrees;
  const double cosine = std::cos(phi), sine = std::sin(phi);
  std::vector<Glyph> glyphs;
  for (const Character& c : characters(text, metrics)) {
    const double u = c.start - metrics.width / 2, v = metrics.baselineOffset;
    glyphs.push_back({c.text, anchor.x + cosine * u - sine * v, anchor.y + sine * u + cosine * v, angle});
  }
  return glyphs;
}

Paint textPaint(const std::string& text, ChainPoint anchor, double fontSize, const CanvasColor& color, double angle, bool bold) {
  return textPaintOf(glyphRun(text, CanvasTextMetrics::metrics(text, bold, fontSize), anchor, angle), fontSize, color, bold);
}

// Three points give "M p0 L p1 L p2 Z". The move already ends in a space, so only the lines from
// the third point on bring a leading one.
std::string polygonPath(const std::vector<ChainPoint>& points) {
  if (points.empty()) return "";
  std::string path = "M " + point(points[0]) + " ";
  for (std::size_t i = 1; i < points.size(); ++i) path += (i > 1 ? " L " : "L ") + point(points[i]);
  return path + " Z";
}

Paint arcTextPaint(const std::string& text, const ChainEdgeGeometry& arc, const CanvasViewport& viewport, double fontSize,
                   const CanvasColor& color, double arcLength, double direction) {
  const CanvasTextMetrics::Metrics metrics = CanvasTextMetrics::metrics(text, false, fontSize);
  // Half the arc length left over on each side centres the text; it is negative when the text is
  // longer than the arc.
  const double t0 = (arcLength - metrics.width) / 2;
  const std::vector<Character> all = characters(text, metrics);
  // A lone character stands upright: turned along a loop at the side of its node, a "1" would
  // read as a dash.
  const bool upright = all.size() == 1;
  std::vector<Glyph> glyphs;
  for (const Character& c : all) {
    const double h = (c.next - c.start) / 2;
    // The fraction of the arc at the character's centre. With an arc of 100, a text 20 wide and a
    // first advance of 10, t0 is 40 and q is 0.45, or 0.55 along the arc when the text runs
    // against it. A zero length takes the middle instead of dividing by zero.
    const double q = arcLength > 0 ? (t0 + c.start + h) / arcLength : 0.5;
    const CanvasRoutePoint at = CanvasPathGeometry::point(arc, direction > 0 ? q : 1 - q);
    // The tangent is in graph space, where y points up, so its y is negated for the view;
    // direction −1 turns it round with the reading order.
    const double alpha = upright ? 0 : std::atan2(-at.tangent.y * direction, at.tangent.x * direction);
    glyphs.push_back(centredGlyph(c, viewport.viewPoint(at.point), alpha, metrics.baselineOffset));
  }
  return textPaintOf(std::move(glyphs), fontSize, color, false);
}

Paint polylineTextPaint(const std::string& text, const std::vector<ChainPoint>& points, double fontSize, const CanvasColor& color) {
  if (points.size() < 2) invalid("label polyline");
  // lengths[j] is the distance along the polyline to points[j], so the list never decreases and
  // can be searched in order.
  std::vector<double> lengths{0};
  for (std::size_t j = 1; j < points.size(); ++j) {
    lengths.push_back(lengths.back() + std::hypot(points[j].x - points[j - 1].x, points[j].y - points[j - 1].y));
  }
  const double total = lengths.back();
  const CanvasTextMetrics::Metrics metrics = CanvasTextMetrics::metrics(text, false, fontSize);
  std::vector<Glyph> glyphs;
  for (const Character& c : characters(text, metrics)) {
    const double h = (c.next - c.start) / 2;
    // Characters that would fall beyond either end are held at that end.
    const double delta = std::clamp((total - metrics.width) / 2 + c.start + h, 0.0, total);
    std::size_t j = 0;
    while (j + 1 < lengths.size() && !(lengths[j] >= delta)) ++j;
    // j is the first vertex at or past delta, and at least 1 here so that a segment lies before
    // it. With lengths 0, 10, 25 and delta 12, j is 2 and f is 2/15 of the second segment.
    const std::size_t i1 = std::max<std::size_t>(j, 1), i0 = i1 - 1;
    const double segment = lengths[i1] - lengths[i0];
    // Coinciding points make a segment of length 0; its start is used.
    const double f = segment > 0 ? (delta - lengths[i0]) / segment : 0;
    const ChainPoint a = points[i0], b = points[i1];
    const ChainPoint q{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    glyphs.push_back(centredGlyph(c, q, std::atan2(b.y - a.y, b.x - a.x), metrics.baselineOffset));
  }
  return textPaintOf(std::move(glyphs), fontSize, color, false);
}

// Returns the drawn paints and, apart from them, the shapes that cut the edge's line behind the
// label. A label without any text returns neither, so its edge stays whole; past this test there
// is at least one line, which the arc branch relies on when it takes lines[0].
LabelPaints labelPaints(const ChainCanvasSnapshot::Label& label, const CanvasViewport& viewport, const CanvasColor& color) {
  if (std::all_of(label.lines.begin(), label.lines.end(), [](const std::string& line) { return line.empty(); })) return {};
  const double s = viewport.scale();
  const ChainPoint anchor = viewport.viewPoint({label.x, label.y});
  const double fontSize = label.fontSize * s;

  if (label.arc) {
    const ChainCanvasSnapshot::LoopLabelArc& a = *label.arc;
    const ChainEdgeGeometry arc{.kind = "arc",
                                .start = {a.center.x + a.radius * std::cos(a.startAngle), a.center.y + a.radius * std::sin(a.startAngle)},
                                .end = {a.center.x + a.radius * std::cos(a.endAngle), a.center.y + a.radius * std::sin(a.endAngle)},
                                .center = a.center,
                                .radius = a.radius,
                                .startAngle = a.startAngle,
                                .sweepAngle = a.endAngle - a.startAngle};
    // The gap follows the arc itself: a stroke slightly wider than the text, with butt caps so
    // that it stops at the arc's ends. A font size of 0.3 at scale 100 gives a width of 34.
    Paint backdrop = pathPaint(CanvasPathGeometry::svgPath(arc, viewport));
    backdrop.stroke = std::vector<double>{0, 0, 0, 1};
    backdrop.strokeWidth = (label.fontSize + 0.04) * s;
    backdrop.lineCap = "butt";
    const double theta = label.rotation / degrees;
    const ChainPoint middle = CanvasPathGeometry::point(arc, 0.5).tangent;
    // Compares the label's reading direction (cos θ, sin θ) with the arc's middle tangent in view
    // space, (x, −y). A negative dot product means the arc runs against the text, so it is walked
    // backwards; with rotation 0 and a tangent pointing left the result is −1.
    const double direction = std::cos(theta) * middle.x < std::sin(theta) * middle.y ? -1 : 1;
    const double arcLength = s * a.radius * std::abs(a.endAngle - a.startAngle);
    return {{arcTextPaint(label.lines[0], arc, viewport, fontSize, color, arcLength, direction)}, {std::move(backdrop)}};
  }

  const double theta = label.rotation / degrees;
  const double c = std::cos(theta), n = std::sin(theta);
  // From the label's own coordinates to the view: turn by θ, scale, then move to the anchor. The
  // label's y already points down, so no sign changes here.
  const auto map = [&](ChainPoint p) { return ChainPoint{anchor.x + s * (c * p.x - n * p.y), anchor.y + s * (n * p.x + c * p.y)}; };
  const auto mapped = [&](const std::vector<ChainPoint>& points) {
    std::vector<ChainPoint> out;
    out.reserve(points.size());
    for (const ChainPoint& p : points) out.push_back(map(p));
    return out;
  };

  LabelPaints result;
  for (const std::vector<ChainPoint>& polygon : label.arrowPolygons) {
    Paint arrow = pathPaint(polygonPath(mapped(polygon)));
    arrow.fill = color.components();
    result.paints.push_back(std::move(arrow));
  }
  for (std::size_t i = 0; i < label.lines.size(); ++i) {
    const std::string& line = label.lines[i];
    if (line.empty()) continue;
    // The third line follows the second polyline; the others follow the first.
    const std::size_t k = i == 2 ? 1 : 0;
    if (k < label.textPolylines.size()) {
      result.paints.push_back(polylineTextPaint(line, mapped(label.textPolylines[k]), fontSize, color));
      continue;
    }
    // A line without a given offset sits at the label's centre.
    const ChainPoint offset{i < label.lineXs.size() ? label.lineXs[i] : 0, i < label.lineYs.size() ? label.lineYs[i] : 0};
    // On a steep label the third line is turned half round: rotation 75 becomes 255, while 45
    // stays.
    const double angle = i == 2 && std::abs(label.rotation) >= 60 ? label.rotation + 180 : label.rotation;
    result.paints.push_back(
        textPaintOf(glyphRun(line, CanvasTextMetrics::metrics(line, false, fontSize), map(offset), angle), fontSize, color, false));
  }

  if (label.backdropPolygons && !label.backdropPolygons->empty()) {
    for (const std::vector<ChainPoint>& polygon : *label.backdropPolygons) result.backdrops.push_back(blackFill(polygonPath(mapped(polygon))));
  } else {
    double w = label.width;
    // Without arrows the width comes from the measured text, brought back from points to graph
    // units: a widest line of 50 at scale 100 gives 0.5 + 0.07 = 0.57. With arrows the label's own
    // width is used, since text alone would not cover them.
    if (label.arrowPolygons.empty()) {
      double widest = 0;
      for (const std::string& line : label.lines) widest = std::max(widest, CanvasTextMetrics::metrics(line, false, fontSize).width);
      w = widest / s + 0.07;
    }
    const double h = label.height;
    // A rectangle about the label's centre, sent through the same mapping as the text so that it
    // turns with it.
    result.backdrops.push_back(blackFill(polygonPath(mapped({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}))));
  }
  return result;
}

}  // namespace NativeChainGeometry
