#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QFuture>
#include <qcoro/qcorotask.h>

#include "Concurrency/SharedTask.hpp"
#include "Engine/EngineJSON.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

class SimulationExperimentStore;

// Records what the simulator does as an experiment: the active session (the stored record of the
// run being watched), its cohort and the last storage failure, all published. Positions reach
// the store through a one-slot queue drained by one background task, so writes land in order
// without holding playback up. Lives on the main thread; made with std::make_shared, since the
// drain refers to it weakly.
class NativeSimulationExperimentController : public std::enable_shared_from_this<NativeSimulationExperimentController> {
public:
  // A step of the caller run once the new session is stored; when it throws, the previous
  // records come back.
  using Apply = std::function<void()>;

  explicit NativeSimulationExperimentController(SimulationExperimentStore& store);
  NativeSimulationExperimentController(const NativeSimulationExperimentController&) = delete;
  NativeSimulationExperimentController& operator=(const NativeSimulationExperimentController&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::optional<EngineJSON>>& activeSession() const { return activeSession_; }
  const Published<std::optional<EngineJSON>>& cohort() const { return cohort_; }
  const Published<std::optional<std::string>>& storageError() const { return storageError_; }
  // The drain task while one runs; empty otherwise.
  const SharedTask<void>& checkpointDrain() const { return checkpointDrain_; }

  // The last session stored for the graph, as {cohort, session}, or nothing.
  QCoro::Task<std::optional<EngineJSON>> lastSession(std::string graphSignature);
  // Publishes a restored cohort and session; nothing is written.
  void adoptSession(const EngineJSON& cohort, const EngineJSON& session);
  // Stores the cohort and a new active session for the run about to start; without a cohort the
  // session is only published.
  QCoro::Task<void> prepareExperiment(std::optional<EngineJSON> cohort, std::string seed,
                                      std::optional<EngineJSON> seedSeries, std::optional<std::string> initialStateId,
                                      Apply apply);
  // Moves the active session to the position and queues it for the store.
  void recordCheckpoint(std::int64_t cursorStep, std::int64_t timelineHead, std::string playbackPhase,
                        std::optional<std::string> initialStateId);
  // Stores the completed run of the active session; answers it, or nothing without a session.
  QCoro::Task<std::optional<EngineJSON>> completeExperiment(EngineJSON result);
  // A completed session played on past its completion becomes "continued".
  QCoro::Task<void> markContinued();
  // Removes the active session from the store.
  QCoro::Task<void> discardActiveSession();
  QCoro::Task<std::optional<EngineJSON>> cohortForKey(std::string key);
  // The cohort's completed runs, newest first.
  QCoro::Task<EngineJSON::Array> runs(std::string cohortKey);

  // The tagged form with exact number texts and object fields sorted by name.
  static EngineJSON canonicalValue(const EngineJSON& value);

private:
  void scheduleCheckpointDrain();
  QCoro::Task<void> awaitDrain();
  QFuture<EngineJSON> perform(std::string operation, EngineJSON arguments);
  void setStorageError(const std::exception_ptr& error);

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::optional<EngineJSON>> activeSession_{objectWillChange_};
  Published<std::optional<EngineJSON>> cohort_{objectWillChange_};
  Published<std::optional<std::string>> storageError_{objectWillChange_};
  SimulationExperimentStore& store_;
  std::optional<EngineJSON> pendingCheckpoint_;
  SharedTask<void> checkpointDrain_;
  bool replacingSession_ = false;
};

} // namespace zelvora
