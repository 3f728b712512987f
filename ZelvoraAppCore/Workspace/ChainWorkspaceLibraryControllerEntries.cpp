/*
 * Opens library entries in the window and deletes them from the store. openEntry checks that the
 * entry still exists; with unsaved changes it parks the id and raises the save sheet, otherwise
 * performOpen reads the entry again, prepares it and hands it to the window. Deleting goes through
 * a sheet that holds the entry as it was shown, and a revision conflict turns that sheet into a
 * fresh question. isBusy() marks work in progress, so a path that sets it must clear it before
 * returning.
 */
#include "Workspace/ChainWorkspaceLibraryController.hpp"

#include <utility>

#include "Concurrency/FutureFinished.hpp"

#include "Library/ChainLibraryError.hpp"

namespace zelvora {

namespace {

// The pointer must hold an exception, because rethrowing a null one is undefined; confirmDelete
// gets here after its catch block has filled it. Other exception types count as no conflict.
bool isRevisionConflict(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ChainLibraryError& error) {
    return error.errorCase() == ChainLibraryError::Case::revisionConflict;
  } catch (...) {
    return false;
  }
}

} // namespace

QCoro::Task<void> ChainWorkspaceLibraryController::openEntry(ChainLibraryEntry entry) {
  // Keeps the controller alive across the co_awaits below.
  const auto self = retained();
  if (*isBusy() || saveSession()->has_value()) co_return;
  // Each request takes the next number. If one takes 5 and a second takes 6 while the first waits
  // on the store, the first resumes, finds 6 and stops before it can replace the source.
  const std::int64_t version = ++entryOpenVersion_;
  const std::string source = *selectedSource();
  if (source != "samples") {
    // The stored copy only proves that the entry still exists.
    std::optional<ChainLibraryEntry> stored;
    bool failed = false;
    try {
      auto finished = FutureFinished(store_.entryWithId(entry.id));
      stored = co_await finished;
    } catch (...) {
      failed = true;
    }
    if (failed) {
      showMessage("Could not open chain.", true);
      co_return;
    }
    if (!stored) {
      auto refreshing = refresh();
      co_await std::move(refreshing);
      showMessage("This chain no longer exists.", true);
      co_return;
    }
  }
  // A request overtaken by a newer one leaves the newer one's source alone.
  if (entryOpenVersion_ != version) co_return;
  if (*isBusy() || saveSession()->has_value()) co_return;
  // performOpen reads this member and not the current selection, which may change while the save
  // sheet is open.
  pendingOpenSource_ = source;
  if (!hasUnsavedChanges()) {
    auto opening = performOpen(entry.id);
    co_await std::move(opening);
    co_return;
  }
  // Opens on when the "Save before opening" sheet is saved or discarded.
  pendingOpenID_ = entry.id;
  beginSave(true, std::nullopt);
}

QCoro::Task<void> ChainWorkspaceLibraryController::performOpen(std::string id) {
  const auto self = retained();
  const bool isSample = pendingOpenSource_ == "samples";
  if (*isBusy()) co_return;
  isBusy() = true;
  // Failure exit that also clears isBusy(); left set, it would make later opens, saves and deletes
  // return at once.
  const auto fail = [this] {
    showMessage("Could not open chain.", true);
    isBusy() = false;
  };

  std::optional<ChainLibraryEntry> found;
  bool failed = false;
  try {
    if (isSample) {
      auto loadingSamples = loadSamples_();
      std::vector<ChainLibraryEntry> samples = co_await std::move(loadingSamples);
      for (ChainLibraryEntry& sample : samples)
        if (sample.id == id) {
          found = std::move(sample);
          break;
        }
    } else {
      auto finished = FutureFinished(store_.entryWithId(id));
      found = co_await finished;
    }
  } catch (...) {
    failed = true;
  }
  if (failed) co_return fail();
  if (!found) {
    auto refreshing = refresh();
    co_await std::move(refreshing);
    showMessage("This chain no longer exists.", true);
    isBusy() = false;
    co_return;
  }

  // The entry just read is opened, with any edits made elsewhere since the list was loaded.
  const ChainLibraryWorkingCopy copy = capture_();
  std::optional<ChainPreparedLibraryEntry> prepared;
  try {
    prepared = tools_->prepareLibraryEntry(*found, copy.graph.selfLoopDisplay);
  } catch (...) {
  }
  // Samples and stored entries go to different callbacks; a false result leaves the library open
  // and the baseline as it was.
  if (!prepared || !(isSample ? onOpenSample_ : onOpen_)(*found, *prepared)) co_return fail();
  invalidatedTargets_.erase(found->id);
  recordBaseline();
  modalOperationCompleted("library");
  isLibraryVisible() = false;
  onMessage_(isSample ? "Loaded " + found->name + " to draft." : "Editing " + found->name + ".", false);
  isBusy() = false;
}

