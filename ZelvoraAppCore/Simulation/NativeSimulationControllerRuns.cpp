// The run side of the simulation controller: starting, advancing and seeking.
#include <algorithm>

#include <QCoreApplication>
#include <QUuid>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/NativeSimulationTrajectoryBlock.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"

namespace zelvora {

namespace {

std::string newRequestID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// The engine takes counts as a tagged value with the number as text: 500 becomes an object with
// $type "number" and value "500".
EngineJSON countArgument(std::int64_t count) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(std::to_string(count))}});
}

} // namespace

QCoro::Task<bool> NativeSimulationController::start(std::optional<std::string> stateID, std::optional<std::string> seed,
                                                    std::optional<EngineJSON> seedSeries) {
  if (snapshot_->phase != Phase::configuring || snapshot_->isStarting || !graph_ || !configuration_)
    throw NativeSimulationError::invalid("Configure the simulation before starting it.");
  // An explicit seed wins; otherwise the seed of the current configuration is used.
  NativeSimulationConfiguration prepared =
      requireBuilder().configuration(*graph_, distribution_, seed ? *seed : configuration_->seed, stateID);
  auto starting = startRun(std::move(prepared), std::move(stateID), std::move(seedSeries), false);
  co_return co_await std::move(starting);
}

// Starts a new run with the start that the active experiment recorded, not with what may have been
// chosen since. An incomplete record gives false instead of an error, and the current run stays
// until the new one is committed.
QCoro::Task<bool> NativeSimulationController::runAgain(std::optional<std::string> seed, std::optional<EngineJSON> seedSeries) {
  if (snapshot_->isStarting || !runExists() || !condition_ || !graph_) co_return false;
  const std::optional<EngineJSON> specification = activeRunSpecification();
  if (!specification) co_return false;
  const EngineJSON* start = canonicalObjectFieldLookup(&*specification, "start");
  const EngineJSON* mode = canonicalObjectFieldLookup(start, "mode");
  const EngineJSON* modeText = canonicalValueMember(mode);
  if (start == nullptr || mode == nullptr || modeText == nullptr || modeText->stringPayload() == nullptr) co_return false;
  // Stays empty unless the recorded mode is "state", which leaves the choice of the first state to
  // the configuration.
  std::optional<std::string> startingState;
  if (*modeText->stringPayload() == "state") {
    const EngineJSON* stateValue = canonicalValueMember(canonicalObjectFieldLookup(start, "stateId"));
    if (stateValue != nullptr && stateValue->stringPayload() != nullptr) startingState = *stateValue->stringPayload();
  }
  std::optional<EngineJSON> distribution = distribution_;
  // The recorded distribution replaces the current one here, even when the record holds none.
  if (*modeText->stringPayload() == "distribution") {
    const EngineJSON* saved = canonicalObjectFieldLookup(start, "distribution");
    distribution = saved != nullptr ? std::optional(*saved) : std::nullopt;
  }
  NativeSimulationConfiguration prepared =
      requireBuilder().configuration(*graph_, distribution, seed ? *seed : configuration_->seed, startingState);
  auto starting = startRun(std::move(prepared), std::move(startingState), std::move(seedSeries), true);
  co_return co_await std::move(starting);
}

