#pragma once

#include <optional>
#include <string>

#include "Simulation/NativeSimulationExperimentHistory.hpp"

namespace zelvora {

// The simulator's report: the exact value of the end condition, the history of the run's
// experiment cohort and the return-time line of the current state. Empty: all three absent.
struct NativeSimulationReport {
  std::optional<std::string> theory;
  std::optional<NativeSimulationExperimentHistory> history;
  std::optional<std::string> returnLine;

  friend bool operator==(const NativeSimulationReport&, const NativeSimulationReport&) = default;
};

} // namespace zelvora
