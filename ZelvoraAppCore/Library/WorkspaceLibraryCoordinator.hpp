#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFuture>
#include <QPromise>
#include <QUuid>
#include "Concurrency/FutureFinished.hpp"
#include <qcoro/qcorotask.h>

#include "Concurrency/CancellationError.hpp"
#include "Library/WorkspaceLibraryNameOrder.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

// The model behind a workspace's library sheet, for any kind of entry: the entries of the
// selected source with their previews, the search and sort the sheet shows, the save sheet and
// delete confirmation, and one protected-save wait through which another part of the workspace
// asks for the working copy to be saved first and learns how that ended. It knows no files and
// no chains: the owner hands it functions that load a source and read an entry's name, dates and
// preview. It never opens the save or delete sheets and never sets isBusy; the owner's flows do.
//
// Entry has a text member `id`. Made with std::make_shared (the operations keep the coordinator
// alive while they wait), main thread only.
template <typename Entry, typename Preview, typename Copy>
class WorkspaceLibraryCoordinator : public std::enable_shared_from_this<WorkspaceLibraryCoordinator<Entry, Preview, Copy>> {
public:
  // The open save sheet.
  struct SaveSession {
    // A new random UUID; the sheet's identity.
    std::string id;
    Copy copy;
    Preview preview;
    std::string title;
    bool allowsDiscard = false;

    friend bool operator==(const SaveSession&, const SaveSession&) = default;
  };

  // The open delete confirmation; its identity is its entry's id.
  struct DeleteSession {
    Entry entry;
    // The entry shown was read again because it changed meanwhile.
    bool changed = false;
    std::string error;
    bool canConfirm = true;

    const std::string& id() const { return entry.id; }
    friend bool operator==(const DeleteSession&, const DeleteSession&) = default;
  };

  // How a protected save ended.
  struct ProtectedSaveResult {
    enum class Kind { saved, discarded, cancelled, blocked, busy, superseded };

    // A case converts, so flows can pass Kind::cancelled.
    ProtectedSaveResult(Kind kind = Kind::cancelled) : kind(kind) {}
    static ProtectedSaveResult saved(Entry entry) {
      ProtectedSaveResult result(Kind::saved);
      result.entry = std::move(entry);
      return result;
    }

    Kind kind;
    // The stored entry, with saved only.
    std::optional<Entry> entry;

    friend bool operator==(const ProtectedSaveResult&, const ProtectedSaveResult&) = default;
  };
  using Kind = typename ProtectedSaveResult::Kind;

  using EmptySource = std::function<bool(const std::string& source)>;
  // Runs on the main thread; fails with the error whose description the sheet shows.
  using LoadEntries = std::function<QCoro::Task<std::vector<Entry>>(const std::string& source)>;
  using PreparePreview = std::function<Preview(const Entry&)>;
  // The dates are compared as plain text, so their text order must be their time order.
  using EntryText = std::function<std::string(const Entry&)>;

  // Loads nothing.
  WorkspaceLibraryCoordinator(std::string initialSource, std::string initialSort, std::vector<std::string> allowedSources,
                              EmptySource emptySource, LoadEntries loadEntries, PreparePreview preparePreview, EntryText name,
                              EntryText createdAt, EntryText updatedAt)
      : selectedSource_(objectWillChange_, std::move(initialSource)), sortDirection_(objectWillChange_, std::move(initialSort)),
        allowedSources_(std::move(allowedSources)), emptySource_(std::move(emptySource)), loadEntries_(std::move(loadEntries)),
        preparePreview_(std::move(preparePreview)), name_(std::move(name)), createdAt_(std::move(createdAt)),
        updatedAt_(std::move(updatedAt)) {}

  // A pending protected save ends as cancelled.
  virtual ~WorkspaceLibraryCoordinator() {
    if (protectedSave_) finish(std::exchange(protectedSave_, nullptr), Kind::cancelled);
  }

  WorkspaceLibraryCoordinator(const WorkspaceLibraryCoordinator&) = delete;
  WorkspaceLibraryCoordinator& operator=(const WorkspaceLibraryCoordinator&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }

