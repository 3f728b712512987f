/*
 * Carries out the edits of the chain, its text, its drawing style, the rapid edge and the live
 * parameters. Graph edits ask the operations in `source_` for a new snapshot first, and an error
 * there becomes the message while the applied chain stays. Edits that can be undone record the old
 * state before they publish the new one. Replacing the chain also notifies the owner and drops the
 * preview, which is kept apart from the state and never enters the history.
 */
#include <limits>

#include "Workspace/ChainWorkspaceDocument.hpp"

namespace zelvora {
namespace {

// True when the graph holds an edge drawn by the undirected mode.
bool hasUndirectedModeEdges(const std::optional<EngineJSON>& graph) {
  // No graph, no "edges" member or one that is not an array all count as having no such edge.
  const EngineJSON* edges = graph ? graph->member("edges") : nullptr;
  if (edges == nullptr || edges->arrayPayload() == nullptr) return false;
  for (const EngineJSON& edge : *edges->arrayPayload()) {
    const EngineJSON* generated = edge.member("generatedByUndirectedMode");
    if (generated != nullptr && generated->boolPayload() != nullptr && *generated->boolPayload()) return true;
  }
  return false;
}

// A rapid edge closed, with no source, no replacing and no error.
void closeRapidEdge(ChainWorkspaceDocument::State& state) {
  state.rapidEdgeOpen = false;
  state.rapidEdgeSourceID.reset();
  state.rapidEdgeReplacing = false;
  state.rapidEdgeError.clear();
}

// A polar snapshot's divisions and axis kept as the preferences for the next polar chain.
void takePolarPreferences(ChainWorkspaceDocument::State& state, const ::ChainCanvasSnapshot& snapshot) {
  if (!canonicallyEquivalent(snapshot.grid, "polar")) return;
  // A polar snapshot without divisions sets 12 here, whereas freshState keeps the current
  // preference in that case.
  state.angularDivisionsPreference = snapshot.angularDivisions.value_or(12);
  state.polarAxisPreference = snapshot.polarAxis;
}

} // namespace

// Edits a copy and publishes it once, so an edit that throws publishes nothing. Two calls in a row
// publish twice, and observers can see the state between them.
void ChainWorkspaceDocument::change(const std::function<void(State&)>& edit) {
  State next = *state_;
  edit(next);
  state_.set(std::move(next));
}

void ChainWorkspaceDocument::showError(const std::string& description) {
  message_ = description;
  hasError_ = true;
}

void ChainWorkspaceDocument::clearMessage() {
  message_ = std::string();
  hasError_ = false;
}

void ChainWorkspaceDocument::clearErrorWhenApplied() {
  // A plain message stays, and so does an error while the editor still holds unapplied text.
  if (!hasUnappliedText() && *hasError_) clearMessage();
}

void ChainWorkspaceDocument::graphReplaced() const {
  if (onGraphReplacement) onGraphReplacement();
}

void ChainWorkspaceDocument::reportError(const std::exception& error) { showError(error.what()); }

void ChainWorkspaceDocument::showMessage(const std::string& text, bool isError) {
  message_ = text;
  hasError_ = isError;
}

void ChainWorkspaceDocument::setEditorText(const std::string& text) {
  change([&](State& state) { state.editorText = text; });
  // Typing back to the applied text clears the message as well, even if it was not an error.
  if (!hasUnappliedText()) clearMessage();
}

std::string ChainWorkspaceDocument::discardEditorText() {
  // Copied first, because the text is needed after the state it comes from has been replaced.
  const std::string applied = state_->graph->text;
  change([&](State& state) { state.editorText = applied; });
  clearMessage();
  return applied;
}

void ChainWorkspaceDocument::setName(const std::string& name) {
  change([&](State& state) { state.name = name; });
}

void ChainWorkspaceDocument::setViewport(const ::ChainBounds& bounds) {
  // An unset viewport never equals the bounds, so the first call after a fit request does set
  // them.
  if (state_->viewport == bounds) return;
  change([&](State& state) { state.viewport = bounds; });
}

void ChainWorkspaceDocument::requestFit() {
  // The id changes on each request, even when the viewport is already unset. After the largest
  // value it starts again at 0.
  fitRequestID_ = *fitRequestID_ == std::numeric_limits<std::uint64_t>::max() ? 0 : *fitRequestID_ + 1;
  if (state_->viewport) change([](State& state) { state.viewport.reset(); });
}

void ChainWorkspaceDocument::clearPreview() { preview_ = std::nullopt; }

void ChainWorkspaceDocument::previewNodeMove(const std::string& id, double x, double y) {
  try {
    // Each preview starts from the applied graph, not from the last preview, so successive drag
    // positions do not add up.
    preview_ = source_.preview(state_->graph->graphJSON, id, x, y, displayOptions());
  } catch (const std::exception& error) {
    preview_ = std::nullopt;
    reportError(error);
  }
}

void ChainWorkspaceDocument::prepareNodeMove(const std::string& id) {
  // This operation is optional; without it the first preview does all the work.
  if (!source_.preparePreview) return;
  try {
    source_.preparePreview(state_->graph->graphJSON, id, displayOptions());
  } catch (const std::exception&) {
    // Made ahead only: the drag's first preview makes it again and reports what fails.
  }
}

void ChainWorkspaceDocument::moveNode(const std::string& id, double x, double y) {
  ::ChainCanvasSnapshot moved;
  try {
    moved = source_.move(state_->graph->graphJSON, id, x, y, displayOptions());
  } catch (const std::exception& error) {
    preview_ = std::nullopt;
    reportError(error);
    return;
  }
  // Going through applySnapshot gives the finished move its undo step and drops the drag preview.
  applySnapshot(std::move(moved));
}

void ChainWorkspaceDocument::applySnapshot(::ChainCanvasSnapshot snapshot) {
  preview_ = std::nullopt;
  if (snapshot.graphJSON == state_->graph->graphJSON) return;
  // Must precede the changes below, which replace the state it copies.
  recordHistory(false);
  change([&](State& state) { state.graph = snapshot; });
  change([&](State& state) { state.editorText = snapshot.text; });
  // An edit can remove the node chosen as source. The rapid edge then stays open but waits for a
  // new source.
  if (state_->rapidEdgeSourceID && !hasNode(snapshot, *state_->rapidEdgeSourceID)) {
    change([](State& state) { state.rapidEdgeSourceID.reset(); });
    change([](State& state) { state.rapidEdgeReplacing = false; });
    change([](State& state) { state.rapidEdgeError.clear(); });
  }
  clearMessage();
}

bool ChainWorkspaceDocument::applyEditorText() {
  ::ChainCanvasSnapshot parsed;
  try {
    parsed = source_.parse(state_->editorText, displayOptions());
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
  return applyParsedEditorText(std::move(parsed));
}

bool ChainWorkspaceDocument::applyParsedEditorText(::ChainCanvasSnapshot parsed) {
  // The chain text alone does not show a live coupling or edges generated by the undirected mode.
  // With either present, even an unchanged text goes through the full replacement, which swaps in
  // the parsed graph and ends the coupling.
  const bool generatedEdges = hasUndirectedModeEdges(graphValueForJSON(state_->graph->graphJSON));
  if (!canonicallyEquivalent(parsed.text, state_->graph->text) || state_->graphCoupling || generatedEdges) {
    std::map<std::string, ModeDraft> drafts = state_->modeDrafts;
    if (!canonicallyEquivalent(parsed.grid, state_->graph->grid)) {
      try {
        // Parked with its applied text, since the text in the editor now belongs to the new chain.
        // A failure returns before anything is recorded or published.
        drafts.insert_or_assign(state_->graph->grid, makeModeDraft(true));
      } catch (const std::exception& error) {
        reportError(error);
        return false;
      }
    }
    State next = *state_;
    // Set before `previous` is copied from `next`, so the undo step also holds the chain just
    // parked.
    next.modeDrafts = std::move(drafts);
    // The step undoes to the chain as it was, with its own text in the editor: the text typed is
    // the applied one now (redo brings it back), and undone it came back unapplied beside the chain
    // it had replaced.
    State previous = next;
    previous.editorText = previous.graph->text;
    recordHistory(false, previous);
    // The new graph, its text and what goes with it arrive as one change: each change copies the
    // whole state, and every observer hears of it and compares it.
    next.graph = std::move(parsed);
    // Reads the graph from `next`, because `parsed` has been moved from.
    takePolarPreferences(next, next.graph);
    next.graphCoupling.reset();
    next.liveParameters.reset();
    closeRapidEdge(next);
    next.editorText = next.graph->text;
    state_.set(std::move(next));
    graphReplaced();
  } else {
    // The chain is already the applied one, so the editor just takes the text as the parser gives
    // it. No undo step is made and the graph counts as not replaced, but onApplied still runs.
    change([&](State& state) { state.editorText = parsed.text; });
  }
  preview_ = std::nullopt;
  clearMessage();
  if (onApplied) onApplied();
  return true;
}

void ChainWorkspaceDocument::applyGeneratedChain(const ChainWorkspaceBuiltGraph& prepared, bool resetViewport) {
  const ::ChainCanvasSnapshot& snapshot = prepared.snapshot;
  std::optional<ModeDraft> parked;
  // Parking comes first because it may throw, and nothing has been recorded or changed at this
  // point.
  if (!canonicallyEquivalent(snapshot.grid, state_->graph->grid)) parked = makeModeDraft(true);
  // A rebuild with the same text and nothing unapplied adds no undo step, though the graph is
  // still replaced below.
  if (!canonicallyEquivalent(snapshot.text, state_->graph->text) || hasUnappliedText()) recordHistory(false);
  // Has to run before the graph changes, as the key is the grid of the chain being left. Going
  // from "cartesian" to "polar" files the old chain under "cartesian"; one line later it would
  // land under "polar".
  if (parked) change([&](State& state) { state.modeDrafts.insert_or_assign(state.graph->grid, std::move(*parked)); });
  change([&](State& state) { state.graph = snapshot; });
  graphReplaced();
  rememberPolarPreferences(snapshot);
  change([&](State& state) { state.editorText = snapshot.text; });
  change([&](State& state) { state.graphCoupling = prepared.graphCoupling; });
  change([](State& state) { state.liveParameters.reset(); });
  resetRapidEdge();
  if (resetViewport) change([](State& state) { state.viewport.reset(); });
  preview_ = std::nullopt;
  clearMessage();
  if (onApplied) onApplied();
}

void ChainWorkspaceDocument::clearDraft(::ChainCanvasSnapshot starter) {
  recordHistory(false);
  change([&](State& state) { state.graph = starter; });
  change([&](State& state) { state.editorText = starter.text; });
  change([](State& state) { state.name.clear(); });
  change([](State& state) { state.libraryEntry.reset(); });
  // The callback finds the starter graph with no name and no library entry, but still the old
  // identity token.
  graphReplaced();
  change([](State& state) { state.dynamicsMetadata.reset(); });
  change([](State& state) { state.graphCoupling.reset(); });
  change([](State& state) { state.liveParameters.reset(); });
  change([](State& state) { state.viewport.reset(); });
  change([](State& state) { state.identityToken = newIdentityToken(); });
  change([](State& state) { state.basedOnName.clear(); });
  // The default comes first so that a polar starter can override it: one with 16 divisions ends at
  // 16, a cartesian one at 12. Parked drafts of other modes are left alone.
  change([](State& state) { state.angularDivisionsPreference = 12; });
  rememberPolarPreferences(starter);
  resetRapidEdge();
  preview_ = std::nullopt;
  showMessage("Draft cleared.", false);
}

void ChainWorkspaceDocument::openEntry(ChainLibraryEntry entry, ::ChainCanvasSnapshot snapshot,
                                       std::optional<EngineJSON> coupling, bool asNewCopy) {
  recordHistory(false);
  change([&](State& state) { state.graph = snapshot; });
  // Runs before the text, name and entry are taken over, so the callback sees only the graph
  // changed.
  graphReplaced();
  rememberPolarPreferences(snapshot);
  change([&](State& state) { state.editorText = snapshot.text; });
  // A copy has no tie to the entry and only remembers its name as the base. Opening "Ring" as a
  // copy gives an empty name based on "Ring"; opening it directly gives the name "Ring" and no
  // base.
  if (asNewCopy) {
    change([](State& state) { state.name.clear(); });
    change([](State& state) { state.libraryEntry.reset(); });
  } else {
    change([&](State& state) { state.name = entry.name; });
    change([&](State& state) { state.libraryEntry = entry; });
  }
  change([&](State& state) { state.dynamicsMetadata = entry.dynamicsMetadata; });
  change([&](State& state) { state.graphCoupling = coupling; });
  change([](State& state) { state.liveParameters.reset(); });
  // Both ways of opening get a new identity, so opening the same entry twice gives two different
  // tokens.
  change([](State& state) { state.identityToken = newIdentityToken(); });
  change([&](State& state) { state.basedOnName = asNewCopy ? entry.name : std::string(); });
  resetRapidEdge();
  preview_ = std::nullopt;
  clearMessage();
}

// Changes only the tie and what comes with it: the graph, the editor text and the identity token
// stay, and no undo step is made.
void ChainWorkspaceDocument::attachLibraryEntry(ChainLibraryEntry entry) {
  change([&](State& state) { state.name = entry.name; });
  change([&](State& state) { state.libraryEntry = entry; });
  change([&](State& state) { state.dynamicsMetadata = entry.dynamicsMetadata; });
  change([](State& state) { state.basedOnName.clear(); });
}

void ChainWorkspaceDocument::detachLibraryEntry(std::string name) {
  change([](State& state) { state.libraryEntry.reset(); });
  change([](State& state) { state.basedOnName.clear(); });
  change([&](State& state) { state.name = name; });
}

void ChainWorkspaceDocument::rememberPolarPreferences(const ::ChainCanvasSnapshot& snapshot) {
  // Returning early spares observers a publication that would change nothing.
  if (!canonicallyEquivalent(snapshot.grid, "polar")) return;
  change([&](State& state) { takePolarPreferences(state, snapshot); });
}

// Draws the applied graph again with other options. Style is not an undoable edit, so nothing is
// recorded.
void ChainWorkspaceDocument::restyle(const ::ChainCanvasDisplayOptions& options) {
  ::ChainCanvasSnapshot restyled;
  try {
    restyled = source_.snapshot(state_->graph->graphJSON, options);
  } catch (const std::exception& error) {
    reportError(error);
    return;
  }
  // While curvature is edited, the applied drawing keeps its old style and only the preview shows
  // the new one.
  if (curvatureEditing_) {
    preview_ = std::move(restyled);
    return;
  }
  change([&](State& state) { state.graph = std::move(restyled); });
  preview_ = std::nullopt;
  clearErrorWhenApplied();
}

void ChainWorkspaceDocument::setProbabilityDisplay(const std::string& value) {
  restyle({value, state_->graph->selfLoopDisplay, *curveStrength_, false});
}

void ChainWorkspaceDocument::setSelfLoopDisplay(const std::string& value) {
  restyle({state_->graph->probabilityDisplay, value, *curveStrength_, false});
}

void ChainWorkspaceDocument::setCurveStrength(const std::string& probabilityDisplay, const std::string& selfLoopDisplay,
                                              double strength) {
  // The two display values are compared with those of the applied drawing, and the strength with
  // the last one set.
  if (canonicallyEquivalent(probabilityDisplay, state_->graph->probabilityDisplay) && canonicallyEquivalent(selfLoopDisplay, state_->graph->selfLoopDisplay) &&
      *curveStrength_ == strength)
    return;
  curveStrength_ = strength;
  restyle({probabilityDisplay, selfLoopDisplay, strength, curvatureEditing_});
}

void ChainWorkspaceDocument::setCurvatureEditing(bool editing, const ChainWorkspaceViewPreferencesSnapshot& preferences) {
  if (curvatureEditing_ == editing) return;
  // Set before restyle, which reads it: on entering, the drawing goes to the preview; on leaving,
  // it becomes the applied graph and the preview is dropped.
  curvatureEditing_ = editing;
  curveStrength_ = preferences.polarEdgeCurveStrength;
  restyle({preferences.probabilityDisplay, preferences.selfLoopDisplay, *curveStrength_, editing});
}

void ChainWorkspaceDocument::openRapidEdge() {
  // Opening again while already open starts over without a source.
  change([](State& state) { state.rapidEdgeOpen = true; });
  change([](State& state) { state.rapidEdgeSourceID.reset(); });
  change([](State& state) { state.rapidEdgeReplacing = false; });
  change([](State& state) { state.rapidEdgeError.clear(); });
  preview_ = std::nullopt;
}

void ChainWorkspaceDocument::resetRapidEdge() { change(closeRapidEdge); }

void ChainWorkspaceDocument::setRapidEdgeSource(const std::string& id) {
  // An id that is not in the applied chain is ignored, so no undo step is made for it.
  if (!hasNode(state_->graph, id)) return;
  // Recorded as a rapid edge step, so undo brings back the earlier choice instead of keeping the
  // current one. After choosing A and then B, one undo returns to A with replacing off.
  recordHistory(true);
  change([&](State& state) { state.rapidEdgeSourceID = id; });
  change([](State& state) { state.rapidEdgeReplacing = false; });
  change([](State& state) { state.rapidEdgeError.clear(); });
}

void ChainWorkspaceDocument::toggleRapidEdgeReplacing() {
  // Replacing has no meaning until a source is chosen.
  if (!state_->rapidEdgeSourceID) return;
  change([](State& state) { state.rapidEdgeReplacing = !state.rapidEdgeReplacing; });
  change([](State& state) { state.rapidEdgeError.clear(); });
}

void ChainWorkspaceDocument::setRapidEdgeError(const std::string& text) {
  change([&](State& state) { state.rapidEdgeError = text; });
}

bool ChainWorkspaceDocument::cancelRapidEdge() {
  if (!state_->rapidEdgeOpen) return false;
  // With a source chosen, the first call clears it, the second closes the mode and a third returns
  // false.
  if (state_->rapidEdgeSourceID) {
    change([](State& state) { state.rapidEdgeSourceID.reset(); });
    change([](State& state) { state.rapidEdgeReplacing = false; });
    change([](State& state) { state.rapidEdgeError.clear(); });
  } else {
    resetRapidEdge();
  }
  return true;
}

void ChainWorkspaceDocument::applyLiveResult(const ChainWorkspaceLiveResult& result, bool recordsHistory) {
  if (!result.accepted) return;
  // Outside a live interaction each changed result gets its own undo step. Within one, the step
  // holds the state from the beginning of the interaction, so a drag that brings five changed
  // results is undone in one go.
  if (recordsHistory && result.changed) {
    if (!liveInteraction_.isActive()) {
      recordHistory(false);
    } else if (std::optional<State> initial = liveInteraction_.takeInitial()) {
      recordHistory(false, *initial);
    }
  }
  State next = *state_;
  next.graph = result.snapshot;
  next.liveParameters = result.records;
  next.graphCoupling = result.graphCoupling;
  // A result that leaves the state equal is not published, which spares observers needless work
  // during a drag.
  if (!(next == *state_)) state_.set(std::move(next));
  if (*preview_) preview_ = std::nullopt;
}

void ChainWorkspaceDocument::setDynamicsMetadata(const std::optional<EngineJSON>& value) {
  if (state_->dynamicsMetadata == value) return;
  change([&](State& state) { state.dynamicsMetadata = value; });
}

} // namespace zelvora
