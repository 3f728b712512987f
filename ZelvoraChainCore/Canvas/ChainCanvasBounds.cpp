/*
 * Gathers points into axis-aligned boxes and turns those boxes into frames for pictures. Graph
 * frames start from node centres and route samples, are padded, and are then blended between the
 * extents with and without self-loops. Frames for finished snapshots are widened from the drawn
 * ink instead: discs, edge paths and labels. The drag variant splits the graph computation in two:
 * one call stores raw boxes of what stays put, the other adds the moving pieces and pads last, so
 * both ways give the same kind of rectangle. Nothing is remembered here between calls; the caller
 * holds the stored part.
 */
#include "Canvas/ChainCanvasBounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Canvas/CanvasGraphIndex.hpp"
#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoutes.hpp"

namespace ChainCanvasBounds {

namespace {

constexpr double margin = 0.9;
constexpr double minimumWidth = 4;
constexpr double minimumHeight = 3;
// Exactly the minimum size, 4 by 3, centred on the origin, with no margin added on top.
constexpr ChainBounds emptyExtent{-2, -1.5, 2, 1.5};

// Starts inverted (minimum at +infinity, maximum at -infinity), so the first point sets all four
// sides. The box stays unpadded until padded() is called, so a stored box can be handed back to
// the constructor and grown further.
class Extent {
 public:
  Extent() = default;
  explicit Extent(const ChainBounds& box) : box_(box) {}

  // A NaN coordinate never moves a bound.
  void add(double x, double y) {
    // Both sides are tested for each value, without an else: the first point has to become minimum
    // and maximum at once.
    if (x < box_.minX) box_.minX = x;
    if (x > box_.maxX) box_.maxX = x;
    if (y < box_.minY) box_.minY = y;
    if (y > box_.maxY) box_.maxY = y;
  }

  // An untouched box is empty, and so is one where a single axis got values. A lone point is not,
  // since its minimum equals its maximum.
  bool empty() const { return !(box_.minX <= box_.maxX && box_.minY <= box_.maxY); }
  const ChainBounds& box() const { return box_; }

  // Margin first, then minimum size: one node at (0, 0) gives 1.8 by 1.8, which grows to (-2,
  // -1.5, 2, 1.5). An untouched box would turn into NaN here, so callers return emptyExtent for a
  // graph without nodes.
  ChainBounds padded() const {
    ChainBounds b{box_.minX - margin, box_.minY - margin, box_.maxX + margin, box_.maxY + margin};
    grow(b.minX, b.maxX, minimumWidth);
    grow(b.minY, b.maxY, minimumHeight);
    return b;
  }

 private:
  // Widens both ends equally, so the centre stays: 0 to 1 with a minimum of 4 becomes -1.5 to 2.5.
  static void grow(double& lo, double& hi, double minimum) {
    const double size = hi - lo;
    if (size < minimum) {
      const double half = (minimum - size) / 2;
      lo -= half;
      hi += half;
    }
  }

