/*
 * Turns canvas clicks and commands into selection changes, edge building and document mutations.
 * While rapid-edge mode is open it takes the node clicks; otherwise a pending edge source uses up
 * the next click, and only without one does a click select. The state refers to nodes and edges by
 * id, so reconcile drops ids that the graph no longer has, and a replaced graph resets everything.
 * Hooks set on the document let its undo history save and restore the rapid-edge state.
 * selectionAnchor finds the place for the inspector beside the selected item.
 */
#include "GraphsWorkspace/GraphsInteractionController.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasInteractionView.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainInspectorLayout.hpp"
#include "Graphs/GraphsCanvasProducer.hpp"

using zelvora::GraphsDocument;


using zelvora::GraphsRapidEdgeHistory;

// Construction takes two steps because install calls weak_from_this, which yields an empty pointer
// until a shared_ptr owns the object; from the constructor, the hooks would never reach the
// controller.
std::shared_ptr<GraphsInteractionController> GraphsInteractionController::make(std::shared_ptr<GraphsDocument> document) {
  std::shared_ptr<GraphsInteractionController> controller(new GraphsInteractionController(std::move(document)));
  controller->install();
  return controller;
}

GraphsInteractionController::GraphsInteractionController(std::shared_ptr<GraphsDocument> document) : document_(std::move(document)) {}

void GraphsInteractionController::install() {
  // The controller owns the document, and the document keeps these callbacks. Capturing a shared
  // pointer in them would form a cycle that keeps both alive for good.
  const std::weak_ptr<GraphsInteractionController> weak = weak_from_this();
  GraphsDocument& document = *document_;

  // An earlier handler is moved into the new one and runs first, so installing this controller
  // does not silence it. The two rapid-edge hooks below simply replace what was there.
  document.onGraphReplacement = [previous = std::move(document.onGraphReplacement), weak] {
    if (previous) previous();
    if (const auto controller = weak.lock()) controller->resetForGraphReplacement();
  };
  document.captureRapidEdgeHistory = [weak] {
    const auto controller = weak.lock();
    return controller ? controller->rapidEdgeHistory() : GraphsRapidEdgeHistory{};
  };
  document.restoreRapidEdgeHistory = [weak](const GraphsRapidEdgeHistory& history, bool fromHistoryEntry) {
    if (const auto controller = weak.lock()) controller->restoreRapidEdge(history, fromHistoryEntry);
  };

  // Every distinct graph text after the current one corrects the state a turn later, once the
  // document holds the new graph.
  auto lastGraphJSON = std::make_shared<std::optional<std::string>>();
  // The last text sits behind a shared pointer because the lambda's captures are const. The first
  // state received only sets the baseline; later ones with the same graph text are ignored.
  observation_ = document.state().subscribe([weak, lastGraphJSON](const GraphsDocument::State& state) {
    const bool first = !lastGraphJSON->has_value();
    if (!first && **lastGraphJSON == state.graph.graphJSON) return;
    *lastGraphJSON = state.graph.graphJSON;
    if (first) return;
    // Queued, so the call runs from the event loop after this notification has returned. The
    // controller may be gone by then, hence the second lock.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
          if (const auto controller = weak.lock()) controller->reconcile();
        },
        Qt::QueuedConnection);
  });
}

NativeChainCanvasPresentation GraphsInteractionController::canvasPresentation(NativeChainCanvasPresentation base) const {
  if (const auto& selected = *selection_) {
    if (selected->isNode())
      base.selectedNodeID = selected->id;
    else
      base.selectedEdgeID = selected->id;
  }
  base.edgeRedrawRequest = *edgeRedrawRequest_;
  // Both ways of building an edge mark their source through the same field; an open rapid-edge
  // mode wins even when it has no source yet.
  base.pendingNodeID = *rapidOpen_ ? *rapidSourceID_ : *pendingEdgeFromID_;
  return base;
}

