#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zelvora {

// The simulator's end-condition choice, as its select offers it and as the workspace hands it
// between the simulator and the calculator.
enum class NativeSimulationConditionKind { none, hitting, escape, return_, cover, splitting };

inline constexpr std::array<NativeSimulationConditionKind, 6> allConditionKinds{
    NativeSimulationConditionKind::none,    NativeSimulationConditionKind::hitting,
    NativeSimulationConditionKind::escape,  NativeSimulationConditionKind::return_,
    NativeSimulationConditionKind::cover,   NativeSimulationConditionKind::splitting};

// "none", "hitting", "escape", "return", "cover" or "splitting".
std::string_view rawValue(NativeSimulationConditionKind kind);

// The kind whose raw value is exactly the text, or nothing.
std::optional<NativeSimulationConditionKind> conditionKind(std::string_view rawValue);

} // namespace zelvora
