/*
 * Fits a drawing into a view in two stages. fit derives a minimum size from the view and the font,
 * fitBounds makes the plain rectangle, and cornerCutFit then looks for the largest scale, up to
 * the plain one, at which the nodes clear the view's edges and its cut corners. That search works
 * in view points with Y growing downwards: a node (x, y) appears at X = tx + s·x, Y = ty - s·y.
 * Its result is turned back into graph space at the end.
 */
#include "Canvas/ChainViewport.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Canvas/ChainCanvasBounds.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainViewport {

namespace {

// The points (X, Y) with a·X + b·Y ≥ c; `outer` marks the view's own edges.
struct HalfPlane {
  // The normal (a, b) need not have length 1; feasibleTranslations multiplies the margin by its
  // length.
  double a, b, c;
  bool outer;
};

// Holds a translation (tx, ty) in view points, not a position in the graph.
struct Vec {
  double x, y;
};

using Polygon = std::vector<Vec>;

// One Sutherland–Hodgman step.
Polygon clip(const Polygon& polygon, double a, double b, double c) {
  Polygon result;
  const auto value = [&](const Vec& p) { return a * p.x + b * p.y - c; };
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec& p = polygon[i];
    const Vec& q = polygon[(i + 1) % polygon.size()];
    const double vp = value(p), vq = value(q);
    // The tolerance keeps corners that rounding puts just outside the line, so a region shrunk to
    // almost nothing is not lost too early.
    const bool pIn = vp >= -1e-9, qIn = vq >= -1e-9;
    if (pIn) result.push_back(p);
    if (pIn != qIn) {
      // Just one of the two ends is inside, so vp and vq differ and the division is defined. With
      // vp = 3 and vq = -1 the crossing is at t = 0.75.
      const double t = vp / (vp - vq);
      result.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return result;
}

// The view translations at scale s that keep every node its margin inside every half-plane.
Polygon feasibleTranslations(const std::vector<ChainNode>& nodes, const std::vector<HalfPlane>& planes, double s, double width,
                             double height, double nodeMargin, double edgeMargin) {
  double reach = 0;
  for (const ChainNode& n : nodes) reach = std::max({reach, std::fabs(n.x), std::fabs(n.y)});
  // The starting square must contain every translation the view's edges could allow, or the
  // clipping would miss some. Those lie within the view's size plus the farthest scaled
  // coordinate.
  const double bound = width + height + s * reach + 1;
  // The corners run counterclockwise in (x, y), and clip keeps that order; the inside test of
  // nearestPoint depends on it.
  Polygon polygon{{-bound, -bound}, {bound, -bound}, {bound, bound}, {-bound, bound}};
  for (const HalfPlane& plane : planes) {
    double lowest = std::numeric_limits<double>::infinity();
    // The node with the lowest value is the first to cross the line, so it alone decides for all
    // nodes. The minus sign comes from Y growing downwards.
    for (const ChainNode& n : nodes) lowest = std::min(lowest, plane.a * n.x - plane.b * n.y);
    const double margin = plane.outer ? edgeMargin : nodeMargin;
    // Margins are in graph units, so they grow with s like the drawing itself.
    const double c = plane.c + (margin * std::hypot(plane.a, plane.b) - lowest) * s;
    polygon = clip(polygon, plane.a, plane.b, c);
    if (polygon.empty()) break;
  }
  return polygon;
}

// The point of the convex polygon nearest to t (t itself when inside).
Vec nearestPoint(const Polygon& polygon, Vec t) {
  bool inside = true;
  for (std::size_t i = 0; i < polygon.size() && inside; ++i) {
    const Vec& p = polygon[i];
    const Vec& q = polygon[(i + 1) % polygon.size()];
    // A cross product that is not negative means t lies to the left of the edge, the inner side of
    // a counterclockwise polygon.
    inside = (q.x - p.x) * (t.y - p.y) - (q.y - p.y) * (t.x - p.x) >= -1e-7;
  }
  if (inside) return t;
  Vec best = polygon.front();
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec& p = polygon[i];
    const Vec& q = polygon[(i + 1) % polygon.size()];
    const double dx = q.x - p.x, dy = q.y - p.y, lengthSquared = dx * dx + dy * dy;
    // Clipping can leave the same corner twice; such an edge of length 0 counts as its first
    // point.
    const double u = lengthSquared == 0 ? 0 : std::clamp(((t.x - p.x) * dx + (t.y - p.y) * dy) / lengthSquared, 0.0, 1.0);
    const Vec candidate{p.x + dx * u, p.y + dy * u};
    const double d = std::hypot(candidate.x - t.x, candidate.y - t.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

bool positive(double x) { return std::isfinite(x) && x > 0; }

// The least padding of a fit, as a part of the drawing's larger extent.
constexpr double outermostShare = 128;

// Returns the plain rectangle unchanged when there are no nodes, a size or coordinate is unusable,
// no cut counts, or no scale above 0 is found.
ChainBounds cornerCutFit(const ChainBounds& plain, const std::vector<ChainNode>& nodes, const CornerCuts& cuts, double width,
                         double height, double nodeMargin, double edgeMargin) {
  nodeMargin = std::max(nodeMargin, 0.0);
  edgeMargin = std::max(edgeMargin, nodeMargin);
  const double w0 = plain.width();
  if (nodes.empty() || !positive(w0) || !positive(width) || !positive(height)) return plain;
  for (const ChainNode& n : nodes)
    if (!std::isfinite(n.x) || !std::isfinite(n.y)) return plain;

  // These four planes are the view's edges; the check for exactly four planes below relies on them
  // to tell that no cut was added.
  std::vector<HalfPlane> planes{{1, 0, 0, true}, {-1, 0, -width, true}, {0, 1, 0, true}, {0, -1, -height, true}};
  struct Corner {
    const char* name;
    double sx, sy;
  };
  static constexpr std::array<Corner, 4> corners{
      {{"topLeft", 1, 1}, {"topRight", -1, 1}, {"bottomLeft", 1, -1}, {"bottomRight", -1, -1}}};
  for (const Corner& corner : corners) {
    const auto found = cuts.find(corner.name);
    if (found == cuts.end() || !positive(found->second.horizontal) || !positive(found->second.vertical)) continue;
    const double h = found->second.horizontal, v = found->second.vertical;
    // The cut's long side satisfies X/h + Y/v = 1, with X and Y measured from its own corner. For
    // "topRight" in a view 800 wide with h = 100, m = 1 - 8 = -7, which the point X = 700, Y = 0
    // meets exactly.
    const double m = 1 - (corner.sx < 0 ? width / h : 0) - (corner.sy < 0 ? height / v : 0);
    planes.push_back({corner.sx / h, corner.sy / v, m, false});
  }
  if (planes.size() == 4) return plain;

  const auto polygonAt = [&](double s) { return feasibleTranslations(nodes, planes, s, width, height, nodeMargin, edgeMargin); };
  // The upper limit is the plain fit's scale, so avoiding the corners can shrink the drawing but
  // not enlarge it.
  double lo = 0, hi = width / w0;
  Polygon remembered = polygonAt(0);
  // Halving works because the limits are linear in translation and scale together: if scale 0 and
  // some scale s both have room, so does every scale between. lo and remembered change together,
  // so the polygon kept belongs to the scale used afterwards.
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    Polygon polygon = polygonAt(mid);
    if (!polygon.empty()) {
      lo = mid;
      remembered = std::move(polygon);
    } else {
      hi = mid;
    }
  }
  const double s = lo;
  if (!(s > 0) || remembered.empty()) return plain;

  double minX = nodes.front().x, maxX = minX, minY = nodes.front().y, maxY = minY;
  for (const ChainNode& n : nodes) {
    minX = std::min(minX, n.x);
    maxX = std::max(maxX, n.x);
    minY = std::min(minY, n.y);
    maxY = std::max(maxY, n.y);
  }
  // The translation that would centre the nodes' extent in the view; the nearest allowed one is
  // used instead when this one is not allowed.
  const Vec wanted{width / 2 - (minX + maxX) / 2 * s, height / 2 + (minY + maxY) / 2 * s};
  const Vec t = nearestPoint(remembered, wanted);
  // Solves X = 0 and Y = 0 for the graph position at the view's top left. With s = 50, tx = 100
  // and a width of 800, the rectangle runs from x = -2 to 14.
  const double left = -t.x / s, top = t.y / s;
  return {left, (t.y - height) / s, left + width / s, top};
}

}  // namespace

// Each step only widens the rectangle about its centre, except for a polarScale below 1. The polar
// scale comes last and multiplies both sides, so it keeps the aspect ratio. Without nodes the
// minimum size is centred on the origin.
ChainBounds fitBounds(const std::vector<ChainNode>& nodes, double padding, double minWidth, double minHeight, double aspectRatio,
                      double polarScale) {
  double x, y, w, h;
  if (nodes.empty()) {
    x = -minWidth / 2;
    y = -minHeight / 2;
    w = minWidth;
    h = minHeight;
  } else {
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (const ChainNode& n : nodes) {
      minX = std::min(minX, n.x);
      maxX = std::max(maxX, n.x);
      minY = std::min(minY, n.y);
      maxY = std::max(maxY, n.y);
    }
    // A drawing spread so wide that the padding would vanish at its scale (states 2^53 apart) keeps
    // its outermost states in from the edges by a share of its extent.
    padding = std::max(padding, std::max(maxX - minX, maxY - minY) / outermostShare);
    double left = minX - padding, right = maxX + padding, bottom = minY - padding, top = maxY + padding;
    if (right - left < minWidth) {
      const double half = (minWidth - (right - left)) / 2;
      left -= half;
      right += half;
    }
    if (top - bottom < minHeight) {
      const double half = (minHeight - (top - bottom)) / 2;
      bottom -= half;
      top += half;
    }
    x = left;
    w = right - left;
    y = bottom;
    h = top - bottom;
  }
  if (positive(aspectRatio)) {
    // Only the side that is too short grows, so nothing already inside is cut off: 9 by 7 at a
    // ratio of 2 becomes 14 by 7, with x moved left by 2.5.
    if (aspectRatio > w / h) {
      const double widened = h * aspectRatio;
      x += (w - widened) / 2;
      w = widened;
    } else {
      const double heightened = w / aspectRatio;
      y += (h - heightened) / 2;
      h = heightened;
    }
  }
  if (polarScale != 1) {
    const double cx = x + w / 2, cy = y + h / 2;
    w *= polarScale;
    h *= polarScale;
    x = cx - w / 2;
    y = cy - h / 2;
  }
  return {x, y, x + w, y + h};
}

ChainBounds fit(const ChainGraph& graph, const CornerCuts& cuts, double viewWidth, double viewHeight, double rootFontSize) {
  double capWidth = 0, capHeight = 0;
  if (positive(viewWidth) && positive(viewHeight)) {
    // With a view 1000 wide and a root font size of 16, t is 22.4 and the minimum width about
    // 12.05, which holds the scale to t / 0.27 points per unit. A font size of 0 or less leaves
    // the minimum at 9 by 7.
    const double t = std::isfinite(rootFontSize) ? 1.4 * rootFontSize : 22.4;
    if (std::isfinite(t) && t > 0) {
      capWidth = 0.27 * viewWidth / t;
      capHeight = 0.27 * viewHeight / t;
    }
  }
  const double polarScale = UnicodeText::canonicallyEqual(graph.grid, "polar") ? 1.3 : 1;
  // A view height of 0 makes the ratio infinite or NaN, and fitBounds then skips the aspect step.
  const ChainBounds plain = fitBounds(graph.nodes, 1.5, std::max(capWidth, 9.0), std::max(capHeight, 7.0),
                                      viewWidth / viewHeight, polarScale);
  return cornerCutFit(plain, graph.nodes, cuts, viewWidth, viewHeight, 0.33, 1.5);
}

ChainBounds zoomedNodeBounds(const ChainGraph& graph, double zoom) {
  return ChainCanvasBounds::zoomedNodeBounds(graph.nodes, zoom);
}

}  // namespace ChainViewport