CanvasInteraction GraphsInteractionController::interaction() const {
  CanvasInteraction interaction;
  interaction.allowsNodePlacement = true;
  interaction.hasInspectorSelection = selection_->has_value();
  interaction.pendingEdgeFromID = *pendingEdgeFromID_;
  interaction.rapidEdgeActive = *rapidOpen_;
  interaction.exposesNodeButtons = true;
  interaction.allowsPanning = true;
  interaction.allowsZooming = true;
  return interaction;
}

// Direction matters only in a directed graph: with A to B present, asking for B to A finds nothing
// there but finds the edge in an undirected graph.
bool GraphsInteractionController::hasEdge(const GraphsGraph& graph, const std::string& from, const std::string& to) {
  const bool undirected = graph.mode == "undirected";
  return std::any_of(graph.edges.begin(), graph.edges.end(), [&](const GraphsEdge& edge) {
    return (edge.from == from && edge.to == to) || (undirected && edge.from == to && edge.to == from);
  });
}

void GraphsInteractionController::handleNodeClick(const std::string& nodeID) {
  const std::optional<GraphsGraph> graph = document_->graphValue();
  if (!graph || graph->node(nodeID) == nullptr) return;

  if (*rapidOpen_) {
    // The source stays set after an edge is added, so choosing A and then clicking B and C asks
    // for A to B and A to C. Clicking A again asks for a self-loop.
    if (const std::optional<std::string> source = *rapidSourceID_; source && !*rapidReplacing_) {
      if (hasEdge(*graph, *source, nodeID)) {
        rapidError_ = "Edge already exists.";
        return;
      }
      document_->mutate(GraphsMutation{GraphsMutation::AddEdge{*source, nodeID}});
      rapidError_ = "";
    } else {
      // The undo step keeps the rapid-edge state from before this choice.
      document_->recordExternalHistory(true);
      rapidSourceID_ = nodeID;
      rapidReplacing_ = false;
      rapidError_ = "";
    }
    return;
  }

  const std::optional<std::string> source = *pendingEdgeFromID_;
  if (!source) {
    selectNode(nodeID, true);
    return;
  }
  // A duplicate ends the connection without a word.
  if (!hasEdge(*graph, *source, nodeID)) document_->mutate(GraphsMutation{GraphsMutation::AddEdge{*source, nodeID}});
  // Whether or not an edge was added, the connection is over, and the card it was started from
  // closes.
  selection_ = std::nullopt;
  pendingEdgeFromID_ = std::nullopt;
}

void GraphsInteractionController::selectNode(const std::string& nodeID, bool requestingRedraw) {
  const std::optional<GraphsGraph> graph = document_->graphValue();
  if (!graph || graph->node(nodeID) == nullptr) return;
  selection_ = GraphsInspectorSelection::node(nodeID);
  pendingEdgeFromID_ = std::nullopt;
  if (requestingRedraw) {
    // The growing number makes a second click on the same node a request that differs from the
    // first, although the id is equal.
    ++edgeRedrawGeneration_;
    edgeRedrawRequest_ = CanvasEdgeRedrawRequest{nodeID, edgeRedrawGeneration_};
  }
}

void GraphsInteractionController::handleEdgeClick(const std::string& edgeID) {
  if (*rapidOpen_) return;
  // Clicking an edge while a connection waits for its target cancels the connection instead of
  // selecting that edge.
  if (pendingEdgeFromID_->has_value()) {
    selection_ = std::nullopt;
    pendingEdgeFromID_ = std::nullopt;
    return;
  }
  const std::optional<GraphsGraph> graph = document_->graphValue();
  if (graph && graph->edge(edgeID) != nullptr) selection_ = GraphsInspectorSelection::edge(edgeID);
}