  static constexpr double inf = std::numeric_limits<double>::infinity();
  ChainBounds box_{inf, inf, -inf, -inf};
};

// The samples of an edge between two nodes along its route (straight when it has none).
void addEdge(Extent& box, const ChainNode& source, const ChainNode& target, const ChainEdge& edge, const ChainRouteMap& routes) {
  ChainRoute route;
  route.loopAngle.reset();
  if (const auto found = routes.find(edge.id); found != routes.end()) route = found->second;
  for (const ChainRouteSample& s : ChainRoutes::samples(source, target, route)) box.add(s.x, s.y);
}

ChainBounds extent(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes,
                   bool withLoops) {
  if (nodes.empty()) return emptyExtent;
  Extent box;
  for (const ChainNode& n : nodes) box.add(n.x, n.y);
  const CanvasGraphIndex index(nodes, edges);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const auto& ends = index.ends(e);
    // Edges with a missing end have no nodes to dereference. A skipped loop's node still counts,
    // because all centres were added above.
    if (!ends.hasNodes() || (ends.selfLoop && !withLoops)) continue;
    addEdge(box, *ends.source, *ends.target, edges[e], routes);
  }
  return box.padded();
}

// The self-loops pull the centre halfway (see bounds).
ChainBounds pulledByLoops(const ChainBounds& all, const ChainBounds& core) {
  // With core 0 to 4 and all 0 to 8, the averaged ends are 0 and 6 and the centre is 3, midway
  // between 2 and 4. The half size is then raised from 3 to 5 so that 8 stays inside, giving -2 to
  // 8.
  const auto axis = [](double coreMin, double coreMax, double allMin, double allMax) {
    const double lo = (coreMin + allMin) / 2, hi = (coreMax + allMax) / 2;
    const double c = (lo + hi) / 2;
    const double h = std::max({(hi - lo) / 2, c - allMin, allMax - c});
    return std::pair{c - h, c + h};
  };
  const auto [minX, maxX] = axis(core.minX, core.maxX, all.minX, all.maxX);
  const auto [minY, maxY] = axis(core.minY, core.maxY, all.minY, all.maxY);
  return {minX, minY, maxX, maxY};
}

// The ink of one edge label: the band its text fills along a loop, or its box (with the arrows
// and backdrops of a two-way label) turned to its rotation.
void addLabel(Extent& box, const ChainCanvasSnapshot::Label& label) {
  // Also true for a label without lines, which leaves no ink either.
  if (std::all_of(label.lines.begin(), label.lines.end(), [](const std::string& line) { return line.empty(); })) return;
  if (label.arc) {
    const ChainCanvasSnapshot::LoopLabelArc& a = *label.arc;
    const double half = (label.fontSize + 0.04) / 2;
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
      // Both end angles are included, and each step adds a point on the inner and the outer rim of
      // the band.
      const double angle = a.startAngle + (a.endAngle - a.startAngle) * i / steps;
      for (const double r : {a.radius - half, a.radius + half}) box.add(a.center.x + r * std::cos(angle), a.center.y + r * std::sin(angle));
    }
    return;
  }
  // Label-local points run along the label (x) and down across it (y), turned by the rotation
  // (degrees, growing clockwise on the page).
  const double theta = label.rotation * std::numbers::pi / 180;
  const double c = std::cos(theta), n = std::sin(theta);
  // Local y runs down while graph y runs up, hence the subtraction. At 90 degrees the local point
  // (1, 0) lands one unit below the label's centre, a clockwise turn.
  const auto add = [&](double x, double y) { box.add(label.x + c * x - n * y, label.y - (n * x + c * y)); };
  for (const double x : {-label.width / 2, label.width / 2})
    for (const double y : {-label.height / 2, label.height / 2}) add(x, y);
  for (const auto* shapes : {&label.arrowPolygons, &label.textPolylines})
    for (const std::vector<ChainPoint>& shape : *shapes)
      for (const ChainPoint& p : shape) add(p.x, p.y);
  if (label.backdropPolygons)
    for (const std::vector<ChainPoint>& shape : *label.backdropPolygons)
      for (const ChainPoint& p : shape) add(p.x, p.y);
}

// Everything the snapshot draws: node discs, edges along their routes, and their labels unless
// they are left out.
Extent inkOf(const ChainCanvasSnapshot& snapshot, bool labels = true) {
  Extent ink;
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    // Two opposite corners of the square around the disc are enough, since each axis is tracked on
    // its own.
    ink.add(node.x - snapshot.nodeRadius, node.y - snapshot.nodeRadius);
    ink.add(node.x + snapshot.nodeRadius, node.y + snapshot.nodeRadius);
  }
  for (const ChainCanvasSnapshot::Edge& edge : snapshot.edges) {
    for (const ChainLabels::Sample& s : ChainLabels::path(edge.geometry).samples) ink.add(s.x, s.y);
    if (labels) addLabel(ink, edge.label);
  }
  return ink;
}

}  // namespace

ChainBounds holdingDrawing(const ChainBounds& bounds, const ChainCanvasSnapshot& snapshot) {
  constexpr double inkMargin = 0.25;
  const Extent ink = inkOf(snapshot);
  if (ink.empty()) return bounds;
  const ChainBounds& b = ink.box();
  // Each side moves outward only, and independently, so the centre may shift. With a left bound of
  // -2 and ink starting at -1.9, the ink is inside but closer than 0.25, so the side moves to
  // -2.15.
  return {std::min(bounds.minX, b.minX - inkMargin), std::min(bounds.minY, b.minY - inkMargin),
          std::max(bounds.maxX, b.maxX + inkMargin), std::max(bounds.maxY, b.maxY + inkMargin)};
}

