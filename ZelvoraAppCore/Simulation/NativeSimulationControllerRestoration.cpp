// Taking up a saved experiment again: the run is created anew from its seed and replayed through
// the engine up to the saved head.
#include <algorithm>

#include <QUuid>

#include "Concurrency/CancellationError.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"

namespace zelvora {

namespace {

// Whether the completion reached by the replay is the one the session saved.
bool matchesSavedResult(const std::optional<NativeSimulationResult>& completion,
                        const std::optional<NativeSimulationEndCondition>& condition,
                        const std::optional<EngineJSON>& expected) {
  // A saved result that is absent or not an object never matches, nor does a replay that reached
  // no completion.
  if (!completion || !expected || expected->objectPayload() == nullptr) return false;
  // A member that is missing or not a string reads as empty, so a saved result without an outcome
  // equals a completion without one.
  const auto text = [&](std::string_view name) -> std::optional<std::string> {
    const EngineJSON* member = expected->member(name);
    return member != nullptr && member->stringPayload() != nullptr ? std::optional(*member->stringPayload()) : std::nullopt;
  };
  const EngineJSON* step = expected->member("step");
  return step != nullptr && step->integerPayload() != nullptr && *step->integerPayload() == completion->step &&
         text("kind") == (condition ? std::optional(condition->kind()) : std::nullopt) &&
         text("stateId") == completion->stateID && text("outcome") == completion->outcome;
}

} // namespace

// Answers false when nothing usable is saved or another run took over, and throws when the replay
// contradicts the saved session. The cursor and the rules at the completion are set only after the
// whole saved timeline has been replayed and compared.
QCoro::Task<bool> NativeSimulationController::restoreExperiment(EngineJSON graph) {
  // Held to the end, so the controller cannot be released during any of the waits.
  const auto self = shared_from_this();
  if (runExists() || snapshot_->isStarting)
    throw NativeSimulationError::invalid("Stop the current run before restoring another experiment.");
  requireBuilder();
  const std::string signature = NativeSimulationConfigurationBuilder::kernelSignature(graph);
  auto readingSession = experiments_->lastSession(signature);
  const std::optional<EngineJSON> saved = co_await std::move(readingSession);
  if (!saved || saved->objectPayload() == nullptr || !saved->member("cohort") || !saved->member("session")) co_return false;
  const EngineJSON cohort = *saved->member("cohort");
  const EngineJSON session = *saved->member("session");
  const NativeSimulationRestorePlan plan = NativeSimulationConfigurationBuilder::restorePlan(graph, cohort, session);
  auto preparing = prepareRun(graph, plan.distribution, plan.seed, plan.condition, {}, signature);
  co_await std::move(preparing);

  // Read after prepareRun has finished, so a different value later on means that something else
  // has taken the controller over.
  const std::int64_t runGeneration = generation_;
  NativeSimulationConfiguration prepared = requireBuilder().configuration(graph, plan.distribution, plan.seed, plan.stateID);
  const std::shared_ptr<SimulationEngineClient> created = makeSession_();
  client_ = created;
  updateSnapshot([](Snapshot& snapshot) { snapshot.isStarting = true; });
  // While this is set, recordCompletionIfNeeded writes nothing and seek does not stop at an
  // impossible state, so the replay leaves no new records and reaches the saved head.
  restoring_ = true;

  std::exception_ptr failure;
  try {
    const std::string requestID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    QCoro::Task<SimulationEngineResponse> creating = created->execute("simulation.create", {prepared.canonical}, requestID);
    const SimulationEngineResponse response = co_await std::move(creating);
    if (generation_ != runGeneration) {
      auto closing = created->close();
      co_await std::move(closing);
      co_return false;
    }
    const std::optional<CreatedRun> read = createdRun(response.value);
    // The same seed must lead to the same first state; if it does not, the replayed steps would
    // belong to another experiment.
    if (!read || (plan.initialStateID && *plan.initialStateID != read->initialState))
      throw NativeSimulationError::invalid("The restored experiment seed produced a different starting state.");
    const std::string initialState = read->initialState;
    configuration_ = prepared;
    runID_ = read->runID;
    builder_->prepare(graph, signature, initialState, true);
    updateSnapshot([&](Snapshot& snapshot) {
      snapshot.initialStateID = initialState;
      snapshot.currentStateID = initialState;
      snapshot.visits = {{initialState, 1}};
      snapshot.phase = Phase::paused;
    });
    // The end condition can already hold at step 0, before any transition is taken.
    completion_ = condition_ ? condition_->result(0, initialState, initialState, StateSet{initialState}, stateIDs_) : std::nullopt;
    updateSnapshot([&](Snapshot& snapshot) { snapshot.result = completion_; });

    // The restore plan bounds the head, so the replay is finite.
    while (snapshot_->bufferedSteps < plan.timelineHead) {
      // The last request is cut to what is lacking: with a head of 2500 and 2400 steps buffered,
      // at most 100 are asked for.
      auto advancing = advance(std::min(blockSize, plan.timelineHead - snapshot_->bufferedSteps), false, true);
      const std::int64_t added = co_await std::move(advancing);
      if (generation_ != runGeneration) co_return false;
      // A block without steps would make this loop run forever, so it counts as a failure.
      if (added < 1) throw NativeSimulationError::invalid("The restored experiment trajectory is incomplete.");
    }
    // The stop at completion is lifted for this seek, because a continued session may have a head
    // beyond its completion. The walk to the head also finds the completion that is compared next.
    allowsPastCompletion_ = true;
    seek(plan.timelineHead);
    if (plan.status == "completed" || plan.status == "continued") {
      if (!matchesSavedResult(completion_, condition_, plan.expectedResult))
        throw NativeSimulationError::invalid("The saved experiment result does not match its trajectory.");
    } else if (plan.expectedResult) {
      throw NativeSimulationError::invalid("An active experiment cannot contain a completed result.");
    }
    // The stop is put back unless the session had gone further. A completion at 40 with a head of
    // 60 stays passable; a completed session with both at 60 does not.
    allowsPastCompletion_ = plan.status == "continued" || (completion_ && completion_->step < plan.timelineHead);
    replaying_ = false;
    seek(plan.cursorStep);
    updateSnapshot([&](Snapshot& snapshot) { snapshot.timelineHead = plan.timelineHead; });
    experiments_->adoptSession(cohort, session);
    // The session was saved as active, yet its replay completes, so the completion still has to be
    // recorded. That needs restoring_ cleared first, or the call would return at once.
    if (plan.status == "active" && completion_) {
      restoring_ = false;
      recordCompletionIfNeeded();
    } else if (const EngineJSON* completedRun = session.member("completedRun")) {
      // The completed run is already saved. A task that simply returns it fills completionTask_,
      // which keeps recordCompletionIfNeeded from writing it a second time.
      completionTask_ = SharedTask<std::optional<EngineJSON>>::start(
          [run = *completedRun](std::stop_token) -> QCoro::Task<std::optional<EngineJSON>> { co_return run; });
    }
    // The check for impossible states was skipped during the replay, so it is made once here for
    // the restored cursor.
    if (!completion_) {
      StateSet visited;
      for (const auto& [state, count] : snapshot_->visits) visited.insert(state);
      reportImpossibleIfNeeded(snapshot_->currentStateID.value_or(initialState), plan.cursorStep, visited);
    }
    if (generation_ == runGeneration) {
      updateSnapshot([](Snapshot& snapshot) { snapshot.isStarting = false; });
      restoring_ = false;
    }
    co_return true;
  } catch (...) {
    // The exception is kept because C++ allows no co_await inside a handler, and the session must
    // be closed before rethrowing.
    failure = std::current_exception();
  }
  // Returns the controller to having no run, keeping the seed and the error for display. If
  // another run has taken over, its state is left untouched and just the session made here is
  // closed.
  if (generation_ == runGeneration) {
    client_ = nullptr;
    runID_ = std::nullopt;
    trajectory_.clear();
    completion_ = std::nullopt;
    allowsPastCompletion_ = false;
    Snapshot fresh;
    fresh.seed = plan.seed;
    fresh.error = errorDescription(failure);
    snapshot_ = fresh;
  }
  auto closing = created->close();
  co_await std::move(closing);
  // Tested again because the generation may have changed while the session was closing.
  if (generation_ == runGeneration) {
    updateSnapshot([](Snapshot& snapshot) { snapshot.isStarting = false; });
    restoring_ = false;
  }
  std::rethrow_exception(failure);
}

} // namespace zelvora