bool GraphsInteractionController::handleCanvasCommand(CanvasInputCommand command) {
  switch (command) {
    case CanvasInputCommand::deleteSelectedNode: {
      const std::optional<GraphsInspectorSelection> selected = *selection_;
      // False tells the caller that the command was not used, as with an edge selected or nothing
      // at all.
      if (!selected || !selected->isNode()) return false;
      // A refused deletion leaves the state alone, yet the command still counts as handled.
      if (document_->mutate(GraphsMutation{GraphsMutation::DeleteNode{selected->id}})) {
        reconcile();
        if (onNodeGeometryChange) onNodeGeometryChange();
      }
      return true;
    }
    case CanvasInputCommand::escape: {
      if (*rapidOpen_) {
        // Escape backs out one step at a time: with a source chosen, the first press drops the
        // source and the second closes the mode.
        if (rapidSourceID_->has_value())
          clearRapidSource();
        else
          closeRapidEdge();
        return true;
      }
      const bool handled = selection_->has_value() || pendingEdgeFromID_->has_value();
      selection_ = std::nullopt;
      pendingEdgeFromID_ = std::nullopt;
      return handled;
    }
  }
  return false;
}

void GraphsInteractionController::openRapidEdge() {
  // A pointer session and a preview still in progress are ended before the mode changes. Selection
  // and pending source go too, so that rapid-edge mode starts with no other interaction open.
  cancelCanvasPointerSession();
  document_->clearPreview();
  selection_ = std::nullopt;
  pendingEdgeFromID_ = std::nullopt;
  rapidOpen_ = true;
  rapidSourceID_ = std::nullopt;
  rapidReplacing_ = false;
  rapidError_ = "";
}

void GraphsInteractionController::closeRapidEdge() {
  rapidOpen_ = false;
  clearRapidSource();
}

void GraphsInteractionController::clearRapidSource() {
  rapidSourceID_ = std::nullopt;
  rapidReplacing_ = false;
  rapidError_ = "";
}

void GraphsInteractionController::reconcile() {
  const std::optional<GraphsGraph> graph = document_->graphValue();
  // Without a readable graph no id can be checked, so the state is kept rather than cleared.
  if (!graph) return;
  if (const auto& selected = *selection_) {
    const bool exists = selected->isNode() ? graph->node(selected->id) != nullptr : graph->edge(selected->id) != nullptr;
    if (!exists) selection_ = std::nullopt;
  }
  if (const auto& pending = *pendingEdgeFromID_; pending && graph->node(*pending) == nullptr) pendingEdgeFromID_ = std::nullopt;
  // Only the source is dropped; rapid-edge mode stays open and waits for a new one.
  if (const auto& source = *rapidSourceID_; source && graph->node(*source) == nullptr) clearRapidSource();
}

// Clears without looking at ids, because a new graph may reuse one: reconcile would keep a
// selection of "n1" if the new graph also has an "n1".
void GraphsInteractionController::resetForGraphReplacement() {
  selection_ = std::nullopt;
  pendingEdgeFromID_ = std::nullopt;
  closeRapidEdge();
  edgeRedrawRequest_ = std::nullopt;
}

GraphsRapidEdgeHistory GraphsInteractionController::rapidEdgeHistory() const {
  return GraphsRapidEdgeHistory{*rapidOpen_, *rapidSourceID_, *rapidReplacing_, *rapidError_};
}

void GraphsInteractionController::restoreRapidEdge(const GraphsRapidEdgeHistory& history, bool fromHistoryEntry) {
  const std::optional<GraphsGraph> graph = document_->graphValue();
  std::optional<std::string> source;
  // The saved source may have been deleted since, so it is taken back only if the current graph
  // still has it. The mode can therefore come back open with no source.
  if (graph && history.sourceID && graph->node(*history.sourceID) != nullptr) source = history.sourceID;
  rapidOpen_ = history.open;
  const bool keptSource = source.has_value();
  rapidSourceID_ = std::move(source);
  // Replacing makes sense only with a source to replace, and a restore from a history entry never
  // resumes it. Such a restore also clears the error text.
  rapidReplacing_ = keptSource && !fromHistoryEntry && history.replacingSource;
  rapidError_ = fromHistoryEntry ? std::string() : history.error;
}

void GraphsInteractionController::cancelCanvasPointerSession() const {
  // The cast gives null both when there is no canvas and when the widget is of another type;
  // either way nothing happens.
  if (auto* canvas = dynamic_cast<CanvasInteractionView*>(canvasView.data())) canvas->cancelPointerSession();
}

