#pragma once

#include <string>

namespace zelvora {

// The edge taken at one trajectory step: position i of a configuration's transitions is edge
// index i of the engine's trajectory blocks.
struct NativeSimulationTransition {
  std::string edgeID;
  std::string fromStateID;
  std::string toStateID;

  friend bool operator==(const NativeSimulationTransition&, const NativeSimulationTransition&) = default;
};

} // namespace zelvora
