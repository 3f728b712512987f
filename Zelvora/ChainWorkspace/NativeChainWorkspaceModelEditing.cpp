// The commands that change the chain, and the selection the canvas and the inspector share.

#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrentRun>

#include "ChainWorkspace/NativeChainSelectionAnchor.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Text/CanvasTextMetrics.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

using namespace zelvora;

namespace {

// Builds the argument object of a source mutation. A name given twice keeps its last value.
EngineJSON stringObject(std::initializer_list<std::pair<const char*, std::string>> members) {
  EngineJSON::Object object;
  for (const auto& [key, value] : members) object.insert_or_assign(key, EngineJSON(value));
  return EngineJSON(std::move(object));
}

} // namespace

// Drops the selection and any half-made edge. Each is assigned only when it holds something, so a
// call with nothing selected writes nothing.
void NativeChainWorkspaceModel::clearSelection() {
  if (selection_->has_value()) selection_ = std::nullopt;
  if (pendingEdgeFromID_->has_value()) pendingEdgeFromID_ = std::nullopt;
}

// Selecting a node abandons a half-made edge. With `redrawsEdges` the canvas is also asked to
// redraw that node's edges.
void NativeChainWorkspaceModel::selectNode(const std::string& nodeID, bool redrawsEdges) {
  pendingEdgeFromID_ = std::nullopt;
  selection_ = NativeChainInspectorSelection::node(nodeID);
  if (!redrawsEdges) return;
  // The growing number makes two requests for the same node differ, so a second click on it is
  // still a new request.
  ++edgeRedrawGeneration_;
  edgeRedrawRequest_ = CanvasEdgeRedrawRequest{nodeID, edgeRedrawGeneration_};
}

// Direction matters unless the graph is undirected: with an edge a to b, asking for b to a is true
// in undirected mode and false otherwise. Without a document no edge exists.
bool NativeChainWorkspaceModel::edgeExists(const std::string& from, const std::string& to) const {
  const auto& document = *document_;
  if (!document) return false;
  const ::ChainCanvasSnapshot& graph = document->state()->graph;
  const bool undirected = graph.mode == "undirected";
  for (const auto& edge : graph.edges)
    if ((edge.from == from && edge.to == to) || (undirected && edge.from == to && edge.to == from)) return true;
  return false;
}

// A click means one of three things, tried in order: an endpoint for rapid edge entry, the target
// of a half-made edge, or a plain selection.
void NativeChainWorkspaceModel::handleNodeClick(const std::string& nodeID) {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return;
  const Document::State& state = *document->state();
  if (state.rapidEdgeOpen) {
    // With no source yet, or while the source is being replaced, the click picks the source and
    // adds no edge.
    if (!state.rapidEdgeSourceID || state.rapidEdgeReplacing) {
      document->setRapidEdgeSource(nodeID);
      return;
    }
    // Copied out because the mutation below replaces the document's snapshot while the name is
    // still in use.
    const std::string from = *state.rapidEdgeSourceID;
    if (edgeExists(from, nodeID)) {
      document->setRapidEdgeError("Edge already exists.");
    } else {
      applySourceMutation("addEdge", stringObject({{"from", from}, {"to", nodeID}}));
      document->setRapidEdgeError("");
    }
    return;
  }
  if (const std::optional<std::string> pending = *pendingEdgeFromID_) {
    // Clicking a node that is already joined adds nothing, but still ends the half-made edge.
    if (!edgeExists(*pending, nodeID)) applySourceMutation("addEdge", stringObject({{"from", *pending}, {"to", nodeID}}));
    pendingEdgeFromID_ = std::nullopt;
    selection_ = std::nullopt;
    return;
  }
  selectNode(nodeID, true);
}

// Edge clicks are ignored during rapid edge entry. An edge cannot be an endpoint, so clicking one
// while an edge is half made cancels that edge instead of selecting.
void NativeChainWorkspaceModel::handleEdgeClick(const std::string& edgeID) {
  if (const auto& document = *document_; document && document->state()->rapidEdgeOpen) return;
  if (pendingEdgeFromID_->has_value()) {
    clearSelection();
    return;
  }
  selection_ = NativeChainInspectorSelection::edge(edgeID);
}