// Runs the creation as a separate task, so that cancelStart can cancel it through startupTask_,
// and waits for its answer. With quiet set, a failure is not shown in the snapshot but still
// reaches the caller.
QCoro::Task<bool> NativeSimulationController::startRun(NativeSimulationConfiguration prepared,
                                                       std::optional<std::string> startingState,
                                                       std::optional<EngineJSON> seedSeries, bool quiet) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  const std::int64_t startGeneration = generation_;
  updateSnapshot([](Snapshot& snapshot) { snapshot.isStarting = true; });
  const SharedTask<bool> task = SharedTask<bool>::start(
      [weak = weak_from_this(), startGeneration, prepared = std::move(prepared), startingState = std::move(startingState),
       seedSeries = std::move(seedSeries), quiet](std::stop_token stopToken) -> QCoro::Task<bool> {
        // A controller released before the creation began leaves it nothing to do.
        HeldBetweenWaits<NativeSimulationController> creator(weak);
        if (!creator) co_return false;
        QCoro::Task<bool> creating =
            creator->createRun(startGeneration, prepared, startingState, seedSeries, quiet, std::move(stopToken));
        auto released = creator.across(std::move(creating));
        co_return co_await std::move(released);
      });
  startupTask_ = task;
  std::exception_ptr failure;
  bool answer = false;
  try {
    auto released = hold.across(task.value());
    answer = co_await std::move(released);
  } catch (...) {
    failure = std::current_exception();
  }
  // A released controller cancelled the creation; nobody is left to hear how it ended.
  if (!hold) co_return false;
  // After a successful creation this is skipped, because commitRun has raised the generation and
  // cleared both fields itself. It serves failed attempts whose generation is still current.
  if (generation_ == startGeneration) {
    startupTask_ = {};
    updateSnapshot([](Snapshot& snapshot) { snapshot.isStarting = false; });
  }
  if (failure) std::rethrow_exception(failure);
  co_return answer;
}

// Builds the new run completely beside the old one: engine session, first block, feasibility and
// cohort record. The old run stays usable until commitRun swaps them, so a failure on the way
// leaves it in place.
QCoro::Task<bool> NativeSimulationController::createRun(std::int64_t startGeneration, NativeSimulationConfiguration prepared,
                                                        std::optional<std::string> startingState,
                                                        std::optional<EngineJSON> seedSeries, bool quiet,
                                                        std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  const std::shared_ptr<SimulationEngineClient> client = makeSession_();
  // The experiments end what they began even when the controller goes meanwhile.
  const std::shared_ptr<NativeSimulationExperimentController> experiments = experiments_;
  // Overtaken by a newer generation, or the controller went: the new session is closed unused.
  const auto stale = [&] { return !hold || generation_ != startGeneration; };
  std::exception_ptr failure;
  try {
    QCoro::Task<SimulationEngineResponse> creating =
        client->execute("simulation.create", {prepared.canonical}, newRequestID(), {}, stopToken);
    auto creatingReleased = hold.across(std::move(creating));
    const SimulationEngineResponse created = co_await std::move(creatingReleased);
    // Each wait on the engine may end after another start or a cancel, so staleness is tested
    // before the answer is used.
    if (stale()) {
      auto closing = hold.across(client->close());
      co_await std::move(closing);
      co_return false;
    }
    const std::optional<CreatedRun> read = createdRun(created.value);
    if (!read) throw NativeSimulationError::invalid("Simulation creation omitted its initial state.");
    const EngineJSON run = read->runID;
    const std::string initialState = read->initialState;
    // The first block is fetched before the swap, so the new run can be stepped as soon as it
    // appears.
    QCoro::Task<SimulationEngineResponse> advancing =
        client->execute("simulation.advanceEdgeIndices", {run, countArgument(blockSize)}, newRequestID(), {}, stopToken);
    auto advancingReleased = hold.across(std::move(advancing));
    const SimulationEngineResponse block = co_await std::move(advancingReleased);
    if (stale()) {
      auto closing = hold.across(client->close());
      co_await std::move(closing);
      co_return false;
    }
    std::vector<std::uint32_t> edges = NativeSimulationTrajectoryBlock::decode(block.value, 0, prepared.transitions, initialState);
    NativeSimulationConfigurationBuilder& builder = requireBuilder();
    // This goes into the builder's prepared slot and leaves the active one to the old run;
    // commitRun makes it active.
    builder.prepare(*graph_, configuredGraphSignature(), initialState, false);
    std::optional<NativeSimulationResult> initialResult;
    bool initiallyImpossible = false;
    if (condition_) {
      // Judges step 0: the run may be complete before it moves, and if it is not, it may already
      // be unable to reach its condition.
      initialResult = condition_->result(0, initialState, initialState, StateSet{initialState}, stateIDs_);
      if (!initialResult)
        initiallyImpossible = builder.isImpossible(*condition_, initialState, initialState, StateSet{initialState}, 0,
                                                   NativeSimulationConfigurationBuilder::Context::prepared);
    }
    EngineJSON cohort = NativeSimulationConfigurationBuilder::cohortRecord(*graph_, prepared, condition_, startingState);
    // The previous run's completion has to be dealt with before a new experiment is prepared over
    // it.
    if (const auto previous = completionTask_) {
      auto released = hold.across(previous.value());
      co_await std::move(released);
    }
    if (stale()) {
      // The builder belongs to the controller, so its prepared data is dropped only while the
      // controller is held.
      if (hold) builder.prepared.reset();
      auto closing = hold.across(client->close());
      co_await std::move(closing);
      co_return false;
    }
    std::shared_ptr<SimulationEngineClient> replaced;
    // Called while the experiment waits on the store, when the controller may have gone.
    NativeSimulationExperimentController::Apply commit = [&, weak = weak_from_this()] {
      const auto self = weak.lock();
      if (!self) throw CancellationError();
      self->commitRun(startGeneration, client, prepared, run, std::move(edges), initialResult, initiallyImpossible,
                      initialState, replaced);
    };
    QCoro::Task<void> preparing =
        experiments->prepareExperiment(std::move(cohort), prepared.seed, seedSeries, initialState, std::move(commit));
    auto preparingReleased = hold.across(std::move(preparing));
    co_await std::move(preparingReleased);
    // Written after the swap, because both calls read the members that commitRun has just set.
    if (hold) {
      recordExperimentCheckpoint();
      recordCompletionIfNeeded();
    }
    // The old session is closed last, once the controller no longer uses it.
    if (replaced) {
      auto closing = hold.across(replaced->close());
      co_await std::move(closing);
    }
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!stale() && !quiet) updateSnapshot([&](Snapshot& snapshot) { snapshot.error = errorDescription(failure); });
  auto closing = hold.across(client->close());
  co_await std::move(closing);
  // A cancellation caused by a newer generation is the expected end of an overtaken start and
  // answers false. Other failures are passed on after the session is closed.
  if (!hold || (generation_ != startGeneration && isCancellation(failure))) co_return false;
  std::rethrow_exception(failure);
}

