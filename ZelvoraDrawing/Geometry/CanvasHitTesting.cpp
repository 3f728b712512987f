#include "Geometry/CanvasHitTesting.hpp"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasPathGeometry.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Scene/SVGPath.hpp"

namespace CanvasHitTesting {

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
  for (auto edge = snapshot.edges.rbegin(); edge != snapshot.edges.rend(); ++edge) {
    if (hiddenEdgeIDs.contains(edge->id) || (hidesLoops && edge->from == edge->to)) continue;
    const QPainterPath path = SVGPath::painterPath(CanvasPathGeometry::svgPath(edge->geometry, viewport));
    QPainterPath outline = stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    if (outline.contains(QPointF(point.x, point.y))) return CanvasHit::edge(edge->id);
  }
  return std::nullopt;
}

}  // namespace CanvasHitTesting
