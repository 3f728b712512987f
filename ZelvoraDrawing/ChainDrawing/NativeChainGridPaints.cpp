// The grid under a chain: unit squares, or unit rings and rays of a polar chain, covering exactly
// the part of graph space the viewport shows.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainPaintSupport.hpp"

namespace NativeChainGeometry {

using namespace NativeChainPaintSupport;

namespace {

constexpr double minorWidth = 0.018;
constexpr double majorWidth = 0.026;
// Lines of one family beyond this many (a view zoomed far out, or coordinates up to 2^53) would
// only fill the view with a wash of millions of paints: then only the axes of that family are
// drawn, and of polar rings only those that cross the view.
constexpr double maximumLines = 4096;
// Lines are counted in signed 64-bit integers; extents beyond them are refused.
constexpr double integerLimit = 9223372036854774784.0;

struct IntegerRange {
  double first = 0;
  double last = -1;
};

// The integers from floor(low) to ceil(high) when they are few enough to draw.
std::optional<IntegerRange> drawableRange(double low, double high) {
  const double first = std::floor(low), last = std::ceil(high);
  if (!(first >= -integerLimit && last <= integerLimit && last - first + 1 <= maximumLines)) return std::nullopt;
  return IntegerRange{first, last};
}

// The integer lines of one direction: every one when few enough, else the axis when it is in range.
template <typename Append>
void appendLines(double low, double high, Append append) {
  if (const std::optional<IntegerRange> range = drawableRange(low, high)) {
    for (auto i = static_cast<long long>(range->first); i <= static_cast<long long>(range->last); ++i) append(static_cast<double>(i));
  } else if (std::floor(low) <= 0 && 0 <= std::ceil(high)) {
    append(0.0);
  }
}

Paint ringPaint(bool major, ChainPoint origin, double radius, const NativeChainCanvasStyle& style, double scale) {
  Paint ring = pathPaint(circlePath(origin, radius));
  ring.stroke = (major ? style.majorGrid : style.grid).components();
  ring.strokeWidth = lineWidth(major ? majorWidth : minorWidth, scale);
  return ring;
}

}  // namespace

Paint gridLinePaint(bool major, const CanvasViewport& viewport, const NativeChainCanvasStyle& style, ChainPoint from, ChainPoint to) {
  Paint line = pathPaint("M " + point(viewport.viewPoint(from)) + " L " + point(viewport.viewPoint(to)));
  line.stroke = (major ? style.majorGrid : style.grid).components();
  line.strokeWidth = lineWidth(major ? majorWidth : minorWidth, viewport.scale());
  return line;
}

std::vector<Paint> gridPaints(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style) {
  const ChainPoint topLeft = viewport.graphPoint({0, 0});
  const ChainPoint bottomRight = viewport.graphPoint({viewport.size().width, viewport.size().height});
  const double left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
  std::vector<Paint> paints;

  const bool polar = snapshot.grid == "polar" && snapshot.angularDivisions && *snapshot.angularDivisions >= 3;
  if (!polar) {
    appendLines(left, right, [&](double i) { paints.push_back(gridLinePaint(i == 0, viewport, style, {i, bottom}, {i, top})); });
    appendLines(bottom, top, [&](double j) { paints.push_back(gridLinePaint(j == 0, viewport, style, {left, j}, {right, j})); });
    return paints;
  }

  const double farthest = std::max({std::hypot(left, bottom), std::hypot(left, top), std::hypot(right, bottom), std::hypot(right, top)});
  const double rings = std::ceil(farthest);
  const double s = viewport.scale();
  const ChainPoint origin = viewport.viewPoint({0, 0});
  // The nearest the view comes to the origin: only rings from there on cross it.
  const double nearest = std::hypot(std::max({left - 0.0, 0.0 - right, 0.0}), std::max({bottom - 0.0, 0.0 - top, 0.0}));
  const double innermost = rings <= maximumLines ? 1 : std::max(1.0, std::floor(nearest));
  if (rings <= integerLimit && rings - innermost + 1 <= maximumLines) {
    for (auto i = static_cast<long long>(innermost); i <= static_cast<long long>(rings); ++i) {
      paints.push_back(ringPaint(i % 2 == 0, origin, static_cast<double>(i) * s, style, s));
    }
  }

  const double base = snapshot.polarAxis == "up" ? std::numbers::pi / 2 : 0;
  const std::int64_t divisions = *snapshot.angularDivisions;
  const auto appendRay = [&](std::int64_t i) {
    const double angle = base + static_cast<double>(i) * 2 * std::numbers::pi / static_cast<double>(divisions);
    const bool major = std::min(std::abs(std::sin(angle)), std::abs(std::cos(angle))) < 1e-6;
    paints.push_back(gridLinePaint(major, viewport, style, {0, 0}, {rings * std::cos(angle), rings * std::sin(angle)}));
  };
  if (static_cast<double>(divisions) <= maximumLines) {
    for (std::int64_t i = 0; i < divisions; ++i) appendRay(i);
  } else {
    // Of too many rays, those at whole quarter turns from the first.
    for (std::int64_t quarter = 0; quarter < 4; ++quarter) {
      if ((divisions % 4) * quarter % 4 == 0) appendRay(divisions / 4 * quarter + (divisions % 4) * quarter / 4);
    }
  }
  return paints;
}

namespace {

// The grid alone on the background, with neither opacity nor blur.
Scene gridOnly(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
               const NativeChainCanvasPresentation& presentation) {
  Scene grid;
  grid.frame = {0, 0, viewport.size().width, viewport.size().height};
  if (!presentation.walkerOnly) grid.background = style.background;
  if (presentation.showGrid && !presentation.walkerOnly) grid.items = gridPaints(snapshot, viewport, style);
  return grid;
}

}  // namespace

CanvasScene gridScene(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                      const NativeChainCanvasPresentation& presentation) {
  return toCanvasScene(gridOnly(snapshot, viewport, style, presentation));
}

std::string gridSceneData(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                          const NativeChainCanvasPresentation& presentation) {
  return encode(gridOnly(snapshot, viewport, style, presentation));
}

}  // namespace NativeChainGeometry