// Gives no value when the run id is missing or the state id is not a string; createRun and
// restoreExperiment turn that into an error.
std::optional<NativeSimulationController::CreatedRun> NativeSimulationController::createdRun(const EngineJSON& result) {
  const EngineJSON* runID = canonicalObjectFieldLookup(&result, "runId");
  const EngineJSON* initial =
      canonicalValueMember(canonicalObjectFieldLookup(canonicalObjectFieldLookup(&result, "state"), "currentStateId"));
  if (runID == nullptr || initial == nullptr || initial->stringPayload() == nullptr) return std::nullopt;
  return CreatedRun{*runID, *initial->stringPayload()};
}

// Swaps the old run for the new one without suspending, so other code on this thread cannot see a
// mixture of the two. It first checks the generation, since the experiment may have waited before
// calling it.
void NativeSimulationController::commitRun(std::int64_t startGeneration, const std::shared_ptr<SimulationEngineClient>& client,
                                           const NativeSimulationConfiguration& prepared, const EngineJSON& runID,
                                           std::vector<std::uint32_t> edges,
                                           const std::optional<NativeSimulationResult>& initialResult,
                                           bool initiallyImpossible, const std::string& initialState,
                                           std::shared_ptr<SimulationEngineClient>& replacedClient) {
  if (generation_ != startGeneration) throw CancellationError();
  requireBuilder().activatePrepared();
  // The old run's playback and engine requests are ended before its members are replaced. Raising
  // refillGeneration_ also keeps an old refill from clearing the slot of a new one.
  cancelPresentations();
  presentingTransition_ = gracefulPausePending_ = false;
  stopPlaybackLoop();
  ++refillGeneration_;
  refillTask_.cancel();
  advanceTask_.cancel();
  refillTask_ = {};
  advanceTask_ = {};
  // From here on, answers still under way for the old run fail their generation check and are
  // dropped.
  ++generation_;
  // The old client is handed back instead of closed here, because closing means waiting; createRun
  // does it afterwards.
  replacedClient = std::exchange(client_, client);
  configuration_ = prepared;
  runID_ = runID;
  trajectory_ = std::move(edges);
  completion_ = initialResult;
  completionTask_ = {};
  allowsPastCompletion_ = replaying_ = false;
  // The cached answers hold for one graph, condition and initial state, so they must not outlive
  // the run.
  feasibilityCache_.clear();
  // If step 0 is already impossible, the fresh snapshot below says so, and this stops it from
  // being reported again.
  impossibleReported_ = initiallyImpossible;
  startupTask_ = {};
  // A new snapshot is filled in instead of the old one being edited, so cursor, head, errors and
  // progress of the previous run cannot linger.
  Snapshot fresh;
  fresh.isStarting = false;
  fresh.bufferedSteps = static_cast<std::int64_t>(trajectory_.size());
  fresh.seed = prepared.seed;
  fresh.initialStateID = initialState;
  fresh.currentStateID = initialState;
  fresh.phase = initialResult ? Phase::completed : Phase::paused;
  fresh.visits = {{initialState, 1}};
  fresh.result = initialResult;
  if (initiallyImpossible) fresh.impossibleResult = NativeSimulationResult{0, initialState, std::nullopt};
  snapshot_ = std::move(fresh);
}

