// What the chain workspace model keeps that follows from the chain, each piece recomputed only when
// the inputs it was computed from changed.

#include <algorithm>

#include "ChainPanels/ChainCanvasStyle.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Workspace/ChainWorkspaceLiveController.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

using namespace zelvora;

// Brings state held by the model back in line with the open document, mostly by comparing stored
// copies of the last inputs with the current ones. refreshDerivedState is the broad pass: display
// preferences first, then selection, probability rows, zero-edge groups, starting readiness,
// obstructions and finally the dynamics controller. Dynamics metadata travels both ways between
// document and controller, so syncDynamics and dynamicsMetadataDidChange share the stored keys
// that tell an outside edit from the model's own write. Failures are mostly reported on the
// document, leaving the previous values in place.
void NativeChainWorkspaceModel::reportOnDocument(const std::exception& error) const {
  if (const auto& document = *document_) document->reportError(error);
}

// Rethrows to recover the concrete type, so the pointer must not be null. Anything not derived
// from std::exception is reported with a generic message.
void NativeChainWorkspaceModel::reportOnDocument(const std::exception_ptr& error) const {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    reportOnDocument(failure);
  } catch (...) {
    reportOnDocument(std::runtime_error("An unknown error occurred."));
  }
}

void NativeChainWorkspaceModel::refreshDerivedState() {
  if (!source_ || !*document_) return;
  // The local shared_ptr keeps this document alive through the whole pass, even if a call below
  // replaces the current one.
  const std::shared_ptr<Document> document = *document_;

  // The preferences follow the display settings typed into the chain.
  if (const auto& preferences = *preferences_) {
    try {
      const ::ChainCanvasSnapshot& graph = document->state()->graph;
      if (graph.probabilityDisplay != preferences->snapshot()->probabilityDisplay)
        preferences->setProbabilityDisplay(graph.probabilityDisplay);
      // Read afresh so the second comparison uses the state as it stands after the first setter.
      const ::ChainCanvasSnapshot& current = document->state()->graph;
      if (current.selfLoopDisplay != preferences->snapshot()->selfLoopDisplay) preferences->setSelfLoopDisplay(current.selfLoopDisplay);
    } catch (const std::exception& error) {
      reportOnDocument(error);
    }
  }

  // A hidden self-loop cannot stay selected.
  if (const auto& selected = *selection_; selected && selected->isEdge() && document->state()->graph->selfLoopDisplay == "hide") {
    const auto& edges = document->state()->graph->edges;
    // The selection is matched by id against the current edges. An edge from A to A is deselected;
    // an id that is no longer found leaves the selection alone.
    const auto edge = std::find_if(edges.begin(), edges.end(), [&](const auto& candidate) { return candidate.id == selected->id; });
    if (edge != edges.end() && edge->from == edge->to) clearSelection();
  }

  if (liveController_) liveController_->reload();
  refreshProbabilityRows();

  const std::string graphJSON = document->state()->graph->graphJSON;
  if (zeroEdgesGraphJSON_ != graphJSON) {
    try {
      std::vector<ChainZeroEdgeGroup> groups = source_->zeroEdgeGroups(graphJSON);
      zeroEdges_ = std::move(groups);
      // The key is stored only after the groups were computed. If the source throws, the old
      // groups and old key remain, so the next refresh tries again.
      zeroEdgesGraphJSON_ = graphJSON;
    } catch (const std::exception& error) {
      reportOnDocument(error);
    }
  }

  refreshStartingDistributionReady();
  refreshObstructedCommunications();
  if (const std::shared_ptr<ChainDynamicsController> dynamics = *dynamics_) {
    try {
      syncDynamics(*dynamics);
    } catch (...) {
      reportOnDocument(std::current_exception());
    }
  }
}