  // The published properties; every assignment publishes, an equal value too.
  Published<bool>& isLibraryVisible() { return isLibraryVisible_; }
  const Published<bool>& isLibraryVisible() const { return isLibraryVisible_; }
  // In the order the loader returned them.
  Published<std::vector<Entry>>& entries() { return entries_; }
  const Published<std::vector<Entry>>& entries() const { return entries_; }
  // By entry id.
  Published<std::map<std::string, Preview>>& previews() { return previews_; }
  const Published<std::map<std::string, Preview>>& previews() const { return previews_; }
  Published<bool>& isRefreshing() { return isRefreshing_; }
  const Published<bool>& isRefreshing() const { return isRefreshing_; }
  // Set and cleared by the owner only.
  Published<bool>& isBusy() { return isBusy_; }
  const Published<bool>& isBusy() const { return isBusy_; }
  Published<std::string>& message() { return message_; }
  const Published<std::string>& message() const { return message_; }
  Published<bool>& messageIsError() { return messageIsError_; }
  const Published<bool>& messageIsError() const { return messageIsError_; }
  Published<std::string>& selectedSource() { return selectedSource_; }
  const Published<std::string>& selectedSource() const { return selectedSource_; }
  // As typed.
  Published<std::string>& searchQuery() { return searchQuery_; }
  const Published<std::string>& searchQuery() const { return searchQuery_; }
  // "az", "za", "newest", "oldest"; anything else sorts the most recently edited first.
  Published<std::string>& sortDirection() { return sortDirection_; }
  const Published<std::string>& sortDirection() const { return sortDirection_; }
  Published<std::optional<SaveSession>>& saveSession() { return saveSession_; }
  const Published<std::optional<SaveSession>>& saveSession() const { return saveSession_; }
  Published<std::string>& saveName() { return saveName_; }
  const Published<std::string>& saveName() const { return saveName_; }
  Published<std::string>& saveMessage() { return saveMessage_; }
  const Published<std::string>& saveMessage() const { return saveMessage_; }
  Published<bool>& saveMessageIsError() { return saveMessageIsError_; }
  const Published<bool>& saveMessageIsError() const { return saveMessageIsError_; }
  Published<std::optional<DeleteSession>>& deleteSession() { return deleteSession_; }
  const Published<std::optional<DeleteSession>>& deleteSession() const { return deleteSession_; }

  const std::vector<std::string>& allowedSources() const { return allowedSources_; }
  // Whether a protected save is waiting.
  bool hasPendingProtectedSave() const { return protectedSave_ != nullptr; }

  // The entries whose names hold the search text, sorted by sortDirection (stable); computed
  // afresh at every call.
  virtual std::vector<Entry> visibleEntries() const {
    const std::string key = WorkspaceLibraryNameOrder::searchKey(*searchQuery_);
    struct Shown {
      std::string sortKey;
      const Entry* entry;
    };
    const std::string& sort = *sortDirection_;
    const bool byName = sort == "az" || sort == "za";
    const EntryText& sortText = byName ? name_ : (sort == "newest" || sort == "oldest") ? createdAt_ : updatedAt_;
    std::vector<Shown> shown;
    for (const Entry& entry : *entries_)
      if (WorkspaceLibraryNameOrder::nameMatches(name_(entry), key)) shown.push_back({sortText(entry), &entry});
    if (byName) {
      const WorkspaceLibraryNameOrder order;
      const bool reversed = sort == "za";
      std::stable_sort(shown.begin(), shown.end(), [&](const Shown& a, const Shown& b) {
        return reversed ? order.ascending(b.sortKey, a.sortKey) : order.ascending(a.sortKey, b.sortKey);
      });
    } else {
      const bool oldestFirst = sort == "oldest";
      std::stable_sort(shown.begin(), shown.end(),
                       [&](const Shown& a, const Shown& b) { return oldestFirst ? a.sortKey < b.sortKey : b.sortKey < a.sortKey; });
    }
    std::vector<Entry> result;
    result.reserve(shown.size());
    for (const Shown& item : shown) result.push_back(*item.entry);
    return result;
  }

  // Shows the sheet (also while busy) and reloads it.
  virtual QCoro::Task<void> openLibrary() {
    const auto self = this->shared_from_this();
    isLibraryVisible_ = true;
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }

  // Hides the sheet unless the owner is busy.
  virtual void closeLibrary() {
    if (*isBusy_) return;
    isLibraryVisible_ = false;
  }

  // Shows another allowed source and reloads (the same source reloads too); ignored while busy.
  virtual QCoro::Task<void> selectSource(std::string source) {
    const auto self = this->shared_from_this();
    if (*isBusy_ || std::find(allowedSources_.begin(), allowedSources_.end(), source) == allowedSources_.end()) co_return;
    selectedSource_ = std::move(source);
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }

  // Reloads the selected source. Only the latest reload publishes: an older one that ends later
  // changes nothing. A failure empties the list and shows its description as an error; a
  // success never clears the message. A preview that cannot be prepared is left out.
  virtual QCoro::Task<void> refresh() {
    const auto self = this->shared_from_this();
    const std::int64_t version = ++refreshVersion_;
    if (emptySource_(*selectedSource_)) {
      entries_ = std::vector<Entry>{};
      previews_ = std::map<std::string, Preview>{};
      isRefreshing_ = false;
      co_return;
    }
    const std::string source = *selectedSource_;
    isRefreshing_ = true;
    std::vector<Entry> loaded;
    std::exception_ptr failure;
    try {
      auto loadingEntries = loadEntries_(source);
      loaded = co_await std::move(loadingEntries);
    } catch (...) {
      failure = std::current_exception();
    }
    if (version != refreshVersion_) co_return;
    if (failure) {
      entries_ = std::vector<Entry>{};
      previews_ = std::map<std::string, Preview>{};
      message_ = errorDescription(failure);
      messageIsError_ = true;
      isRefreshing_ = false;
      co_return;
    }
    if (*selectedSource_ != source) {
      isRefreshing_ = false;
      co_return;
    }
    std::map<std::string, Preview> prepared;
    for (const Entry& entry : loaded) {
      try {
        prepared.insert_or_assign(entry.id, preparePreview_(entry));
      } catch (...) {
        prepared.erase(entry.id);
      }
    }
    entries_ = std::move(loaded);
    previews_ = std::move(prepared);
    isRefreshing_ = false;
  }

  // Asks the owner to save first: begin opens the save sheet and answers whether it could. The
  // answer is busy at once, without calling begin, while the owner is busy, a save sheet is open
  // or another wait is pending; blocked when begin refuses. Otherwise the caller waits until
  // resolveProtectedSave (or the coordinator's end, as cancelled) and receives the result on
  // the main thread, once. Cancelling the caller's task does not end the wait. Callers inside a
  // coroutine make begin a named value first: GCC 12 destroys a temporary function object in a
  // co_await expression twice.
  virtual QCoro::Task<ProtectedSaveResult> awaitProtectedSave(std::function<bool()> begin) {
    if (*isBusy_ || saveSession_->has_value() || protectedSave_) co_return ProtectedSaveResult(Kind::busy);
    auto pending = std::make_shared<QPromise<ProtectedSaveResult>>();
    pending->start();
    QFuture<ProtectedSaveResult> outcome = pending->future();
    protectedSave_ = std::move(pending);
    const bool begun = begin();
    // Whatever begin holds is not kept for the length of the wait.
    begin = nullptr;
    if (!begun) resolveProtectedSave(Kind::blocked);
    // Nothing of the coordinator is touched after this wait: it may be gone by then.
    auto finished = FutureFinished(std::move(outcome));
    co_return co_await finished;
  }

  // Ends the pending wait, if any, with the result; with none pending the result is dropped.
  virtual void resolveProtectedSave(ProtectedSaveResult result) {
    if (auto pending = std::exchange(protectedSave_, nullptr)) finish(std::move(pending), std::move(result));
  }

  virtual void updateSaveName(std::string name) {
    saveName_ = std::move(name);
    saveMessage_ = "";
    saveMessageIsError_ = false;
  }

  virtual void showMessage(std::string text, bool isError) {
    message_ = std::move(text);
    messageIsError_ = isError;
  }

  // A new random UUID in its standard lower-case text form.
  static std::string newSessionID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

private:
  static void finish(std::shared_ptr<QPromise<ProtectedSaveResult>> pending, ProtectedSaveResult result) {
    pending->addResult(std::move(result));
    pending->finish();
  }

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<bool> isLibraryVisible_{objectWillChange_, false};
  Published<std::vector<Entry>> entries_{objectWillChange_};
  Published<std::map<std::string, Preview>> previews_{objectWillChange_};
  Published<bool> isRefreshing_{objectWillChange_, false};
  Published<bool> isBusy_{objectWillChange_, false};
  Published<std::string> message_{objectWillChange_, ""};
  Published<bool> messageIsError_{objectWillChange_, false};
  Published<std::string> selectedSource_;
  Published<std::string> searchQuery_{objectWillChange_, ""};
  Published<std::string> sortDirection_;
  Published<std::optional<SaveSession>> saveSession_{objectWillChange_};
  Published<std::string> saveName_{objectWillChange_, ""};
  Published<std::string> saveMessage_{objectWillChange_, ""};
  Published<bool> saveMessageIsError_{objectWillChange_, false};
  Published<std::optional<DeleteSession>> deleteSession_{objectWillChange_};

  const std::vector<std::string> allowedSources_;
  const EmptySource emptySource_;
  const LoadEntries loadEntries_;
  const PreparePreview preparePreview_;
  const EntryText name_;
  const EntryText createdAt_;
  const EntryText updatedAt_;

  std::int64_t refreshVersion_ = 0;
  std::shared_ptr<QPromise<ProtectedSaveResult>> protectedSave_;
};

} // namespace zelvora