// Returns whether the command had something to act on, so the caller can tell a used command from
// an idle one.
bool NativeChainWorkspaceModel::handleCanvasCommand(CanvasInputCommand command) {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return false;
  if (command == CanvasInputCommand::deleteSelectedNode) {
    const auto& selected = *selection_;
    // A selected edge is not deleted by this command; it is reported as unused.
    if (!selected || !selected->isNode()) return false;
    applySourceMutation("deleteNode", stringObject({{"id", selected->id}}));
    clearSelection();
    return true;
  }
  // Read before cancelling, which closes the entry. An open entry uses up the command, so the
  // selection survives the first press and is cleared by the next.
  const bool wasOpen = document->state()->rapidEdgeOpen;
  document->cancelRapidEdge();
  if (wasOpen) return true;
  const bool used = selection_->has_value() || pendingEdgeFromID_->has_value();
  clearSelection();
  return used;
}

// Finds where the panel for the selected node or edge goes, in the container's coordinates. Yields
// nullopt while there is no document, tools, selection or canvas in a window, but throws when the
// source runtime is missing.
std::optional<QPointF> NativeChainWorkspaceModel::selectionAnchor(const QRectF& container, const QSizeF& size,
                                                                  const std::vector<ChainBounds>& controls) {
  const std::shared_ptr<Document> document = *document_;
  const auto& selected = *selection_;
  QWidget* canvas = canvasView_;
  if (!document || !*tools_ || !selected || canvas == nullptr || canvas->window() == nullptr) return std::nullopt;
  QWidget* content = canvas->window();
  // The canvas frame is taken within the window, then shifted by the container's corner. A canvas
  // at x 300 in a container starting at x 200 lands at x 100.
  const QRectF canvasRect = frameIn(*canvas, *content).translated(-container.topLeft());
  const ChainBounds viewport = [&] {
    // The stored viewport wins; without one it is worked out from the graph and the canvas.
    if (const std::optional<ChainBounds> stored = document->state()->viewport) return *stored;
    return canvasViewport(document->state()->graph->graphJSON, *canvas);
  }();
  const std::optional<std::string> nodeID = selected->isNode() ? std::optional(selected->id) : std::nullopt;
  const std::optional<std::string> edgeID = selected->isEdge() ? std::optional(selected->id) : std::nullopt;
  if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
  return nativeChainSelectionAnchor(document->canvasSnapshot(), nodeID, edgeID, viewport, canvasRect, container,
                                    QSizeF(content->width(), content->height()), size, *document->curveStrength(), source_->native(),
                                    controls);
}

// Common path of the small edits: the source runtime makes a new snapshot from the graph's JSON
// and the document takes it over. An error is reported on the document and leaves the derived
// state as it was.
void NativeChainWorkspaceModel::applySourceMutation(const std::string& name, const EngineJSON& arguments) {
  const std::shared_ptr<Document> document = *document_;
  if (!source_ || !document) return;
  try {
    ::ChainCanvasSnapshot next = source_->applyMutation(document->state()->graph->graphJSON, name, arguments, document->displayOptions());
    document->applySnapshot(std::move(next));
  } catch (const std::exception& error) {
    document->reportError(error);
    return;
  }
  refreshDerivedState();
}

// Fitting is on unless the preference says "off", so missing preferences count as on.
bool NativeChainWorkspaceModel::wantsFit() const {
  const auto& preferences = *preferences_;
  return !preferences || preferences->snapshot()->autoFit != "off";
}

bool NativeChainWorkspaceModel::applyEditorText() {
  return applyEditorTextWith([](Document& document) { return document.applyEditorText(); });
}

// Shared by the direct Apply and the landing of a worker's result; `apply` decides which. Returns
// false without a document or when `apply` refuses the text.
bool NativeChainWorkspaceModel::applyEditorTextWith(const std::function<bool(Document&)>& apply) {
  // A running Apply is superseded.
  ++textApplyGeneration_;
  if (*applyingText_) applyingText_ = false;
  if (*applyDrawing_) applyDrawing_ = false;
  const std::shared_ptr<Document> document = *document_;
  if (!document) return false;
  // Copies, because `apply` may replace the very state they are compared with below.
  const std::string graphJSON = document->state()->graph->graphJSON;
  const std::optional<EngineJSON> coupling = document->state()->graphCoupling;
  if (!apply(*document)) return false;
  // Text that yields the same chain keeps the selection and the view. The coupling is compared as
  // well, since it can change while the graph's JSON stays equal.
  if (document->state()->graph->graphJSON == graphJSON && document->state()->graphCoupling == coupling) {
    refreshDerivedState();
    return true;
  }
  clearSelection();
  if (wantsFit()) document->requestFit();
  refreshDerivedState();
  return true;
}

