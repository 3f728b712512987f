// What the simulation controller tells about its run: accessors, previews, analyses and the
// experiment history; and how it stops and shuts down.
#include "Concurrency/CancellationError.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"

#include <vector>

namespace zelvora {

// Empty when there is no cohort, when it has no "key" member or when that member is not a string.
std::optional<std::string> NativeSimulationController::experimentCohortKey() const {
  const std::optional<EngineJSON>& cohort = experiments_->cohort().value();
  const EngineJSON* key = cohort ? cohort->member("key") : nullptr;
  return key != nullptr ? key->stringValue() : std::nullopt;
}

std::optional<std::string> NativeSimulationController::storageError() const { return experiments_->storageError().value(); }

// Bundles six subscriptions into one: three to the controller's own values and three to the
// experiment controller's. The callback runs for each value that changes, so one operation
// touching several of them can call it several times.
Subscription NativeSimulationController::observeChanges(std::function<void()> callback) const {
  auto subscriptions = std::make_shared<std::vector<Subscription>>();
  const auto notify = [callback](const auto&) { callback(); };
  subscriptions->push_back(snapshot_.subscribe(notify));
  subscriptions->push_back(observationRevision_.subscribe(notify));
  subscriptions->push_back(presentationVisible_.subscribe(notify));
  subscriptions->push_back(experiments_->cohort().subscribe(notify));
  subscriptions->push_back(experiments_->activeSession().subscribe(notify));
  subscriptions->push_back(experiments_->storageError().subscribe(notify));
  // The closure shares ownership of the list, which keeps the six subscriptions alive until the
  // returned one ends and clears them.
  return Subscription([subscriptions] { subscriptions->clear(); });
}

// An empty session object counts as no session, and a JSON null series as no series, so callers
// have a single absent case to handle.
std::optional<EngineJSON> NativeSimulationController::activeSeedSeries() const {
  const std::optional<EngineJSON>& session = experiments_->activeSession().value();
  if (!runExists() || !session || session->objectPayload() == nullptr || session->objectPayload()->empty())
    return std::nullopt;
  const EngineJSON* series = session->member("seedSeries");
  if (series == nullptr || series->isNull()) return std::nullopt;
  return *series;
}

// Reads the distribution from the canonical form of the configuration, not from the distribution_
// member.
std::optional<EngineJSON> NativeSimulationController::startingDistribution() const {
  if (!configuration_) return std::nullopt;
  const EngineJSON* distribution = canonicalObjectFieldLookup(&configuration_->canonical, "startingDistribution");
  return distribution != nullptr ? std::optional(*distribution) : std::nullopt;
}

// Without an active run in the builder, or for a state not visited, the list is empty.
std::vector<std::int64_t> NativeSimulationController::visitSteps(const std::string& stateID) const {
  if (!builder_ || !builder_->active) return {};
  auto found = builder_->active->visits.find(stateID);
  return found == builder_->active->visits.end() ? std::vector<std::int64_t>{} : found->second;
}

// Steps up to the timeline head are committed and need no pending visit. With the head at 20, step
// 21 is accepted only with a pending visit at step 21 whose state equals the buffered one; step 15
// may come with or without a pending visit.
NativeSimulationObservation NativeSimulationController::previewObservation(
    std::int64_t step, bool atCursor, const std::optional<NativeSimulationPendingVisit>& pendingVisit) {
  if (!builder_ || !graph_) throw NativeSimulationError::invalid("Configure the simulation before reading observations.");
  // The cursor replaces the step passed in before any check is made.
  if (atCursor) step = snapshot_->cursorStep;
  const auto refuse = [] { return NativeSimulationError::invalid("Observation previews require an uncommitted buffered endpoint."); };
  if (step < 0) throw refuse();
  const std::int64_t head = snapshot_->timelineHead;
  if (step > head || pendingVisit) {
    if (step > head && (!pendingVisit || pendingVisit->step != step)) throw refuse();
    // A pending visit is checked even when the step is committed: it must lie beyond the head and
    // agree with the buffered trajectory.
    if (pendingVisit) {
      const std::optional<std::string> buffered = stateID(pendingVisit->step);
      if (pendingVisit->step <= head || !buffered || *buffered != pendingVisit->stateID) throw refuse();
    }
  }
  return builder_->observation(step, stateID(step), pendingVisit);
}

void NativeSimulationController::markStationaryPending() {
  if (!builder_ || !graph_)
    throw NativeSimulationError::invalid("Configure the simulation before publishing stationary analysis.");
  builder_->markStationaryPending();
  // The builder is not a published value, so raising the revision is what tells observers that its
  // observations changed.
  observationRevision_ = observationRevision_.value() + 1;
}

bool NativeSimulationController::publishAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph,
                                                 bool stationary) {
  // The signature is compared before anything is stored, so an analysis that finishes after the
  // chain was changed is dropped with false and leaves the revision as it was.
  if (!matchesKernelSignature(graph)) return false;
  if (!builder_ || !graph_)
    throw NativeSimulationError::invalid(stationary ? "Configure the simulation before publishing stationary analysis."
                                                    : "Configure the simulation before publishing return-time analysis.");
  if (stationary) builder_->publishStationaryAnalysis(analysis);
  else builder_->publishReturnTimeAnalysis(analysis);
  observationRevision_ = observationRevision_.value() + 1;
  return true;
}

