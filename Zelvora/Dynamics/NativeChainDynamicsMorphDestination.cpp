#include "Dynamics/NativeChainDynamicsMorphDestination.hpp"

#include <QWindow>

#include <algorithm>

#include "Canvas/CanvasViewport.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "CardTransitions/WorkspaceCardMorphView.hpp"

namespace NativeChainDynamicsMorphDestination {

std::optional<WorkspaceCardMorphController::Destination> measure(const WorkspaceCardMorphRegistry& registry,
                                                                 const zelvora::ChainWorkspaceDocument& document,
                                                                 const NativeChainDynamicsGraphCanvas::FitBounds& fitBounds,
                                                                 const NativeChainCanvasStyle& style,
                                                                 const NativeChainCanvasPresentation& presentation, bool withEdges) {
  const std::optional<QRectF> graphRect = registry.cardRect(graphAnchor);
  if (!graphRect) return std::nullopt;
  const std::optional<QRectF> panelRect = registry.cardRect(panelAnchor);
  if (!panelRect) return std::nullopt;
  const ChainCanvasSnapshot& snapshot = document.canvasSnapshot();
  const std::optional<ChainBounds>& stored = document.state().value().viewport;
  const ChainBounds bounds = stored ? *stored : fitBounds(snapshot, graphRect->size());
  const CanvasViewport viewport(bounds, CanvasSize{graphRect->width(), graphRect->height()});
  const double scale = std::min(graphRect->width() / (bounds.maxX - bounds.minX), graphRect->height() / (bounds.maxY - bounds.minY));
  const double radius = snapshot.nodeRadius * scale;

  WorkspaceCardMorphController::Destination destination;
  destination.panelRect = *panelRect;
  destination.graphRect = *graphRect;
  NativeChainCanvasPresentation edges = presentation;
  edges.showGrid = false;
  edges.edgeRedrawRequest.reset();
  std::vector<QRectF> circles;
  circles.reserve(snapshot.nodes.size());
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    const ChainPoint centre = viewport.viewPoint({node.x, node.y});
    circles.emplace_back(centre.x + graphRect->x() - radius, centre.y + graphRect->y() - radius, 2 * radius, 2 * radius);
    edges.hiddenNodeIDs.insert(node.id);
  }
  // From the snapshot itself: a graph prepared of it read a dense chain's whole document again at
  // each opening and at Back. The states' scenes, which only the opening's reveal paints, are made
  // on the pool while the states fly: at the click they held up the flight's first picture, and
  // the way back paints none.
  // Their images too, at the window's scale, which the reveal made one by one on this thread.
  const QWidget* root = registry.root();
  const QWindow* window = root ? root->window()->windowHandle() : nullptr;
  destination.nodes =
      chainDynamicsCardMorphTargets(snapshot, style, presentation, circles, withEdges, window ? window->devicePixelRatio() : 1.0);
  if (!withEdges) return destination;
  const auto edgeScene = [viewport, style, edges = std::move(edges)](const ChainCanvasSnapshot& drawn) {
    // Kept as the paints themselves: a dense chain's thousands of edges were written out as text
    // and read back, twice, before the morph drew them.
    CanvasScene scene = NativeChainGeometry::canvasScene(drawn, viewport, style, edges);
    scene.background.reset();
    return scene;
  };
  const std::optional<SharedChainCanvasSnapshot> shared = document.sharedCanvasSnapshot();
  if (shared && snapshot.edges.size() > WorkspaceCardMorphView::denseRevealItems) {
    // A dense chain's edges are laid out and prepared on the pool while the click is answered and
    // the states fly; the reveal takes them.
    destination.preparedEdges =
        std::make_shared<WorkspaceCardMorphEdges>([edgeScene, drawn = *shared] { return edgeScene(*drawn); });
  } else {
    destination.edges = edgeScene(snapshot);
  }
  return destination;
}

}  // namespace NativeChainDynamicsMorphDestination
