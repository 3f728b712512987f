#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QFuture>

#include "Concurrency/SerialExecutor.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The history of simulation experiments: SimulationExperiments.json in the storage folder, with
// the cohorts (one per experiment setup), their completed runs, one resumable session per cohort
// and, per graph, the session last active on it. Callers name an operation and pass its
// arguments as one JSON object:
//   getCohort {key}, putCohort {cohort}, putTheory {cohortKey, theory?},
//   appendRun {cohortKey, run, completedSession?}, listRuns {cohortKey}, putSession {session},
//   getSession {cohortKey}, deleteSession {cohortKey}, getLastSessionForGraph {graphSignature},
//   clearCohort {cohortKey}, clearAll {}.
// Each call is one transaction under the file's lock, run one at a time on the store's own
// thread; the futures fail only with SimulationExperimentStoreError.
class SimulationExperimentStore {
public:
  // Gives the storage folder, or throws; asked at every operation.
  using DirectoryProvider = std::function<std::filesystem::path()>;

  explicit SimulationExperimentStore(DirectoryProvider directoryProvider);
  explicit SimulationExperimentStore(std::filesystem::path directory);
  ~SimulationExperimentStore();
  SimulationExperimentStore(const SimulationExperimentStore&) = delete;
  SimulationExperimentStore& operator=(const SimulationExperimentStore&) = delete;

  QFuture<EngineJSON> perform(std::string operation, EngineJSON arguments);

private:
  // The file as the last transaction left it, used only by the store's own thread.
  struct LastFile;

  DirectoryProvider directoryProvider_;
  std::shared_ptr<LastFile> lastFile_;
  // Last, so queued work ends before the rest goes.
  std::unique_ptr<SerialExecutor> executor_;
};

} // namespace zelvora