bool NativeSimulationController::publishStationaryAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph) {
  return publishAnalysis(analysis, graph, true);
}

bool NativeSimulationController::publishReturnTimeAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON& graph) {
  return publishAnalysis(analysis, graph, false);
}

// With atCursor the passed step is ignored and the cursor's step is used; returnTimeRow follows
// the same rule.
EngineJSON NativeSimulationController::returnTimeComparison(std::int64_t step, bool atCursor) {
  if (!builder_ || !graph_)
    throw NativeSimulationError::invalid("Configure the simulation before reading return-time comparisons.");
  return builder_->returnTimeComparison(atCursor ? snapshot_->cursorStep : step);
}

std::optional<EngineJSON> NativeSimulationController::returnTimeRow(std::int64_t step, bool atCursor, std::string_view stateID) {
  if (!builder_ || !graph_)
    throw NativeSimulationError::invalid("Configure the simulation before reading return-time comparisons.");
  return builder_->returnTimeRow(atCursor ? snapshot_->cursorStep : step, stateID);
}

// The builder is only tested for presence; the history itself is put together by a static function
// from the cohort and its runs, so nothing of the controller is read after the first wait.
QCoro::Task<NativeSimulationExperimentHistory> NativeSimulationController::experimentHistory(std::string cohortKey) {
  if (!builder_) throw NativeSimulationError::invalid("Configure the simulation before reading experiment history.");
  // The reads need only the experiments: a slow one does not keep the controller alive.
  const std::shared_ptr<NativeSimulationExperimentController> experiments = experiments_;
  auto readingCohort = experiments->cohortForKey(cohortKey);
  const std::optional<EngineJSON> cohort = co_await std::move(readingCohort);
  auto readingRuns = experiments->runs(cohortKey);
  const EngineJSON::Array runs = co_await std::move(readingRuns);
  co_return NativeSimulationConfigurationBuilder::experimentHistory(cohort, runs);
}

QCoro::Task<void> NativeSimulationController::stop() {
  auto tearingDown = tearDownRun(true);
  co_await std::move(tearingDown);
}

// The first call starts the shared task and later ones wait for it, so the teardown runs once. The
// self reference keeps the controller alive until the wait ends.
QCoro::Task<void> NativeSimulationController::shutdown() {
  const auto self = shared_from_this();
  if (const SharedTask<void> running = shutdownTask_) {
    auto ended = running.value();
    co_await std::move(ended);
    co_return;
  }
  pause(false);
  const SharedTask<void> task = SharedTask<void>::start([self](std::stop_token) -> QCoro::Task<void> {
    // Raised before anything is cancelled, so that starts and fetches still in flight find another
    // generation and drop their results.
    ++self->generation_;
    self->pause(false);
    ++self->refillGeneration_;
    self->refillTask_.cancel();
    self->refillTask_ = {};
    self->advanceTask_.cancel();
    // The start is taken out of its member, cancelled and waited for, so it has ended before the
    // client is taken and closed. How it ended does not matter here.
    if (const SharedTask<bool> startup = std::exchange(self->startupTask_, {})) {
      startup.cancel();
      try {
        auto ended = startup.value();
        co_await std::move(ended);
      } catch (...) {
      }
    }
    // The writes are waited for before the engine session closes. A failure is kept for the
    // snapshot's error and does not stop the rest of the shutdown.
    std::exception_ptr failure;
    try {
      auto writing = self->awaitPendingExperimentWrites();
      co_await std::move(writing);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) self->updateSnapshot([&](Snapshot& snapshot) { snapshot.error = errorDescription(failure); });
    // The client leaves its member before the wait for close, so code running during that wait no
    // longer finds it there.
    const std::shared_ptr<SimulationEngineClient> client = std::exchange(self->client_, nullptr);
    self->runID_ = std::nullopt;
    self->advanceTask_ = {};
    // Published ahead of the close, so observers do not see a start or an advance in progress
    // while the session is closing.
    self->updateSnapshot([](Snapshot& snapshot) {
      snapshot.isStarting = false;
      snapshot.isAdvancing = false;
    });
    if (client) {
      auto closing = client->close();
      co_await std::move(closing);
    }
    // The configuration goes last. With graph_ empty, previewObservation and the return-time
    // readers throw, although the builder itself is kept.
    self->graph_ = std::nullopt;
    self->configuration_ = std::nullopt;
    self->distribution_ = std::nullopt;
    self->condition_ = std::nullopt;
    self->kernelSignature_ = std::nullopt;
    self->stateIDs_.clear();
  });
  shutdownTask_ = task;
  auto ended = task.value();
  co_await std::move(ended);
}

} // namespace zelvora