// Works only for a first start, as a run started again is not in the configuring phase. Raising
// the generation makes a creation still under way see itself as stale, close its session and
// answer false.
void NativeSimulationController::cancelStart() {
  if (snapshot_->phase != Phase::configuring || !snapshot_->isStarting) return;
  ++generation_;
  startupTask_.cancel();
  startupTask_ = {};
  updateSnapshot([](Snapshot& snapshot) { snapshot.isStarting = false; });
}

void NativeSimulationController::cancelAdvance() { advanceTask_.cancel(); }

// An empty cohort object counts as no record, just like a missing one.
std::optional<EngineJSON> NativeSimulationController::activeRunSpecification() const {
  if (!runExists()) return std::nullopt;
  const std::optional<EngineJSON>& cohort = experiments_->cohort().value();
  if (!cohort || cohort->objectPayload() == nullptr || cohort->objectPayload()->empty()) return std::nullopt;
  const EngineJSON* specification = cohort->member("runSpecification");
  return specification != nullptr ? std::optional(*specification) : std::nullopt;
}

// Asks the engine for count more steps, appends them to the trajectory and returns how many came.
// It returns 0 if the run was replaced during the wait. The slot and the progress flag are cleared
// for the current run on success and on failure.
QCoro::Task<std::int64_t> NativeSimulationController::advance(std::int64_t count, bool reportsProgress,
                                                              bool publishesErrors, std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  if (count < 0) throw NativeSimulationError::invalid("Simulation advancement must be nonnegative.");
  // Only one request may be open at a time: a block is checked against the length of the
  // trajectory at the time of asking, and a second request would append steps in between.
  if (!client_ || !runID_ || advanceTask_ || !runExists())
    throw NativeSimulationError::invalid("A simulation run is not ready to advance.");
  const std::int64_t runGeneration = generation_;
  const auto start = static_cast<std::int64_t>(trajectory_.size());
  updateSnapshot([](Snapshot& snapshot) {
    snapshot.isAdvancing = true;
    snapshot.advanceProgress = std::nullopt;
  });
  EngineProgressHandler onProgress;
  if (reportsProgress)
    onProgress = [weak = weak_from_this(), runGeneration](const EngineJSON& value) {
      // Progress is queued to the thread of the application object, where the snapshot is changed.
      // By the time it arrives the run may be gone, hence the weak pointer and the generation
      // check.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [weak, runGeneration, value] {
            const auto controller = weak.lock();
            if (controller && controller->generation_ == runGeneration)
              controller->updateSnapshot([&](Snapshot& snapshot) { snapshot.advanceProgress = value; });
          },
          Qt::QueuedConnection);
    };
  const SharedTask<SimulationEngineResponse> task = SharedTask<SimulationEngineResponse>::start(
      [client = client_, run = *runID_, count, onProgress = std::move(onProgress)](std::stop_token token) {
        return client->execute("simulation.advanceEdgeIndices", {run, countArgument(count)}, newRequestID(), onProgress,
                               token);
      });
  advanceTask_ = task;
  // Links the caller's token to the request for as long as this coroutine lives. If the caller has
  // already stopped, the callback runs here at once.
  std::stop_callback cancelWithCaller(stopToken, [task] { task.cancel(); });

  std::exception_ptr failure;
  try {
    auto released = hold.across(task.value());
    const SimulationEngineResponse response = co_await std::move(released);
    // An answer for a controller that is gone, or for a run replaced meanwhile, is dropped.
    if (!hold || generation_ != runGeneration) co_return 0;
    if (!configuration_) throw NativeSimulationError::invalid("The helper returned an invalid trajectory block.");
    // Decoding needs the state in which the block begins: the initial state for an empty
    // trajectory, otherwise the end of its last transition.
    std::string from = *snapshot_->initialStateID;
    if (!trajectory_.empty()) from = transition(static_cast<std::int64_t>(trajectory_.size()) - 1)->toStateID;
    // A cancelled request still answers the steps the engine took before it stopped: its run has
    // moved on by them, so they are kept before the cancellation is reported.
    const std::vector<std::uint32_t> edges =
        NativeSimulationTrajectoryBlock::decode(response.value, start, configuration_->transitions, from);
    trajectory_.insert(trajectory_.end(), edges.begin(), edges.end());
    const auto length = static_cast<std::int64_t>(trajectory_.size());
    updateSnapshot([&](Snapshot& snapshot) { snapshot.bufferedSteps = length; });
    if (response.cancelled) throw CancellationError();
    advanceTask_ = {};
    updateSnapshot([](Snapshot& snapshot) { snapshot.isAdvancing = false; });
    co_return static_cast<std::int64_t>(edges.size());
  } catch (...) {
    failure = std::current_exception();
  }
  // A replaced run has had its slot and snapshot renewed by commitRun, so cleaning up here would
  // damage the new one.
  if (hold && generation_ == runGeneration) {
    if (publishesErrors) updateSnapshot([&](Snapshot& snapshot) { snapshot.error = errorDescription(failure); });
    advanceTask_ = {};
    updateSnapshot([](Snapshot& snapshot) { snapshot.isAdvancing = false; });
  }
  std::rethrow_exception(failure);
}

