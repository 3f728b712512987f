#include "GraphsWorkspace/GraphsCanvasWiring.hpp"

#include "GraphsWorkspace/GraphsInteractionController.hpp"

GraphsCanvasWiring::GraphsCanvasWiring(std::shared_ptr<GraphsInteractionController> controller) : controller_(std::move(controller)) {}

void GraphsCanvasWiring::placeNode(ChainPoint point) {
  if (!controller_->document().mutate(GraphsMutation{GraphsMutation::AddNode{point}})) return;
  controller_->selection() = std::nullopt;
  controller_->pendingEdgeFromID() = std::nullopt;
  if (controller_->onNodeGeometryChange) controller_->onNodeGeometryChange();
}

void GraphsCanvasWiring::selectNodeByDrag(const std::string& nodeID) {
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  if (!graph || graph->node(nodeID) == nullptr) return;
  controller_->selection() = GraphsInspectorSelection::node(nodeID);
  controller_->pendingEdgeFromID() = std::nullopt;
}

void GraphsCanvasWiring::dragEdge(const std::string& sourceID, const std::string& targetID) {
  if (sourceID == targetID) return;
  zelvora::GraphsDocument& document = controller_->document();
  if (const std::optional<GraphsGraph> graph = document.graphValue(); graph && GraphsInteractionController::hasEdge(*graph, sourceID, targetID)) {
    document.notify("Edge already exists.", false);
    return;
  }
  document.mutate(GraphsMutation{GraphsMutation::AddEdge{sourceID, targetID}});
}

void GraphsCanvasWiring::clickBackground() {
  controller_->selection() = std::nullopt;
  controller_->pendingEdgeFromID() = std::nullopt;
}
