/*
 * Turns condition kinds into text with a switch and text into kinds by searching for a match, so
 * both directions share one set of spellings.
 */
#include "NativeSimulationConditionKind.hpp"

namespace zelvora {

std::string_view rawValue(NativeSimulationConditionKind kind) {
  switch (kind) {
  case NativeSimulationConditionKind::none: return "none";
  case NativeSimulationConditionKind::hitting: return "hitting";
  case NativeSimulationConditionKind::escape: return "escape";
  case NativeSimulationConditionKind::return_: return "return";
  case NativeSimulationConditionKind::cover: return "cover";
  case NativeSimulationConditionKind::splitting: return "splitting";
  }
  return "none";
}

std::optional<NativeSimulationConditionKind> conditionKind(std::string_view text) {
  // A new kind must also join allConditionKinds; otherwise rawValue could name it but this search
  // would never return it.
  for (const NativeSimulationConditionKind kind : allConditionKinds)
    if (rawValue(kind) == text) return kind;
  return std::nullopt;
}

} // namespace zelvora