void NativeChainWorkspaceModel::refreshProbabilityRows() {
  if (!source_ || !*document_) return;
  const std::string graphJSON = (*document_)->state()->graph->graphJSON;
  if (probabilityGraphJSON_ == graphJSON) return;
  try {
    std::vector<ChainWorkspaceProbabilityRow> rows = source_->probabilityRows(graphJSON);
    probabilityRows_ = std::move(rows);
    probabilityGraphJSON_ = graphJSON;
  } catch (const std::exception& error) {
    reportOnDocument(error);
  }
}

void NativeChainWorkspaceModel::refreshStartingDistributionReady() {
  if (!*tools_ || !*document_ || !startingDistribution_->has_value()) {
    // Dropping the key forces a fresh computation once tools, document and distribution are all
    // present again, even if the inputs are the same as before.
    startingGraphJSON_.reset();
    if (*startingDistributionReady_) startingDistributionReady_ = false;
    return;
  }
  const Document& document = **document_;
  const EngineJSON parameters = document.liveParameterValues();
  const ::ChainCanvasSnapshot& graph = document.state()->graph;
  if (startingGraphJSON_ == graph.graphJSON && startingParameters_ == parameters && startingCandidate_ == *startingDistribution_) return;
  bool ready = false;
  try {
    ready = (*tools_)->startingDraft(graph, *startingDistribution_, parameters).consumerReady;
  } catch (const std::exception&) {
    // A draft that cannot be built is simply not ready.
  }
  if (ready != *startingDistributionReady_) startingDistributionReady_ = ready;
  // The keys are stored even when the draft threw, so a failing draft counts as not ready and is
  // not retried until the graph, parameters or distribution change.
  startingGraphJSON_ = graph.graphJSON;
  startingParameters_ = parameters;
  startingCandidate_ = *startingDistribution_;
}

void NativeChainWorkspaceModel::refreshObstructedCommunications() {
  if (!*document_) return;
  const ::ChainCanvasSnapshot& graph = (*document_)->state()->graph;
  // Directed edges are keyed by id. In other modes the ordered endpoint pair is the key, so A to B
  // and B to A collapse into one entry.
  std::set<ObstructedCommunication> found;
  for (const auto& edge : graph.edges) {
    if (!edge.straightObstructed.value_or(false)) continue;
    if (graph.mode == "directed")
      found.insert({edge.id, "", ""});
    else
      found.insert({std::nullopt, std::min(edge.from, edge.to), std::max(edge.from, edge.to)});
  }
  // The toast appears only when something is newly obstructed: going from {e1} to {e1, e2} shows
  // it, going back to {e1} does not. The first pass has no earlier set and just records a
  // baseline. std::includes relies on both sets sharing one sort order.
  if (obstructedCommunications_ && !std::includes(obstructedCommunications_->begin(), obstructedCommunications_->end(), found.begin(), found.end()))
    statusToasts_->show("Straight edge overridden by an obstruction. Preference retained and will be restored when clear.",
                        ZelvoraWorkspaceToast::Kind::info, QString("chain-straight-edge-obstruction"), true);
  obstructedCommunications_ = std::move(found);
}

