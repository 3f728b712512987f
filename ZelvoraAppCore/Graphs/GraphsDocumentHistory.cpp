// Undo and redo of a graphs document, with the rapid-edge tool's state carried along.

#include "Graphs/GraphsDocument.hpp"

namespace zelvora {

// Records the state as it is now, so it has to be called before the change it should undo. The
// rapid-edge state is added only on request and when the capture hook is set.
void GraphsDocument::recordExternalHistory(bool includeRapidEdge) {
  std::optional<GraphsRapidEdgeHistory> captured;
  if (includeRapidEdge && captureRapidEdgeHistory) captured = captureRapidEdgeHistory();
  history_.record(HistoryEntry{*state_, std::move(captured)});
  publishHistoryFlags();
}

void GraphsDocument::undo() { stepHistory(true); }

void GraphsDocument::redo() { stepHistory(false); }

// Both directions share this path. The target entry is redrawn inside step, and an exception there
// is shown and ends the call before state_ is replaced.
void GraphsDocument::stepHistory(bool fromUndo) {
  const State current = *state_;
  std::optional<GraphsRapidEdgeHistory> captured;
  if (captureRapidEdgeHistory) captured = captureRapidEdgeHistory();

  std::optional<HistoryEntry> restored;
  try {
    restored = history_.step(
        fromUndo,
        [&](const HistoryEntry& entry) { return HistoryEntry{current, entry.rapidEdge ? captured : std::nullopt}; },
        [&](const HistoryEntry& entry) {
          GraphsCanvasDisplayOptions options = *displayOptions_;
          options.weighted = entry.state.weighted;
          HistoryEntry prepared = entry;
          prepared.state.graph = source_->liveSnapshot(entry.state.graph.graphJSON, liveValuesOf(entry.state.liveRecords), options);
          return prepared;
        });
  } catch (const std::exception& error) {
    show(error);
    return;
  }
  if (!restored) return;

  // Saving isn't undone: a name or library link recorded since for the same identity token
  // replaces the one in the old state.
  state_ = stateUpdatingIdentity(std::move(restored->state));
  GraphsCanvasDisplayOptions options = *displayOptions_;
  options.weighted = state_->weighted;
  displayOptions_ = options;
  showAngularDivisions();
  reconcileGraphCoupling();
  refreshLiveRecords();
  endEditing();
  clearMessage();
  call(onGraphReplacement);
  if (restored->rapidEdge) {
    if (restoreRapidEdgeHistory) restoreRapidEdgeHistory(*restored->rapidEdge, true);
  } else if (captured) {
    if (restoreRapidEdgeHistory) restoreRapidEdgeHistory(*captured, false);
  }
  if (state_->graphCoupling()) call(onLiveParametersExpand);
  publishHistoryFlags();
}

} // namespace zelvora