// For bounds 10 by 10 in a 100 by 100 frame the fit is 10 points per unit. Ink reaching 20 units
// right of the centre, with a reach of 30, allows (50 + 30) / 20 = 4, so the bounds grow 2.5 times
// to 25 by 25.
ChainBounds reachingAtMost(const ChainBounds& bounds, const ChainCanvasSnapshot& snapshot, bool labels, double width, double height,
                           double reach) {
  const double boundsWidth = bounds.maxX - bounds.minX, boundsHeight = bounds.maxY - bounds.minY;
  const Extent ink = inkOf(snapshot, labels);
  // Written as a negated conjunction so that a NaN in any of these values also returns the bounds
  // unchanged.
  if (ink.empty() || !(width > 0 && height > 0 && boundsWidth > 0 && boundsHeight > 0 && reach >= 0)) return bounds;
  const double cx = (bounds.minX + bounds.maxX) / 2, cy = (bounds.minY + bounds.maxY) / 2;
  const double fitted = std::min(width / boundsWidth, height / boundsHeight);
  // The largest scale at which the ink, its centre placed at the frame's as the fit places it,
  // lies within `reach` of the frame on one side.
  const auto within = [reach](double inkPast, double halfFrame) {
    // Ink that does not pass the centre on a side puts no limit on the scale there.
    return inkPast > 0 ? (halfFrame + reach) / inkPast : std::numeric_limits<double>::infinity();
  };
  const ChainBounds& b = ink.box();
  const double scale = std::min({fitted, within(cx - b.minX, width / 2), within(b.maxX - cx, width / 2), within(cy - b.minY, height / 2),
                                 within(b.maxY - cy, height / 2)});
  // The bounds are never shrunk, and a scale of zero must not reach the division below.
  if (!(scale > 0) || scale >= fitted) return bounds;
  // One factor for both axes keeps the aspect ratio, so the same side still decides the fit.
  const double grow = fitted / scale;
  return {cx - boundsWidth / 2 * grow, cy - boundsHeight / 2 * grow, cx + boundsWidth / 2 * grow, cy + boundsHeight / 2 * grow};
}

ChainBounds paddedExtent(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes) {
  return extent(nodes, edges, routes, true);
}

ChainBounds bounds(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes) {
  const ChainBounds all = paddedExtent(nodes, edges, routes);
  const CanvasGraphIndex index(nodes, edges);
  bool hasLoop = false;
  for (std::size_t e = 0; e < edges.size() && !hasLoop; ++e) hasLoop = index.ends(e).selfLoop;
  if (!hasLoop) return all;
  // Both extents are padded before they are blended; the overload taking a FixedPart keeps that
  // order.
  return pulledByLoops(all, extent(nodes, edges, routes, false));
}

FixedPart fixedPart(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes,
                    std::size_t node) {
  FixedPart fixed;
  fixed.node = node;
  fixed.nodeCount = nodes.size();
  fixed.edgeCount = edges.size();
  Extent all, core;
  // An index past the end matches no node, so then everything counts as fixed.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i == node) continue;
    all.add(nodes[i].x, nodes[i].y);
    core.add(nodes[i].x, nodes[i].y);
  }
  const CanvasGraphIndex index(nodes, edges);
  const ChainNode* moved = node < nodes.size() ? &nodes[node] : nullptr;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const auto& ends = index.ends(e);
    // Noted before the check for missing ends, because the full computation also counts a loop
    // whose node does not exist.
    fixed.hasLoop = fixed.hasLoop || ends.selfLoop;
    if (!ends.hasNodes()) continue;
    if (ends.source == moved || ends.target == moved) {
      // Ends are kept as indexes, not pointers, since each later step passes its own node vector.
      fixed.moving.push_back({e, std::size_t(ends.source - nodes.data()), std::size_t(ends.target - nodes.data()), ends.selfLoop});
      continue;
    }
    addEdge(all, *ends.source, *ends.target, edges[e], routes);
    if (!ends.selfLoop) addEdge(core, *ends.source, *ends.target, edges[e], routes);
  }
  // Stored without padding: the moving points come later, and padding now would add the margin
  // twice.
  fixed.all = all.box();
  fixed.core = core.box();
  return fixed;
}

