// The library identity of a graphs document's work: saved baselines, unsaved-change tests, the
// working copy for the library, opening entries and samples, new graphs, and the recovery record.

#include <set>

#include "Engine/DataCorruptError.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Library/GraphsLibraryPreparation.hpp"

namespace zelvora {

namespace {

// Stops at the first repeated name: "a", "b", "a" fails on the third record. An empty list passes.
bool namesAreUnique(const std::vector<GraphsDocumentLiveRecord>& records) {
  std::set<std::string> names;
  for (const GraphsDocumentLiveRecord& record : records)
    if (!names.insert(record.name).second) return false;
  return true;
}

// The sample fitted to the graph's routings when it still is the graph's edges; none otherwise.
RecoveredGraphsCoupling fitted(const RecoveredGraphsCoupling& coupling, const GraphsGraph& graph) {
  if (!coupling.wrappedValue) return {};
  std::optional<GraphsCoupling> synchronized = coupling.wrappedValue->adoptingRouting(graph);
  if (!synchronized || !synchronized->matchesGraph(graph)) return {};
  return {std::move(synchronized)};
}

// Keeps the tail of the list: five entries with a limit of 3 give the last three. The min keeps
// the start iterator inside a shorter list, so two entries are both kept.
std::vector<GraphsDocumentHistoryEntry> newest(const std::vector<GraphsDocumentHistoryEntry>& entries, std::size_t limit) {
  return {entries.end() - static_cast<std::ptrdiff_t>(std::min(entries.size(), limit)), entries.end()};
}

} // namespace

// Overrides the identity stored in a state with what has been learned since. Past states and
// parked drafts keep old names and links, so they pass through here when they become current.
GraphsDocument::State GraphsDocument::stateUpdatingIdentity(State state) const {
  if (const auto authority = authorities_.find(state.identityToken); authority != authorities_.end()) {
    state.name = authority->second.name;
    state.basedOnName = authority->second.basedOnName;
    state.libraryEntry = authority->second.libraryEntry;
  }
  // Runs after the authority lookup, because the entry that lookup supplies may itself have been
  // invalidated. The work then keeps the recorded name but loses its link.
  if (state.libraryEntry) {
    if (const auto target = invalidatedTargets_.find(state.libraryEntry->id); target != invalidatedTargets_.end()) {
      state.name = target->second;
      state.basedOnName.clear();
      state.libraryEntry.reset();
    }
  }
  return state;
}

// Makes the current graph and settings the reference for later unsaved-change tests, stored under
// the current identity token. A new token must therefore be assigned before this call.
void GraphsDocument::markGraphSaved() {
  baselines_.insert_or_assign(state_->identityToken, GraphsLibraryBaseline{canonicalText(state_->graph), serializedSettings()});
}

// Work whose token has never been marked or saved is measured against the document's initial
// baseline.
GraphsLibraryBaseline GraphsDocument::baseline(const std::string& identityToken) const {
  const auto found = baselines_.find(identityToken);
  return found == baselines_.end() ? initialBaseline_ : found->second;
}

void GraphsDocument::restoreBaseline(const GraphsLibraryBaseline& baseline, const std::string& identityToken) {
  baselines_.insert_or_assign(identityToken, baseline);
}

// Reads and normalizes the graph so that comparisons use one form of the text. A graph that can't
// be read yields the snapshot's own text instead of an exception.
std::string GraphsDocument::canonicalText(const ChainCanvasSnapshot& snapshot) const {
  try {
    return GraphsGraphModel(source_->graph(snapshot.graphJSON), GraphsSource::nowMilliseconds()).normalizedGraph().graphText(true);
  } catch (const std::exception&) {
    return snapshot.text;
  }
}

// Changes nothing in the document. The identity token travels with the copy so that
// acceptSavedEntry can match the finished save to this work; the builder is left out when the
// graph can't be read.
GraphsLibraryWorkingCopy GraphsDocument::captureLibraryWorkingCopy() const {
  const State& state = *state_;
  const std::optional<GraphsGraph> graph = graphValue();
  return GraphsLibraryWorkingCopy{
      .identityToken = state.identityToken,
      .graph = state.graph,
      .editorText = state.editorText,
      .editorGraphText = state.editorGraphText,
      .canonicalText = canonicalText(state.graph),
      .weighted = state.weighted,
      .name = state.name,
      .basedOnName = state.basedOnName,
      .editingEntry = state.libraryEntry,
      .settings = serializedSettings(),
      .builder = graph ? libraryBuilder(*graph, state.graphCoupling()) : std::nullopt,
  };
}

// With nothing pending this succeeds at once; false means the typed text couldn't be applied.
bool GraphsDocument::preparePendingSave() { return hasUnappliedText() ? applyText() : true; }

bool GraphsDocument::hasUnsavedChanges() const {
  const GraphsLibraryWorkingCopy copy = captureLibraryWorkingCopy();
  const GraphsLibraryBaseline saved = baseline(state_->identityToken);
  if (copy.canonicalText != saved.text || copy.settings != saved.settings || hasUnappliedText()) return true;
  // A name typed for work that has neither an entry nor a source counts as a change even if the
  // graph is untouched. A name of spaces alone does not.
  if (!state_->libraryEntry && state_->basedOnName.empty() && !trimmingWhitespace(state_->name).empty()) return true;
  return hasUnsavedInactiveMode();
}

bool GraphsDocument::hasUnsavedInactiveMode() const {
  for (const auto& [mode, draft] : state_->modeDrafts)
    if (hasUnsavedDraft(mode, draft)) return true;
  return false;
}

std::string GraphsDocument::draftSettings(const ModeDraft& draft) const {
  try {
    return settingsText(source_->graph(draft.graph.graphJSON), draft.weighted, draft.angularDivisions, draft.graphCoupling());
  } catch (const std::exception&) {
    return "";
  }
}

// Applies the same rules as stateUpdatingIdentity to local copies, so a parked draft is judged by
// its up-to-date identity without being altered.
bool GraphsDocument::hasUnsavedDraft(const std::string& mode, const ModeDraft& draft) const {
  // A restored draft stays in modeDrafts while its mode is active. It is skipped because
  // hasUnsavedChanges already tests the live state.
  if (mode == state_->graph.grid) return false;
  const GraphsLibraryBaseline saved = baseline(draft.identityToken);
  std::string name = draft.name;
  std::string basedOnName = draft.basedOnName;
  std::optional<GraphsLibraryEntry> entry = draft.libraryEntry;
  if (const auto authority = authorities_.find(draft.identityToken); authority != authorities_.end()) {
    name = authority->second.name;
    basedOnName = authority->second.basedOnName;
    if (authority->second.libraryEntry) entry = authority->second.libraryEntry;
  }
  if (entry) {
    if (const auto target = invalidatedTargets_.find(entry->id); target != invalidatedTargets_.end()) {
      name = target->second;
      basedOnName.clear();
      entry.reset();
    }
  }
  if (canonicalText(draft.graph) != saved.text || draftSettings(draft) != saved.settings) return true;
  // The two texts differ when something was typed but not applied before the draft was parked.
  if (draft.editorText != draft.editorGraphText) return true;
  if (!entry && basedOnName.empty()) return !trimmingWhitespace(name).empty();
  return false;
}

// Compares the document with a given entry rather than with its baseline. An entry that can't be
// normalized counts as different.
bool GraphsDocument::isEntryDirty(const GraphsLibraryEntry& entry) const {
  if (hasUnappliedText()) return true;
  GraphsLibraryPreparation::Normalized checked;
  try {
    checked = GraphsLibraryPreparation::normalized(entry.text, entry.weighted, entry.builder);
  } catch (const std::exception&) {
    return true;
  }
  if (canonicalText(state_->graph) != checked.graph.graphText(true)) return true;
  // The entry's side is built with the document's current angular divisions, so the entry itself
  // contributes its graph, weighting and sample.
  return serializedSettings() != settingsText(checked.graph, entry.weighted, state_->angularDivisionsPreference, checked.coupling);
}

// Files the result under the token of the captured copy, not of the current state, since the
// document may have moved to other work by then. Past states and drafts with that token pick up
// the new name and entry when they are next resolved.
void GraphsDocument::acceptSavedEntry(const GraphsLibraryEntry& entry, const GraphsLibraryWorkingCopy& copy) {
  baselines_.insert_or_assign(copy.identityToken, GraphsLibraryBaseline{entry.text, copy.settings});
  authorities_.insert_or_assign(copy.identityToken, IdentityAuthority{entry.name, "", entry});
  // Must come before stateUpdatingIdentity, which would otherwise detach the entry that was just
  // saved.
  invalidatedTargets_.erase(entry.id);
  if (state_->identityToken == copy.identityToken) state_ = stateUpdatingIdentity(*state_);
}

// The entry is also recorded as invalidated, because clearing the link in the current state alone
// wouldn't last: an undo step or a recorded authority could bring it back.
void GraphsDocument::detachEditingTarget(const std::string& name) {
  if (state_->libraryEntry) invalidatedTargets_.insert_or_assign(state_->libraryEntry->id, name);
  updateState([&](State& state) {
    state.libraryEntry.reset();
    state.basedOnName.clear();
    state.name = name;
  });
}

// Unlike detachEditingTarget, this may name an entry the current state isn't linked to; the state
// then keeps its link, while past states and drafts that use the entry lose it when resolved.
void GraphsDocument::invalidateLibraryEntry(const std::string& id, const std::string& name) {
  invalidatedTargets_.insert_or_assign(id, name);
  state_ = stateUpdatingIdentity(*state_);
}

// Opens an entry for editing or as a sample. For an entry named "Ring", editing sets the name to
// "Ring" and links the entry, while a sample leaves the name empty, sets basedOnName to "Ring" and
// has no link.
bool GraphsDocument::openPreparedLibraryEntry(const GraphsLibraryEntry& entry, const GraphsPreparedLibraryEntry& prepared, bool asSample) {
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.weighted = prepared.weighted;
  const auto snapshot = rendered([&] { return source_->snapshot(prepared.snapshot.graphJSON, options); });
  if (!snapshot) return false;
  // The entry may be the state's own, which the update below replaces.
  const std::string entryID = entry.id;
  editGroup_.reset();
  recordHistory();
  updateState([&](State& state) {
    // Reads the grid before showGraph replaces it, so the draft dropped is the one parked for the
    // mode being left.
    state.modeDrafts.erase(state.graph.grid);
    showGraph(state, *snapshot);
    state.weighted = prepared.weighted;
    state.setGraphCoupling(prepared.coupling);
    state.liveRecords.clear();
    state.name = asSample ? "" : entry.name;
    state.basedOnName = asSample ? entry.name : "";
    state.libraryEntry = asSample ? std::nullopt : std::optional<GraphsLibraryEntry>(entry);
    // A new token gives the opened work its own baseline and keeps it clear of authorities
    // recorded for earlier work.
    state.identityToken = newGraphsIdentityToken();
    // A snapshot that carries no divisions falls back to 12.
    state.angularDivisionsPreference = snapshot->angularDivisions.value_or(12);
    state.polarAxisPreference = snapshot->polarAxis;
  });
  displayOptions_ = options;
  showAngularDivisions();
  endEditing();
  refreshLiveRecords();
  reconcileGraphCoupling();
  clearMessage();
  // Opening the entry makes it a valid target again; a leftover mark would strip the link at the
  // next identity update.
  invalidatedTargets_.erase(entryID);
  markGraphSaved();
  call(onGraphReplacement);
  call(onAutoFit);
  if (state_->graphCoupling()) call(onLiveParametersExpand);
  return true;
}

// Starts new work in the current mode and grid as one undoable step. The divisions return to 12
// and the axis to "right"; the weighting is left alone.
void GraphsDocument::clear() {
  const auto snapshot = rendered([&] { return source_->snapshot(emptyGraph(state_->graph.mode, state_->graph.grid, 12), *displayOptions_); });
  if (!snapshot) return;
  editGroup_.reset();
  recordHistory();
  updateState([&](State& state) {
    state.modeDrafts.erase(state.graph.grid);
    showGraph(state, *snapshot);
    state.name.clear();
    state.setGraphCoupling(std::nullopt);
    state.libraryEntry.reset();
    state.basedOnName.clear();
    state.identityToken = newGraphsIdentityToken();
    state.angularDivisionsPreference = 12;
    state.polarAxisPreference = "right";
    state.liveRecords.clear();
  });
  angularDivisionsDraft_ = std::string("12");
  endEditing();
  refreshLiveRecords();
  clearMessage();
  markGraphSaved();
  call(onGraphReplacement);
  call(onAutoFit);
}

GraphsDocument::Recovery GraphsDocument::captureRecovery() const {
  return Recovery{*state_,         history_.undoStack(), history_.redoStack(),     initialBaseline_,
                  baselines_,      authorities_,         invalidatedTargets_,      coordinateContinuations_};
}

// Checks a stored state and returns a redrawn copy, throwing on the first bad value. Divisions
// must be at least 3, live record names must not repeat, and grid and mode must be known values.
GraphsDocument::State GraphsDocument::validatedRecoveredState(const State& stored) const {
  if (stored.angularDivisionsPreference < 3) throw DataCorruptError();
  if (stored.polarAxisPreference != "right" && stored.polarAxisPreference != "up") throw DataCorruptError();
  if (!namesAreUnique(stored.liveRecords)) throw DataCorruptError();
  const auto decoded = [this](const ChainCanvasSnapshot& snapshot) {
    try {
      return source_->graph(snapshot.graphJSON);
    } catch (const std::exception&) {
      throw DataCorruptError();
    }
  };

  State state = stored;
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.weighted = stored.weighted;
  // The drawing is rebuilt from the graph's JSON and the live values, so the checks below run on
  // the redrawn graph and not on the stored picture.
  state.graph = source_->liveSnapshot(stored.graph.graphJSON, liveValuesOf(stored.liveRecords), options);
  const GraphsGraph graph = decoded(state.graph);
  if (graph.grid != "cartesian" && graph.grid != "polar") throw DataCorruptError();
  if (graph.mode != "directed" && graph.mode != "undirected") throw DataCorruptError();
  // A sample that no longer fits the graph is dropped without rejecting the whole record.
  state._graphCoupling = fitted(stored._graphCoupling, graph);

  for (auto& [mode, draft] : state.modeDrafts) {
    if (mode != "cartesian" && mode != "polar") throw DataCorruptError();
    if (draft.angularDivisions < 3 || !namesAreUnique(draft.liveRecords)) throw DataCorruptError();
    GraphsCanvasDisplayOptions drawing = *displayOptions_;
    drawing.weighted = draft.weighted;
    draft.graph = source_->liveSnapshot(draft.graph.graphJSON, liveValuesOf(draft.liveRecords), drawing);
    // The key must agree with the grid actually drawn, since setCoordinateMode looks drafts up by
    // mode and would otherwise restore a graph of the other kind.
    if (draft.graph.grid != mode) throw DataCorruptError();
    draft._graphCoupling = fitted(draft._graphCoupling, decoded(draft.graph));
  }
  return state;
}

// Validates the state and both history lists before assigning any member, so an exception leaves
// the running document as it was.
void GraphsDocument::restoreRecovery(const Recovery& recovery) {
  const State validated = validatedRecoveredState(recovery.state);
  const auto validatedEntries = [this](const std::vector<HistoryEntry>& entries) {
    std::vector<HistoryEntry> kept;
    // The list is cut to the limit before validation, so an entry that would be dropped anyway
    // can't make the recovery fail.
    for (const HistoryEntry& entry : newest(entries, historyLimit)) kept.push_back({validatedRecoveredState(entry.state), entry.rapidEdge});
    return kept;
  };
  std::vector<HistoryEntry> undo = validatedEntries(recovery.undo);
  std::vector<HistoryEntry> redo = validatedEntries(recovery.redo);

  initialBaseline_ = recovery.initialBaseline;
  baselines_ = recovery.baselines;
  authorities_ = recovery.authorities;
  invalidatedTargets_ = recovery.invalidatedTargets;
  coordinateContinuations_ = recovery.coordinateContinuations;
  history_.restore(std::move(undo), std::move(redo));
  // Depends on authorities_ and invalidatedTargets_ assigned above; an earlier call would resolve
  // the identity against the old document's maps.
  state_ = stateUpdatingIdentity(validated);

  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.weighted = state_->weighted;
  displayOptions_ = options;
  showAngularDivisions();
  endEditing();
  refreshLiveRecords();
  reconcileGraphCoupling();
  clearMessage();
  call(onGraphReplacement);
  publishHistoryFlags();
  if (state_->graphCoupling()) call(onLiveParametersExpand);
}

} // namespace zelvora
