#include "CardTransitions/ChainDynamicsCardMorph.hpp"

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

#include <memory>

namespace {

// A state of the chain as the morph paints it: a snapshot of that node alone, without the chain's
// edges, texts and cut, and the presentation with what concerns it. Its scene is the node's scene
// in the whole chain with everything else hidden, at the cost of one node however dense the chain.
struct AloneNode {
  ChainCanvasSnapshot snapshot;
  NativeChainCanvasPresentation presentation;
  NativeChainCanvasStyle style;
};

const ChainCanvasSnapshot::Node& graphNode(const NativeChainGraph& graph, const std::string& nodeID) {
  const ChainCanvasSnapshot::Node* node = graph.node(nodeID);
  if (!node) throw CanvasGeometryError::invalidGeometry("Dynamics transition node");
  return *node;
}

std::shared_ptr<const AloneNode> aloneNode(const ChainCanvasSnapshot& whole, const ChainCanvasSnapshot::Node& node,
                                           const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation) {
  const std::string& nodeID = node.id;
  auto alone = std::make_shared<AloneNode>();
  ChainCanvasSnapshot& snapshot = alone->snapshot;
  snapshot.probabilityDisplay = whole.probabilityDisplay;
  snapshot.selfLoopDisplay = whole.selfLoopDisplay;
  snapshot.mode = whole.mode;
  snapshot.grid = whole.grid;
  snapshot.angularDivisions = whole.angularDivisions;
  snapshot.polarAxis = whole.polarAxis;
  snapshot.nodes = {node};
  snapshot.bounds = whole.bounds;
  snapshot.nodeRadius = whole.nodeRadius;
  snapshot.maxNodeLabelFontSize = whole.maxNodeLabelFontSize;
  snapshot.arrowMarker = whole.arrowMarker;

  NativeChainCanvasPresentation& alonePresentation = alone->presentation;
  alonePresentation = presentation;
  alonePresentation.showGrid = false;
  alonePresentation.showLabels = false;
  alonePresentation.showCuts = false;
  alonePresentation.hiddenNodeIDs.clear();
  alonePresentation.hiddenEdgeIDs.clear();
  alonePresentation.minigraphHighlightIDs.reset();
  alonePresentation.decorativeQuadratics.clear();
  alonePresentation.edgeAnnotations.clear();
  alonePresentation.cutPath.reset();
  std::erase_if(alonePresentation.nodeAnnotations, [&](const auto& entry) { return entry.first != nodeID; });
  alone->style = style;
  return alone;
}

zelvora::EngineJSON aloneScene(const AloneNode& alone, double width, double height) {
  const ChainCanvasSnapshot::Node& node = alone.snapshot.nodes.front();
  const double r = alone.snapshot.nodeRadius;
  const CanvasViewport viewport({node.x - r, node.y - r, node.x + r, node.y + r}, {width, height});
  zelvora::EngineJSON scene = NativeChainGeometry::sceneJSON(alone.snapshot, viewport, alone.style, alone.presentation);
  zelvora::EngineJSON::Object* object = scene.objectPayload();
  if (!object) throw CanvasGeometryError::invalidGeometry("Dynamics transition paint");
  (*object)["background"] = nullptr;
  return scene;
}

}  // namespace

zelvora::EngineJSON chainDynamicsCardMorphScene(const NativeChainGraph& graph, const std::string& nodeID,
                                                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                double width, double height) {
  return aloneScene(*aloneNode(graph.snapshot(), graphNode(graph, nodeID), style, presentation), width, height);
}

WorkspaceCardMorphNode chainDynamicsCardMorphNode(const NativeChainGraph& graph, const std::string& nodeID,
                                                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                  const QRectF& circleRect) {
  return chainDynamicsCardMorphNode(graph.snapshot(), graphNode(graph, nodeID), style, presentation, circleRect);
}

WorkspaceCardMorphNode chainDynamicsCardMorphNode(const ChainCanvasSnapshot& chain, const ChainCanvasSnapshot::Node& node,
                                                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                  const QRectF& circleRect) {
  std::shared_ptr<const AloneNode> alone = aloneNode(chain, node, style, presentation);
  zelvora::EngineJSON scene = aloneScene(*alone, circleRect.width(), circleRect.height());
  return {node.id, circleRect, std::move(scene), [alone = std::move(alone)](QSizeF size) {
            return aloneScene(*alone, size.width(), size.height());
          }};
}

std::vector<WorkspaceCardMorphNode> chainDynamicsCardMorphNodes(const NativeChainGraph& graph,
                                                                const std::vector<ChainCanvasSnapshot::Node>& nodes,
                                                                const CanvasViewport& viewport, const QWidget* source,
                                                                const QWidget* target, const NativeChainCanvasStyle& style,
                                                                const NativeChainCanvasPresentation& presentation, double radius) {
  std::vector<WorkspaceCardMorphNode> result;
  result.reserve(nodes.size());
  for (const ChainCanvasSnapshot::Node& node : nodes) {
    const ChainPoint center = viewport.viewPoint({node.x, node.y});
    const QRectF circle(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    const QRectF rect = WorkspaceCardMorphRegistry::convertRect(circle, source, target);
    result.push_back(graph.morphDestination(node.id, style, presentation, rect));
  }
  return result;
}
