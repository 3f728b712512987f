/*
 * Moves the document between coordinate modes and rebuilds it from a saved workspace. Each path
 * prepares a complete state first and publishes it in one go, so a failure while parking or
 * redrawing leaves the current chain in place. The chains of the other modes travel along in the
 * state's map of parked drafts, keyed by grid.
 */
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceDraft.hpp"

namespace zelvora {

ChainWorkspaceDocument::State ChainWorkspaceDocument::freshState(const ::ChainCanvasSnapshot& snapshot) const {
  const bool polar = canonicallyEquivalent(snapshot.grid, "polar");
  State state;
  state.graph = snapshot;
  state.editorText = snapshot.text;
  state.identityToken = newIdentityToken();
  // A polar snapshot with 8 divisions gives 8; one without divisions, or a chain on another grid,
  // keeps the current preference.
  state.angularDivisionsPreference =
      polar && snapshot.angularDivisions ? *snapshot.angularDivisions : state_->angularDivisionsPreference;
  state.polarAxisPreference = polar ? snapshot.polarAxis : state_->polarAxisPreference;
  return state;
}

void ChainWorkspaceDocument::switchCoordinateMode(const ::ChainCanvasSnapshot& snapshot, const std::optional<ModeDraft>& targetDraft,
                                                  bool dropCurrentDraft, bool consumeTargetDraft) {
  // The drafts are edited as a copy, since parking may throw and the state must not be half
  // changed then.
  std::map<std::string, ModeDraft> drafts = state_->modeDrafts;
  if (dropCurrentDraft)
    drafts.erase(state_->graph->grid);
  else
    drafts.insert_or_assign(state_->graph->grid, makeModeDraft(false));
  if (consumeTargetDraft) drafts.erase(snapshot.grid);

  State next = freshState(snapshot);
  if (targetDraft) {
    // The parked editor text may differ from the snapshot's, so text left unapplied at parking
    // comes back unapplied.
    next.editorText = targetDraft->editorText;
    next.angularDivisionsPreference = targetDraft->angularDivisionsPreference;
    next.name = targetDraft->name;
    next.libraryEntry = targetDraft->libraryEntry;
    next.identityToken = targetDraft->identityToken;
    next.basedOnName = targetDraft->basedOnName;
    next.dynamicsMetadata = targetDraft->dynamicsMetadata;
    next.graphCoupling = targetDraft->graphCoupling;
  }
  next.modeDrafts = std::move(drafts);
  // Must come before enterState: it records the chain being left, with the drafts as they were
  // before the switch.
  recordHistory(false);
  if (identityResolver) next = identityResolver(next);

  enterState(std::move(next));
  clearErrorWhenApplied();
}

void ChainWorkspaceDocument::startFreshCoordinateMode(const ::ChainCanvasSnapshot& snapshot) {
  // Neither parks the current chain nor records an undo step; only the draft parked for the new
  // grid is dropped.
  std::map<std::string, ModeDraft> drafts = state_->modeDrafts;
  drafts.erase(snapshot.grid);
  State next = freshState(snapshot);
  next.modeDrafts = std::move(drafts);
  enterState(std::move(next));
  if (*hasError_) clearMessage();
}

void ChainWorkspaceDocument::applyConvertedGraph(const ::ChainCanvasSnapshot& snapshot, std::int64_t angularDivisionsPreference,
                                                 const std::string& polarAxisPreference, bool recordsHistory) {
  if (recordsHistory) recordHistory(false);
  const bool textChanged = !canonicallyEquivalent(snapshot.text, state_->graph->text);
  // Worked out before the state is replaced, as it asks about the editor text that is about to be
  // lost.
  const bool overwritesUnapplied = textChanged && hasUnappliedText();
  State next = *state_;
  next.graph = snapshot;
  // When the chain text stays the same, unapplied typing is left in the editor.
  if (textChanged) next.editorText = snapshot.text;
  next.angularDivisionsPreference = angularDivisionsPreference;
  next.polarAxisPreference = polarAxisPreference;
  state_.set(std::move(next));
  preview_ = std::nullopt;
  if (overwritesUnapplied)
    showMessage("Visual edits overwrite unapplied text input, Ctrl/Cmd + Z to undo", false);
  else
    clearErrorWhenApplied();
}

void ChainWorkspaceDocument::restoreWorkspaceDraft(const ChainWorkspaceDraft& draft) {
  const ::ChainCanvasDisplayOptions options{draft.preferences.probabilityDisplay, draft.preferences.selfLoopDisplay,
                                            draft.preferences.polarEdgeCurveStrength, false};
  const ChainWorkspaceDocument::ModeDraft& active = draft.active;
  // Starting from a default state leaves the rapid edge closed, with no source or error.
  State restored;
  restored.graph = source_.snapshot(active.graph->graphJSON, options);
  restored.editorText = active.editorText;
  restored.name = active.name;
  restored.libraryEntry = active.libraryEntry;
  restored.dynamicsMetadata = active.dynamicsMetadata;
  restored.graphCoupling = active.graphCoupling;
  restored.liveParameters = draft.liveParameters;
  restored.viewport = draft.viewport;
  restored.identityToken = active.identityToken;
  restored.basedOnName = active.basedOnName;
  restored.angularDivisionsPreference = active.angularDivisionsPreference;
  restored.polarAxisPreference = draft.polarAxis;
  restored.modeDrafts = draft.modes;
  state_.set(std::move(restored));
}

} // namespace zelvora