void ChainWorkspaceLibraryController::beginDelete(const ChainLibraryEntry& entry) {
  if (*isBusy()) return;
  deleteSession() = DeleteSession{entry, false, "", true};
}

void ChainWorkspaceLibraryController::cancelDelete() {
  if (*isBusy()) return;
  deleteSession() = std::nullopt;
}

QCoro::Task<void> ChainWorkspaceLibraryController::confirmDelete() {
  const auto self = retained();
  if (*isBusy() || !deleteSession()->has_value() || !(*deleteSession())->canConfirm) co_return;
  // A copy, because the session is cleared or replaced below while the entry is still in use.
  const DeleteSession confirmation = **deleteSession();
  const ChainLibraryEntry& entry = confirmation.entry;
  isBusy() = true;

  // True means deleted, false means there was nothing left to delete, and empty means the store
  // threw.
  std::optional<bool> removed;
  std::exception_ptr failure;
  try {
    auto finished = FutureFinished(store_.deleteEntry(entry.id, entry.revision));
    removed = co_await finished;
  } catch (...) {
    // co_await may not stand in a catch block, so the exception is kept and the reread further
    // down runs outside the handler.
    failure = std::current_exception();
  }
  if (removed && *removed) {
    modalOperationCompleted("library-delete");
    deleteSession() = std::nullopt;
    invalidateTarget(entry);
    postChange("deleted", entry);
    auto refreshing = refresh();
    co_await std::move(refreshing);
    showMessage("Deleted from library.", false);
    isBusy() = false;
    co_return;
  }
  if (removed) {
    deleteSession() = std::nullopt;
    auto refreshing = refresh();
    co_await std::move(refreshing);
    showMessage("This entry was already deleted.", true);
    isBusy() = false;
    co_return;
  }
  if (!isRevisionConflict(failure)) {
    showMessage(errorDescription(failure), true);
    isBusy() = false;
    co_return;
  }

  // The entry moved on: show its new state and ask again.
  std::optional<ChainLibraryEntry> reread;
  bool rereadFailed = false;
  try {
    auto finished = FutureFinished(store_.entryWithId(entry.id));
    reread = co_await finished;
  } catch (...) {
    rereadFailed = true;
  }
  if (rereadFailed) {
    // This sheet cannot be confirmed, since the revision it holds is known to be stale;
    // cancelDelete can still close it.
    deleteSession() = DeleteSession{entry, confirmation.changed, "Could not refresh the entry. Cancel and try again.", false};
  } else if (reread) {
    // The sheet takes over the reread revision. If it was opened on revision 3 and the store has
    // 4, the first confirmation is refused and the next one asks to delete 4.
    deleteSession() = DeleteSession{*reread, true, "", true};
    auto refreshing = refresh();
    co_await std::move(refreshing);
  } else {
    deleteSession() = std::nullopt;
    showMessage("This entry was already deleted.", true);
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }
  isBusy() = false;
}

void ChainWorkspaceLibraryController::invalidateTarget(const ChainLibraryEntry& entry) {
  // A repeated id keeps one record with the latest name. The window is detached only when it is
  // editing this same entry.
  invalidatedTargets_.insert_or_assign(entry.id, entry.name);
  const ChainLibraryWorkingCopy copy = capture_();
  if (copy.editingEntry && copy.editingEntry->id == entry.id) onDetach_(entry.name);
}

} // namespace zelvora
