/*
 * Keeps the text typed into the inspector card apart from the graph and turns it into mutations.
 * Drafts are loaded from the document's current graph, and commit checks one and hands it over, on
 * Return or when setFocus leaves its field. The card's buttons bypass the drafts and act on the
 * graph by id. The selection and the pending edge source belong to the shared controller, so
 * closing the card or starting an edge is done by writing there.
 */
#include "GraphsWorkspace/GraphsInspectorEditingState.hpp"

#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "GraphsWorkspace/GraphsInspectorPresentation.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"




GraphsInspectorEditingState::GraphsInspectorEditingState(std::shared_ptr<GraphsInteractionController> controller,
                                                         GraphsInspectorSelection selection)
    : controller_(std::move(controller)), selection_(std::move(selection)) {}

void GraphsInspectorEditingState::setSelection(GraphsInspectorSelection selection) {
  // Showing the same node or edge again keeps the drafts, including text not yet committed.
  if (selection == selection_) return;
  selection_ = std::move(selection);
  syncDrafts(std::nullopt);
}

void GraphsInspectorEditingState::syncDrafts(const std::optional<Field>& focused) {
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  // With nothing focused this comparison is true, so passing nullopt reloads the name as well. An
  // edge selection leaves the name draft alone.
  if (selection_.isNode() && focused != Field::name(selection_.id)) {
    const ChainNode* node = graph ? graph->node(selection_.id) : nullptr;
    name = node != nullptr ? node->name : "";
  }
  // Building a fresh map drops the drafts of edges that are gone; without a graph it ends up
  // empty.
  std::map<std::string, std::string> loaded;
  if (graph) {
    for (const GraphsEdge& edge : graph->edges) {
      const auto draft = weights.find(edge.id);
      if (focused == Field::weight(edge.id) && draft != weights.end())
        loaded.insert_or_assign(edge.id, draft->second);
      else
        loaded.insert_or_assign(edge.id, GraphsInspectorPresentation::weightDisplayText(edge.weight));
    }
  }
  weights = std::move(loaded);
}

void GraphsInspectorEditingState::setFocus(std::optional<Field> focus) {
  // The new focus is stored before the old field commits, so a documentChanged during that commit
  // no longer protects the field being left and reloads its draft.
  const std::optional<Field> old = std::exchange(focus_, std::move(focus));
  focusChanged(old, focus_);
}

void GraphsInspectorEditingState::focusChanged(const std::optional<Field>& old, const std::optional<Field>& now) {
  if (old == now) return;
  if (discardCommit_) {
    discardCommit_ = false;
    return;
  }
  if (old) commit(*old);
}

void GraphsInspectorEditingState::commit(const Field& field) {
  zelvora::GraphsDocument& document = controller_->document();
  const std::optional<GraphsGraph> graph = document.graphValue();
  if (field.kind == Field::Kind::name) {
    const std::string trimmed = trimmingWhitespaceAndNewlines(name);
    // A blank name is not committed: the graph keeps the old one, and the blank draft stays until
    // the next sync.
    if (trimmed.empty()) return;
    const ChainNode* node = graph ? graph->node(field.id) : nullptr;
    // Return followed by leaving the field commits twice; the second time the name already matches
    // and no further mutation is made.
    if (node != nullptr && node->name == trimmed) return;
    document.mutate(GraphsMutation{GraphsMutation::RenameNode{field.id, trimmed}});
    return;
  }

  const auto draft = weights.find(field.id);
  if (draft == weights.end()) return;
  const GraphsEdge* edge = graph ? graph->edge(field.id) : nullptr;
  if (edge == nullptr) return;
  ExactRational value;
  try {
    // Evaluated only to validate and compare; the mutation below carries the text as typed. A
    // failure leaves both the graph and the draft as they were.
    value = ExactExpression::evaluate(draft->second);
  } catch (const ExactExpression::Failure&) {
    document.notify(invalidWeightMessage, true);
    return;
  }
  // Another spelling of the stored value changes nothing.
  if (value.description() == edge->weight) return;
  document.mutate(GraphsMutation{GraphsMutation::Weight{field.id, draft->second}});
}

void GraphsInspectorEditingState::discardAndClose() {
  // Must be set before setFocus, which would otherwise commit the half-typed draft on the spot.
  discardCommit_ = true;
  setFocus(std::nullopt);
  controller_->selection() = std::nullopt;
  controller_->pendingEdgeFromID() = std::nullopt;
}

void GraphsInspectorEditingState::deleteNode(const std::string& nodeID) {
  if (!controller_->document().mutate(GraphsMutation{GraphsMutation::DeleteNode{nodeID}})) return;
  // Clears a selection or pending source that named the deleted node now, without waiting for the
  // controller's queued reconcile.
  controller_->reconcile();
  if (controller_->onNodeGeometryChange) controller_->onNodeGeometryChange();
}

// Adds nothing itself: the controller's handleNodeClick creates the edge when the next node is
// clicked.
void GraphsInspectorEditingState::addEdge(const std::string& nodeID) {
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  if (graph && graph->node(nodeID) != nullptr) controller_->pendingEdgeFromID() = nodeID;
}

void GraphsInspectorEditingState::deleteEdge(const std::string& edgeID) {
  controller_->document().mutate(GraphsMutation{GraphsMutation::DeleteEdge{edgeID}});
  controller_->reconcile();
}

void GraphsInspectorEditingState::toggleRouting(const std::string& edgeID) {
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  const GraphsEdge* edge = graph ? graph->edge(edgeID) : nullptr;
  const bool straight = edge != nullptr && GraphsInspectorPresentation::isStraight(*edge);
  controller_->document().mutate(GraphsMutation{GraphsMutation::Routing{edgeID, straight ? "auto" : "straight"}});
}

void GraphsInspectorEditingState::setEndpoint(const std::string& edgeID, bool from, const std::string& nodeID) {
  const std::optional<GraphsGraph> graph = controller_->document().graphValue();
  const GraphsEdge* edge = graph ? graph->edge(edgeID) : nullptr;
  if (edge == nullptr) return;
  // The mutation takes both ends, so the untouched one is read from the graph: for an edge A to B,
  // `from` false and node C give A to C.
  controller_->document().mutate(
      GraphsMutation{GraphsMutation::Endpoints{edgeID, from ? nodeID : edge->from, from ? edge->to : nodeID}});
}
