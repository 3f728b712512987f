#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvora {

// The result that ends a run: the step and state at which its end condition was met, and for a
// splitting condition the set reached ("a" or "b").
struct NativeSimulationResult {
  std::int64_t step = 0;
  std::string stateID;
  std::optional<std::string> outcome;

  friend bool operator==(const NativeSimulationResult&, const NativeSimulationResult&) = default;
};

} // namespace zelvora
