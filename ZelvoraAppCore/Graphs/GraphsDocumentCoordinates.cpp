// The coordinate settings of a graphs document (angular divisions, polar axis, preset graphs) and
// the switch between its cartesian and polar modes, each mode keeping its parked draft.

#include <charconv>

#include "Chain/ChainCoordinates.hpp"
#include "Graphs/GraphsDocument.hpp"

namespace zelvora {

namespace {

bool isCoordinateMode(const std::string& mode) { return mode == "cartesian" || mode == "polar"; }

} // namespace

// Returns false without touching the document when the count is below 3, equals the current
// preference, or the remapped graph can't be drawn. The caller passes isFirstEdit so that a run of
// edits shares one undo step.
bool GraphsDocument::setAngularDivisions(std::int64_t count, bool isFirstEdit) {
  if (count < 3 || count == state_->angularDivisionsPreference) return false;
  const auto remapped = rendered([&] {
    // Outside polar mode the graph is kept as it is, so only the stored preference changes and
    // waits for a later polar graph.
    if (state_->graph.grid != "polar") return state_->graph;
    return source_->remapAngularDivisions(state_->graph.graphJSON, state_->angularDivisionsPreference, count, state_->polarAxisPreference,
                                          *displayOptions_);
  });
  if (!remapped) return false;
  const ChainCanvasSnapshot snapshot = *remapped;
  // History has to be recorded before updateState, because the undo step must hold the graph and
  // the preference from before this edit.
  if (isFirstEdit) recordHistory();
  updateState([&](State& state) {
    state.graph = snapshot;
    state.angularDivisionsPreference = count;
  });
  reconcileGraphCoupling();
  showAngularDivisions();
  preview_ = std::nullopt;
  source_->resetEditSession();
  // Text typed but not yet applied stays in the editor. The graph and preference have already
  // changed above; only the refresh of the editor through showGraph is skipped.
  if (!hasUnappliedText()) updateState([&](State& state) { showGraph(state, snapshot); });
  refreshLiveRecords();
  return true;
}

// Takes the field's text as it is typed. With a preference of 12, typing "1" is kept as a draft
// but changes nothing, "16" sets 16 and records an undo step, and "160" sets 160 without recording
// another.
bool GraphsDocument::setAngularDivisions(const std::string& text) {
  if (text.empty()) {
    angularDivisionsDraft_ = std::string();
    return false;
  }
  // A character other than a digit, such as the sign in "-5", discards the typed text and shows
  // the stored preference again.
  if (text.find_first_not_of("0123456789") != std::string::npos) {
    showAngularDivisions();
    return false;
  }
  // The draft is stored before the range check, so a number that is too small for now, like the
  // "1" of "12", stays in the field.
  angularDivisionsDraft_ = text;
  std::int64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // A run of digits too long for 64 bits ends here through the error code, with the draft kept and
  // the graph unchanged.
  if (error != std::errc() || end != text.data() + text.size() || count < 3) return false;
  if (!setAngularDivisions(count, !angularEditing_)) return false;
  // Set only after a successful change, so rejected keystrokes don't use up the one undo step of
  // this edit.
  angularEditing_ = true;
  return true;
}

// Ends the run of edits, so the next successful change records its own undo step. A draft that
// doesn't parse as a number, such as an emptied field, is replaced by the stored preference.
void GraphsDocument::finishAngularDivisionsEdit() {
  angularEditing_ = false;
  if (!ChainCoordinates::parseNumber(*angularDivisionsDraft_)) showAngularDivisions();
}

bool GraphsDocument::setPolarAxis(const std::string& axis) {
  if (axis != "right" && axis != "up") return false;
  if (axis == state_->polarAxisPreference) return false;
  // The rotation works on the graph's JSON, which lacks text that hasn't been applied. Pending
  // text is therefore applied first, and the axis stays as it was if that fails; otherwise
  // showGraph below would overwrite what was typed.
  if (hasUnappliedText() && !applyText()) return false;
  // Needs the old axis as well as the new one, so it must run before polarAxisPreference is
  // overwritten.
  const auto snapshot = rendered([&] { return source_->rotatePolarAxis(state_->graph.graphJSON, state_->polarAxisPreference, axis, *displayOptions_); });
  if (!snapshot) return false;
  recordHistory();
  updateState([&](State& state) {
    state.graph = *snapshot;
    state.polarAxisPreference = axis;
  });
  reconcileGraphCoupling();
  updateState([&](State& state) { showGraph(state, *snapshot); });
  preview_ = std::nullopt;
  source_->resetEditSession();
  refreshLiveRecords();
  call(onAutoFit);
  return true;
}

GraphsPreparedBuilder GraphsDocument::prepareBuilder(const std::string& kind, const EngineJSON& arguments,
                                                     const GraphsSource::RandomSource& random) {
  return source_->prepareBuilder(kind, arguments, *displayOptions_, random);
}

// Replaces the graph with a prepared builder result, always drawn unweighted. The graph is read
// and drawn before anything is changed, so an exception from either step leaves the document as it
// was.
void GraphsDocument::applyBuilder(const GraphsPreparedBuilder& prepared) {
  const GraphsGraph graph = source_->graph(prepared.snapshot.graphJSON);
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.weighted = false;
  const ChainCanvasSnapshot snapshot = source_->snapshot(graph, options);
  // The sample is first fitted to the graph's routing and then compared with its edges. If either
  // step fails, the graph is still applied, just without a sample.
  std::optional<GraphsCoupling> sample = prepared.coupling ? prepared.coupling->adoptingRouting(graph) : std::nullopt;
  if (sample && !sample->matchesGraph(graph)) sample.reset();

  // A result in the other coordinate mode would displace the current work, so that work is parked
  // under its own grid. This must precede showGraph, which changes the grid used as the key.
  if (snapshot.grid != state_->graph.grid) {
    ModeDraft draft = captureModeDraft(true);
    updateState([&](State& state) { state.modeDrafts[state.graph.grid] = std::move(draft); });
  }
  editGroup_.reset();
  recordHistory();
  updateState([&](State& state) {
    showGraph(state, snapshot);
    state.weighted = false;
    state.angularDivisionsPreference = snapshot.angularDivisions.value_or(12);
    state.polarAxisPreference = snapshot.polarAxis;
    state.setGraphCoupling(sample);
    state.liveRecords.clear();
  });
  displayOptions_ = options;
  showAngularDivisions();
  endEditing();
  refreshLiveRecords();
  call(onGraphReplacement);
  call(onAutoFit);
  // Set after the editing state has been closed and the callbacks have run, so this message is the
  // one left standing.
  message_ = std::string("Applied");
  hasError_ = false;
  if (state_->graphCoupling()) call(onLiveParametersExpand);
}

// Switches modes by building the whole next state aside and assigning it only once drawing has
// succeeded. A failed drawing returns false with the state, drafts and history untouched.
bool GraphsDocument::setCoordinateMode(const std::string& mode, bool discardCurrent) {
  if (!isCoordinateMode(mode)) return false;
  const std::string current = state_->graph.grid;
  if (mode == current) return false;
  // Works on a copy, so parking or discarding the current mode's draft takes effect only when the
  // switch goes through.
  std::map<std::string, ModeDraft> drafts = state_->modeDrafts;
  if (discardCurrent) {
    drafts.erase(current);
  } else {
    drafts.insert_or_assign(current, captureModeDraft(false));
  }
  GraphsCanvasDisplayOptions options = *displayOptions_;

  State next;
  const auto restored = drafts.find(mode);
  if (restored != drafts.end()) {
    const ModeDraft& draft = restored->second;
    GraphsCanvasDisplayOptions drawing = options;
    drawing.weighted = draft.weighted;
    // The parked graph is drawn again from its JSON with its own live values and weighting, not
    // with those of the mode being left.
    auto snapshot = rendered([&] { return source_->liveSnapshot(draft.graph.graphJSON, liveValuesOf(draft.liveRecords), drawing); });
    if (!snapshot) return false;
    next = State{
        .graph = std::move(*snapshot),
        .editorText = draft.editorText,
        .editorGraphText = draft.editorGraphText,
        .weighted = draft.weighted,
        .viewport = draft.viewport,
        .name = draft.name,
        .angularDivisionsPreference = draft.angularDivisions,
        .polarAxisPreference = draft.polarAxis,
        .liveRecords = draft.liveRecords,
        .modeDrafts = {},
        ._graphCoupling = draft._graphCoupling,
        .identityToken = draft.identityToken,
        .basedOnName = draft.basedOnName,
        .libraryEntry = draft.libraryEntry,
    };
    options.weighted = draft.weighted;
  } else {
    // With no parked draft the mode starts empty, keeping the directed or undirected setting and
    // the angular divisions. Name, library link, live records and sample are cleared, and a new
    // identity token separates it from the work being left.
    const auto snapshot = rendered([&] { return source_->snapshot(emptyGraph(state_->graph.mode, mode, state_->angularDivisionsPreference), options); });
    if (!snapshot) return false;
    next = *state_;
    showGraph(next, *snapshot);
    next.viewport.reset();
    next.name.clear();
    next.polarAxisPreference = "right";
    next.liveRecords.clear();
    next.setGraphCoupling(std::nullopt);
    next.identityToken = newGraphsIdentityToken();
    next.basedOnName.clear();
    next.libraryEntry.reset();
  }
  next.modeDrafts = std::move(drafts);

  editGroup_.reset();
  recordHistory();
  state_ = std::move(next);
  // A parked draft may have been saved, renamed or detached from its entry in the meantime, so its
  // stored identity is brought up to date.
  state_ = stateUpdatingIdentity(*state_);
  displayOptions_ = options;
  showAngularDivisions();
  endEditing();
  refreshLiveRecords();
  clearMessage();
  reconcileGraphCoupling();
  // A restored draft stays in modeDrafts, so this holds only for a mode that started empty. Its
  // empty graph becomes the baseline; a restored draft keeps its earlier one and can still count
  // as unsaved.
  if (!state_->modeDrafts.contains(mode)) markGraphSaved();
  call(onGraphReplacement);
  call(onAutoFit);
  if (state_->graphCoupling()) call(onLiveParametersExpand);
  return true;
}

// Empties the current mode and gives it a new identity, while drafts parked for other modes stay.
// The axis returns to "right" and the angular divisions are kept.
void GraphsDocument::startCoordinateModeFromScratch() {
  const std::string current = state_->graph.grid;
  const auto snapshot =
      rendered([&] { return source_->snapshot(emptyGraph(state_->graph.mode, current, state_->angularDivisionsPreference), *displayOptions_); });
  if (!snapshot) return;
  updateState([&](State& state) {
    state.modeDrafts.erase(current);
    showGraph(state, *snapshot);
    state.setGraphCoupling(std::nullopt);
    state.liveRecords.clear();
    state.name.clear();
    state.basedOnName.clear();
    state.libraryEntry.reset();
    state.identityToken = newGraphsIdentityToken();
    state.polarAxisPreference = "right";
  });
  endEditing();
  refreshLiveRecords();
  clearMessage();
  // Must follow the new token and the refreshed records, since the baseline is stored under the
  // current token from the current graph and settings.
  markGraphSaved();
  call(onGraphReplacement);
  call(onAutoFit);
}

// Keeps one continuation per mode, a later one replacing the earlier, and holds just the entry's
// id and update time rather than the entry itself.
void GraphsDocument::recordCoordinateContinuation(const std::string& mode, const GraphsLibraryEntry& entry) {
  coordinateContinuations_.insert_or_assign(mode, CoordinateContinuation{entry.id, entry.updatedAt});
}

std::optional<std::string> GraphsDocument::continuationEntryID(const std::string& mode) const {
  const auto found = coordinateContinuations_.find(mode);
  if (found == coordinateContinuations_.end()) return std::nullopt;
  return found->second.entryID;
}

std::optional<std::string> GraphsDocument::continuationSavedAt(const std::string& mode) const {
  const auto found = coordinateContinuations_.find(mode);
  if (found == coordinateContinuations_.end()) return std::nullopt;
  return found->second.savedAt;
}

void GraphsDocument::consumeCoordinateContinuation(const std::string& mode) { coordinateContinuations_.erase(mode); }

} // namespace zelvora
