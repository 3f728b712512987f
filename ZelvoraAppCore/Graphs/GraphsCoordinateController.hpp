#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Library/GraphsLibraryEntry.hpp"
#include "Observation/ObserverList.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

class GraphsDocument;
class GraphsLibraryController;

// Switches a window's graphs document between the cartesian and the polar coordinate mode.
// Before it leaves a mode whose graph is an edited library entry it asks for a save on the
// library's sheet "Save before switching" (Discard allowed); after a switch it offers to reopen
// the entry saved for the mode entered. Made with std::make_shared; main thread only. Every wait
// is checked afterwards against the request and lookup counters and the document's mode.
class GraphsCoordinateController : public std::enable_shared_from_this<GraphsCoordinateController> {
public:
  // An entry saved for a coordinate mode, offered when that mode is entered again.
  struct ContinuationOffer {
    // "cartesian" or "polar".
    std::string key;
    GraphsLibraryEntry entry;
    ChainCanvasSnapshot preview;
    // When the entry was saved for the mode, else its last update.
    std::string savedAt;

    friend bool operator==(const ContinuationOffer&, const ContinuationOffer&) = default;
  };

  // onWillSwitch runs right before the document switches; onDidSwitch after a switch, a declined
  // offer and a reopened entry.
  GraphsCoordinateController(std::shared_ptr<GraphsDocument> document, std::shared_ptr<GraphsLibraryController> library,
                             std::function<void()> onWillSwitch, std::function<void()> onDidSwitch);

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::optional<ContinuationOffer>>& continuationOffer() const { return continuationOffer_; }
  // True for the whole of a switch, its waits included.
  const Published<bool>& isSwitching() const { return isSwitching_; }

  // The grid of the document's current graph.
  std::string mode() const;
  bool isContinuationOpen() const { return continuationOffer_->has_value(); }

  // True when the document switched. Another mode than "cartesian" or "polar", the current mode
  // and a request while a switch runs are refused.
  QCoro::Task<bool> setMode(std::string target);
  // Publishes the offer of the current mode's saved entry, when there is one that can be drawn.
  QCoro::Task<void> maybeOpenContinuationOffer();
  // Starts the offered mode from scratch.
  void declineContinuationOffer();
  // Opens the offered entry.
  void reopenContinuationOffer();
  // Abandons a running switch and any lookup; closes a save sheet the switch waits on.
  void cancelPendingRequest();

private:
  std::shared_ptr<GraphsDocument> document_;
  std::shared_ptr<GraphsLibraryController> library_;
  std::function<void()> onWillSwitch_;
  std::function<void()> onDidSwitch_;
  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::optional<ContinuationOffer>> continuationOffer_{objectWillChange_};
  Published<bool> isSwitching_{objectWillChange_, false};
  // Grows (wrapping) only by cancelPendingRequest.
  std::uint64_t requestVersion_ = 0;
  // Grows (wrapping) with each lookup and by cancelPendingRequest.
  std::uint64_t lookupVersion_ = 0;
  bool waitingForProtection_ = false;
};

} // namespace zelvora
