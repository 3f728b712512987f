/*
 * Runs a coordinate-mode switch as one long coroutine over the document and the library. It may
 * first wait for a save of the edited entry, then has the document change mode, and last looks up
 * an entry saved earlier for the mode entered. Two counters guard the waits: code that resumes
 * compares the number it took before waiting and gives up when that has moved on. The offer it
 * publishes is settled by declining or reopening it, or dropped by a cancel.
 */
#include "Graphs/GraphsCoordinateController.hpp"

#include "Graphs/GraphsDocument.hpp"
#include "Library/GraphsLibraryController.hpp"
#include "Library/GraphsLibraryPreparation.hpp"

namespace zelvora {

GraphsCoordinateController::GraphsCoordinateController(std::shared_ptr<GraphsDocument> document,
                                                       std::shared_ptr<GraphsLibraryController> library,
                                                       std::function<void()> onWillSwitch, std::function<void()> onDidSwitch)
    : document_(std::move(document)), library_(std::move(library)), onWillSwitch_(std::move(onWillSwitch)),
      onDidSwitch_(std::move(onDidSwitch)) {}

std::string GraphsCoordinateController::mode() const { return document_->state()->graph.grid; }

QCoro::Task<bool> GraphsCoordinateController::setMode(std::string target) {
  // Keeps the controller alive while the coroutine is suspended, even if its owner lets go of it
  // during the wait.
  const auto self = shared_from_this();
  if ((target != "cartesian" && target != "polar") || target == mode() || *isSwitching_) co_return false;
  isSwitching_ = true;
  const std::uint64_t request = requestVersion_;
  const std::string leaving = mode();
  // After a wait the switch goes on only if nobody cancelled it and the document is still in the
  // mode it was leaving.
  const auto superseded = [&] { return requestVersion_ != request || mode() != leaving; };

  bool discardCurrent = false;
  const std::optional<GraphsLibraryEntry> entry = document_->state()->libraryEntry;
  if (entry && library_->document().isEntryDirty(*entry)) {
    // Set before the save is requested, because cancelPendingRequest closes the sheet only while
    // this flag is true.
    waitingForProtection_ = true;
    auto saving = library_->requestProtectedSave("Save before switching", true);
    const auto result = co_await std::move(saving);
    waitingForProtection_ = false;
    if (superseded()) {
      isSwitching_ = false;
      co_return false;
    }
    using Kind = GraphsLibraryController::Kind;
    // A save that brings no entry falls into the next branch and stops the switch, as any result
    // other than a discard does.
    if (result.kind == Kind::saved && result.entry) {
      // Filed under the mode being left: going from cartesian to polar records the entry for
      // "cartesian", so it is offered on the way back.
      document_->recordCoordinateContinuation(leaving, *result.entry);
    } else if (result.kind != Kind::discarded) {
      isSwitching_ = false;
      co_return false;
    }
    // The graph left was saved or discarded: its draft is not kept.
    discardCurrent = true;
  }
  if (superseded()) {
    isSwitching_ = false;
    co_return false;
  }
  // Runs even when the document then refuses the mode; onDidSwitch_ is not called in that case.
  if (onWillSwitch_) onWillSwitch_();
  if (!document_->setCoordinateMode(target, discardCurrent)) {
    isSwitching_ = false;
    co_return false;
  }
  if (onDidSwitch_) onDidSwitch_();
  // isSwitching_ stays true during this lookup, so another setMode is refused until it ends. A
  // cancel now only prevents the offer; the result is still true, because the document has already
  // switched.
  auto offering = maybeOpenContinuationOffer();
  co_await std::move(offering);
  isSwitching_ = false;
  co_return true;
}

QCoro::Task<void> GraphsCoordinateController::maybeOpenContinuationOffer() {
  const auto self = shared_from_this();
  if (continuationOffer_->has_value()) co_return;
  const std::string current = mode();
  // The newest lookup wins: if one takes 1 and a second takes 2 while the first waits, the first
  // resumes, finds 2 and leaves without publishing.
  const std::uint64_t lookup = ++lookupVersion_;
  const std::optional<std::string> entryID = document_->continuationEntryID(current);
  if (!entryID) co_return;
  const std::string recordedAt = document_->continuationSavedAt(current).value_or("");

  std::optional<GraphsLibraryEntry> entry;
  try {
    auto readingEntry = library_->continuationEntry(*entryID);
    entry = co_await std::move(readingEntry);
  } catch (...) {
  }
  // Comes before the failure handling below, so an outdated lookup neither shows an error nor uses
  // up the continuation.
  if (lookupVersion_ != lookup || mode() != current || continuationOffer_->has_value()) co_return;
  std::optional<ChainCanvasSnapshot> preview;
  if (entry) {
    try {
      preview = GraphsLibraryPreparation::preview(*entry, document_->source());
    } catch (...) {
    }
  }
  // An entry that is missing, unreadable or not drawable ends here alike. Its continuation is
  // consumed along with the error.
  if (!preview) {
    document_->consumeCoordinateContinuation(current);
    document_->notify("Could not open graph.", true);
    co_return;
  }
  // Worked out before the entry is moved into the offer, since it may still read the entry's
  // updatedAt.
  std::string savedAt = recordedAt.empty() ? entry->updatedAt : recordedAt;
  continuationOffer_ = ContinuationOffer{
      .key = current, .entry = std::move(*entry), .preview = std::move(*preview), .savedAt = std::move(savedAt)};
}

void GraphsCoordinateController::declineContinuationOffer() {
  if (!continuationOffer_->has_value()) return;
  // Copied out first, because clearing the offer destroys the key it holds.
  const std::string key = (*continuationOffer_)->key;
  continuationOffer_ = std::nullopt;
  document_->consumeCoordinateContinuation(key);
  document_->startCoordinateModeFromScratch();
  if (onDidSwitch_) onDidSwitch_();
}

void GraphsCoordinateController::reopenContinuationOffer() {
  if (!continuationOffer_->has_value()) return;
  const ContinuationOffer offer = **continuationOffer_;
  continuationOffer_ = std::nullopt;
  document_->consumeCoordinateContinuation(offer.key);
  // The continuation is used up whether or not the library opens the entry; only a successful
  // opening is announced.
  if (library_->applyOpenedEntry(offer.entry) && onDidSwitch_) onDidSwitch_();
}

void GraphsCoordinateController::cancelPendingRequest() {
  // Both counters move before the sheet is closed, so a switch that resumes because of the closing
  // already finds itself superseded.
  ++requestVersion_;
  ++lookupVersion_;
  continuationOffer_ = std::nullopt;
  // The sheet the switch waits on closes as its Cancel would; a busy sheet is left to finish.
  if (waitingForProtection_ && !*library_->isBusy()) library_->cancelSave();
}

} // namespace zelvora