// The worker is not stopped. Its number no longer matches, so the result is dropped on arrival:
// started as 5, cancelled to 6, and finishEditorTextApply returns at once.
void NativeChainWorkspaceModel::cancelEditorTextApply() {
  if (!*applyingText_) return;
  ++textApplyGeneration_;
  applyingText_ = false;
}

// Parses the editor text on a worker and prepares the drawing and signatures there;
// finishEditorTextApply takes the result on this thread. Starting again supersedes a worker still
// running.
void NativeChainWorkspaceModel::startEditorTextApply() {
  const std::shared_ptr<Document> document = *document_;
  if (!document || !source_) return;
  const std::uint64_t generation = ++textApplyGeneration_;
  // The worker is given copies only: the text, the display options and the width measure, which
  // is safe on any thread. Its result comes back on this thread through a watcher the model owns;
  // a model gone by then never hears of it.
  std::string text = document->state()->editorText;
  // Kept to tell on arrival whether the chain was changed in the meantime.
  const std::string graphJSON = document->state()->graph->graphJSON;
  const ::ChainCanvasDisplayOptions options = document->displayOptions();
  ChainWorkspaceCoreAdapter::MeasureTextWidth measure = source_->native().measureTextWidth();
  // The canvas's plan is read here, on this thread; the worker lays the new chain out with it.
  std::optional<CanvasScenePreparation::Plan> plan = canvasAhead_.plan ? canvasAhead_.plan() : std::nullopt;
  // A calculator follows every chain that lands: its signatures of the new chain are made beside
  // the canvas's drawing, not on this thread once the chain is here.
  const bool signs = *dynamics_ != nullptr;
  // An empty `parsed` means the parse failed and `error` says why. The canvas and the signatures
  // are a head start that may be missing without failing the Apply.
  struct Result {
    std::optional<ChainWorkspaceCoreAdapter::DetachedParse> parsed;
    std::string error;
    std::shared_ptr<CanvasScenePreparation> canvas;
    std::optional<ChainDynamicsGraphSignatures> signatures;
  };
  auto* watcher = new QFutureWatcher<Result>(this);
  // Connected before the future is set, so a worker that finishes at once is still heard. The
  // callback also copies the text here, before it is moved into the worker below.
  QObject::connect(watcher, &QFutureWatcherBase::finished, this,
                   [this, watcher, generation, started = std::weak_ptr<Document>(document), text, graphJSON] {
                     watcher->deleteLater();
                     Result result = watcher->future().takeResult();
                     finishEditorTextApply(generation, started.lock(), text, graphJSON, std::move(result.parsed), result.error,
                                           std::move(result.canvas), std::move(result.signatures));
                   });
  watcher->setFuture(QtConcurrent::run([text = std::move(text), options, measure = std::move(measure), plan = std::move(plan), signs] {
    Result result;
    try {
      result.parsed = ChainWorkspaceCoreAdapter::parseDetached(text, options, true, measure);
      // The canvas measures each state's name at the view's scale. The line it lays out for that is
      // the same at every size and kept, so laying it out here leaves the main thread its scaling
      // alone (a long name takes tens of milliseconds to lay out).
      for (const ::ChainCanvasSnapshot::Node& node : result.parsed->snapshot.nodes) CanvasTextMetrics::metrics(node.name, true, node.fontSize);
    } catch (const std::exception& error) {
      // The failure travels back as plain text and is reported on the document by
      // finishEditorTextApply.
      return Result{std::nullopt, std::string(error.what()), nullptr, std::nullopt};
    }
    // A chain the calculator cannot sign here is signed, and its error handled, where it is shown.
    QFuture<std::optional<ChainDynamicsGraphSignatures>> signing;
    // Signing runs as a second task beside the canvas layout below, so the two can overlap.
    if (signs)
      signing = QtConcurrent::run([graphJSON = result.parsed->snapshot.graphJSON]() -> std::optional<ChainDynamicsGraphSignatures> {
        try {
          ChainDynamicsGraphSignatures signatures(graphJSON);
          signatures.signEveryKind();
          return signatures;
        } catch (...) {
          return std::nullopt;
        }
      });
    // A chain the canvas cannot lay out here is laid out, and its error reported, where it is shown.
    if (plan) {
      try {
        result.canvas = std::make_shared<CanvasScenePreparation>(result.parsed->snapshot, *plan);
      } catch (...) {
        result.canvas.reset();
      }
    }
    // Waits for the signing task. Without a calculator the future was never started, so it must
    // not be read.
    if (signs) result.signatures = signing.takeResult();
    return result;
  }));
  if (!*applyingText_) applyingText_ = true;
}

