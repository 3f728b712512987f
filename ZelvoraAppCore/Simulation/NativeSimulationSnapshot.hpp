#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationResult.hpp"

namespace zelvora {

// What the simulator screen draws from: where the run stands, its cursor and timeline, visits and
// results. The default value is the state before any run.
struct NativeSimulationSnapshot {
  enum class Phase { configuring, paused, playing, completed };

  // The phase of a raw text ("configuring", "paused", "playing", "completed"), or nothing.
  static std::optional<Phase> phaseNamed(std::string_view rawValue);
  static std::string_view rawValue(Phase phase);

  Phase phase = Phase::configuring;
  std::optional<std::string> initialStateID;
  std::optional<std::string> currentStateID;
  std::int64_t cursorStep = 0;
  std::int64_t timelineHead = 0;
  std::int64_t bufferedSteps = 0;
  std::map<std::string, std::int64_t, std::less<>> visits;
  std::optional<NativeSimulationResult> result;
  std::optional<NativeSimulationResult> impossibleResult;
  std::optional<std::string> seed;
  std::optional<EngineJSON> advanceProgress;
  bool isStarting = false;
  bool isAdvancing = false;
  std::optional<std::string> error;

  friend bool operator==(const NativeSimulationSnapshot&, const NativeSimulationSnapshot&) = default;
};

inline std::optional<NativeSimulationSnapshot::Phase> NativeSimulationSnapshot::phaseNamed(std::string_view rawValue) {
  for (Phase candidate : {Phase::configuring, Phase::paused, Phase::playing, Phase::completed})
    if (NativeSimulationSnapshot::rawValue(candidate) == rawValue) return candidate;
  return std::nullopt;
}

inline std::string_view NativeSimulationSnapshot::rawValue(Phase phase) {
  switch (phase) {
  case Phase::configuring: return "configuring";
  case Phase::paused: return "paused";
  case Phase::playing: return "playing";
  case Phase::completed: return "completed";
  }
  return "configuring";
}

} // namespace zelvora
