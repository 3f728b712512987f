/*
 * Switches a chain between grids and converts it when a polar setting changes. A switch first
 * settles unsaved library work, then prepares the chain to enter, and only then touches the
 * document; afterwards it looks for an entry saved when that mode was left. Because a switch and a
 * lookup both suspend, each remembers a version number and compares it after waiting, and
 * cancelPendingSwitch raises both numbers to make them stale. Conversions are finished before the
 * document is changed, so a failed one leaves the shown chain as it was.
 */
#include "Workspace/ChainWorkspaceCoordinateController.hpp"

#include <string>
#include <utility>

#include "Concurrency/CancellationError.hpp"
#include "ExactValues/TextWhitespace.hpp"

namespace zelvora {

namespace {

using State = ChainWorkspaceDocument::State;
using ModeDraft = ChainWorkspaceDocument::ModeDraft;
using Kind = ChainWorkspaceLibraryController::Kind;

// Whether a chain parked in a mode not shown holds work the library has not saved.
bool parkedDraftIsUnsaved(const ModeDraft& draft, const ChainLibraryBaseline& baseline) {
  // The saved state stored with the draft comes first; the library's baseline only stands in where
  // the draft has none.
  if (!canonicallyEquivalent(draft.graph->text, draft.savedGraphText.value_or(baseline.text))) return true;
  if (!canonicallyEquivalent(draft.settings, draft.savedSettings.value_or(baseline.settings))) return true;
  // Text typed but not yet applied to the graph is unsaved work as well.
  if (!canonicallyEquivalent(draft.editorText, draft.graph->text)) return true;
  // A chain tied to no entry and based on no named chain counts as unsaved once it has a name that
  // is not blank.
  if (!draft.libraryEntry && draft.basedOnName.empty()) return !trimmingWhitespaceAndNewlines(draft.name).empty();
  return false;
}

} // namespace

ChainWorkspaceCoordinateController::ChainWorkspaceCoordinateController(
    std::shared_ptr<ChainWorkspaceDocument> document, std::shared_ptr<ChainWorkspaceTools> tools,
    std::shared_ptr<ChainWorkspaceLibraryController> library, ::ChainCanvasSnapshot starter, ApplyPendingText applyPendingText,
    Notify onWillSwitch, Notify onDidSwitch, CaptureCalculatorHistory captureCalculatorHistory,
    RestoreCalculatorHistory restoreCalculatorHistory)
    : document_(std::move(document)), tools_(std::move(tools)), library_(std::move(library)), starter_(std::move(starter)),
      applyPendingText_(std::move(applyPendingText)), onWillSwitch_(std::move(onWillSwitch)), onDidSwitch_(std::move(onDidSwitch)),
      captureCalculatorHistory_(std::move(captureCalculatorHistory)), restoreCalculatorHistory_(std::move(restoreCalculatorHistory)) {
  // The library stores a callback that needs the library itself, so a strong pointer there would
  // keep it alive forever. None of the callbacks captures this controller, so they stay usable
  // after it is gone.
  const std::weak_ptr<ChainWorkspaceDocument> weakDocument = document_;
  const std::weak_ptr<ChainWorkspaceLibraryController> weakLibrary = library_;
  document_->draftSettingsSerializer = [tools = tools_](const State& state) {
    return tools->libraryDocumentJSON(state.graph->graphJSON, state.angularDivisionsPreference, state.graphCoupling);
  };
  document_->modeDraftContext = [weakLibrary, capture = captureCalculatorHistory_](const State& state) {
    ChainWorkspaceDocument::ModeDraftContext context;
    if (const auto library = weakLibrary.lock()) {
      const ChainLibraryBaseline saved = library->baseline(state.identityToken);
      context.savedGraphText = saved.text;
      context.savedSettings = saved.settings;
    }
    context.calculatorHistory = capture();
    return context;
  };
  library_->hasUnsavedInactiveMode = [weakDocument, weakLibrary] {
    const auto document = weakDocument.lock();
    const auto library = weakLibrary.lock();
    if (!document || !library) return false;
    const State& state = *document->state();
    for (const auto& [key, draft] : state.modeDrafts) {
      // The chain on screen is not a parked one, so a draft stored under its grid is passed over.
      if (canonicallyEquivalent(key, state.graph->grid)) continue;
      if (parkedDraftIsUnsaved(draft, library->baseline(draft.identityToken))) return true;
    }
    return false;
  };
}

::ChainCanvasSnapshot ChainWorkspaceCoordinateController::convertedStarter(const std::string& grid, std::int64_t angularDivisions) const {
  const std::string json = tools_->settingGrid(starter_.graphJSON, grid, angularDivisions);
  return document_->operations().snapshot(json, document_->displayOptions());
}

void ChainWorkspaceCoordinateController::showError(const std::exception_ptr& error) const {
  document_->showMessage(errorDescription(error), true);
}

void ChainWorkspaceCoordinateController::recordFreshBaseline() const {
  // The copy is taken from the document as it stands, so this must run after the fresh chain has
  // been put in; its identity token ties the baseline to that chain.
  const ChainLibraryWorkingCopy copy = library_->captureWorkingCopy();
  library_->notifyOpened(ChainLibraryBaseline{copy.graph.text, copy.settings}, copy.identityToken);
}

QCoro::Task<void> ChainWorkspaceCoordinateController::switchGrid(std::string requested) {
  // Keeps the controller alive while the coroutine is suspended, even if its window lets go of it.
  const auto self = shared_from_this();
  const std::string target = requested == "polar" ? "polar" : "cartesian";
  if (grid() == target) co_return;
  // Switching does not raise this number, only cancelling does; the later comparison of the grid
  // catches another switch that finished during the wait.
  const std::int64_t version = requestVersion_;
  const std::string from = grid();

  // A library chain with unsaved changes is saved or discarded first, and then not parked.
  bool dropCurrentDraft = false;
  if (const std::optional<ChainLibraryEntry> entry = document_->state()->libraryEntry) {
    const ChainLibraryWorkingCopy copy = library_->captureWorkingCopy();
    bool needsSaving = !canonicallyEquivalent(copy.editorText, copy.graph.text);
    if (!needsSaving) {
      try {
        needsSaving = tools_->differsFromLibraryEntry(copy.graph, copy.graphCoupling, *entry);
      } catch (...) {
        // A comparison that fails counts as a difference, so the user is asked instead of the
        // changes being passed over.
        needsSaving = true;
      }
    }
    if (needsSaving) {
      ++switchesWaitingForProtection_;
      // Called before the wait; the wait itself holds nothing of the library.
      ChainWorkspaceLibraryController* const library = library_.get();
      std::function<bool()> begin = [library] { return library->beginSave(true, "Save before switching"); };
      QCoro::Task<ChainWorkspaceLibraryController::ProtectedSaveResult> waiting = library_->awaitProtectedSave(std::move(begin));
      const ChainWorkspaceLibraryController::ProtectedSaveResult result = co_await std::move(waiting);
      // Lowered before the checks below, so that an abandoned or refused switch does not leave the
      // controller marked as waiting.
      --switchesWaitingForProtection_;
      if (requestVersion_ != version) co_return;
      // Leaving cartesian after a save stores the entry under "cartesian", to be looked up on the
      // way back. A save result without an entry falls through to the next branch and ends the
      // switch, as any result but a discard does.
      if (result.kind == Kind::saved && result.entry)
        continuationPointers_.insert_or_assign(from, ContinuationPointer{result.entry->id, result.entry->updatedAt});
      else if (result.kind != Kind::discarded)
        co_return;
      dropCurrentDraft = true;
    }
  }
  if (requestVersion_ != version || grid() != from) co_return;

  // The chain to enter: the mode's parked chain, else the starter chain. A parked chain that no
  // longer parses is dropped and the mode starts afresh (its identity and entry are not carried
  // over to the starter chain, which a later save would then write over the entry).
  std::optional<ModeDraft> draft;
  // The draft is copied because the document's switch may change its parked drafts, while the
  // calculator history is still needed afterwards.
  if (const auto parked = document_->state()->modeDrafts.find(target); parked != document_->state()->modeDrafts.end())
    draft = parked->second;
  const std::int64_t divisions = document_->state()->angularDivisionsPreference;
  ::ChainCanvasSnapshot entering;
  bool consumeTargetDraft = false;
  try {
    if (draft) {
      try {
        entering = document_->operations().parse(draft->graph->text, document_->displayOptions());
      } catch (...) {
        consumeTargetDraft = true;
      }
    }
    // Reached with no parked chain or an unreadable one. If the starter cannot be converted
    // either, the switch ends here with the old mode still shown and no callback made.
    if (!draft || consumeTargetDraft) entering = convertedStarter(target, divisions);
  } catch (...) {
    showError(std::current_exception());
    co_return;
  }
  if (consumeTargetDraft) draft.reset();

  onWillSwitch_();
  document_->resetRapidEdge();
  document_->clearPreview();
  try {
    document_->switchCoordinateMode(entering, draft, dropCurrentDraft, consumeTargetDraft);
  } catch (...) {
    showError(std::current_exception());
    co_return;
  }
  // A parked chain may hold unsaved changes, and recording it as a baseline would hide them; only
  // a chain made from the starter is recorded.
  if (!draft) recordFreshBaseline();
  onDidSwitch_();
  restoreCalculatorHistory_(draft ? draft->calculatorHistory : std::nullopt);
  // The lookup takes its key from the grid now shown, so it has to follow the switch.
  auto lookingUp = lookUpContinuation();
  co_await std::move(lookingUp);
}

QCoro::Task<void> ChainWorkspaceCoordinateController::lookUpContinuation() {
  const auto self = shared_from_this();
  if (hasContinuationOffer()) co_return;
  const std::string key = grid();
  // Raised before the pointer is sought, so entering a mode without one also outdates an earlier
  // lookup. If lookup 1 is still reading when lookup 2 starts, its result finds 2 instead of 1 and
  // is dropped.
  const std::int64_t version = ++lookupVersion_;
  const auto pointer = continuationPointers_.find(key);
  if (pointer == continuationPointers_.end()) co_return;
  const ContinuationPointer saved = pointer->second;

  std::optional<ChainLibraryEntry> entry;
  try {
    QCoro::Task<std::optional<ChainLibraryEntry>> reading = library_->storedEntry(saved.id);
    entry = co_await std::move(reading);
  } catch (...) {
    // A failed read is treated like an entry that no longer exists.
    entry.reset();
  }
  // A stale result leaves the pointer in place, so the entry can still be offered on a later
  // visit.
  if (lookupVersion_ != version || grid() != key || hasContinuationOffer()) co_return;
  std::optional<ChainPreparedLibraryEntry> prepared;
  if (entry) {
    try {
      prepared = tools_->prepareLibraryEntry(*entry, "show");
    } catch (...) {
    }
  }
  if (!prepared) {
    // The pointer is dropped with the message, so the same failure is not repeated at each return
    // to this mode.
    continuationPointers_.erase(key);
    document_->showMessage("Could not open chain.", true);
    co_return;
  }
  continuationOffer_ = ContinuationOffer{key, std::move(*entry), std::move(prepared->snapshot), saved.savedAt};
}

void ChainWorkspaceCoordinateController::acceptContinuationOffer() {
  if (!hasContinuationOffer()) return;
  // Copied out first, since the next line clears the published offer. Offer and pointer are gone
  // before the entry is applied, so a refusal does not bring them back.
  const ContinuationOffer offer = **continuationOffer_;
  continuationOffer_ = std::nullopt;
  continuationPointers_.erase(offer.key);
  if (!library_->applyOpenedEntry(offer.entry)) return;
  onDidSwitch_();
  restoreCalculatorHistory_(std::nullopt);
}

void ChainWorkspaceCoordinateController::declineContinuationOffer() {
  if (!hasContinuationOffer()) return;
  const ContinuationOffer offer = **continuationOffer_;
  continuationOffer_ = std::nullopt;
  continuationPointers_.erase(offer.key);
  ::ChainCanvasSnapshot fresh;
  try {
    // The offer is already gone at this point; a failure shows the error and leaves the current
    // chain in place.
    fresh = convertedStarter(grid(), 12);
  } catch (...) {
    showError(std::current_exception());
    return;
  }
  document_->startFreshCoordinateMode(fresh);
  recordFreshBaseline();
  onDidSwitch_();
  restoreCalculatorHistory_(std::nullopt);
}

void ChainWorkspaceCoordinateController::setAngularDivisions(std::int64_t count, bool recordsHistory) {
  const State& state = *document_->state();
  if (count == state.angularDivisionsPreference) return;
  try {
    // The count is checked through the parser for typed text; one it does not accept is ignored
    // without a message.
    if (!tools_->parsedAngularDivisions(std::to_string(count))) return;
  } catch (...) {
    showError(std::current_exception());
    return;
  }
  // Copied because the state belongs to the document, which is about to take the converted graph.
  const std::string polarAxis = state.polarAxisPreference;
  ::ChainCanvasSnapshot converted;
  try {
    const std::string json = tools_->changingAngularDivisions(state.graph->graphJSON, state.angularDivisionsPreference, count, polarAxis);
    converted = document_->operations().snapshot(json, document_->displayOptions());
  } catch (...) {
    showError(std::current_exception());
    return;
  }
  document_->applyConvertedGraph(converted, count, polarAxis, recordsHistory);
}

void ChainWorkspaceCoordinateController::setPolarAxis(const std::string& axis) {
  if (axis == document_->state()->polarAxisPreference) return;
  // Pending text goes in first, or the conversion would start from a graph older than the editor.
  // If it cannot be applied, the axis stays. The state is read only after this step, which may
  // have changed it.
  if (document_->hasUnappliedText() && !applyPendingText_()) return;
  const State& state = *document_->state();
  const std::int64_t divisions = state.angularDivisionsPreference;
  ::ChainCanvasSnapshot converted;
  try {
    // The graph text carries the axis the document currently prefers.
    EngineJSON graph = EngineJSON::decode(state.graph->graphJSON);
    if (EngineJSON::Object* members = graph.objectPayload()) members->insert_or_assign("polarAxis", EngineJSON(state.polarAxisPreference));
    const std::string json = tools_->changingPolarAxis(graph.encode(), axis);
    converted = document_->operations().snapshot(json, document_->displayOptions());
  } catch (...) {
    showError(std::current_exception());
    return;
  }
  document_->clearPreview();
  document_->applyConvertedGraph(converted, divisions, axis, true);
}

void ChainWorkspaceCoordinateController::cancelPendingSwitch() {
  // Raised before the save is resolved, so that a switch resumed by it already finds itself stale.
  ++requestVersion_;
  ++lookupVersion_;
  continuationOffer_ = std::nullopt;
  // A save already running is left to finish; its switch then sees the changed number and stops
  // without recording a pointer.
  if (!waitingForProtection() || *library_->isBusy()) return;
  library_->saveSession() = std::nullopt;
  library_->clearPendingOpen();
  library_->resolveProtectedSave(Kind::cancelled);
}

} // namespace zelvora