// Lands a worker's result, provided the model still wants it. The checks run from a superseded
// run, through a changed document or text, to a failed parse and changed display options.
void NativeChainWorkspaceModel::finishEditorTextApply(std::uint64_t generation, const std::shared_ptr<Document>& started,
                                                      const std::string& text, const std::string& graphJSON,
                                                      std::optional<ChainWorkspaceCoreAdapter::DetachedParse> parsed,
                                                      const std::string& error, std::shared_ptr<CanvasScenePreparation> canvas,
                                                      std::optional<ChainDynamicsGraphSignatures> signatures) {
  // A superseded result leaves the busy flag alone, because a newer run may have set it.
  if (generation != textApplyGeneration_) return;
  // Cleared before the other checks, so the busy state ends however this result is used.
  applyingText_ = false;
  const std::shared_ptr<Document> document = *document_;
  if (!started || document != started || !source_) return;
  // The user typed on, or the chain changed, after the worker started. Applying the result would
  // overwrite that, so it is dropped silently.
  if (document->state()->editorText != text || document->state()->graph->graphJSON != graphJSON) return;
  if (!parsed) {
    document->reportError(std::runtime_error(error));
    return;
  }
  // Display settings changed meanwhile: the text is drawn again with them, here.
  if (!(parsed->options == document->displayOptions())) {
    applyEditorText();
    return;
  }
  ::ChainCanvasSnapshot snapshot = source_->native().adopt(std::move(*parsed));
  // Handed over before the chain is applied, so the canvas already holds the layout when the new
  // snapshot arrives. The signatures below go ahead for the same reason.
  if (canvas && canvasAhead_.take) canvasAhead_.take(std::move(canvas));
  if (const std::shared_ptr<ChainDynamicsController>& dynamics = *dynamics_; dynamics && signatures)
    dynamics->domain()->offerSignatures(std::move(*signatures));
  // Remembered to tell below whether applying produced a new snapshot that the canvas still has to
  // draw.
  const std::uint64_t revision = document->sharedCanvasSnapshot() ? document->sharedCanvasSnapshot()->revision() : 0;
  applyEditorTextWith([&](Document& d) { return d.applyParsedEditorText(std::move(snapshot)); });
  // The summary keeps its counts, the busy indicator its place, until the canvas has drawn what
  // landed; the summary's refresh for the change comes on a later turn.
  const std::optional<::SharedChainCanvasSnapshot> landed = document->sharedCanvasSnapshot();
  // An unchanged revision brings nothing new to draw, so waiting for a drawing could leave the
  // busy flag set.
  if (!canvasAhead_.whenDrawn || !landed || landed->revision() == revision) return;
  applyDrawing_ = true;
  // The number is read after applyEditorTextWith has raised it: a worker started as 5 leaves 6
  // here. A later Apply raises it again, and this callback then leaves the newer flag alone.
  canvasAhead_.whenDrawn([weak = weak_from_this(), applied = textApplyGeneration_] {
    const auto model = weak.lock();
    if (model && applied == model->textApplyGeneration_ && *model->applyDrawing_) model->applyDrawing_ = false;
  });
}

// True also when nothing was waiting or there is no document, so false means that an Apply was
// tried and failed.
bool NativeChainWorkspaceModel::applyPendingText() {
  const auto& document = *document_;
  if (document && document->hasUnappliedText()) return applyEditorText();
  return true;
}

