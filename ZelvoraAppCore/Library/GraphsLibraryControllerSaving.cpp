// The graphs library controller's saving and deleting, and the change notification it posts
// after every change of the local library.

#include <QByteArray>
#include <QString>
#include "Concurrency/FutureFinished.hpp"

#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Library/GraphLibraryError.hpp"
#include "Library/GraphLibraryStore.hpp"
#include "Library/GraphsLibraryController.hpp"
#include "Library/GraphsLibraryPreparation.hpp"
#include "Library/NativeStorageChange.hpp"

namespace zelvora {

namespace {

// Writes the sheet's working copy to the store and removes entries from it, sending the revision
// the user last saw so that a change made elsewhere is noticed. Both flows set the busy flag
// before their first store wait and clear it on each way out. A successful write or removal is
// posted to the other windows, while a failure is kept as an exception pointer and sorted
// afterwards into conflict, deletion or other error.
constexpr auto alreadyDeleted = "This entry was already deleted.";

// Rethrows the stored exception to reach its type. The pointer must not be null; the callers pass
// one only after a catch has filled it.
std::string descriptionOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "An unknown error occurred.";
  }
}

bool isRevisionConflict(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const GraphLibraryError& error) {
    return error.code() == "revision_conflict";
  } catch (...) {
    return false;
  }
}

} // namespace

QCoro::Task<void> GraphsLibraryController::save() {
  const auto self = shared_from_this();
  if (*isBusy() || !saveSession()->has_value()) co_return;
  // The sheet copy is the reference of the whole flow; the sheet is not read again.
  const GraphsLibraryWorkingCopy copy = (*saveSession())->copy;
  // Taken before the first wait, so typing in the name field during the save does not alter what
  // is stored. A name of blanks alone ends the call without a message.
  const std::string name = trimmingWhitespace(*saveName());
  if (name.empty()) co_return;
  // Used twice: before the write a difference refuses the save, after it a difference means the
  // document must not be marked as saved.
  const auto editorUnchanged = [&] { return document_->captureLibraryWorkingCopy() == copy; };
  if (!editorUnchanged()) {
    saveMessage() = "The editor changed. Close this dialog and save the current working copy.";
    saveMessageIsError() = true;
    co_return;
  }
  isBusy() = true;
  saveMessage() = "Saving\u2026";
  saveMessageIsError() = false;

  std::optional<GraphsLibraryEntry> saved;
  std::exception_ptr failure;
  try {
    const EngineJSON input = GraphsLibraryPreparation::input(name, copy.canonicalText, copy.weighted, copy.builder);
    EngineJSON record;
    if (!copy.editingEntry) {
      auto finished = FutureFinished(store_.create(input));
      record = co_await finished;
    } else {
      // With a copy taken at revision 3, the store writes revision 4 if the record is still at 3.
      // If another window has already made it 4, the update is refused as a conflict and nothing
      // is overwritten.
      auto finished = FutureFinished(store_.update(copy.editingEntry->id, input, copy.editingEntry->revision));
      std::optional<EngineJSON> updated = co_await finished;
      // An entry that has vanished is an error here, not a reason to create a new one under the
      // same name.
      if (!updated) throw FlowError(FlowError::Case::missingEntry);
      record = std::move(*updated);
    }
    saved = GraphsLibraryEntry::fromRecord(record);
    // Every successful write is broadcast, before anything else can fail.
    postStorageChange(copy.editingEntry ? "updated" : "created", *saved);
    // Confirms that the entry still exists, since another instance can delete it right after the
    // write.
    auto rereading = FutureFinished(store_.get(saved->id));
    if (!co_await rereading) throw FlowError(FlowError::Case::missingSave);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A failure leaves the sheet open with its message, and the pending open and the waiting
    // caller stay as they are until the sheet is closed.
    reportSaveFailure(failure, copy);
    saveMessage() = descriptionOf(failure);
    saveMessageIsError() = true;
    isBusy() = false;
    co_return;
  }

  if (!editorUnchanged()) {
    // Stored as the sheet held it; the edits made meanwhile stay unsaved and a pending open is
    // dropped.
    if (onModalOperationCompleted) onModalOperationCompleted("library-save");
    isBusy() = false;
    saveSession() = std::nullopt;
    pendingOpenID_.reset();
    resolveProtectedSave(Kind::superseded);
    document_->notify("Saved the original entry. Your current working copy was left unchanged.", false);
    co_return;
  }
  document_->acceptSavedEntry(*saved, copy);
  const std::optional<std::string> pending = pendingOpenID_;
  if (onModalOperationCompleted) onModalOperationCompleted("library-save");
  // Must come before the pending open below, because performOpen returns at once while the flag is
  // set.
  isBusy() = false;
  saveSession() = std::nullopt;
  pendingOpenID_.reset();
  resolveProtectedSave(ProtectedSaveResult::saved(*saved));
  document_->notify("Saved to Local.", false);
  if (*isLibraryVisible()) {
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }
  if (pending) {
    auto opening = performOpen(*pending);
    co_await std::move(opening);
  }
}

