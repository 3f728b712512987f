/*
 * Runs the save sheet from the first snapshot to the stored entry. beginSave freezes a working
 * copy in the session; confirmSave, discardSave or cancelSave ends it and resolves the wait that
 * requestProtectedSave may have started. pendingOpenID_ carries an open that waits for the sheet:
 * saving or discarding goes on to performOpen, while cancelling drops it. The window's current
 * copy is compared with the frozen one before and after the store writes, so that newer edits are
 * not marked as saved.
 */
#include "Workspace/ChainWorkspaceLibraryController.hpp"

#include <utility>

#include "Concurrency/FutureFinished.hpp"

#include "ExactValues/TextWhitespace.hpp"
#include "Library/ChainLibraryError.hpp"

namespace zelvora {

void ChainWorkspaceLibraryController::saveChain() {
  if (*isBusy() || saveSession()->has_value()) return;
  beginSave(false, std::nullopt);
}

bool ChainWorkspaceLibraryController::beginSave(bool allowsDiscard, const std::optional<std::string>& title) {
  // A refused sheet must also drop the parked open, or a later, unrelated save would carry it out.
  const auto refuse = [this] {
    pendingOpenID_.reset();
    return false;
  };
  // Text still being typed is applied first, so that the capture below includes it.
  if (!applyPendingText_()) return refuse();
  ChainLibraryWorkingCopy copy = capture_();
  if (copy.graph.text.empty()) return refuse();
  ::ChainCanvasSnapshot preview;
  // Drawn before the session is set, so a chain that cannot be drawn gives a message and no sheet.
  try {
    preview = tools_->native().snapshotForText(copy.graph.graphJSON, {copy.graph.probabilityDisplay, "show", std::nullopt, false}, false);
  } catch (...) {
    onMessage_(errorDescription(std::current_exception()), true);
    return refuse();
  }
  // Must be read before the copy is moved into the session. An unnamed chain that edits the entry
  // "Walk" is offered "Walk"; with neither name the field starts empty.
  const std::string shownName = !copy.name.empty() ? copy.name : copy.editingEntry ? copy.editingEntry->name : std::string();
  std::string heading = title ? *title : allowsDiscard ? "Save before opening" : "Save Chain";
  saveSession() = SaveSession{newSessionID(), std::move(copy), std::move(preview), std::move(heading), allowsDiscard};
  saveName() = trimmingWhitespaceAndNewlines(shownName);
  saveMessage() = "";
  saveMessageIsError() = false;
  return true;
}

QCoro::Task<ChainWorkspaceLibraryController::ProtectedSaveResult> ChainWorkspaceLibraryController::requestProtectedSave(std::string title,
                                                                                                                        bool allowsDiscard) {
  // The wait does not keep the controller: its end cancels the wait. The begin step stays out
  // of the co_await expression (GCC 12 destroys such temporaries twice).
  std::function<bool()> begin = [this, title, allowsDiscard] { return beginSave(allowsDiscard, title); };
  QCoro::Task<ProtectedSaveResult> waiting = awaitProtectedSave(std::move(begin));
  co_return co_await std::move(waiting);
}

void ChainWorkspaceLibraryController::cancelSave() {
  if (*isBusy()) return;
  saveSession() = std::nullopt;
  pendingOpenID_.reset();
  resolveProtectedSave(Kind::cancelled);
}

QCoro::Task<void> ChainWorkspaceLibraryController::discardSave() {
  const auto self = retained();
  if (*isBusy() || !saveSession()->has_value() || !(*saveSession())->allowsDiscard) co_return;
  // Copied before the reset two steps down, which would otherwise lose the entry to open.
  const std::optional<std::string> pendingOpen = pendingOpenID_;
  modalOperationCompleted("library-save");
  saveSession() = std::nullopt;
  pendingOpenID_.reset();
  resolveProtectedSave(Kind::discarded);
  if (pendingOpen) {
    auto opening = performOpen(*pendingOpen);
    co_await std::move(opening);
  }
}

QCoro::Task<void> ChainWorkspaceLibraryController::confirmSave() {
  const auto self = retained();
  if (*isBusy() || !saveSession()->has_value()) co_return;
  // " Walk " is stored as "Walk"; a name of nothing but whitespace ends here, with the sheet still
  // open.
  const std::string name = trimmingWhitespaceAndNewlines(*saveName());
  if (name.empty()) co_return;
  // The sheet's copy is what gets stored, never a later one.
  const ChainLibraryWorkingCopy copy = (*saveSession())->copy;
  // Checked before isBusy() is set, so this exit has nothing to clear.
  if (!(capture_() == copy)) {
    saveMessage() = "The editor changed. Close this dialog and save the current working copy.";
    saveMessageIsError() = true;
    co_return;
  }
  isBusy() = true;
  saveMessage() = "Saving\u2026";
  saveMessageIsError() = false;

  const ::ChainCanvasSnapshot& graph = copy.graph;
  std::optional<ChainLibraryEntry> saved;
  std::exception_ptr failure;
  try {
    const std::optional<EngineJSON> coupling = tools_->libraryCoupling(graph, copy.graphCoupling);
    ChainLibraryInput input = source_->libraryInput(name, graph.text, graph.probabilityDisplay, copy.dynamicsMetadata, coupling);
    if (!copy.editingEntry) {
      auto finished = FutureFinished(store_.create(std::move(input)));
      saved = co_await finished;
    } else {
      // The revision from when the entry was taken up for editing goes along, so a change made
      // elsewhere surfaces as a revision conflict instead of being overwritten.
      auto finished = FutureFinished(store_.update(copy.editingEntry->id, std::move(input), copy.editingEntry->revision));
      saved = co_await finished;
      // An empty result means the entry is gone; saveFailed turns this error into a detached
      // window.
      if (!saved) throw FlowError(FlowError::Case::missingEntry);
    }
    postChange(copy.editingEntry ? "updated" : "created", *saved);
    // The save counts as done only once the entry can be read back by its id.
    auto rereading = FutureFinished(store_.entryWithId(saved->id));
    if (!co_await rereading) throw FlowError(FlowError::Case::missingSave);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    saveFailed(failure, copy);
    co_return;
  }

  const ChainLibraryEntry& entry = *saved;
  // The window may have changed during the store's work. Recording a baseline now would tie the
  // new edits to an entry that does not contain them.
  if (!(capture_() == copy)) {
    // The chain changed while the store was writing: the entry stays, the window is not marked.
    modalOperationCompleted("library-save");
    isBusy() = false;
    saveSession() = std::nullopt;
    pendingOpenID_.reset();
    resolveProtectedSave(Kind::superseded);
    onMessage_("Saved the original entry. Your current working copy was left unchanged.", false);
    co_return;
  }
  onSaved_(entry, copy);
  // Captured again after onSaved_, so the authority records the token and names that the window
  // has now, filed under the token it had in the sheet.
  const ChainLibraryWorkingCopy savedCopy = capture_();
  invalidatedTargets_.erase(entry.id);
  authorities_.insert_or_assign(copy.identityToken,
                                ChainLibraryIdentityAuthority{savedCopy.identityToken, savedCopy.name, savedCopy.basedOnName, entry});
  // The text comes from the stored entry and the settings from the sheet's copy.
  baselines_.insert_or_assign(copy.identityToken, ChainLibraryBaseline{entry.text, copy.settings});
  const std::optional<std::string> pendingOpen = pendingOpenID_;
  modalOperationCompleted("library-save");
  // Must be cleared before performOpen runs below, since that method returns at once while busy.
  isBusy() = false;
  saveSession() = std::nullopt;
  pendingOpenID_.reset();
  resolveProtectedSave(ProtectedSaveResult::saved(entry));
  onMessage_("Saved to Local.", false);
  if (*isLibraryVisible()) {
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }
  if (pendingOpen) {
    auto opening = performOpen(*pendingOpen);
    co_await std::move(opening);
  }
}

// Sorts the failure into three cases. A revision conflict detaches the window, a missing entry
// also marks it as deleted, and anything else just shows its text in the sheet, where the user can
// try again.
void ChainWorkspaceLibraryController::saveFailed(const std::exception_ptr& failure, const ChainLibraryWorkingCopy& copy) {
  bool revisionConflict = false;
  bool flowError = false;
  try {
    std::rethrow_exception(failure);
  } catch (const ChainLibraryError& error) {
    revisionConflict = error.errorCase() == ChainLibraryError::Case::revisionConflict;
  } catch (const FlowError&) {
    flowError = true;
  } catch (...) {
  }
  // If the window has moved on from the sheet's copy, the failure says nothing about what it holds
  // now, so it is not detached.
  const bool unchanged = capture_() == copy;
  if (unchanged && revisionConflict) {
    // The empty name sets a conflict apart from a deletion, for which invalidateTarget records the
    // entry's name.
    if (copy.editingEntry) invalidatedTargets_.insert_or_assign(copy.editingEntry->id, "");
    onDetach_("");
    onMessage_("This chain was changed in another window or app instance.", true);
  } else if (unchanged && flowError && copy.editingEntry) {
    invalidateTarget(*copy.editingEntry);
    onMessage_(copy.editingEntry->name + " was deleted in another window or app instance.", true);
  }
  // The sheet stays open with its copy; the wait and a pending open stay as they were.
  saveMessage() = errorDescription(failure);
  saveMessageIsError() = true;
  isBusy() = false;
}

} // namespace zelvora