// Puts a built chain in place of the present one. Its snapshot is made anew from the JSON so that
// it follows the document's display options, while the coupling is carried over as built.
void NativeChainWorkspaceModel::applyGeneratedChain(const ChainWorkspaceBuiltGraph& built) {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return;
  ::ChainCanvasSnapshot snapshot = document->operations().snapshot(built.snapshot.graphJSON, document->displayOptions());
  document->applyGeneratedChain(ChainWorkspaceBuiltGraph{std::move(snapshot), built.graphCoupling}, wantsFit());
  selection_ = std::nullopt;
  pendingEdgeFromID_ = std::nullopt;
  startingDistribution_ = std::nullopt;
  refreshDerivedState();
  // Counted up rather than set, so each coupled chain makes a new request even if the last one was
  // the same.
  if (document->state()->graphCoupling) liveExpandRequest_ = *liveExpandRequest_ + 1;
}

// Takes just the JSON from the tool's result and draws it with the document's display options. On
// an error the tool stays open; on success it closes last.
void NativeChainWorkspaceModel::applyToolResult(const ::ChainCanvasSnapshot& result) {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return;
  try {
    if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
    ::ChainCanvasSnapshot snapshot = source_->snapshot(result.graphJSON, document->displayOptions());
    document->applySnapshot(std::move(snapshot));
  } catch (const std::exception& error) {
    document->reportError(error);
    return;
  }
  refreshDerivedState();
  setTool(std::nullopt);
}

void NativeChainWorkspaceModel::removeZeroProbabilityEdges(const std::vector<std::string>& edgeIDs) {
  const std::shared_ptr<Document> document = *document_;
  if (!*tools_ || !document) return;
  // Declared outside the try so that the result reaches applyToolResult, which handles its own
  // errors.
  std::optional<::ChainCanvasSnapshot> result;
  try {
    result = (*tools_)->removeZeroProbabilityEdges(document->state()->graph, edgeIDs);
  } catch (const std::exception& error) {
    document->reportError(error);
    return;
  }
  applyToolResult(*result);
}

// Returns whether the tool was opened. With no such edges a toast says so instead.
bool NativeChainWorkspaceModel::openZeroEdgeRemoval() {
  if (zeroEdges_->empty()) {
    statusToasts_->show("No zero mass edges exist.", ZelvoraWorkspaceToast::Kind::success, QString("chain-zero-mass-edges"));
    return false;
  }
  setTool(NativeChainToolRoute::zeroEdges());
  return true;
}

// Replaces the chain with a library entry and fits the view. Returns false, with the present chain
// untouched, when its snapshot cannot be made.
bool NativeChainWorkspaceModel::openLibraryEntry(const ChainLibraryEntry& entry, const ChainWorkspaceBuiltGraph& prepared, bool isSample) {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return false;
  ::ChainCanvasSnapshot snapshot;
  try {
    if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
    // The probability display comes from the entry, while the self-loop display and curve strength
    // stay as the open document has them.
    snapshot = source_->snapshot(prepared.snapshot.graphJSON,
                                 {entry.probabilityDisplay, document->state()->graph->selfLoopDisplay, *document->curveStrength(), false});
  } catch (const std::exception& error) {
    document->reportError(error);
    return false;
  }
  document->openEntry(entry, std::move(snapshot), prepared.graphCoupling, isSample);
  document->requestFit();
  // The calculator's history is scoped after the entry is open, so it follows the new graph.
  if (const auto& dynamics = *dynamics_) dynamics->scopeHistoryToGraph();
  clearSelection();
  startingDistribution_ = std::nullopt;
  refreshDerivedState();
  return true;
}

// Without preferences the call does nothing. A value that is refused shows up as an error on the
// document.
void NativeChainWorkspaceModel::setCanvasFrame(const std::string& value) {
  const auto& preferences = *preferences_;
  if (!preferences) return;
  try {
    preferences->setCanvasFrame(value);
  } catch (const std::exception& error) {
    reportOnDocument(error);
  }
}

// The value "off" is the one wantsFit looks for; other values leave fitting on.
void NativeChainWorkspaceModel::setAutoFit(const std::string& value) {
  const auto& preferences = *preferences_;
  if (!preferences) return;
  try {
    preferences->setAutoFit(value);
  } catch (const std::exception& error) {
    reportOnDocument(error);
  }
}
