#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <qcoro/qcorotask.h>

#include "Engine/EngineJSON.hpp"
#include "Observation/Published.hpp"
#include "Observation/Subscription.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "Simulation/NativeSimulationExperimentHistory.hpp"
#include "Simulation/NativeSimulationFamilyLabel.hpp"
#include "Simulation/NativeSimulationObservation.hpp"
#include "Simulation/NativeSimulationPlaybackSpan.hpp"
#include "Simulation/NativeSimulationPresentationStep.hpp"
#include "Simulation/NativeSimulationResult.hpp"
#include "Simulation/NativeSimulationSnapshot.hpp"
#include "Simulation/NativeSimulationTransition.hpp"

namespace zelvora {

// What the simulator's view model uses of a simulation controller: the state it shows, the
// presenters it installs, the analyses it hands in and the operations its controls start. The
// controller implements each member with its own of the same name.
class NativeSimulationControl {
public:
  // Presenters the simulator's view installs; each is optional.
  using TransitionPresenter = std::function<QCoro::Task<bool>(NativeSimulationPresentationStep)>;
  using PlaybackSpanPresenter = std::function<QCoro::Task<bool>(std::shared_ptr<NativeSimulationPlaybackSpan>)>;
  using PlaybackCatchUpPresenter = std::function<void(std::int64_t)>;
  using CancelTransitionPresentation = std::function<void()>;

  virtual ~NativeSimulationControl() = default;

  TransitionPresenter transitionPresenter;
  PlaybackSpanPresenter playbackSpanPresenter;
  PlaybackCatchUpPresenter playbackCatchUpPresenter;
  CancelTransitionPresentation cancelTransitionPresentation;

  // --- Read ---
  virtual const Published<NativeSimulationSnapshot>& snapshot() const = 0;
  virtual const Published<std::int64_t>& observationRevision() const = 0;
  virtual const Published<bool>& presentationVisible() const = 0;
  virtual const std::optional<NativeSimulationResult>& completion() const = 0;
  virtual const std::optional<NativeSimulationEndCondition>& condition() const = 0;
  virtual std::optional<EngineJSON> activeSeedSeries() const = 0;
  virtual std::optional<EngineJSON> activeRunSpecification() const = 0;
  // The key of the experiment cohort of the current run, when there is one.
  virtual std::optional<std::string> experimentCohortKey() const = 0;
  // The last failure of the experiment store.
  virtual std::optional<std::string> storageError() const = 0;
  virtual bool activePlaybackSpan(const std::shared_ptr<NativeSimulationPlaybackSpan>& span) const = 0;
  virtual std::optional<NativeSimulationTransition> transition(std::int64_t position) const = 0;
  virtual std::optional<std::string> stateID(std::int64_t step) const = 0;
  virtual NativeSimulationObservation previewObservation(std::int64_t step, bool atCursor,
                                                         const std::optional<NativeSimulationPendingVisit>& pendingVisit) = 0;
  virtual EngineJSON returnTimeComparison(std::int64_t step, bool atCursor) = 0;
  // The comparison's row of one state, plain, or nothing when it has none. By default read from
  // the whole comparison; the controller builds the one row alone.
  virtual std::optional<EngineJSON> returnTimeRow(std::int64_t step, bool atCursor, std::string_view stateID);
  // The kernel signature of `graph` when it is the configured chain, as it was made when the chain
  // was configured; nothing otherwise, and by default.
  virtual std::optional<std::string> configuredKernelSignature(const EngineJSON& graph) const;
  virtual NativeSimulationFamilyLabel structuralFamilyLabel(const EngineJSON& profile) const = 0;

  // --- Written ---
  virtual void markStationaryPending() = 0;
  virtual bool publishStationaryAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph) = 0;
  virtual bool publishReturnTimeAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph) = 0;
  virtual void cancelStart() = 0;
  virtual void play(bool automatic, double speed) = 0;
  virtual void pause(bool graceful) = 0;
  virtual bool setPlaybackSpeed(double speed) = 0;
  virtual void setPresentationVisible(bool visible) = 0;

  // --- Asynchronous ---
  virtual QCoro::Task<bool> start(std::optional<std::string> stateID, std::optional<std::string> seed,
                                  std::optional<EngineJSON> seedSeries) = 0;
  virtual QCoro::Task<bool> runAgain(std::optional<std::string> seed, std::optional<EngineJSON> seedSeries) = 0;
  virtual QCoro::Task<void> stop() = 0;
  virtual QCoro::Task<void> shutdown() = 0;
  virtual QCoro::Task<bool> navigate(std::int64_t steps, bool animated, std::stop_token stopToken = {}) = 0;
  virtual QCoro::Task<bool> replay(double speed) = 0;
  virtual QCoro::Task<void> skipToCompletion(double speed) = 0;
  virtual QCoro::Task<NativeSimulationExperimentHistory> experimentHistory(std::string cohortKey) = 0;
  virtual QCoro::Task<void> awaitPendingExperimentWrites() = 0;

  // The callback runs with every publication of the snapshot, the observation revision, the
  // presentation's visibility and the experiment's cohort, session and storage failure, while the
  // field still holds its previous value: read the new state from posted work.
  virtual Subscription observeChanges(std::function<void()> callback) const = 0;
};

} // namespace zelvora
