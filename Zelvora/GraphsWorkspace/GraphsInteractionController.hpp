#pragma once
// The interaction state of a graphs workspace canvas: the inspector selection, the node a new edge
// is drawn from, and the rapid-edge mode, in which every node activation adds an edge from one
// source node. It turns canvas events into edits of the document, decorates the canvas
// presentation and permissions with its state, keeps that state naming elements of the current
// graph, and puts the rapid-edge state into the document's undo steps. Made with make(); the
// document's hooks and the state subscription hold it weakly. Main thread only.

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasInputCommand.hpp"
#include "Canvas/CanvasInteraction.hpp"
#include "Chain/ChainPoint.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsRapidEdgeHistory.hpp"
#include "GraphsWorkspace/GraphsInspectorSelection.hpp"
#include "Observation/Published.hpp"
#include "Observation/Subscription.hpp"

class GraphsInteractionController : public std::enable_shared_from_this<GraphsInteractionController> {
 public:
  // Installs the document hooks and the state subscription.
  static std::shared_ptr<GraphsInteractionController> make(std::shared_ptr<zelvora::GraphsDocument> document);
  GraphsInteractionController(const GraphsInteractionController&) = delete;
  GraphsInteractionController& operator=(const GraphsInteractionController&) = delete;

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  zelvora::GraphsDocument& document() const { return *document_; }
  const std::shared_ptr<zelvora::GraphsDocument>& documentPointer() const { return document_; }

  // The published state; the inspector, the rapid-edge menu and the workspace write some of it.
  zelvora::Published<std::optional<GraphsInspectorSelection>>& selection() { return selection_; }
  const zelvora::Published<std::optional<GraphsInspectorSelection>>& selection() const { return selection_; }
  zelvora::Published<std::optional<std::string>>& pendingEdgeFromID() { return pendingEdgeFromID_; }
  const zelvora::Published<std::optional<std::string>>& pendingEdgeFromID() const { return pendingEdgeFromID_; }
  const zelvora::Published<bool>& rapidOpen() const { return rapidOpen_; }
  zelvora::Published<std::optional<std::string>>& rapidSourceID() { return rapidSourceID_; }
  const zelvora::Published<std::optional<std::string>>& rapidSourceID() const { return rapidSourceID_; }
  zelvora::Published<bool>& rapidReplacing() { return rapidReplacing_; }
  const zelvora::Published<bool>& rapidReplacing() const { return rapidReplacing_; }
  zelvora::Published<std::string>& rapidError() { return rapidError_; }
  const zelvora::Published<std::string>& rapidError() const { return rapidError_; }
  const zelvora::Published<std::optional<CanvasEdgeRedrawRequest>>& edgeRedrawRequest() const { return edgeRedrawRequest_; }
  std::uint64_t edgeRedrawGeneration() const { return edgeRedrawGeneration_; }

  // The graphs canvas, stored when it is ready.
  QPointer<QWidget> canvasView;
  // Run after a node deletion made through this controller (the workspace's auto-fit rule).
  std::function<void()> onNodeGeometryChange;

  // The base presentation with the selection, the pending node and the edge redraw request.
  NativeChainCanvasPresentation canvasPresentation(NativeChainCanvasPresentation base) const;
  CanvasInteraction interaction() const;

  // Node click and node keyboard activation.
  void handleNodeClick(const std::string& nodeID);
  void handleEdgeClick(const std::string& edgeID);
  // Escape and delete; true when handled.
  bool handleCanvasCommand(CanvasInputCommand command);
  void openRapidEdge();
  void closeRapidEdge();
  // Drops a selection, pending source or rapid source that the current graph no longer has.
  void reconcile();
  void selectNode(const std::string& nodeID, bool requestingRedraw);
  // Where the inspector of the selection goes, relative to `workspace` (window coordinates), for a
  // menu of `menuSize`, clear of `controls` (relative to `workspace`) where it can be; nothing when
  // it cannot be placed now. Throws for a graph text that does not read or an invalid viewport.
  std::optional<QPointF> selectionAnchor(const QRectF& workspace, const QSizeF& menuSize,
                                         const std::vector<ChainBounds>& controls = {}) const;
  // No selection, no pending source, rapid edge closed: the graph was replaced as a whole.
  void resetForGraphReplacement();
  zelvora::GraphsRapidEdgeHistory rapidEdgeHistory() const;
  // An undo or redo step's rapid-edge state; from the step's own entry the error is cleared.
  void restoreRapidEdge(const zelvora::GraphsRapidEdgeHistory& history, bool fromHistoryEntry);
  // Whether the graph has an edge from `from` to `to`, either way round when undirected.
  static bool hasEdge(const GraphsGraph& graph, const std::string& from, const std::string& to);
  // Ends the canvas's pointer interaction in progress, so a drag under way stops.
  void cancelCanvasPointerSession() const;

 private:
  explicit GraphsInteractionController(std::shared_ptr<zelvora::GraphsDocument> document);
  void install();
  void clearRapidSource();

  std::shared_ptr<zelvora::GraphsDocument> document_;
  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  zelvora::Published<std::optional<GraphsInspectorSelection>> selection_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> pendingEdgeFromID_{objectWillChange_};
  zelvora::Published<bool> rapidOpen_{objectWillChange_, false};
  zelvora::Published<std::optional<std::string>> rapidSourceID_{objectWillChange_};
  zelvora::Published<bool> rapidReplacing_{objectWillChange_, false};
  zelvora::Published<std::string> rapidError_{objectWillChange_, ""};
  zelvora::Published<std::optional<CanvasEdgeRedrawRequest>> edgeRedrawRequest_{objectWillChange_};
  std::uint64_t edgeRedrawGeneration_ = 0;
  zelvora::Subscription observation_;
};
