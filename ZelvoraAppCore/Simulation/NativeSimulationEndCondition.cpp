/*
 * Turns a run's end condition into its saved JSON form and back, and tests whether a walker has
 * met it. The condition is a variant, and both writing and testing visit it with one handler per
 * alternative. Reading picks the alternative from the "kind" text and throws on anything it does
 * not recognise, so a damaged request is not taken for a run without condition.
 */
#include "Simulation/NativeSimulationEndCondition.hpp"

#include <vector>

#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationTexts.hpp"

namespace zelvora {

namespace {

// Because it does not return, callers may dereference a checked pointer right after it, and
// decodeSaved may end in it without a return value.
[[noreturn]] void failSaved() { throw NativeSimulationError::invalid("The saved experiment end condition is invalid."); }

// The set iterates in plain string order; sortTexts decides the order that is written, so equal
// sets give equal arrays.
EngineJSON sortedIDs(const NativeSimulationEndCondition::StateSet& set) {
  std::vector<std::string> ids(set.begin(), set.end());
  sortTexts(ids);
  return EngineJSON(EngineJSON::Array(ids.begin(), ids.end()));
}

// Joins several lambdas into one callable whose overloads std::visit chooses from by the
// alternative's type.
template <class... Handlers> struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

} // namespace

std::optional<NativeSimulationEndCondition> NativeSimulationEndCondition::decodeSaved(const EngineJSON& value) {
  const EngineJSON* kindMember = value.member("kind");
  const std::string* kind = kindMember != nullptr ? kindMember->stringPayload() : nullptr;
  if (kind == nullptr) failSaved();
  // An empty optional is a valid answer here, meaning that no condition ends the run; malformed
  // input throws instead.
  if (*kind == "unconditioned") return std::nullopt;
  if (*kind == "hitting") return hitting(savedStateIDSet("targetStateIds", value));
  if (*kind == "escape") return escape(savedStateIDSet("escapeSetStateIds", value));
  if (*kind == "return") return positiveReturn();
  if (*kind == "cover") return cover();
  if (*kind == "splitting")
    return splitting(savedStateIDSet("setAStateIds", value), savedStateIDSet("setBStateIds", value));
  failSaved();
}

NativeSimulationEndCondition::StateSet savedStateIDSet(std::string_view member, const EngineJSON& value) {
  const EngineJSON* items = value.member(member);
  if (items == nullptr || items->arrayPayload() == nullptr) failSaved();
  NativeSimulationEndCondition::StateSet set;
  for (const EngineJSON& item : *items->arrayPayload()) {
    if (item.stringPayload() == nullptr) failSaved();
    // Repeated ids collapse into one, and an empty array gives an empty set: hitting is then
    // unreachable, while escape is met by whatever state is tested.
    set.insert(*item.stringPayload());
  }
  return set;
}

EngineJSON NativeSimulationEndCondition::canonicalObject() const {
  EngineJSON::Object object{{"kind", EngineJSON(kind())}};
  // The generic last handler takes the alternatives that carry no sets. A new alternative with
  // sets needs its own handler, or it would compile and be written with its kind alone.
  std::visit(Overloaded{
                 [&](const Hitting& c) { object.emplace("targetStateIds", sortedIDs(c.targets)); },
                 [&](const Escape& c) { object.emplace("escapeSetStateIds", sortedIDs(c.escapeSet)); },
                 [&](const Splitting& c) {
                   object.emplace("setAStateIds", sortedIDs(c.setA));
                   object.emplace("setBStateIds", sortedIDs(c.setB));
                 },
                 [](const auto&) {},
             },
             value_);
  return EngineJSON(std::move(object));
}

std::string NativeSimulationEndCondition::kind() const {
  // Indexed by the variant's position, so the order must match Case: PositiveReturn is alternative
  // 3 and gives "return".
  static constexpr const char* kinds[] = {"hitting", "escape", "splitting", "return", "cover"};
  return kinds[value_.index()];
}

std::optional<NativeSimulationResult> NativeSimulationEndCondition::result(std::int64_t step, const std::string& stateID,
                                                                           const std::string& startingStateID,
                                                                           const StateSet& visited,
                                                                           const StateSet& allStates) const {
  const auto met = [&](std::optional<std::string> outcome = std::nullopt) {
    return std::optional(NativeSimulationResult{step, stateID, std::move(outcome)});
  };
  return std::visit(Overloaded{
                        [&](const Hitting& c) { return c.targets.contains(stateID) ? met() : std::nullopt; },
                        [&](const Escape& c) { return c.escapeSet.contains(stateID) ? std::nullopt : met(); },
                        [&](const Splitting& c) {
                          // setA is tested first, so a state in both sets yields "a".
                          if (c.setA.contains(stateID)) return met("a");
                          if (c.setB.contains(stateID)) return met("b");
                          return std::optional<NativeSimulationResult>();
                        },
                        [&](const PositiveReturn&) {
                          // Standing in the starting state at step 0 is no return; being there at
                          // step 4 is.
                          return step >= 1 && stateID == startingStateID ? met() : std::nullopt;
                        },
                        [&](const Cover&) { return visited == allStates ? met() : std::nullopt; },
                    },
                    value_);
}

} // namespace zelvora
