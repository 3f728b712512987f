#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "Engine/EngineJSON.hpp"
#include "Simulation/NativeSimulationResult.hpp"

namespace zelvora {

// The condition that ends a run. Kind texts: "hitting", "escape", "splitting", "return" and
// "cover"; a run without condition is "unconditioned" where a kind is written.
class NativeSimulationEndCondition {
public:
  using StateSet = std::set<std::string, std::less<>>;

  struct Hitting {
    StateSet targets;
    friend bool operator==(const Hitting&, const Hitting&) = default;
  };
  struct Escape {
    StateSet escapeSet;
    friend bool operator==(const Escape&, const Escape&) = default;
  };
  struct Splitting {
    StateSet setA;
    StateSet setB;
    friend bool operator==(const Splitting&, const Splitting&) = default;
  };
  struct PositiveReturn {
    friend bool operator==(const PositiveReturn&, const PositiveReturn&) = default;
  };
  struct Cover {
    friend bool operator==(const Cover&, const Cover&) = default;
  };
  using Case = std::variant<Hitting, Escape, Splitting, PositiveReturn, Cover>;

  NativeSimulationEndCondition(Case value) : value_(std::move(value)) {}
  static NativeSimulationEndCondition hitting(StateSet targets) { return NativeSimulationEndCondition(Hitting{std::move(targets)}); }
  static NativeSimulationEndCondition escape(StateSet escapeSet) { return NativeSimulationEndCondition(Escape{std::move(escapeSet)}); }
  static NativeSimulationEndCondition splitting(StateSet setA, StateSet setB) {
    return NativeSimulationEndCondition(Splitting{std::move(setA), std::move(setB)});
  }
  static NativeSimulationEndCondition positiveReturn() { return NativeSimulationEndCondition(PositiveReturn{}); }
  static NativeSimulationEndCondition cover() { return NativeSimulationEndCondition(Cover{}); }

  const Case& value() const { return value_; }

  // The condition of a saved request object; nothing for "unconditioned". Throws
  // NativeSimulationError "The saved experiment end condition is invalid.".
  static std::optional<NativeSimulationEndCondition> decodeSaved(const EngineJSON& value);

  // The plain request object: "kind" and the condition's sets, each sorted.
  EngineJSON canonicalObject() const;
  std::string kind() const;

  // The result when the condition is met at step with the walker in stateID; nothing otherwise.
  std::optional<NativeSimulationResult> result(std::int64_t step, const std::string& stateID,
                                               const std::string& startingStateID, const StateSet& visited,
                                               const StateSet& allStates) const;

  friend bool operator==(const NativeSimulationEndCondition&, const NativeSimulationEndCondition&) = default;

private:
  Case value_;
};

// The set of state ids in the member of a saved end condition: an array of strings. Throws
// NativeSimulationError "The saved experiment end condition is invalid.".
NativeSimulationEndCondition::StateSet savedStateIDSet(std::string_view member, const EngineJSON& value);

} // namespace zelvora
