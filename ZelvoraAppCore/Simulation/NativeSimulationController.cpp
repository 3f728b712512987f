/*
 * Carries a simulation run through configuration, pausing and teardown. Preparing a run waits for
 * any shutdown, tears the old run down, works out the new configuration and only then stores it in
 * the members and gives the builder a fresh observation context. Other calls can run wherever a
 * coroutine here is suspended, so counters raised by teardown and by each request tell it
 * afterwards whether its work is still wanted. The visible state is replaced as one snapshot, and
 * checkpoints are recorded from that snapshot, so the phase has to change before one is taken.
 */
#include "Simulation/NativeSimulationController.hpp"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Concurrency/PoolWork.hpp"
#include "Simulation/SimulationChainGraph.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationExperimentStore.hpp"

namespace zelvora {

namespace {

// Closes the session without anyone waiting.
QCoro::Task<void> closeDetached(std::shared_ptr<SimulationEngineClient> client) {
  // The client is a by-value parameter, so the coroutine's frame keeps it alive until it has
  // closed, even after the controller is gone.
  auto closing = client->close();
  co_await std::move(closing);
}

// Repeated after the waits in prepareRun, since a stop may be requested while it is suspended.
void throwIfStopped(const std::stop_token& stopToken) {
  if (stopToken.stop_requested()) throw CancellationError();
}

// States and edges of a chain whose run is configured on the pool; a smaller one is configured at
// once.
constexpr std::size_t offPoolGraphSize = 256;

} // namespace

NativeSimulationController::NativeSimulationController(SimulationExperimentStore& experimentStore, SessionFactory makeSession,
                                                       std::shared_ptr<NativeSimulationPlaybackClock> clock)
    : makeSession_(std::move(makeSession)),
      clock_(std::move(clock)),
      experiments_(std::make_shared<NativeSimulationExperimentController>(experimentStore)) {}

NativeSimulationController::~NativeSimulationController() {
  startupTask_.cancel();
  playbackTask_.cancel();
  playbackWait_.cancel();
  refillTask_.cancel();
  advanceTask_.cancel();
  // Navigations waiting for the presentation end rather than wait forever.
  resumeVisibilityWaiters(false);
  // Hands over the client alone: a coroutine that used the controller would outlive it.
  if (client_) closeDetached(client_);
}

// Edits a copy and assigns it once, so several changed fields reach observers as one publication.
void NativeSimulationController::updateSnapshot(const std::function<void(Snapshot&)>& change) {
  Snapshot next = snapshot_.value();
  change(next);
  snapshot_ = std::move(next);
}

// Made on first use and kept when a run is torn down, so its contexts can pass their analyses on
// to the next run.
NativeSimulationConfigurationBuilder& NativeSimulationController::requireBuilder() {
  if (!builder_) builder_.emplace();
  return *builder_;
}

QCoro::Task<void> NativeSimulationController::tearDownRun(bool discardingSession) {
  // Holds the controller through the waits below. It must therefore be owned by a shared_ptr, or
  // shared_from_this throws.
  const auto self = shared_from_this();
  // Raised before the first wait, so that a prepareRun still waiting for the pool finds another
  // generation and gives up.
  ++generation_;
  pause(false);
  ++refillGeneration_;
  refillTask_.cancel();
  refillTask_ = {};
  advanceTask_.cancel();
  advanceTask_ = {};
  // Taken out of the member before it is awaited. Its result and any exception are dropped,
  // cancellation included, because the run it was starting is going away.
  if (const SharedTask<bool> startup = std::exchange(startupTask_, {})) {
    startup.cancel();
    try {
      auto ended = startup.value();
      co_await std::move(ended);
    } catch (...) {
    }
  }
  std::optional<std::string> message;
  bool writesFailed = false;
  try {
    // Comes after pause, which may record a last checkpoint that also has to be written.
    auto writing = awaitPendingExperimentWrites();
    co_await std::move(writing);
  } catch (const std::exception& error) {
    message = error.what();
    writesFailed = true;
  }
  // After a failed write the session is kept rather than discarded, and the failure is reported in
  // the snapshot.
  if (discardingSession && !writesFailed) {
    try {
      auto discarding = experiments_->discardActiveSession();
      co_await std::move(discarding);
    } catch (const std::exception& error) {
      message = error.what();
    }
  }
  completionTask_ = {};
  // Detached from the controller first and closed at the very end, so the state is already reset
  // while the closing is awaited.
  std::shared_ptr<SimulationEngineClient> replaced = std::exchange(client_, nullptr);
  runID_ = std::nullopt;
  trajectory_.clear();
  completion_ = std::nullopt;
  allowsPastCompletion_ = replaying_ = restoring_ = false;
  feasibilityCache_.clear();
  impossibleReported_ = false;
  Snapshot fresh;
  // The seed survives because the chain stays configured; only the run is gone.
  fresh.seed = configuration_ ? std::optional(configuration_->seed) : std::nullopt;
  snapshot_ = fresh;
  // Gives the chain that is still configured an empty timeline. The signature is the same, so the
  // published analyses carry over to the new context.
  if (graph_ && builder_) {
    try {
      builder_->prepare(*graph_, configuredGraphSignature(), std::nullopt, true);
    } catch (const std::exception& error) {
      message = error.what();
    }
  }
  // Set only now, since assigning the fresh snapshot would have wiped it. When several steps fail,
  // the last message is the one shown.
  updateSnapshot([&](Snapshot& snapshot) { snapshot.error = message; });
  if (replaced) {
    auto closing = replaced->close();
    co_await std::move(closing);
  }
}

QCoro::Task<void> NativeSimulationController::prepareRun(EngineJSON graph, std::optional<EngineJSON> distribution,
                                                         std::string seed,
                                                         std::optional<NativeSimulationEndCondition> condition,
                                                         std::stop_token stopToken, std::optional<std::string> kernelSignature) {
  const auto self = shared_from_this();
  // Numbers the request before any wait, so an older one can see that it has been overtaken.
  const std::int64_t request = ++configurationRequests_;
  throwIfStopped(stopToken);
  if (const SharedTask<void> shutdown = shutdownTask_) {
    auto ended = shutdown.value();
    co_await std::move(ended);
    shutdownTask_ = {};
  }
  throwIfStopped(stopToken);
  auto tearingDown = tearDownRun(false);
  co_await std::move(tearingDown);
  throwIfStopped(stopToken);
  // A run torn down again (by the shutdown) or asked for again while this one is worked out on the
  // pool is not this one's to configure.
  const std::int64_t generation = generation_;
  // Cleared before the new chain is worked out: if that fails or is cancelled, nothing counts as
  // configured, rather than the old chain.
  graph_ = std::nullopt;
  configuration_ = std::nullopt;
  distribution_ = std::nullopt;
  condition_ = std::nullopt;
  kernelSignature_ = std::nullopt;
  stateIDs_.clear();
  // The run's configuration and the kernel's signature write out the whole chain: at a couple of
  // hundred states that takes tens of milliseconds, worked out on the pool while the window goes
  // on drawing the opening. A small chain's is not worth the extra turn.
  struct Configured {
    NativeSimulationConfiguration configuration;
    std::string kernelSignature;
  };
  // Captures nothing and works only on its arguments, so it can run on a pool thread without
  // touching the controller. An end condition is validated against the new chain's states, and a
  // failure throws before any member is set.
  const auto configure = [](const EngineJSON& graph, const std::optional<EngineJSON>& distribution, const std::string& seed,
                            const std::optional<NativeSimulationEndCondition>& condition, std::optional<std::string> kernelSignature) {
    NativeSimulationConfiguration configuration =
        NativeSimulationConfigurationBuilder::configuration(graph, distribution, seed, std::nullopt);
    if (condition)
      NativeSimulationConfigurationBuilder::validateEndCondition(StateSet(configuration.stateIDs.begin(), configuration.stateIDs.end()),
                                                                 *condition);
    // A signature handed in is used as it is, so it must belong to this very graph.
    std::string signature = kernelSignature ? std::move(*kernelSignature) : NativeSimulationConfigurationBuilder::kernelSignature(graph);
    return Configured{std::move(configuration), std::move(signature)};
  };
  using Inputs = std::pair<EngineJSON, std::optional<EngineJSON>>;
  // Shared with the pool's work, which may still be reading the inputs after this coroutine has
  // ended.
  const auto inputs = std::make_shared<Inputs>(std::move(graph), std::move(distribution));
  std::optional<Configured> configured;
  // Nodes and edges are added up: 56 states with 200 edges make 256 and are configured at once,
  // while one more edge sends the work to the pool.
  if (SimulationChainGraph::nodes(inputs->first).size() + SimulationChainGraph::edges(inputs->first).size() > offPoolGraphSize) {
    auto taking = takeResult(runOnPool(*QThreadPool::globalInstance(), [inputs, configure, seed, condition, kernelSignature]() mutable {
      return configure(inputs->first, inputs->second, seed, condition, std::move(kernelSignature));
    }));
    configured = co_await std::move(taking);
    throwIfStopped(stopToken);
    // Both numbers are needed: a newer request raises its own before it waits for a shutdown, and
    // so before its teardown changes the generation.
    if (generation_ != generation || configurationRequests_ != request) throw CancellationError();
  } else {
    configured = configure(inputs->first, inputs->second, seed, condition, std::move(kernelSignature));
  }
  NativeSimulationConfigurationBuilder& builder = requireBuilder();
  const EngineJSON& configuredGraph = inputs->first;
  NativeSimulationConfiguration& configuration = configured->configuration;
  graph_ = configuredGraph;
  distribution_ = std::move(inputs->second);
  configuration_ = std::move(configuration);
  condition_ = std::move(condition);
  kernelSignature_ = std::move(configured->kernelSignature);
  // No initial state is given yet, so until a context has one, isImpossible rules nothing out.
  builder.prepare(configuredGraph, *kernelSignature_, std::nullopt, true);
  // Read from the member, because the local configuration has been moved from.
  stateIDs_ = StateSet(configuration_->stateIDs.begin(), configuration_->stateIDs.end());
  updateSnapshot([&](Snapshot& snapshot) { snapshot.seed = configuration_->seed; });
}

// A graph that is not equal to the configured one can still match, when its kernel gives the same
// signature; only then is the signature worked out.
bool NativeSimulationController::matchesKernelSignature(const EngineJSON& graph) const {
  if (!kernelSignature_ || !builder_) return false;
  // The configured graph itself has the signature kept for it: the chain's whole kernel is not
  // written out again to be compared (each analysis landing and each opening asks).
  if (configuredKernelSignature(graph)) return true;
  return NativeSimulationConfigurationBuilder::kernelSignature(graph) == *kernelSignature_;
}

// Compares the whole graph but never computes a signature, so nothing is returned for an equal
// kernel in a different graph.
std::optional<std::string> NativeSimulationController::configuredKernelSignature(const EngineJSON& graph) const {
  if (!kernelSignature_ || !graph_ || !(*graph_ == graph)) return std::nullopt;
  return kernelSignature_;
}

// Needs `graph_` to be set, since it is read when no signature has been kept; tearDownRun checks
// that first.
std::string NativeSimulationController::configuredGraphSignature() const {
  return kernelSignature_ ? *kernelSignature_ : NativeSimulationConfigurationBuilder::kernelSignature(*graph_);
}

// The builder only shows that a simulation is configured; the label comes from the profile alone.
NativeSimulationFamilyLabel NativeSimulationController::structuralFamilyLabel(const EngineJSON& profile) const {
  if (!builder_) throw NativeSimulationError::invalid("Configure the simulation before reading structural analysis.");
  return NativeSimulationFamilyLabel::fromProfile(profile);
}

void NativeSimulationController::pause(bool graceful) {
  // A graceful pause in the middle of a transition lets its presentation finish: the phase turns
  // to paused and the wait for the next step is cancelled, but the playback loop and the
  // presentation are not. In any other case even a graceful request stops everything at once.
  if (graceful && presentingTransition_ && snapshot_->phase == Phase::playing) {
    if (activePlaybackSpan_) activePlaybackSpan_->requestGracefulPause();
    gracefulPausePending_ = true;
    updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
    nextPlaybackStepAt_ = std::nullopt;
    playbackWait_.cancel();
    recordExperimentCheckpoint();
    return;
  }
  cancelPresentations();
  gracefulPausePending_ = presentingTransition_ = visibilitySuspendedPlayback_ = resumePlaybackAfterNavigation_ = false;
  resumeVisibilityWaiters(false);
  stopPlaybackLoop();
  nextPlaybackStepAt_ = std::nullopt;
  if (snapshot_->phase == Phase::playing) updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
  // Recorded after the phase has changed, so the checkpoint says "paused".
  recordExperimentCheckpoint();
}

// The span is cancelled before it is let go, and the generation is raised so that a presentation
// begun earlier can be told from a later one. The view's callback is optional.
void NativeSimulationController::cancelPresentations() {
  if (activePlaybackSpan_) activePlaybackSpan_->cancel();
  activePlaybackSpan_ = nullptr;
  playbackSpanStartedAt_ = std::nullopt;
  ++presentationGeneration_;
  if (cancelTransitionPresentation) cancelTransitionPresentation();
}

void NativeSimulationController::stopPlaybackLoop() {
  // Raised before the cancellations, so a loop resumed by them already finds a newer number.
  ++playbackGeneration_;
  playbackTask_.cancel();
  playbackWait_.cancel();
  playbackTask_ = {};
  playbackWait_ = {};
}

void NativeSimulationController::resumeVisibilityWaiters(bool visible) {
  // The table is emptied before anyone is answered: a resumed caller may wait again at once, and
  // its new entry must neither disturb this loop nor get this answer.
  auto waiters = std::exchange(visibilityWaiters_, {});
  for (auto& [id, waiter] : waiters) {
    waiter->addResult(visible);
    waiter->finish();
  }
}

// Answers true once the presentation is visible, and false when the caller stops or the controller
// pauses outright or is destroyed.
QCoro::Task<bool> NativeSimulationController::waitUntilPresentationVisible(std::stop_token stopToken) {
  if (stopToken.stop_requested()) co_return false;
  if (presentationVisible_.value()) co_return true;
  const QUuid id = QUuid::createUuid();
  auto waiter = std::make_shared<QPromise<bool>>();
  waiter->start();
  QFuture<bool> answer = waiter->future();
  visibilityWaiters_.emplace(id, waiter);
  // The waiter leaves the table when its caller gives up; the main thread removes it.
  std::stop_callback onStop(stopToken, [weak = weak_from_this(), id] {
    // A stop callback runs on the thread that requests the stop, or right here if that has already
    // happened, so it only queues the removal. The weak pointer lets the controller go in the
    // meantime.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, id] {
          const auto self = weak.lock();
          if (!self) return;
          auto found = self->visibilityWaiters_.find(id);
          // Already answered by resumeVisibilityWaiters, so the promise must not be finished a
          // second time.
          if (found == self->visibilityWaiters_.end()) return;
          // Moved out before the erase, so the promise outlives its entry and the table is settled
          // before the waiting caller resumes.
          const auto entry = std::move(found->second);
          self->visibilityWaiters_.erase(found);
          entry->addResult(false);
          entry->finish();
        },
        Qt::QueuedConnection);
  });
  auto finished = FutureFinished(std::move(answer));
  co_return co_await finished;
}

void NativeSimulationController::recordExperimentCheckpoint() {
  // While a run is being restored its half-set cursor must not overwrite the stored one, and
  // without a run there is nothing to record.
  if (restoring_ || !runExists()) return;
  const Snapshot& snapshot = snapshot_.value();
  experiments_->recordCheckpoint(snapshot.cursorStep, snapshot.timelineHead,
                                 snapshot.phase == Phase::playing ? "playing" : "paused", snapshot.initialStateID);
}

QCoro::Task<void> NativeSimulationController::awaitPendingExperimentWrites() {
  // The controller may go while the completion is written; the drain is the experiments' own.
  const std::shared_ptr<NativeSimulationExperimentController> experiments = experiments_;
  if (const auto completion = completionTask_) {
    auto ended = completion.value();
    co_await std::move(ended);
  }
  // Asked for only after the completion has ended, so that checkpoints queued during that wait are
  // covered too.
  if (const SharedTask<void> drain = experiments->checkpointDrain()) {
    auto ended = drain.value();
    co_await std::move(ended);
  }
}

} // namespace zelvora
