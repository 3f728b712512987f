#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QUuid>
#include <qcoro/qcorotask.h>

#include "Concurrency/SharedTask.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/SimulationEngineClient.hpp"
#include "Observation/Published.hpp"
#include "Simulation/NativeSimulationConfiguration.hpp"
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"
#include "Simulation/NativeSimulationControl.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "Simulation/NativeSimulationExperimentController.hpp"
#include "Simulation/NativeSimulationExperimentHistory.hpp"
#include "Simulation/NativeSimulationFamilyLabel.hpp"
#include "Simulation/NativeSimulationObservation.hpp"
#include "Simulation/NativeSimulationPlaybackClock.hpp"
#include "Simulation/NativeSimulationPlaybackSpan.hpp"
#include "Simulation/NativeSimulationPresentationStep.hpp"
#include "Simulation/NativeSimulationResult.hpp"
#include "Simulation/NativeSimulationSnapshot.hpp"
#include "Simulation/NativeSimulationTransition.hpp"

template <typename T> class QPromise;

namespace zelvora {

class SimulationExperimentStore;

// The owner of one random-walk simulation of a window's chain: it turns the chain into a run
// configuration, creates and advances runs on the simulation engine (a new engine session per
// run), buffers the trajectory, moves the cursor along it and records every run as an
// experiment. Lives on the main thread and is made with std::make_shared. Starts, navigation,
// playback and the skip to the completion hold it only between their waits, so releasing it
// cancels them; preparation, teardown, refills, restoration and shutdown hold it to their end.
//
// Asynchronous paths capture the counter that guards them before they first wait and apply their
// result only when it is unchanged afterwards: `generation` guards everything of a run and is
// raised by every teardown and by the commit of a new run, so stale results drop silently.
class NativeSimulationController : public NativeSimulationControl,
                                   public std::enable_shared_from_this<NativeSimulationController> {
public:
  using Snapshot = NativeSimulationSnapshot;
  using Phase = NativeSimulationSnapshot::Phase;
  using StateSet = NativeSimulationEndCondition::StateSet;
  using SessionFactory = std::function<std::shared_ptr<SimulationEngineClient>()>;

  // Steps asked of the engine at once.
  static constexpr std::int64_t blockSize = 10000;

  // The store is shared by every window and must outlive the controller.
  NativeSimulationController(SimulationExperimentStore& experimentStore, SessionFactory makeSession,
                             std::shared_ptr<NativeSimulationPlaybackClock> clock = NativeSimulationPlaybackClock::system());
  ~NativeSimulationController() override;
  NativeSimulationController(const NativeSimulationController&) = delete;
  NativeSimulationController& operator=(const NativeSimulationController&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<Snapshot>& snapshot() const override { return snapshot_; }
  const Published<std::int64_t>& observationRevision() const override { return observationRevision_; }
  const Published<bool>& presentationVisible() const override { return presentationVisible_; }
  NativeSimulationExperimentController& experiments() const { return *experiments_; }
  std::optional<std::string> experimentCohortKey() const override;
  std::optional<std::string> storageError() const override;
  Subscription observeChanges(std::function<void()> callback) const override;

  // --- Lifecycle ---

  // Tears down any run and configures the controller for the chain. The stop token stands for
  // the calling task: once stopped, the next check throws CancellationError. A caller that has
  // made the chain's kernel signature already passes it, and it is not made again.
  QCoro::Task<void> prepareRun(EngineJSON graph, std::optional<EngineJSON> distribution, std::string seed,
                               std::optional<NativeSimulationEndCondition> condition, std::stop_token stopToken = {},
                               std::optional<std::string> kernelSignature = std::nullopt);
  // Ends the current run, keeping the configuration; never fails (a failure ends up in the
  // snapshot's error).
  QCoro::Task<void> tearDownRun(bool discardingSession);
  // With graceful, a running animation finishes its step; otherwise everything stops at once.
  void pause(bool graceful) override;
  // True when the presentation is or becomes visible; false when the caller's token is stopped or
  // a hard pause releases the waiters.
  QCoro::Task<bool> waitUntilPresentationVisible(std::stop_token stopToken = {});
  void recordExperimentCheckpoint();
  // Waits for the completion record and the checkpoint writes in flight.
  QCoro::Task<void> awaitPendingExperimentWrites() override;
  bool matchesKernelSignature(const EngineJSON& graph) const;
  std::optional<std::string> configuredKernelSignature(const EngineJSON& graph) const override;
  NativeSimulationFamilyLabel structuralFamilyLabel(const EngineJSON& profile) const override;

  // --- Runs ---

  // Starts a run of the configured chain; false when the start was cancelled or overtaken, or the
  // controller was released meanwhile (its engine session is then closed unused).
  QCoro::Task<bool> start(std::optional<std::string> stateID, std::optional<std::string> seed,
                          std::optional<EngineJSON> seedSeries) override;
  // A new run of the current experiment with another seed, replacing the current run once ready;
  // false when there is nothing to run again.
  QCoro::Task<bool> runAgain(std::optional<std::string> seed, std::optional<EngineJSON> seedSeries) override;
  void cancelStart() override;
  // The run specification of the experiment's cohort while a run exists.
  std::optional<EngineJSON> activeRunSpecification() const override;
  // Fetches up to count further steps; answers the number appended (0 when the run was replaced
  // meanwhile). Stopping the token cancels the request.
  QCoro::Task<std::int64_t> advance(std::int64_t count, bool reportsProgress, bool publishesErrors,
                                    std::stop_token stopToken = {});
  // One shared block of further steps: callers arriving while it runs get the same count.
  QCoro::Task<std::int64_t> refill();
  // Whether the buffer holds step; refills as needed.
  QCoro::Task<bool> ensureBuffered(std::int64_t step, std::stop_token stopToken = {});
  void cancelAdvance();
  std::optional<NativeSimulationTransition> transition(std::int64_t position) const override;
  std::optional<std::string> stateID(std::int64_t step) const override;
  // Moves the cursor to the step, committing new steps, and stops early where the run completes
  // or becomes impossible.
  void seek(std::int64_t target);
  void recordCompletionIfNeeded();
  void reportImpossibleIfNeeded(const std::string& stateID, std::int64_t step, const StateSet& visited);

  // --- Playback ---

  // Starts or resumes playback at speed steps per second; automatic is true when playback
  // starts by itself (its first step then comes one interval later).
  void play(bool automatic, double speed) override;
  // Jumps to the completion of a completed run and plays on past it.
  QCoro::Task<void> skipToCompletion(double speed) override;
  // Hiding suspends playback; showing resumes it and releases the visibility waiters.
  void setPresentationVisible(bool visible) override;
  // Stores the speed; true when running playback was re-timed.
  bool setPlaybackSpeed(double speed) override;
  // Whether the span is the one being presented.
  bool activePlaybackSpan(const std::shared_ptr<NativeSimulationPlaybackSpan>& span) const override;
  void startPlaybackLoop();
  bool shouldContinuePlayback(std::int64_t playbackGeneration) const;
  // One step of the playback loop, animated through the transition presenter when asked.
  QCoro::Task<void> playbackStep(bool animated, std::int64_t playbackGeneration);
  std::optional<double> playbackSpeed() const { return playbackSpeed_; }
  // When the next playback step is due, in seconds of the playback clock.
  std::optional<double> nextPlaybackStepAt() const { return nextPlaybackStepAt_; }
  // The presentation of one playback step at a speed (1 when none).
  static NativeSimulationPresentationStep playbackPresentation(std::optional<double> speed);

  // --- Navigation and restoration ---

  // Moves the cursor by steps, animated step by step through the transition presenter when asked;
  // true when the cursor ends on another step.
  QCoro::Task<bool> navigate(std::int64_t steps, bool animated, std::stop_token stopToken = {}) override;
  QCoro::Task<bool> stepForward();
  void stepBackward();
  // Plays a completed run again from step 0; false when there is none.
  QCoro::Task<bool> replay(double speed) override;
  // The presentation of each step of a navigation over distance steps.
  static NativeSimulationPresentationStep navigationPresentation(std::int64_t distance);
  // Takes up the last saved experiment of the chain again; false when there is none or another
  // run overtook it.
  QCoro::Task<bool> restoreExperiment(EngineJSON graph);

  // --- Observations and shutdown ---

  const std::optional<NativeSimulationResult>& completion() const override { return completion_; }
  const std::optional<NativeSimulationEndCondition>& condition() const override { return condition_; }
  std::optional<EngineJSON> activeSeedSeries() const override;
  std::optional<EngineJSON> startingDistribution() const;
  std::vector<std::int64_t> visitSteps(const std::string& stateID) const;
  std::int64_t bufferedTrajectoryByteCount() const { return static_cast<std::int64_t>(trajectory_.size()) * 4; }
  NativeSimulationObservation previewObservation(std::int64_t step, bool atCursor,
                                                 const std::optional<NativeSimulationPendingVisit>& pendingVisit) override;
  void markStationaryPending() override;
  // False when the analysis belongs to another chain than the configured one.
  bool publishStationaryAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph) override;
  bool publishReturnTimeAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph) override;
  EngineJSON returnTimeComparison(std::int64_t step, bool atCursor) override;
  std::optional<EngineJSON> returnTimeRow(std::int64_t step, bool atCursor, std::string_view stateID) override;
  QCoro::Task<NativeSimulationExperimentHistory> experimentHistory(std::string cohortKey) override;
  // Ends the run and discards its experiment session.
  QCoro::Task<void> stop() override;
  // Ends everything of the controller once; later calls wait for the same shutdown.
  QCoro::Task<void> shutdown() override;

private:
  struct FeasibilityKey {
    std::string stateID;
    bool positiveStep = false;
    StateSet visited;
    friend auto operator<=>(const FeasibilityKey&, const FeasibilityKey&) = default;
  };

