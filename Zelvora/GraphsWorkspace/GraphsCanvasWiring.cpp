/*
 * Turns canvas gestures into document mutations and into changes of the controller's selection and
 * pending edge source. The wiring is a light handle on a shared controller, which must not be
 * null. The closures from callbacks() hold that controller weakly and make a new wiring for each
 * event they pass to a gesture method, so the wiring that built them may be gone by then. Those
 * from history() hold the document instead.
 */
#include "GraphsWorkspace/GraphsCanvasWiring.hpp"

#include "GraphsWorkspace/GraphsInteractionController.hpp"

GraphsCanvasWiring::GraphsCanvasWiring(std::shared_ptr<GraphsInteractionController> controller) : controller_(std::move(controller)) {}

void GraphsCanvasWiring::placeNode(ChainPoint point) {
  // The mutation comes first, so a refused one leaves the selection and the pending edge source as
  // they were and asks for no geometry change.
  if (!controller_->document().mutate(GraphsMutation{GraphsMutation::AddNode{point}})) return;
  controller_->selection() = std::nullopt;
  controller_->pendingEdgeFromID() = std::nullopt;
  if (controller_->onNodeGeometryChange) controller_->onNodeGeometryChange();
}

void GraphsCanvasWiring::selectNodeByDrag(const std::string& nodeID) {
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  // Without a graph, or for a node it lacks, the selection and the pending source stay untouched.
  if (!graph || graph->node(nodeID) == nullptr) return;
  controller_->selection() = GraphsInspectorSelection::node(nodeID);
  controller_->pendingEdgeFromID() = std::nullopt;
}

void GraphsCanvasWiring::dragEdge(const std::string& sourceID, const std::string& targetID) {
  // Dropping an edge on its own source ends silently, before the check that would show a message.
  if (sourceID == targetID) return;
  zelvora::GraphsDocument& document = controller_->document();
  // When no graph value is available the duplicate check is skipped, and the outcome is left to
  // the mutation.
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

CanvasInteractionView::Callbacks GraphsCanvasWiring::callbacks() const {
  const std::weak_ptr<GraphsInteractionController> weak = controller_;
  // Runs `action` with the wiring of a controller that still exists.
  const auto with = [weak](auto action) {
    return [weak, action](const auto&... arguments) {
      // The locked pointer and the wiring's copy keep the controller alive until the action
      // returns, even if the action releases its other owners.
      if (const auto controller = weak.lock()) action(GraphsCanvasWiring(controller), arguments...);
    };
  };
  CanvasInteractionView::Callbacks callbacks;
  callbacks.onNodeClick = with([](const GraphsCanvasWiring& wiring, const std::string& id) { wiring.controller_->handleNodeClick(id); });
  callbacks.onNodeKeyboardActivate = callbacks.onNodeClick;
  callbacks.onEdgeClick = with([](const GraphsCanvasWiring& wiring, const std::string& id) { wiring.controller_->handleEdgeClick(id); });
  callbacks.onBackgroundClick = with([](GraphsCanvasWiring wiring) { wiring.clickBackground(); });
  callbacks.onPlaceNode = with([](GraphsCanvasWiring wiring, ChainPoint point) { wiring.placeNode(point); });
  callbacks.onNodeDragSelection = with([](GraphsCanvasWiring wiring, const std::string& id) { wiring.selectNodeByDrag(id); });
  callbacks.onEdgeDrag = with([](GraphsCanvasWiring wiring, const std::string& from, const std::string& to) { wiring.dragEdge(from, to); });
  // Written out instead of using the helper, because the canvas needs an answer: false once the
  // controller is gone.
  callbacks.onCanvasCommand = [weak](CanvasInputCommand command) {
    const auto controller = weak.lock();
    return controller && controller->handleCanvasCommand(command);
  };
  return callbacks;
}

CanvasHistory GraphsCanvasWiring::history() const {
  const std::weak_ptr<zelvora::GraphsDocument> document = controller_->documentPointer();
  CanvasHistory history;
  history.canUndo = *controller_->document().canUndo();
  history.canRedo = *controller_->document().canRedo();
  // Undo depends on the document alone and still works after the controller has gone, as long as
  // something else owns the document.
  history.onUndo = [document] {
    if (const auto owner = document.lock()) owner->undo();
  };
  history.onRedo = [document] {
    if (const auto owner = document.lock()) owner->redo();
  };
  return history;
}

ChainBounds GraphsCanvasWiring::fitBounds(const ChainCanvasSnapshot& snapshot, CanvasSize size) const {
  return controller_->document().fit(snapshot, size.width, size.height);
}

void GraphsCanvasWiring::viewReady(QWidget* canvas) const { controller_->canvasView = canvas; }