// Gives no position when nothing is selected, the canvas is missing, a size is unusable or the
// layout finds no place, so the caller must handle an empty result.
std::optional<QPointF> GraphsInteractionController::selectionAnchor(const QRectF& workspace, const QSizeF& menuSize,
                                                                    const std::vector<ChainBounds>& controls) const {
  const std::optional<GraphsInspectorSelection> selected = *selection_;
  if (!selected) return std::nullopt;
  QWidget* canvas = canvasView.data();
  QWidget* content = canvas != nullptr ? canvas->window() : nullptr;
  if (canvas == nullptr || content == nullptr) return std::nullopt;
  if (!(menuSize.width() > 0) || !(menuSize.height() > 0)) return std::nullopt;
  // Zero and non-finite sizes are refused because the scale and offsets below would carry them
  // into the position.
  const auto usable = [](double value) { return std::isfinite(value) && value > 0; };
  for (const double value : {double(canvas->width()), double(canvas->height()), workspace.width(), workspace.height(),
                             double(content->width()), double(content->height()), menuSize.width(), menuSize.height()})
    if (!usable(value)) return std::nullopt;

  const ChainCanvasSnapshot& snapshot = document_->canvasSnapshot();
  const GraphsGraph graph = document_->source().graph(snapshot.graphJSON);
  const ChainGraph chain = GraphsCanvasProducer::chainGraph(graph);

  // The canvas in workspace coordinates, origin top left.
  const QRectF canvasRect =
      QRectF(QPointF(canvas->mapTo(content, QPoint(0, 0))), QSizeF(canvas->size())).translated(-workspace.topLeft());
  // A viewport set in the document wins; without one, the bounds that fit the snapshot to the
  // canvas are used.
  const ChainBounds bounds = document_->state()->viewport.value_or(document_->fit(snapshot, canvas->width(), canvas->height()));
  (void)CanvasViewport(bounds, CanvasSize{canvasRect.width(), canvasRect.height()});
  const ChainRouteMap& routes = document_->source().routes(graph, document_->displayOptions()->polarEdgeCurveStrength);

  const double width = bounds.maxX - bounds.minX;
  const double height = bounds.maxY - bounds.minY;
  // The smaller ratio keeps the proportions and shows the whole bounds: 10 by 10 units in a 400 by
  // 300 canvas give min(40, 30) = 30.
  const double scale = std::min(canvasRect.width() / width, canvasRect.height() / height);
  ChainInspectorLayout::Transform transform;
  transform.a = scale;
  transform.b = 0;
  transform.c = 0;
  // Negative because y grows upward in the graph and downward on screen.
  transform.d = -scale;
  // Half of the leftover space centres the drawing. In a 400 by 300 canvas at the origin with
  // bounds 0 to 10 both ways, e = (400 - 300) / 2 = 50 and f = 0 + 10 * 30 = 300, so graph point
  // (0, 10) lands at (50, 0) and (0, 0) at (50, 300).
  transform.e = canvasRect.left() + (canvasRect.width() - width * scale) * 0.5 - bounds.minX * scale;
  transform.f = canvasRect.top() + (canvasRect.height() - height * scale) * 0.5 + bounds.maxY * scale;

  ChainInspectorLayout::Geometry geometry;
  geometry.workspace = ChainBounds{workspace.left(), workspace.top(), workspace.right(), workspace.bottom()};
  geometry.menuWidth = menuSize.width();
  geometry.menuHeight = menuSize.height();
  geometry.viewportWidth = content->width();
  geometry.viewportHeight = content->height();
  geometry.controls = controls;

  // Exactly one of the two ids is set, according to the kind of the selection.
  const std::optional<ChainPoint> origin = ChainInspectorLayout::place(
      chain, selected->isNode() ? std::optional(selected->id) : std::nullopt, selected->isEdge() ? std::optional(selected->id) : std::nullopt,
      routes, snapshot.selfLoopDisplay, transform, geometry, true, chain.edges);
  if (!origin) return std::nullopt;
  return QPointF(origin->x, origin->y);
}