// Callers share one refill: whoever finds refillTask_ set waits for that task instead of asking
// the engine again, which advance would refuse. Unlike the refill during playback, one started
// here publishes its errors, since someone is waiting for the steps.
QCoro::Task<std::int64_t> NativeSimulationController::refill() {
  const auto self = shared_from_this();
  if (!refillTask_) {
    ++refillGeneration_;
    refillTask_ = SharedTask<std::int64_t>::start([self](std::stop_token token) {
      return self->advance(blockSize, false, true, token);
    });
  }
  // Task and number are copied before the wait, because both members may have changed when it
  // ends.
  const std::int64_t refillGeneration = refillGeneration_;
  const SharedTask<std::int64_t> task = refillTask_;
  std::exception_ptr failure;
  std::int64_t added = 0;
  try {
    auto ended = task.value();
    added = co_await std::move(ended);
  } catch (...) {
    failure = std::current_exception();
  }
  // Several callers may arrive here for the same refill; the number keeps a late one from clearing
  // its successor.
  if (refillGeneration_ == refillGeneration) refillTask_ = {};
  if (failure) std::rethrow_exception(failure);
  co_return added;
}

// Fetches blocks until the given step can be reached, which takes as many transitions as its
// number: step 100 needs 100. It answers false if the run changed, the caller stopped or a short
// block left the buffer below the step.
QCoro::Task<bool> NativeSimulationController::ensureBuffered(std::int64_t step, std::stop_token stopToken) {
  const auto self = shared_from_this();
  if (step < 0 || !runExists())
    throw NativeSimulationError::invalid("Requested trajectory steps must be nonnegative and belong to an active run.");
  const std::int64_t runGeneration = generation_;
  while (static_cast<std::int64_t>(trajectory_.size()) < step) {
    auto refilling = refill();
    const std::int64_t added = co_await std::move(refilling);
    if (generation_ != runGeneration || stopToken.stop_requested()) co_return false;
    if (added < blockSize) break;
  }
  co_return static_cast<std::int64_t>(trajectory_.size()) >= step;
}

