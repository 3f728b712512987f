#pragma once

#include <optional>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// An experiment's records with the summary and the per-run reports the simulator's report shows.
struct NativeSimulationExperimentHistory {
  std::optional<EngineJSON> cohort;  // stored form
  EngineJSON::Array runs;            // stored form
  EngineJSON summary;
  EngineJSON::Array reports;  // one per run, null for a run without result

  friend bool operator==(const NativeSimulationExperimentHistory&, const NativeSimulationExperimentHistory&) = default;
};

} // namespace zelvora
