#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationTransition.hpp"

namespace zelvora {

// A block of trajectory from the engine: the step it starts at and the edge indices taken, packed
// as "uint32-le-base64-v1" (little-endian 32-bit indices, base64 with padding).
class NativeSimulationTrajectoryBlock {
public:
  NativeSimulationTrajectoryBlock() = delete;

  // The edge indices in step order, checked to start at expectedStartTime and to walk on from
  // currentStateID along the transitions. Throws NativeSimulationError; a failure keeps nothing.
  static std::vector<std::uint32_t> decode(const EngineJSON& block, std::int64_t expectedStartTime,
                                           const std::vector<NativeSimulationTransition>& transitions,
                                           std::string currentStateID);
};

} // namespace zelvora
