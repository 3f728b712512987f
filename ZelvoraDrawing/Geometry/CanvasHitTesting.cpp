#include "Geometry/CanvasHitTesting.hpp"

#include <QPainterPathStroker>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "Canvas/CanvasPathGeometry.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Scene/SVGPath.hpp"

namespace CanvasHitTesting {

namespace {

// A rectangle in view points that holds every point of the edge's path, or nothing for a geometry
// whose path data cannot be built (asked for as before, so that it fails as before). A cubic stays
// inside its control points; an arc of radius r (widened to half its chord when shorter, as SVG
// widens it) stays within its diameter of its start.
std::optional<QRectF> pathReach(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport) {
  const ChainPoint start = viewport.viewPoint(geometry.start), end = viewport.viewPoint(geometry.end);
  const auto around = [](std::initializer_list<ChainPoint> points) {
    double left = points.begin()->x, right = left, top = points.begin()->y, bottom = top;
    for (const ChainPoint p : points) {
      left = std::min(left, p.x), right = std::max(right, p.x);
      top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    return QRectF(left, top, right - left, bottom - top);
  };
  if (geometry.kind == "line") return around({start, end});
  if (geometry.kind == "cubic" && geometry.c1 && geometry.c2)
    return around({start, viewport.viewPoint(*geometry.c1), viewport.viewPoint(*geometry.c2), end});
  if (geometry.kind == "arc" && geometry.radius && *geometry.radius > 0 && geometry.sweepAngle) {
    const double chord = std::hypot(end.x - start.x, end.y - start.y);
    const double diameter = 2 * std::max(*geometry.radius * viewport.scale(), chord / 2);
    return QRectF(start.x - diameter, start.y - diameter, 2 * diameter, 2 * diameter);
  }
  return std::nullopt;
}

}  // namespace

std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                 const std::set<std::string>& hiddenNodeIDs, const std::set<std::string>& hiddenEdgeIDs,
                                 const NativeChainCanvasPresentation& presentation, ChainPoint point, double edgeWidth,
                                 double tolerance) {
  const auto isInert = [&presentation](const std::string& id) {
    const auto found = presentation.nodeAnnotations.find(id);
    return found != presentation.nodeAnnotations.end() && found->second.isInert;
  };
  return hitTest(snapshot, viewport, hiddenNodeIDs, hiddenEdgeIDs, isInert, point, edgeWidth, tolerance);
}

std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                 const std::set<std::string>& hiddenNodeIDs, const std::set<std::string>& hiddenEdgeIDs,
                                 const std::function<bool(const std::string&)>& skipsNode, ChainPoint point, double edgeWidth,
                                 double tolerance) {
  const double scale = viewport.scale();
  const double nodeReach = (edgeWidth * 0.5 + snapshot.nodeRadius) * scale;
  for (auto node = snapshot.nodes.rbegin(); node != snapshot.nodes.rend(); ++node) {
    if (hiddenNodeIDs.contains(node->id) || skipsNode(node->id)) continue;
    const ChainPoint center = viewport.viewPoint({node->x, node->y});
    if (std::hypot(point.x - center.x, point.y - center.y) <= nodeReach) return CanvasHit::node(node->id);
  }

  QPainterPathStroker stroker;
  stroker.setWidth(std::max(2 * tolerance, edgeWidth * scale));
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setMiterLimit(4);
  const bool hidesLoops = snapshot.selfLoopDisplay == "hide";
  // Past the stroke's half width (round caps and joins reach no farther) with a point to spare.
  const double strokeReach = std::max(2 * tolerance, edgeWidth * scale) / 2 + 1;
  for (auto edge = snapshot.edges.rbegin(); edge != snapshot.edges.rend(); ++edge) {
    if (hiddenEdgeIDs.contains(edge->id) || (hidesLoops && edge->from == edge->to)) continue;
    // Only the edges that can reach the point are stroked.
    const std::optional<QRectF> reach = pathReach(edge->geometry, viewport);
    if (reach && !reach->adjusted(-strokeReach, -strokeReach, strokeReach, strokeReach).contains(QPointF(point.x, point.y))) continue;
    const QPainterPath path = SVGPath::painterPath(CanvasPathGeometry::svgPath(edge->geometry, viewport));
    QPainterPath outline = stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    if (outline.contains(QPointF(point.x, point.y))) return CanvasHit::edge(edge->id);
  }
  return std::nullopt;
}

}  // namespace CanvasHitTesting
