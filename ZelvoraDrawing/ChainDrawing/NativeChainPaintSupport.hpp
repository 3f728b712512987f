#pragma once
// Small helpers the chain painter's paint functions share.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Canvas/CanvasGeometryError.hpp"
#include "Canvas/CanvasPathGeometry.hpp"
#include "Scene/CanvasColor.hpp"
#include "Scene/CanvasPaint.hpp"

namespace NativeChainPaintSupport {

// A path number: shortest round-trip text, ".0" on whole values.
inline std::string number(double x) { return CanvasPathGeometry::numberText(x); }
inline std::string point(ChainPoint p) { return number(p.x) + " " + number(p.y); }

// a·t + b·(1 − t) per component, alpha included.
inline CanvasColor mix(const CanvasColor& a, const CanvasColor& b, double t) { return b.mixed(a, t); }

inline bool isUnit(double x) { return std::isfinite(x) && x >= 0 && x <= 1; }

// The drawing's lines and states scale with the view. One fitted so far out that they would
// vanish (states 2^53 apart put a unit at 10^-13 points) keeps them at least this thin and this
// small, in points: hairlines and dots instead of an empty canvas.
inline constexpr double thinnestLine = 0.25;
inline constexpr double smallestStateRadius = 1.5;
// A line's width at `scale` points a unit; a width of 0 stays none.
inline double lineWidth(double width, double scale) { return width > 0 ? std::max(width * scale, thinnestLine) : 0; }
// The widths of edges and of state outlines, in graph units: the thinnest lines of the chain.
inline constexpr double edgeWidth = 0.055;
inline constexpr double stateOutlineWidth = 0.055;
// The scale, in points a unit, below which a drawing of states of radius `nodeRadius` units shows
// some of its lines or states at their least size instead of to scale. Laid out at one scale and
// moved to another, such a drawing keeps them at the size they had where it was laid out.
inline double leastSizeScale(double nodeRadius) {
  const double lines = thinnestLine / std::min(edgeWidth, stateOutlineWidth);
  return nodeRadius > 0 ? std::max(lines, smallestStateRadius / nodeRadius) : std::numeric_limits<double>::infinity();
}

[[noreturn]] inline void invalid(const char* name) { throw CanvasGeometryError::invalidGeometry(name); }

inline CanvasPaint pathPaint(std::string path) {
  CanvasPaint p{.kind = "path"};
  p.path = std::move(path);
  return p;
}

// Asserts, in debug builds, that painting runs on the main thread.
void assertMainThread();

}  // namespace NativeChainPaintSupport
