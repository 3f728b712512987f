/*
 * Keeps the undo and redo steps, which hold whole states, and moves the document between them. A
 * step redraws the stored chain, merges in what today's state should keep, passes the result
 * through the identity resolver and then publishes it. Both history flags are refreshed after each
 * record and each completed step.
 */
#include "Workspace/ChainWorkspaceDocument.hpp"

namespace zelvora {

void ChainWorkspaceDocument::publishHistoryFlags() {
  canUndo_ = history_.canUndo();
  canRedo_ = history_.canRedo();
}

void ChainWorkspaceDocument::recordHistory(bool includesRapidEdge, const std::optional<State>& previous) {
  // Callers record before they publish, because without `previous` this copies the state as it
  // stands now.
  history_.record(HistoryEntry{previous ? *previous : *state_, includesRapidEdge});
  publishHistoryFlags();
}

void ChainWorkspaceDocument::enterState(State next) {
  state_.set(std::move(next));
  // Runs with the new state in place, so the callback finds the chain just entered.
  graphReplaced();
  liveInteraction_.reset();
  preview_ = std::nullopt;
}

void ChainWorkspaceDocument::beginLiveInteraction() { liveInteraction_.begin(*state_); }

void ChainWorkspaceDocument::endLiveInteraction() { liveInteraction_.reset(); }

void ChainWorkspaceDocument::stepHistory(bool undo) {
  // The stepped entry's chain is drawn again with today's display settings.
  const auto prepare = [this](const HistoryEntry& entry) {
    HistoryEntry prepared = entry;
    prepared.state.graph = source_.snapshot(entry.state.graph->graphJSON, displayOptions());
    return prepared;
  };
  const auto capture = [this](const HistoryEntry& entry) { return HistoryEntry{*state_, entry.includesRapidEdge}; };
  std::optional<HistoryEntry> stepped;
  try {
    // A chain that cannot be redrawn ends here, before the state is replaced.
    stepped = history_.step(undo, capture, prepare);
  } catch (const std::exception& error) {
    reportError(error);
    return;
  }
  if (!stepped) return;

  const State& current = *state_;
  State restored = stepped->state;
  if (stepped->includesRapidEdge) {
    restored.rapidEdgeReplacing = false;
    restored.rapidEdgeError.clear();
  } else {
    restored.rapidEdgeOpen = current.rapidEdgeOpen;
    restored.rapidEdgeError = current.rapidEdgeError;
    // The chosen source survives only if the restored chain still has that node.
    if (current.rapidEdgeSourceID && hasNode(restored.graph, *current.rapidEdgeSourceID)) {
      restored.rapidEdgeSourceID = current.rapidEdgeSourceID;
      restored.rapidEdgeReplacing = current.rapidEdgeReplacing;
    } else {
      restored.rapidEdgeSourceID.reset();
      restored.rapidEdgeReplacing = false;
    }
  }
  if (!canonicallyEquivalent(restored.graph->grid, "polar")) restored.polarAxisPreference = current.polarAxisPreference;
  if (identityResolver) restored = identityResolver(restored);

  enterState(std::move(restored));
  clearMessage();
  publishHistoryFlags();
}

} // namespace zelvora