// Acts only when the copy came from a stored entry and the document still equals it; otherwise the
// document has moved on and must not be detached. Errors other than a conflict or a FlowError
// leave it attached to its entry.
void GraphsLibraryController::reportSaveFailure(const std::exception_ptr& failure, const GraphsLibraryWorkingCopy& copy) {
  if (!copy.editingEntry || document_->captureLibraryWorkingCopy() != copy) return;
  const GraphsLibraryEntry& editing = *copy.editingEntry;
  if (isRevisionConflict(failure)) {
    // Changed elsewhere: detached, without a name.
    document_->invalidateLibraryEntry(editing.id, "");
    document_->notify("This graph was changed in another window or app instance.", true);
    return;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const FlowError&) {
    // Deleted elsewhere: detached under the entry's name.
    document_->invalidateLibraryEntry(editing.id, editing.name);
    document_->notify(editing.name + " was deleted in another window or app instance.", true);
  } catch (...) {
  }
}

// The change carries the whole record, so a receiver can update its delete confirmation without
// reading the store. The sender travels beside the JSON, which lets the posting window drop its
// own message before decoding it. If encoding fails, the stored change stands and the other
// windows are simply not told.
void GraphsLibraryController::postStorageChange(const std::string& type, const GraphsLibraryEntry& entry) {
  const EngineJSON change(EngineJSON::Object{{"type", EngineJSON(type)},
                                             {"id", EngineJSON(entry.id)},
                                             {"entry", entry.recordValue()},
                                             {"library", EngineJSON("local")},
                                             {"workspace", EngineJSON("graphs")}});
  std::string data;
  try {
    data = change.encode();
  } catch (const EngineJSON::EncodingError&) {
    return;
  }
  NotificationCenter::defaultCenter().post(NotificationCenter::Notification{
      .name = NativeStorageChange::notificationName,
      .object = this,
      .userInfo = {{NativeStorageChange::changeKey, QByteArray::fromStdString(data)},
                   {NativeStorageChange::senderKey, QString::fromStdString(senderID_)}},
  });
}

// Samples cannot be deleted, hence the source check. The session keeps the entry with the revision
// that was shown, which is the one confirmDelete sends.
void GraphsLibraryController::requestDelete(GraphsLibraryEntry entry) {
  if (*selectedSource() != "local" || *isBusy()) return;
  deleteSession() = DeleteSession{.entry = std::move(entry), .changed = false, .error = "", .canConfirm = true};
}

void GraphsLibraryController::cancelDelete() {
  if (*isBusy()) return;
  deleteSession() = std::nullopt;
}

QCoro::Task<void> GraphsLibraryController::confirmDelete() {
  const auto self = shared_from_this();
  if (*isBusy() || !deleteSession()->has_value() || !(*deleteSession())->canConfirm) co_return;
  // A copy, because a notification can replace or clear the session while the store works, and
  // entry below refers into it.
  const DeleteSession confirmation = **deleteSession();
  const GraphsLibraryEntry& entry = confirmation.entry;
  isBusy() = true;

  // Empty means the store threw, false that no record had the id, true that it was removed. Only
  // true is posted to the other windows; false still closes the confirmation and refreshes the
  // list.
  std::optional<bool> removed;
  std::exception_ptr failure;
  try {
    auto finished = FutureFinished(store_.deleteEntry(entry.id, entry.revision));
    removed = co_await finished;
  } catch (...) {
    failure = std::current_exception();
  }
  if (removed) {
    if (*removed && onModalOperationCompleted) onModalOperationCompleted("library-delete");
    deleteSession() = std::nullopt;
    if (*removed) {
      // A document editing the entry is detached and keeps its name.
      document_->invalidateLibraryEntry(entry.id, entry.name);
      postStorageChange("deleted", entry);
    }
    auto refreshing = refresh();
    co_await std::move(refreshing);
    showMessage(*removed ? "Deleted from library." : alreadyDeleted, !*removed);
    isBusy() = false;
    co_return;
  }
  // Failures other than a conflict leave the confirmation open and unchanged.
  if (!isRevisionConflict(failure)) {
    showMessage(descriptionOf(failure), true);
    isBusy() = false;
    co_return;
  }

  // Changed elsewhere: show the entry as it is now, or learn that it is gone.
  std::optional<std::optional<GraphsLibraryEntry>> fresh;
  // If the user confirmed revision 3 and the store holds 4, this fetches revision 4 and the
  // confirmation is shown again with it, so deleting the newer content takes a second confirm.
  try {
    auto finished = FutureFinished(store_.get(entry.id));
    const std::optional<EngineJSON> record = co_await finished;
    fresh.emplace(record ? std::optional(GraphsLibraryEntry::fromRecord(*record)) : std::nullopt);
  } catch (...) {
  }
  if (!fresh) {
    // Confirming is switched off because the revision held here has just been refused, and no
    // newer one could be read.
    deleteSession() = DeleteSession{.entry = entry,
                                    .changed = confirmation.changed,
                                    .error = "Could not refresh the entry. Cancel and try again.",
                                    .canConfirm = false};
    isBusy() = false;
    co_return;
  }
  if (!*fresh) {
    deleteSession() = std::nullopt;
    showMessage(alreadyDeleted, true);
  } else {
    deleteSession() = DeleteSession{.entry = std::move(**fresh), .changed = true, .error = "", .canConfirm = true};
  }
  auto refreshing = refresh();
  co_await std::move(refreshing);
  isBusy() = false;
}

} // namespace zelvora
