#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"

namespace zelvora {

// What a saved checkpoint tells the controller to rebuild.
struct NativeSimulationRestorePlan {
  // The furthest timeline head a checkpoint may claim. Restoring replays every step up to the head
  // into memory, so an edited file with a head near 2^53 would hang the application; 2^26 steps
  // is far beyond what a session reaches by playback.
  static constexpr std::int64_t maximumTimelineHead = std::int64_t{1} << 26;

  std::string seed;
  std::optional<EngineJSON> distribution;
  std::optional<std::string> stateID;
  std::optional<NativeSimulationEndCondition> condition;
  std::int64_t cursorStep = 0;
  std::int64_t timelineHead = 0;
  std::string status;
  std::optional<std::string> initialStateID;
  std::optional<EngineJSON> expectedResult;

  friend bool operator==(const NativeSimulationRestorePlan&, const NativeSimulationRestorePlan&) = default;
};

} // namespace zelvora
