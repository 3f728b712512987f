#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Observation/Published.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

namespace zelvora {

// Moves one window's chain between the cartesian grid and polar coordinates, and changes the
// polar settings. Each mode keeps its own chain: leaving a mode parks its chain in the document,
// entering one brings back its parked chain or starts it from the window's starter chain. A
// library chain with unsaved changes is offered to the library's "Save before switching" sheet
// first; the entry saved there is offered again when the user comes back to that mode. Errors
// are shown in the document. Make it with std::make_shared; main thread only.
class ChainWorkspaceCoordinateController : public std::enable_shared_from_this<ChainWorkspaceCoordinateController> {
public:
  // The entry saved when a mode was left, offered on returning to it.
  struct ContinuationOffer {
    // The grid of the mode the offer belongs to.
    std::string key;
    ChainLibraryEntry entry;
    ::ChainCanvasSnapshot preview;
    // The entry's updatedAt when it was saved.
    std::string savedAt;

    std::string id() const { return key + ":" + entry.id; }
    friend bool operator==(const ContinuationOffer&, const ContinuationOffer&) = default;
  };

  struct ContinuationPointer {
    std::string id;
    std::string savedAt;
  };

  using ApplyPendingText = std::function<bool()>;
  using Notify = std::function<void()>;
  using CaptureCalculatorHistory = std::function<std::optional<EngineJSON>()>;
  using RestoreCalculatorHistory = std::function<void(const std::optional<EngineJSON>&)>;

  // Installs the document's settings serializer and mode-draft context and the library's check of
  // the modes not shown.
  ChainWorkspaceCoordinateController(std::shared_ptr<ChainWorkspaceDocument> document, std::shared_ptr<ChainWorkspaceTools> tools,
                                     std::shared_ptr<ChainWorkspaceLibraryController> library, ::ChainCanvasSnapshot starter,
                                     ApplyPendingText applyPendingText, Notify onWillSwitch, Notify onDidSwitch,
                                     CaptureCalculatorHistory captureCalculatorHistory,
                                     RestoreCalculatorHistory restoreCalculatorHistory);
  ChainWorkspaceCoordinateController(const ChainWorkspaceCoordinateController&) = delete;
  ChainWorkspaceCoordinateController& operator=(const ChainWorkspaceCoordinateController&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::optional<ContinuationOffer>>& continuationOffer() const { return continuationOffer_; }
  bool hasContinuationOffer() const { return continuationOffer_->has_value(); }

  std::int64_t angularDivisions() const { return document_->state()->angularDivisionsPreference; }
  const std::string& polarAxis() const { return document_->state()->polarAxisPreference; }
  const std::string& grid() const { return document_->state()->graph->grid; }

  // "polar" means polar, anything else cartesian. Ends when the switch is done, refused or
  // abandoned.
  QCoro::Task<void> switchGrid(std::string requested);
  void setAngularDivisions(std::int64_t count, bool recordsHistory);
  void setPolarAxis(const std::string& axis);
  // Reopens the offered entry.
  void acceptContinuationOffer();
  // Starts the offer's mode afresh from the starter chain, with 12 angular divisions.
  void declineContinuationOffer();
  // Abandons a switch waiting for its save sheet (closing the sheet) and any offer lookup.
  void cancelPendingSwitch();

  const std::map<std::string, ContinuationPointer>& continuationPointers() const { return continuationPointers_; }
  bool waitingForProtection() const { return switchesWaitingForProtection_ > 0; }

private:
  // The starter chain drawn in the mode.
  ::ChainCanvasSnapshot convertedStarter(const std::string& grid, std::int64_t angularDivisions) const;
  // The saved entry of the mode just entered, offered when its pointer still leads to it.
  QCoro::Task<void> lookUpContinuation();
  void showError(const std::exception_ptr& error) const;
  // The fresh chain now shown counts as saved.
  void recordFreshBaseline() const;

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::optional<ContinuationOffer>> continuationOffer_{objectWillChange_};
  const std::shared_ptr<ChainWorkspaceDocument> document_;
  const std::shared_ptr<ChainWorkspaceTools> tools_;
  const std::shared_ptr<ChainWorkspaceLibraryController> library_;
  const ::ChainCanvasSnapshot starter_;
  const ApplyPendingText applyPendingText_;
  const Notify onWillSwitch_;
  const Notify onDidSwitch_;
  const CaptureCalculatorHistory captureCalculatorHistory_;
  const RestoreCalculatorHistory restoreCalculatorHistory_;
  std::map<std::string, ContinuationPointer> continuationPointers_;
  std::int64_t requestVersion_ = 0;
  std::int64_t lookupVersion_ = 0;
  // Switches waiting for the protected save. A count, so that a second switch, answered busy at
  // once, does not clear the mark of the one still waiting.
  int switchesWaitingForProtection_ = 0;
};

} // namespace zelvora