// Position p is the move from step p to step p + 1. The trajectory stores just an index into the
// configuration's transitions, so both the position and the index are checked.
std::optional<NativeSimulationTransition> NativeSimulationController::transition(std::int64_t position) const {
  if (position < 0 || position >= static_cast<std::int64_t>(trajectory_.size()) || !configuration_) return std::nullopt;
  const std::uint32_t index = trajectory_[static_cast<std::size_t>(position)];
  if (index >= configuration_->transitions.size()) return std::nullopt;
  return configuration_->transitions[index];
}

// N transitions join N + 1 states, so a step equal to the buffer length is valid. With three
// transitions, step 3 is the state that transition 2 leads to, while step 0 has none before it and
// comes from the snapshot.
std::optional<std::string> NativeSimulationController::stateID(std::int64_t step) const {
  if (step < 0 || step > static_cast<std::int64_t>(trajectory_.size())) return std::nullopt;
  if (step == 0) return snapshot_->initialStateID;
  if (auto taken = transition(step - 1)) return taken->toStateID;
  return std::nullopt;
}

// A set completionTask_ means that the completion was already handed over, so a run records it
// once however often the cursor passes it.
void NativeSimulationController::recordCompletionIfNeeded() {
  if (restoring_ || !completion_ || !condition_ || completionTask_) return;
  EngineJSON::Object record{
      {"kind", EngineJSON(condition_->kind())},
      {"step", EngineJSON(completion_->step)},
      {"stateId", EngineJSON(completion_->stateID)},
  };
  if (completion_->outcome) record.emplace("outcome", EngineJSON(*completion_->outcome));
  // A return is measured against the initial state, so that state is recorded as well, or null if
  // there is none.
  if (std::holds_alternative<NativeSimulationEndCondition::PositiveReturn>(condition_->value()))
    record.emplace("returnStateId", snapshot_->initialStateID ? EngineJSON(*snapshot_->initialStateID) : EngineJSON());
  // The task holds the experiments themselves, so the write does not depend on the controller
  // staying alive.
  completionTask_ = SharedTask<std::optional<EngineJSON>>::start(
      [experiments = experiments_, record = EngineJSON(std::move(record))](std::stop_token) {
        return experiments->completeExperiment(record);
      });
}

bool NativeSimulationController::isInfeasible(const std::string& stateID, std::int64_t step, const StateSet& visited) {
  if (!condition_ || !runExists() || !builder_) return false;
  // The key keeps just what the cache lets tell answers apart: steps 5 and 900 share an entry,
  // step 0 has its own. The visited states count for cover conditions alone; adding them for
  // others would make nearly each step a new entry.
  FeasibilityKey key{stateID, step >= 1,
                     std::holds_alternative<NativeSimulationEndCondition::Cover>(condition_->value()) ? visited : StateSet{}};
  if (auto cached = feasibilityCache_.find(key); cached != feasibilityCache_.end()) return cached->second;
  const bool impossible = builder_->isImpossible(*condition_, stateID, *snapshot_->initialStateID, visited, step,
                                                 NativeSimulationConfigurationBuilder::Context::active);
  feasibilityCache_.emplace(std::move(key), impossible);
  return impossible;
}

// Reports at most once per run, and not at all after a completion. Unlike seek it leaves the
// cursor alone, so it suits a cursor that is already in place.
void NativeSimulationController::reportImpossibleIfNeeded(const std::string& stateID, std::int64_t step,
                                                          const StateSet& visited) {
  if (impossibleReported_ || completion_) return;
  if (!isInfeasible(stateID, step, visited)) return;
  impossibleReported_ = true;
  updateSnapshot([&](Snapshot& snapshot) {
    snapshot.impossibleResult = NativeSimulationResult{step, stateID, std::nullopt};
    snapshot.phase = Phase::paused;
  });
  playbackTask_.cancel();
}