// Indexes nodes and edges by the stored positions without range checks, so the counts and order
// must match those fixedPart saw. The stored boxes are copied, which lets one FixedPart serve
// every step.
ChainBounds bounds(const FixedPart& fixed, const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges,
                   const ChainRouteMap& routes) {
  if (nodes.empty()) return emptyExtent;
  Extent all(fixed.all), core(fixed.core);
  if (fixed.node < nodes.size()) {
    all.add(nodes[fixed.node].x, nodes[fixed.node].y);
    core.add(nodes[fixed.node].x, nodes[fixed.node].y);
  }
  for (const FixedPart::MovingEdge& moving : fixed.moving) {
    const ChainNode &source = nodes[moving.source], &target = nodes[moving.target];
    addEdge(all, source, target, edges[moving.edge], routes);
    if (!moving.selfLoop) addEdge(core, source, target, edges[moving.edge], routes);
  }
  if (!fixed.hasLoop) return all.padded();
  return pulledByLoops(all.padded(), core.padded());
}

ChainBounds zoomedNodeBounds(const std::vector<ChainNode>& nodes, double zoom) {
  const double z = std::isfinite(zoom) && zoom > 0 ? zoom : 1.12;
  const ChainBounds b = bounds(nodes, {}, {});
  const double dx = (b.width() - b.width() / z) / 2, dy = (b.height() - b.height() / z) / 2;
  // A zoom of 2 turns 4 by 3 into 2 by 1.5 about the same centre; a zoom below 1 makes dx and dy
  // negative and enlarges the bounds. The minimum size applies before the zoom, not after it.
  return {b.minX + dx, b.minY + dy, b.maxX - dx, b.maxY - dy};
}

std::pair<ChainBounds, ChainBounds> drawingBounds(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges,
                                                  const ChainRouteMap& routes, const std::vector<std::vector<ChainPoint>>& polygons,
                                                  std::optional<double> inset, std::optional<double> centerX) {
  ChainBounds drawing = bounds(nodes, edges, routes);
  if (!polygons.empty()) {
    std::vector<ChainNode> corners;
    // The corners pose as nodes so that they get the same margin and minimum size as a graph.
    for (const auto& polygon : polygons)
      for (const ChainPoint& p : polygon) {
        ChainNode node;
        node.x = p.x;
        node.y = p.y;
        corners.push_back(std::move(node));
      }
    const ChainBounds p = paddedExtent(corners, {}, {});
    // Each side moves on its own: from -2 towards a polygon side at -6 it stops at -4. A polygon
    // side further in leaves it where it is.
    drawing.minX += (std::min(drawing.minX, p.minX) - drawing.minX) / 2;
    drawing.minY += (std::min(drawing.minY, p.minY) - drawing.minY) / 2;
    drawing.maxX += (std::max(drawing.maxX, p.maxX) - drawing.maxX) / 2;
    drawing.maxY += (std::max(drawing.maxY, p.maxY) - drawing.maxY) / 2;
  }
  double l = 0;
  // With a shorter side of 3 the inset is capped at 1, leaving 1; a side already under 1 gets no
  // inset.
  if (inset && std::isfinite(*inset) && *inset > 0)
    l = std::min(*inset, std::max((std::min(drawing.width(), drawing.height()) - 1) / 2, 0.0));
  ChainBounds frame{drawing.minX + l, drawing.minY + l, drawing.maxX - l, drawing.maxY - l};
  if (centerX && std::isfinite(*centerX)) {
    // The farther side sets the half width, so the frame only widens: -2 to 4 about 0 becomes -4
    // to 4.
    const double half = std::max(*centerX - frame.minX, frame.maxX - *centerX);
    frame.minX = *centerX - half;
    frame.maxX = *centerX + half;
  }
  return {drawing, frame};
}

}  // namespace ChainCanvasBounds