  QCoro::Task<bool> startRun(NativeSimulationConfiguration prepared, std::optional<std::string> startingState,
                             std::optional<EngineJSON> seedSeries, bool quiet);
  QCoro::Task<bool> createRun(std::int64_t startGeneration, NativeSimulationConfiguration prepared,
                              std::optional<std::string> startingState, std::optional<EngineJSON> seedSeries,
                              bool quiet, std::stop_token stopToken);
  // The commit of a created run: one uninterrupted step on the main thread.
  void commitRun(std::int64_t startGeneration, const std::shared_ptr<SimulationEngineClient>& client,
                 const NativeSimulationConfiguration& prepared, const EngineJSON& runID, std::vector<std::uint32_t> edges,
                 const std::optional<NativeSimulationResult>& initialResult, bool initiallyImpossible,
                 const std::string& initialState, std::shared_ptr<SimulationEngineClient>& replacedClient);
  // The run id and the initial state of a "simulation.create" result, when it holds both.
  struct CreatedRun {
    EngineJSON runID;
    std::string initialState;
  };
  static std::optional<CreatedRun> createdRun(const EngineJSON& result);
  bool runExists() const { return snapshot_->initialStateID.has_value(); }
  bool isInfeasible(const std::string& stateID, std::int64_t step, const StateSet& visited);
  void resumeVisibilityWaiters(bool visible);
  // Cuts the span and the step being presented: cancels the active span, raises
  // presentationGeneration and tells the presenter.
  void cancelPresentations();
  // Stops the playback loop and its wait, raising playbackGeneration.
  void stopPlaybackLoop();
  // Publishes the snapshot once with the change applied.
  void updateSnapshot(const std::function<void(Snapshot&)>& change);
  NativeSimulationConfigurationBuilder& requireBuilder();
  static void checkSpeed(double speed);
  // The loop of one playback generation; it and its passes hold the controller only between
  // their waits, and end once it is gone.
  static QCoro::Task<void> playbackLoop(std::weak_ptr<NativeSimulationController> weak, std::int64_t loopGeneration,
                                        std::stop_token stopToken);
  // One pass of the loop; false ends the loop.
  QCoro::Task<bool> playbackPass(std::int64_t loopGeneration, std::stop_token stopToken);
  QCoro::Task<bool> waitForDueStep(double seconds, std::int64_t loopGeneration);
  QCoro::Task<bool> presentPlaybackSpan(std::int64_t loopGeneration);
  bool commitSpanBoundary(std::int64_t runGeneration, std::int64_t loopGeneration, std::int64_t presentation,
                          std::int64_t firstStep, std::int64_t boundary);
  void retimeSpan(NativeSimulationPlaybackSpan& span, double speed);
  void refillWhilePlaying();
  // Writes the failure of the loop of that generation and stops playback.
  void playbackFailed(const std::exception_ptr& failure, std::int64_t loopGeneration);
  void finishNavigation(bool wasPlaying, std::int64_t runGeneration, std::int64_t presentation, bool cancelled);
  bool publishAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph, bool stationary);

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<Snapshot> snapshot_{objectWillChange_};
  Published<std::int64_t> observationRevision_{objectWillChange_, 0};
  Published<bool> presentationVisible_{objectWillChange_, true};

  const SessionFactory makeSession_;
  const std::shared_ptr<NativeSimulationPlaybackClock> clock_;
  const std::shared_ptr<NativeSimulationExperimentController> experiments_;

  SharedTask<std::optional<EngineJSON>> completionTask_;
  SharedTask<bool> startupTask_;
  std::optional<NativeSimulationConfigurationBuilder> builder_;
  std::shared_ptr<SimulationEngineClient> client_;
  std::optional<EngineJSON> runID_;
  std::optional<NativeSimulationConfiguration> configuration_;
  std::optional<EngineJSON> graph_;
  std::optional<EngineJSON> distribution_;
  std::optional<NativeSimulationEndCondition> condition_;
  std::optional<std::string> kernelSignature_;
  // The configured graph's signature: the kept one, made again only when there is none.
  std::string configuredGraphSignature() const;
  std::vector<std::uint32_t> trajectory_;
  StateSet stateIDs_;
  std::optional<NativeSimulationResult> completion_;
  bool allowsPastCompletion_ = false;
  bool replaying_ = false;
  bool restoring_ = false;
  std::map<FeasibilityKey, bool> feasibilityCache_;
  bool impossibleReported_ = false;
  std::int64_t generation_ = 0;
  // Counts the configurations asked for: one worked out on the pool gives way to any asked for
  // after it.
  std::int64_t configurationRequests_ = 0;
  SharedTask<SimulationEngineResponse> advanceTask_;
  SharedTask<std::int64_t> refillTask_;
  std::int64_t refillGeneration_ = 0;
  SharedTask<void> playbackTask_;
  SharedTask<void> playbackWait_;
  std::optional<double> playbackSpeed_;
  std::optional<double> nextPlaybackStepAt_;
  std::int64_t playbackGeneration_ = 0;
  std::int64_t presentationGeneration_ = 0;
  bool presentingTransition_ = false;
  std::shared_ptr<NativeSimulationPlaybackSpan> activePlaybackSpan_;
  std::optional<double> playbackSpanStartedAt_;
  double playbackSpanInterval_ = 1.0;
  bool gracefulPausePending_ = false;
  bool navigationInFlight_ = false;
  bool visibilitySuspendedPlayback_ = false;
  bool resumePlaybackAfterNavigation_ = false;
  std::map<QUuid, std::shared_ptr<QPromise<bool>>> visibilityWaiters_;
  SharedTask<void> shutdownTask_;
};

} // namespace zelvora