// Moves the cursor to any buffered step, rebuilding visits and result for it. Steps up to the
// timeline head have been counted before and are looked up; those beyond it are walked one by one,
// which may end the move early at a completion or an impossible state.
void NativeSimulationController::seek(std::int64_t target) {
  if (!runExists() || target < 0 || target > static_cast<std::int64_t>(trajectory_.size()))
    throw NativeSimulationError::invalid("The requested simulation step is unavailable.");
  const std::int64_t head = snapshot_->timelineHead;
  const std::int64_t cursor = snapshot_->cursorStep;
  // With a completion at 40 and no leave to pass it, a request for 55 ends at 40.
  if (!allowsPastCompletion_ && completion_ && target > completion_->step) target = completion_->step;
  // The last step up to which visits are already known. With the head at 10, target 13 starts from
  // 10 and target 4 starts from 4.
  const std::int64_t from = std::min(head, target);
  std::string current = stateID(from).value_or(*snapshot_->initialStateID);

  std::map<std::string, std::int64_t, std::less<>> visits;
  if (cursor == from) visits = snapshot_->visits;
  else if (builder_ && builder_->active) {
    // Each state has an ascending list of the steps at which it was visited, and the count of
    // those up to from is its tally: for 0, 4, 9 and from 4 it is 2. States not yet seen by then
    // are left out.
    for (const auto& [state, steps] : builder_->active->visits) {
      const auto count = std::upper_bound(steps.begin(), steps.end(), from) - steps.begin();
      if (count > 0) visits.emplace(state, count);
    }
  }
  StateSet visited;
  for (const auto& [state, count] : visits) visited.insert(state);

  std::optional<NativeSimulationResult> result;
  bool walk = true;
  // The known completion is at or behind the starting point, so it remains the result, and walking
  // further is allowed only if the run may pass it.
  if (completion_ && from >= completion_->step) {
    result = completion_;
    walk = allowsPastCompletion_;
  }
  std::vector<std::string> committed;
  const bool hadCompletion = completion_.has_value();
  if (walk && target > head) {
    // With the head at 10 and target 13 this takes steps 11 to 13; step s is reached by transition
    // s - 1.
    for (std::int64_t step = head + 1; step <= target; ++step) {
      current = transition(step - 1)->toStateID;
      ++visits[current];
      visited.insert(current);
      committed.push_back(current);
      if (!result && condition_) {
        result = condition_->result(step, current, *snapshot_->initialStateID, visited, stateIDs_);
        // The first completion cuts the move short, and the cursor stays on that step. When
        // passing is allowed, the result is kept and the walk goes on without testing the
        // condition again.
        if (result && !allowsPastCompletion_) {
          target = step;
          break;
        }
      }
      // Looks for a dead end only while there is no result. The move ends on the step where the
      // condition first became unreachable, so that the user sees where it happened.
      if (!result && !restoring_ && !impossibleReported_ && isInfeasible(current, step, visited)) {
        updateSnapshot([&](Snapshot& snapshot) {
          snapshot.impossibleResult = NativeSimulationResult{step, current, std::nullopt};
          snapshot.phase = Phase::paused;
        });
        impossibleReported_ = true;
        // With a span active the loop is not cancelled: commitSpanBoundary sees the changed phase
        // and answers false, which lets the span end in its own way.
        if (!activePlaybackSpan_) playbackTask_.cancel();
        target = step;
        break;
      }
    }
  }
  // The list is in step order and its first entry belongs to head + 1. Moves within the known
  // timeline pass an empty list, so no visit is counted twice.
  if (builder_) builder_->consumeVisits(head + 1, committed);
  updateSnapshot([&](Snapshot& snapshot) {
    snapshot.cursorStep = target;
    // The head never moves back, so returning to an earlier step keeps what was explored.
    snapshot.timelineHead = std::max(snapshot.timelineHead, target);
    snapshot.currentStateID = current;
    snapshot.visits = visits;
    snapshot.result = result;
  });
  if (result) {
    completion_ = result;
    if (!allowsPastCompletion_) {
      updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::completed; });
      if (!activePlaybackSpan_) playbackTask_.cancel();
      // Reaching the completion ends the replay, and a later start by hand may then go past it.
      if (replaying_ && target >= result->step) replaying_ = false;
    }
  } else if (snapshot_->phase == Phase::completed) {
    // Moving back from the completion leaves a run that can be played again.
    updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
  }
  recordExperimentCheckpoint();
  // Recorded only by the move that first found the completion, after the checkpoint for the new
  // cursor.
  if (!hadCompletion) recordCompletionIfNeeded();
}

} // namespace zelvora
