// The graphs library controller's set-up, the change notifications of other windows, opening
// entries and the save sheet's entry points.

#include "Library/GraphsLibraryController.hpp"

#include <algorithm>

#include <QByteArray>
#include <QString>
#include <QUuid>
#include "Concurrency/FutureFinished.hpp"

#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Library/GraphLibraryStore.hpp"
#include "Library/GraphsLibraryPreparation.hpp"
#include "Library/NativeStorageChange.hpp"

namespace zelvora {

namespace {

// Brings entries from the samples or the local store into the document without overwriting unsaved
// work. An open request looks the entry up first, then either opens it at once or parks its id in
// pendingOpenID_ behind the save sheet, where a save or a discard picks it up again. The busy flag
// and the save session keep these flows apart, and they are checked again where a wait could have
// let another flow start. Changes posted by other windows arrive as JSON, pass a chain of filters
// and then adjust the document, the delete confirmation and a visible browser.
constexpr auto couldNotOpen = "Could not open graph.";
constexpr auto noLongerExists = "This graph no longer exists.";

// How the save sheet and the library cards draw a graph: unweighted, edge labels hidden.
const GraphsCanvasDisplayOptions previewOptions{.weighted = false,
                                                .edgeLabelDisplay = "hide",
                                                .selfLoopDisplay = "show",
                                                .polarEdgeCurveStrength = std::nullopt,
                                                .suppressesEdgeLabels = false};

} // namespace

// The base is built before document_, store_ and loadSamples_, so the callbacks given to it
// capture this and may run only after construction. The observer is registered in the body for the
// same reason: its handler needs the finished members.
GraphsLibraryController::GraphsLibraryController(std::shared_ptr<GraphsDocument> document, GraphLibraryStore& store,
                                                 LoadSamples loadSamples)
    : Coordinator(
          "local", "edited", {"samples", "local"}, [](const std::string&) { return false; },
          [this](const std::string& source) { return loadEntries(source); },
          [this](const GraphsLibraryEntry& entry) { return GraphsLibraryPreparation::preview(entry, document_->source()); },
          [](const GraphsLibraryEntry& entry) { return entry.name; },
          [](const GraphsLibraryEntry& entry) { return entry.createdAt; },
          [](const GraphsLibraryEntry& entry) { return entry.updatedAt; }),
      document_(std::move(document)), store_(store), loadSamples_(std::move(loadSamples)),
      senderID_(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()) {
  // The registration ends with the controller, so no notification reaches it afterwards.
  observer_ = NotificationCenter::defaultCenter().addObserver(
      NativeStorageChange::notificationName,
      [this](const NotificationCenter::Notification& notification) { handleStorageNotification(notification); });
}

GraphsLibraryController::~GraphsLibraryController() = default;

// Any source other than "samples" is read from the store. One record that fromRecord rejects ends
// the whole load with its exception instead of being skipped, so callers get a complete list or
// none.
QCoro::Task<std::vector<GraphsLibraryEntry>> GraphsLibraryController::loadEntries(std::string source) {
  if (source == "samples") {
    // The task gets a named local before it is awaited, as elsewhere in these flows, to keep
    // temporaries out of the co_await expression; requestProtectedSave gives the reason.
    auto loadingSamples = loadSamples_();
    co_return co_await std::move(loadingSamples);
  }
  auto finished = FutureFinished(store_.list());
  const std::vector<EngineJSON> records = co_await finished;
  std::vector<GraphsLibraryEntry> entries;
  entries.reserve(records.size());
  for (const EngineJSON& record : records) entries.push_back(GraphsLibraryEntry::fromRecord(record));
  co_return entries;
}

// A payload of the wrong type is dropped at once, while a missing or mistyped sender only leaves
// sender empty. Such a notification counts as coming from another window and is applied.
void GraphsLibraryController::handleStorageNotification(const NotificationCenter::Notification& notification) {
  const QVariant change = notification.userInfo.value(NativeStorageChange::changeKey);
  if (change.typeId() != QMetaType::QByteArray) return;
  const QVariant senderValue = notification.userInfo.value(NativeStorageChange::senderKey);
  std::optional<std::string> sender;
  if (senderValue.typeId() == QMetaType::QString) sender = senderValue.toString().toStdString();

  // The coroutine lambda captures nothing and takes its data as parameters, because parameters are
  // kept in the coroutine frame while captures would die with the lambda object. The weak pointer
  // becomes a strong one inside, which then holds the controller until the change is applied.
  [](std::weak_ptr<Coordinator> weak, std::optional<std::string> sender, QByteArray data) -> QCoro::Task<void> {
    const auto strong = weak.lock();
    if (!strong) co_return;
    auto& self = static_cast<GraphsLibraryController&>(*strong);
    // The controller's own posts come back to it here; the flow that posted them has already dealt
    // with its own document and sheets.
    if (sender && *sender == self.senderID_) co_return;
    EngineJSON value;
    try {
      value = EngineJSON::decode(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    } catch (const EngineJSON::DecodingError&) {
      co_return;
    }
    // members points into value, so these checks must stay ahead of the move into
    // applyStorageChange. Only a non-empty object whose workspace is "graphs" gets through.
    const EngineJSON::Object* members = value.objectPayload();
    if (members == nullptr || members->empty() || !value.memberIsString("workspace", "graphs")) co_return;
    auto applying = self.applyStorageChange(std::move(value));
    co_await std::move(applying);
  }(weak_from_this(), std::move(sender), change.toByteArray());
}

// change is taken by value, so idMember and entryMember point into this coroutine's own copy. A
// change without a string id is ignored entirely, even when it names an entry.
QCoro::Task<void> GraphsLibraryController::applyStorageChange(EngineJSON change) {
  const auto self = shared_from_this();
  const EngineJSON* idMember = change.member("id");
  if (idMember == nullptr || idMember->stringPayload() == nullptr) co_return;
  const std::string id = *idMember->stringPayload();
  const EngineJSON* entryMember = change.member("entry");
  const bool sameDeleteEntry = deleteSession()->has_value() && canonicallyEquivalent((*deleteSession())->entry.id, id);

  if (change.memberIsString("type", "deleted")) {
    // The edited entry is copied before the invalidation, since the document may have let go of it
    // afterwards and the notice still needs its id and name.
    const std::optional<GraphsLibraryEntry> editing = document_->state()->libraryEntry;
    const EngineJSON* name = entryMember ? entryMember->member("name") : nullptr;
    document_->invalidateLibraryEntry(id, name && name->stringPayload() ? *name->stringPayload() : "");
    if (editing && canonicallyEquivalent(editing->id, id)) document_->notify(editing->name + " was deleted in another window.", true);
    if (sameDeleteEntry) {
      deleteSession() = std::nullopt;
      showMessage("This entry was already deleted in another window.", true);
    }
  } else if (change.memberIsString("type", "updated") && sameDeleteEntry && entryMember != nullptr) {
    try {
      // The confirmation takes over the other window's entry together with its revision, which is
      // what confirmDelete will send. With the sheet at revision 5 and an update carrying revision
      // 6, the next confirm asks to delete revision 6, and changed records that the entry differs
      // from the one first shown.
      deleteSession() = DeleteSession{.entry = GraphsLibraryEntry::fromRecord(*entryMember), .changed = true, .error = "", .canConfirm = true};
    } catch (const std::exception&) {
      // An entry that cannot be read leaves the confirmation as it was.
    }
  }
  if (*isLibraryVisible()) {
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }
}

// Unsaved work is considered only after the entry is known to exist, so no save sheet appears for
// an entry that is already gone. Samples skip this lookup and are searched in performOpen.
QCoro::Task<void> GraphsLibraryController::requestOpen(GraphsLibraryEntry entry) {
  const auto self = shared_from_this();
  if (*isBusy() || saveSession()->has_value()) co_return;
  // Each request that gets past the guard takes the next number. If request 1 is waiting for the
  // store when request 2 starts, request 1 resumes with entryOpenVersion_ at 2, sees the mismatch
  // and stops before it can replace the pending source.
  const std::int64_t request = ++entryOpenVersion_;
  const std::string source = *selectedSource();
  if (source != "samples") {
    // The outer optional stays empty when the lookup threw; the inner one is empty when the store
    // answered that no record has the id. The two cases get different messages.
    std::optional<std::optional<EngineJSON>> record;
    try {
      auto finished = FutureFinished(store_.get(entry.id));
      record.emplace(co_await finished);
    } catch (...) {
    }
    if (!record) {
      showMessage(couldNotOpen, true);
      co_return;
    }
    if (!*record) {
      auto refreshing = refresh();
      co_await std::move(refreshing);
      showMessage(noLongerExists, true);
      co_return;
    }
  }
  // A newer request took over meanwhile; its source stays, so what it opens comes from there.
  if (source != "samples" && entryOpenVersion_ != request) co_return;
  pendingOpenSource_ = source;
  // Checked a second time because a save, a delete or another open may have begun during the store
  // lookup.
  if (*isBusy() || saveSession()->has_value()) co_return;
  if (!document_->hasUnsavedChanges()) {
    auto opening = performOpen(entry.id);
    co_await std::move(opening);
    co_return;
  }
  // The id must be set before the sheet is begun, because beginProtectedSave clears it when it
  // fails. In the other order a failed start would leave an id behind for some later save to open.
  pendingOpenID_ = entry.id;
  beginProtectedSave(true, std::nullopt);
}

// Leaves the browser open and releases the busy flag. A failing exit from performOpen that skipped
// this would block later opens, saves and deletes.
void GraphsLibraryController::failOpen(const std::string& text) {
  showMessage(text, true);
  isBusy() = false;
}

// Reads the entry anew by id instead of trusting what the browser listed, so the document receives
// the current text and revision.
QCoro::Task<void> GraphsLibraryController::performOpen(std::string id) {
  const auto self = shared_from_this();
  if (*isBusy()) co_return;
  isBusy() = true;
  // Read once before the first wait: an open request that was already under way can still change
  // pendingOpenSource_ while this one is suspended.
  const bool asSample = pendingOpenSource_ == "samples";
  std::optional<GraphsLibraryEntry> entry;
  bool missing = false;
  try {
    if (asSample) {
      auto loadingSamples = loadSamples_();
      const std::vector<GraphsLibraryEntry> samples = co_await std::move(loadingSamples);
      const auto found = std::find_if(samples.begin(), samples.end(),
                                      [&](const GraphsLibraryEntry& sample) { return canonicallyEquivalent(sample.id, id); });
      if (found != samples.end()) entry = *found;
      else missing = true;
    } else {
      auto finished = FutureFinished(store_.get(id));
      const std::optional<EngineJSON> record = co_await finished;
      if (record) entry = GraphsLibraryEntry::fromRecord(*record);
      else missing = true;
    }
  } catch (...) {
  }
  // missing is set only by a lookup that completed. A lookup or conversion that threw leaves both
  // missing and entry unset and is reported as a failed open, not as a deleted graph.
  if (missing) {
    auto refreshing = refresh();
    co_await std::move(refreshing);
    failOpen(noLongerExists);
    co_return;
  }
  if (!entry) {
    failOpen(couldNotOpen);
    co_return;
  }
  std::optional<GraphsPreparedLibraryEntry> prepared;
  try {
    // Preparation finishes before the document is asked to take the entry, so one that cannot be
    // prepared never reaches openPreparedLibraryEntry.
    prepared = GraphsLibraryPreparation::prepare(*entry, document_->source(), *document_->displayOptions());
  } catch (...) {
  }
  if (!prepared || !document_->openPreparedLibraryEntry(*entry, *prepared, asSample)) {
    failOpen(couldNotOpen);
    co_return;
  }
  if (onModalOperationCompleted) onModalOperationCompleted("library");
  isLibraryVisible() = false;
  document_->notify(asSample ? "Loaded " + entry->name + " to draft." : "Editing " + entry->name + ".", false);
  isBusy() = false;
}

// Works without a wait and leaves the busy flag and the browser alone. Failures are told through
// the document's notice, not the browser's message, and the entry is never opened as a sample.
bool GraphsLibraryController::applyOpenedEntry(const GraphsLibraryEntry& entry) {
  try {
    const GraphsPreparedLibraryEntry prepared =
        GraphsLibraryPreparation::prepare(entry, document_->source(), *document_->displayOptions());
    if (document_->openPreparedLibraryEntry(entry, prepared, false)) {
      document_->notify("Editing " + entry.name + ".", false);
      return true;
    }
  } catch (...) {
  }
  document_->notify(couldNotOpen, true);
  return false;
}

QCoro::Task<std::optional<GraphsLibraryEntry>> GraphsLibraryController::continuationEntry(std::string id) {
  const auto self = shared_from_this();
  auto finished = FutureFinished(store_.get(std::move(id)));
  const std::optional<EngineJSON> record = co_await finished;
  if (!record) co_return std::nullopt;
  co_return GraphsLibraryEntry::fromRecord(*record);
}

// The steps depend on their order: editor text is applied first so that the captured copy contains
// it, and the preview is drawn from that copy. The session is assigned last, so a failure shows no
// sheet.
bool GraphsLibraryController::beginProtectedSave(bool allowsDiscard, std::optional<std::string> title) {
  if (document_->hasUnappliedText() && !document_->applyText()) {
    pendingOpenID_.reset();
    return false;
  }
  GraphsLibraryWorkingCopy copy = document_->captureLibraryWorkingCopy();
  std::optional<ChainCanvasSnapshot> preview;
  try {
    preview = document_->source().snapshot(document_->source().graph(copy.graph.graphJSON), previewOptions);
  } catch (const std::exception& error) {
    document_->notify(error.what(), true);
    pendingOpenID_.reset();
    return false;
  }
  // Worked out before copy is moved into the session. The copy's own name wins, then the name of
  // the entry being edited, then an empty name, which save() will not accept.
  const std::string proposed = !copy.name.empty() ? copy.name : copy.editingEntry ? copy.editingEntry->name : "";
  saveSession() = SaveSession{.id = newSessionID(),
                              .copy = std::move(copy),
                              .preview = std::move(*preview),
                              .title = title.value_or(allowsDiscard ? "Save before opening" : "Save Graph"),
                              .allowsDiscard = allowsDiscard};
  updateSaveName(trimmingWhitespace(proposed));
  return true;
}

// The answer comes from resolveProtectedSave, which the save, discard and cancel paths call when
// they close the sheet. A new way to close it must call that too, or the caller keeps waiting.
QCoro::Task<GraphsLibraryController::ProtectedSaveResult> GraphsLibraryController::requestProtectedSave(
    std::optional<std::string> title, bool allowsDiscard) {
  // The begin step and the call stay out of the co_await expression: this compiler destroys
  // temporaries made there twice.
  std::function<bool()> begin = [this, title = std::move(title), allowsDiscard] { return beginProtectedSave(allowsDiscard, title); };
  QCoro::Task<ProtectedSaveResult> waiting = awaitProtectedSave(std::move(begin));
  // No strong hold across the wait: a controller released meanwhile answers cancelled.
  co_return co_await std::move(waiting);
}

// Refused while a sheet is open, so the working copy it already holds is not replaced under the
// user.
void GraphsLibraryController::requestSave() {
  if (*isBusy() || saveSession()->has_value()) return;
  beginProtectedSave(false, std::nullopt);
}

// Not possible while busy, because a running save will still finish and settle the waiting caller
// itself. Dropping the pending id keeps a later, unrelated save from opening that entry.
void GraphsLibraryController::cancelSave() {
  if (*isBusy()) return;
  saveSession() = std::nullopt;
  pendingOpenID_.reset();
  resolveProtectedSave(Kind::cancelled);
}

QCoro::Task<void> GraphsLibraryController::discardSave() {
  const auto self = shared_from_this();
  if (*isBusy() || !saveSession()->has_value() || !(*saveSession())->allowsDiscard) co_return;
  // Copied out because the member is reset below, before the opening starts. Without a pending id,
  // discarding closes the sheet and leaves the document's edits untouched here.
  const std::optional<std::string> pending = pendingOpenID_;
  if (onModalOperationCompleted) onModalOperationCompleted("library-save");
  saveSession() = std::nullopt;
  pendingOpenID_.reset();
  resolveProtectedSave(Kind::discarded);
  if (pending) {
    auto opening = performOpen(*pending);
    co_await std::move(opening);
  }
}

// The document owns this state and the controller keeps no copy, so this and the methods below
// answer for the document as it is at the moment of the call.
bool GraphsLibraryController::hasUnsavedChanges() const { return document_->hasUnsavedChanges(); }

GraphsLibraryWorkingCopy GraphsLibraryController::captureWorkingCopy() const { return document_->captureLibraryWorkingCopy(); }

GraphsLibraryBaseline GraphsLibraryController::baseline(const std::string& identityToken) const {
  return document_->baseline(identityToken);
}

void GraphsLibraryController::restoreBaseline(const GraphsLibraryBaseline& baseline, const std::string& identityToken) {
  document_->restoreBaseline(baseline, identityToken);
}

} // namespace zelvora
