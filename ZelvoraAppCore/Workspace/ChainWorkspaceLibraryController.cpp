/*
 * Tracks how the window's chain relates to the library: whether it holds unsaved work, which entry
 * it belongs to, and what happens when a local entry is opened into it. The chain is read afresh
 * through capture_ for each decision, and the answer is checked against maps keyed by identity
 * token or entry id. Opening an entry prepares it, hands it to the window and only then updates
 * those maps. Store reads are coroutines that wait for the store's future.
 */
#include "Workspace/ChainWorkspaceLibraryController.hpp"

#include <utility>

#include "Concurrency/FutureFinished.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Library/NativeStorageChange.hpp"

namespace zelvora {

namespace {

// How library previews are drawn.
const ::ChainCanvasDisplayOptions previewOptions{"hide", "show", std::nullopt, false};

} // namespace

const char* ChainWorkspaceLibraryController::FlowError::what() const noexcept {
  switch (case_) {
  case Case::missingSave: return "The saved entry was deleted. Your working copy has been preserved.";
  case Case::missingEntry: return "Local chain not found.";
  }
  return "";
}

// The functions given to the base use source_, store_ and loadSamples_, which are initialized
// after it, so they must not run during base construction. The sample opener falls back to
// onOpen_, which works because onOpen_ is declared, and so initialized, before onOpenSample_.
ChainWorkspaceLibraryController::ChainWorkspaceLibraryController(
    std::shared_ptr<ChainWorkspaceSource> source, std::shared_ptr<ChainWorkspaceTools> tools, ChainLibraryStore& store,
    Capture capture, ApplyPendingText applyPendingText, OnSaved onSaved, OnOpen onOpen, OnDetach onDetach, OnMessage onMessage,
    OnOpen onOpenSample, LoadSamples loadSamples)
    : Coordinator(
          "local", "edited", {"local", "samples"}, [](const std::string&) { return false; },
          [this](const std::string& source) { return loadSource(source); },
          [this](const ChainLibraryEntry& entry) { return source_->parseSnapshot(entry.text, previewOptions); },
          [](const ChainLibraryEntry& entry) { return entry.name; }, [](const ChainLibraryEntry& entry) { return entry.createdAt; },
          [](const ChainLibraryEntry& entry) { return entry.updatedAt; }),
      source_(std::move(source)), tools_(std::move(tools)), store_(store), capture_(std::move(capture)),
      applyPendingText_(std::move(applyPendingText)), onSaved_(std::move(onSaved)), onOpen_(std::move(onOpen)),
      onOpenSample_(onOpenSample ? std::move(onOpenSample) : onOpen_), loadSamples_(std::move(loadSamples)),
      onDetach_(std::move(onDetach)), onMessage_(std::move(onMessage)), senderID_(newSessionID()) {
  // capture_ is called during construction, so the window's chain must already be readable. What
  // it returns becomes the baseline for its own token and the fallback for unknown ones.
  const ChainLibraryWorkingCopy copy = capture_();
  initialBaseline_ = {copy.graph.text, copy.settings};
  baselines_.insert_or_assign(copy.identityToken, initialBaseline_);
  // Deliveries come on later turns and stop with the registration, so they never outlive this.
  observer_.emplace(NotificationCenter::defaultCenter().addObserver(
      NativeStorageChange::notificationName, [this](const NotificationCenter::Notification& notification) { receive(notification); }));
}

ChainWorkspaceLibraryController::~ChainWorkspaceLibraryController() = default;

// Works only once a shared_ptr owns the controller; shared_from_this throws before that, so the
// constructor cannot use it.
std::shared_ptr<ChainWorkspaceLibraryController> ChainWorkspaceLibraryController::retained() {
  return std::static_pointer_cast<ChainWorkspaceLibraryController>(shared_from_this());
}

QCoro::Task<std::vector<ChainLibraryEntry>> ChainWorkspaceLibraryController::loadSource(std::string source) {
  // Any source name other than "samples" reads the local store.
  if (source == "samples") {
    auto loadingSamples = loadSamples_();
    co_return co_await std::move(loadingSamples);
  }
  auto finished = FutureFinished(store_.entries());
  co_return co_await finished;
}

void ChainWorkspaceLibraryController::modalOperationCompleted(const std::string& name) const {
  if (onModalOperationCompleted) onModalOperationCompleted(name);
}

// An unknown token gets the opening chain's baseline, so a chain under a new token counts as
// changed as soon as its text or settings differ from that one.
ChainLibraryBaseline ChainWorkspaceLibraryController::baseline(const std::string& identityToken) const {
  const auto found = baselines_.find(identityToken);
  return found != baselines_.end() ? found->second : initialBaseline_;
}

void ChainWorkspaceLibraryController::notifyOpened(ChainLibraryBaseline baseline, const std::string& identityToken) {
  baselines_.insert_or_assign(identityToken, std::move(baseline));
}

// Stores the applied chain text, not the editor text, so typing that was not yet applied still
// counts as unsaved afterwards.
void ChainWorkspaceLibraryController::recordBaseline() {
  const ChainLibraryWorkingCopy copy = capture_();
  baselines_.insert_or_assign(copy.identityToken, ChainLibraryBaseline{copy.graph.text, copy.settings});
}

std::optional<ChainLibraryIdentityAuthority> ChainWorkspaceLibraryController::authority(const std::string& identityToken) const {
  const auto found = authorities_.find(identityToken);
  if (found == authorities_.end()) return std::nullopt;
  return found->second;
}

// A recorded authority takes precedence over the copy's own fields, and the invalidation test then
// applies to whichever was chosen. For example, if the entry being edited was invalidated under
// the name "Ring", the result keeps the token and carries the name "Ring", an empty based-on name
// and no entry.
ChainLibraryIdentityAuthority ChainWorkspaceLibraryController::resolvedIdentity(const ChainLibraryWorkingCopy& copy) const {
  ChainLibraryIdentityAuthority identity =
      authority(copy.identityToken).value_or(ChainLibraryIdentityAuthority{copy.identityToken, copy.name, copy.basedOnName, copy.editingEntry});
  if (identity.editingEntry) {
    const auto invalidated = invalidatedTargets_.find(identity.editingEntry->id);
    if (invalidated != invalidatedTargets_.end()) return {copy.identityToken, invalidated->second, "", std::nullopt};
  }
  return identity;
}

bool ChainWorkspaceLibraryController::hasUnsavedChanges() const {
  const ChainLibraryWorkingCopy copy = capture_();
  const std::string& text = copy.graph.text;
  const ChainLibraryBaseline saved = baseline(copy.identityToken);
  if (!canonicallyEquivalent(text, saved.text)) return true;
  if (!canonicallyEquivalent(copy.settings, saved.settings)) return true;
  if (!canonicallyEquivalent(copy.editorText, text)) return true;
  // A named chain that was never saved.
  if (!copy.editingEntry && copy.basedOnName.empty() && !trimmingWhitespaceAndNewlines(copy.name).empty()) return true;
  // The hook may be unset, and calling an empty std::function would throw, so without it inactive
  // modes count as saved.
  return hasUnsavedInactiveMode ? hasUnsavedInactiveMode() : false;
}

bool ChainWorkspaceLibraryController::differsFromEntry(const ChainLibraryEntry& entry) const {
  const ChainLibraryWorkingCopy copy = capture_();
  // The tools compare only the applied graph, so waiting editor text has to be tested separately.
  if (!canonicallyEquivalent(copy.editorText, copy.graph.text)) return true;
  try {
    return tools_->differsFromLibraryEntry(copy.graph, copy.graphCoupling, entry);
  } catch (...) {
    return true;
  }
}

// Nothing is recorded until the window has accepted the entry, so a failed open leaves the
// baselines and invalidated targets as they were.
bool ChainWorkspaceLibraryController::applyOpenedEntry(const ChainLibraryEntry& entry) {
  const ChainLibraryWorkingCopy copy = capture_();
  std::optional<ChainPreparedLibraryEntry> prepared;
  try {
    // A throw leaves prepared empty, so failed preparation and a refusal by the window end in the
    // same message; onOpen_ is not called without a prepared entry.
    prepared = tools_->prepareLibraryEntry(entry, copy.graph.selfLoopDisplay);
  } catch (...) {
  }
  if (!prepared || !onOpen_(entry, *prepared)) {
    onMessage_("Could not open chain.", true);
    return false;
  }
  // While the id stays listed, resolvedIdentity would keep detaching the newly opened chain from
  // its entry.
  invalidatedTargets_.erase(entry.id);
  // Captures again because copy still holds the chain from before the open; using it would make
  // the new chain look unsaved.
  recordBaseline();
  onMessage_("Editing " + entry.name + ".", false);
  return true;
}

QCoro::Task<std::optional<ChainLibraryEntry>> ChainWorkspaceLibraryController::storedEntry(std::string id) {
  // Keeps the controller alive while the coroutine is suspended, even if its other owners let go
  // before the store answers.
  const auto self = retained();
  auto finished = FutureFinished(store_.entryWithId(std::move(id)));
  co_return co_await finished;
}

} // namespace zelvora
