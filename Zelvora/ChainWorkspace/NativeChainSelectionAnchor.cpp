/*
 * Finds where the menu of the selected node or edge goes, in the coordinates that canvasFrame and
 * hostRect share. It rejects unusable sizes, rebuilds the canvas's graph-to-screen mapping as a
 * transform, and leaves the choice of the place to ChainInspectorLayout. No selection, a bad
 * measure or no place found gives an empty result.
 */
#include "ChainWorkspace/NativeChainSelectionAnchor.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainInspectorLayout.hpp"
#include "Workspace/ChainWorkspaceCoreAdapter.hpp"

namespace {

// NaN and infinity fail isfinite(), zero and negative lengths the comparison.
bool positive(double value) { return std::isfinite(value) && value > 0; }

} // namespace

std::optional<QPointF> nativeChainSelectionAnchor(const ChainCanvasSnapshot& snapshot, const std::optional<std::string>& selectedNodeID,
                                                  const std::optional<std::string>& selectedEdgeID, const ChainBounds& graphBounds,
                                                  const QRectF& canvasFrame, const QRectF& hostRect, const QSizeF& viewportSize,
                                                  const QSizeF& menuSize, double curveStrength, zelvora::ChainWorkspaceCoreAdapter& source,
                                                  const std::vector<ChainBounds>& controls) {
  if (!selectedNodeID && !selectedEdgeID) return std::nullopt;
  for (const double length : {canvasFrame.width(), canvasFrame.height(), hostRect.width(), hostRect.height(), viewportSize.width(),
                              viewportSize.height(), menuSize.width(), menuSize.height()})
    if (!positive(length)) return std::nullopt;
  // Origins may be zero or negative, but a NaN or infinite one would spread into the transform.
  for (const double origin : {canvasFrame.left(), canvasFrame.top(), hostRect.left(), hostRect.top()})
    if (!std::isfinite(origin)) return std::nullopt;

  const CanvasViewport viewport(graphBounds, CanvasSize{canvasFrame.width(), canvasFrame.height()});
  const ChainGraph graph = source.graph(snapshot.graphJSON);
  // Bounds and size are taken from the viewport, not from the arguments, so the mapping follows
  // what the viewport made of them.
  const ChainBounds& bounds = viewport.bounds();
  const double width = viewport.size().width;
  const double height = viewport.size().height;
  const double graphWidth = bounds.maxX - bounds.minX;
  const double graphHeight = bounds.maxY - bounds.minY;
  // The smaller ratio fits the whole graph without distortion; the spare room on the other axis is
  // halved below to centre it.
  const double scale = std::min(width / graphWidth, height / graphHeight);
  const ChainRouteMap& routes = source.routes(graph, curveStrength);

  ChainInspectorLayout::Transform transform;
  transform.a = scale;
  transform.b = 0;
  transform.c = 0;
  // Negative because graph y grows upwards and screen y downwards.
  transform.d = -scale;
  transform.e = (width - graphWidth * scale) * 0.5 + canvasFrame.left() - scale * bounds.minX;
  // With bounds 0 to 10 by 0 to 5, a size of 200 by 200 and a frame at (30, 40), the scale is
  // min(20, 40) = 20 and f = 100 + 50 + 40 = 190. The graph's top, y = 5, lands at 190 - 100 = 90,
  // 50 below the frame's top.
  transform.f = scale * bounds.maxY + (height - graphHeight * scale) * 0.5 + canvasFrame.top();
  const ChainInspectorLayout::Geometry geometry{{hostRect.left(), hostRect.top(), hostRect.right(), hostRect.bottom()},
                                                menuSize.width(),
                                                menuSize.height(),
                                                viewportSize.width(),
                                                viewportSize.height(),
                                                controls};
  const std::optional<ChainPoint> placed = ChainInspectorLayout::place(graph, selectedNodeID, selectedEdgeID, routes, snapshot.selfLoopDisplay,
                                                                       transform, geometry, false, std::nullopt);
  if (!placed) return std::nullopt;
  return QPointF(placed->x, placed->y);
}
