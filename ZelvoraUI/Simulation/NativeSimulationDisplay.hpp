#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "Simulation/NativeSimulationExperimentHistory.hpp"
#include "Simulation/NativeSimulationObservation.hpp"
#include "Simulation/NativeSimulationResult.hpp"
#include "Simulation/NativeSimulationSnapshot.hpp"
#include "ZelvoraSimulationTransportGlyph.hpp"

// Everything the simulator stage shows as text, and which of its controls are enabled, as pure
// functions of plain values.
namespace zelvora::NativeSimulationDisplay {

// --- Timeline, counts, speeds and labels ---

struct TimelineTick {
  std::int64_t step = 0;
  bool retiring = false;
  friend bool operator==(const TimelineTick&, const TimelineTick&) = default;
};

// The ticks of a timeline of that many steps: at most eleven strides of a power of two, the odd
// ones retiring as the length grows towards the next stride.
std::vector<TimelineTick> timelineTicks(std::int64_t length);

// "999", "1.1k", "12.3M": one decimal as "%.1f" prints it, whatever the process locale.
std::string compactCount(std::int64_t count);

// Playback speeds offered, in steps per second.
inline constexpr std::array<double, 6> speedOptions{1, 2, 5, 10, 25, 100};
inline constexpr double defaultSpeed = 2;

// "1 step/s", "2 steps/s", "0.5 steps/s".
std::string speedTitle(double speed);
// "Step 12".
std::string stepText(std::int64_t step);
// "Seed 0x000000000000001f" for the decimal text "31"; a text that is no unsigned 64-bit decimal
// is shown unchanged.
std::optional<std::string> seedLabel(const std::optional<std::string>& seed);

// --- Controls ---

struct TransportButton {
  ZelvoraSimulationTransportGlyph glyph;
  bool enabled = false;
  friend bool operator==(const TransportButton&, const TransportButton&) = default;
};

// The transport row from left to right: skip back, previous, play or pause, next, skip forward.
struct TransportState {
  std::array<TransportButton, 5> buttons;

  // Whether the button showing the glyph is enabled; false for a glyph not shown.
  bool isEnabled(ZelvoraSimulationTransportGlyph glyph) const;
  friend bool operator==(const TransportState&, const TransportState&) = default;
};

// A run exists once it has an initial state and is not being started.
bool runExists(const NativeSimulationSnapshot& snapshot);

TransportState transportState(const NativeSimulationSnapshot& snapshot, std::int64_t presentedCursor,
                              const std::optional<NativeSimulationResult>& completion, bool isBusy);

enum class Action { start, cancel, runAgain, replay, continue_, stop };

// "Start", "Cancel", "Run again", "Replay", "Continue", "Stop".
std::string_view title(Action action);
// Start and Run again are drawn as primary buttons.
bool isPrimary(Action action);

std::vector<Action> actions(const NativeSimulationSnapshot& snapshot, bool hasCondition, bool hasCompletion,
                            bool readyActionPending);

// --- Texts ---

// The state names of a chain snapshot: node id to name.
using StateNames = std::map<std::string, std::string, std::less<>>;
StateNames stateNames(const ChainCanvasSnapshot& snapshot);
// The name of the state, or its id when it has no node.
std::string stateName(const StateNames& names, std::string_view stateID);

std::optional<std::string> statusText(const NativeSimulationSnapshot& snapshot,
                                      const std::optional<NativeSimulationEndCondition>& condition,
                                      const std::optional<std::string>& actionError,
                                      const std::optional<std::string>& storageError);

struct DistributionRow {
  std::string stateID;
  std::string name;
  std::string observed;
  std::string stationary;
  friend bool operator==(const DistributionRow&, const DistributionRow&) = default;
};

inline constexpr std::array<std::string_view, 3> distributionHeaders{"State", "Observed", "Stationary"};

std::vector<DistributionRow> distributionRows(const NativeSimulationObservation& observation, const StateNames& names);
std::optional<std::string> distributionNote(const NativeSimulationObservation& observation);

// The text of the exact value of an end condition (canonical tagged): a text, or an object's
// "text"; "Unavailable" for anything else.
std::string theoryText(const EngineJSON& value);

std::vector<std::string> reportLines(const std::optional<NativeSimulationExperimentHistory>& history,
                                     const std::optional<std::string>& theory);
// The same lines for a history held elsewhere (none: null).
std::vector<std::string> reportLines(const NativeSimulationExperimentHistory* history, const std::optional<std::string>& theory);

// The return-time line of a state from its row of the return-time comparison.
std::string returnLine(const EngineJSON& row, const StateNames& names);

} // namespace zelvora::NativeSimulationDisplay