void NativeChainWorkspaceModel::syncDynamics(ChainDynamicsController& controller) {
  if (!*document_) return;
  const std::shared_ptr<Document> document = *document_;
  const Document::State& state = *document->state();
  // A different identity token counts as a change even when the metadata is equal, so the
  // controller is restored from that document instead of overwriting its metadata.
  const bool metadataChanged = dynamicsMetadataIdentity_ != state.identityToken || dynamicsMetadataSnapshot_ != state.dynamicsMetadata;
  if (!metadataChanged && dynamicsGraphJSON_ == state.graph->graphJSON && dynamicsStartingCandidate_ == *startingDistribution_) return;

  // Detached so that changes made during the sync do not come back through
  // dynamicsMetadataDidChange; the handler is installed again at the end.
  controller.onMetadataChange = nullptr;
  std::optional<EngineJSON> starting;
  if (const auto& tools = *tools_) {
    try {
      starting = tools->commitStartingDistribution(state.graph, *startingDistribution_, document->liveParameterValues());
    } catch (const std::exception&) {
      // Without a usable starting distribution the controller still receives the new graph, with
      // an empty start.
      starting.reset();
    }
  }
  // Must precede both branches, so that restore and makeMetadata work on the controller's updated
  // graph.
  controller.updateGraph(state.graph, std::move(starting));
  if (metadataChanged)
    controller.restore(document->state()->dynamicsMetadata);
  else
    document->setDynamicsMetadata(controller.makeMetadata());

  // Read again because setDynamicsMetadata may just have changed the state; otherwise the model's
  // own write would look like an outside edit next time.
  dynamicsMetadataIdentity_ = document->state()->identityToken;
  dynamicsMetadataSnapshot_ = document->state()->dynamicsMetadata;
  dynamicsGraphJSON_ = controller.graph().value()->graphJSON;
  dynamicsStartingCandidate_ = *startingDistribution_;
  // The weak pointer keeps the controller's callback from extending the model's life; once the
  // model is gone the call does nothing.
  controller.onMetadataChange = [weak = weak_from_this()](const EngineJSON& metadata) {
    if (const auto model = weak.lock()) model->dynamicsMetadataDidChange(metadata);
  };
}

void NativeChainWorkspaceModel::dynamicsMetadataDidChange(const std::optional<EngineJSON>& metadata) {
  const std::shared_ptr<Document> document = *document_;
  if (document) document->setDynamicsMetadata(metadata);
  // Recording the new baseline here keeps the next syncDynamics from restoring the controller with
  // metadata it has just produced.
  dynamicsMetadataIdentity_ = document ? std::optional(document->state()->identityToken) : std::nullopt;
  dynamicsMetadataSnapshot_ = metadata;
}

void NativeChainWorkspaceModel::refreshCanvasStyle() {
  const NativeChainCanvasStyle& base = *underlyingDarkTheme_ ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
  NativeChainCanvasStyle next = base;
  if (const auto& preferences = *preferences_) {
    try {
      next = chainCanvasStyle(*preferences, base);
    } catch (const std::exception& error) {
      reportOnDocument(error);
      // On failure the current style stays, rather than falling back to the plain light or dark
      // base.
      return;
    }
  }
  if (!(next == *canvasStyle_)) canvasStyle_ = std::move(next);
}

void NativeChainWorkspaceModel::setCheckerHighlight(const std::string& nodeID, bool isGood) {
  const CheckerHighlight next{nodeID, isGood};
  if (*checkerHighlight_ == next) return;
  checkerHighlight_ = next;
  // Cleared only when the highlight really changes; repeating the same node and verdict returns
  // earlier and keeps a pending request.
  edgeRedrawRequest_ = std::nullopt;
}

void NativeChainWorkspaceModel::applyStartingDistribution(std::optional<std::vector<ChainStartingMass>> masses) {
  // Stored first, because both the readiness check and syncDynamics read the distribution from
  // this member.
  startingDistribution_ = std::move(masses);
  refreshStartingDistributionReady();
  if (const std::shared_ptr<ChainDynamicsController> dynamics = *dynamics_) {
    try {
      syncDynamics(*dynamics);
    } catch (...) {
      reportOnDocument(std::current_exception());
    }
  }
}

void NativeChainWorkspaceModel::setPreferencesEditing(bool editing) {
  const auto& preferences = *preferences_;
  if (!preferences) return;
  if (editing) {
    preferences->beginContinuousChange();
  } else {
    try {
      preferences->persist();
    } catch (const std::exception& error) {
      reportOnDocument(error);
    }
  }
  // Runs even if persisting failed, so the document still learns that editing ended, and it passes
  // the preferences as they stand after that attempt.
  if (const auto& document = *document_) document->setCurvatureEditing(editing, *preferences->snapshot());
}
