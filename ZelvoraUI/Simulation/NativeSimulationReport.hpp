#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Simulation/NativeSimulationExperimentHistory.hpp"

namespace zelvora {

// Whether two fields of a report hold the same value: a shared history by what it holds.
template <typename T> bool sameValue(const T& lhs, const T& rhs) { return lhs == rhs; }
template <typename T> bool sameValue(const std::shared_ptr<const T>& lhs, const std::shared_ptr<const T>& rhs) {
  return lhs == rhs || (lhs && rhs && *lhs == *rhs);
}


// The simulator's report: the exact value of the end condition, the history of the run's
// experiment cohort and the return-time line of the current state. Empty: all three absent. The
// history (with the cohort's graph) is shared by the reports published one after another, which
// change the return-time line at every step of a walk; reports compare it by value.
struct NativeSimulationReport {
  std::optional<std::string> theory;
  std::shared_ptr<const NativeSimulationExperimentHistory> history;
  std::optional<std::string> returnLine;

  friend bool operator==(const NativeSimulationReport& lhs, const NativeSimulationReport& rhs) {
    return lhs.theory == rhs.theory && sameValue(lhs.history, rhs.history) && lhs.returnLine == rhs.returnLine;
  }
};


} // namespace zelvora
