#include "CardTransitions/ChainDynamicsCardMorph.hpp"

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"

zelvora::EngineJSON chainDynamicsCardMorphScene(const NativeChainGraph& graph, const std::string& nodeID,
                                                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                double width, double height) {
  const ChainCanvasSnapshot& snapshot = graph.snapshot();
  const ChainCanvasSnapshot::Node* node = graph.node(nodeID);
  if (!node) throw CanvasGeometryError::invalidGeometry("Dynamics transition node");
  const double r = snapshot.nodeRadius;
  const CanvasViewport viewport({node->x - r, node->y - r, node->x + r, node->y + r}, {width, height});

  NativeChainCanvasPresentation alone = presentation;
  alone.showGrid = false;
  alone.showLabels = false;
  alone.showCuts = false;
  alone.hiddenNodeIDs.clear();
  for (const ChainCanvasSnapshot::Node& other : snapshot.nodes) {
    if (other.id != nodeID) alone.hiddenNodeIDs.insert(other.id);
  }
  alone.hiddenEdgeIDs.clear();
  for (const ChainCanvasSnapshot::Edge& edge : snapshot.edges) alone.hiddenEdgeIDs.insert(edge.id);
  alone.minigraphHighlightIDs.reset();
  alone.decorativeQuadratics.clear();

  zelvora::EngineJSON scene = NativeChainGeometry::sceneJSON(graph, viewport, style, alone);
  zelvora::EngineJSON::Object* object = scene.objectPayload();
  if (!object) throw CanvasGeometryError::invalidGeometry("Dynamics transition paint");
  (*object)["background"] = nullptr;
  return scene;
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
