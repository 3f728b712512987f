/*
 * Reads a stored entry back into a card's inputs and, where possible, its result. The entry is
 * normalized first, then its inputs are filtered to states the chain still has. For the kinds that
 * are calculated again, the work ends there with a request to calculate. For the others the stored
 * signature is compared with the current one, and only on a match does `keptResult` rebuild the
 * result document, which is then encoded for the caller. A kept result that cannot be rebuilt
 * leaves the value empty, while the inputs are still returned.
 */
#include <regex>

#include "Dynamics/ChainDynamicsEngine.hpp"
#include "Dynamics/ChainDynamicsEngineMinimizers.hpp"
#include "Dynamics/ChainDynamicsGraphSignature.hpp"
#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "ExactValues/ExactExpression.hpp"

namespace zelvora::ChainDynamicsRestorationPreparation {

namespace {

using ChainDynamicsEngine::StateIDSet;

// A missing member or one that is not a boolean reads as false.
bool flag(const EngineJSON& entry, std::string_view key) {
  const EngineJSON* member = entry.member(key);
  return member != nullptr && member->boolPayload() != nullptr && *member->boolPayload();
}

std::string text(const EngineJSON& entry, std::string_view key) { return ChainDynamicsValues::text(entry.member(key)); }

// The fallback stands in only for an absent member; a stored null is returned as null.
EngineJSON copied(const EngineJSON& entry, std::string_view key, EngineJSON fallback = EngineJSON(nullptr)) {
  const EngineJSON* member = entry.member(key);
  return member != nullptr ? *member : fallback;
}

// A kept kemeny constant or coalescence time: a non-negative integer or fraction, written plainly.
std::optional<ExactRational> storedExactValue(const std::string& text) {
  // The whole text must match, so "12" and "3/4" go on to be evaluated, while "-1", "0.5" and "1
  // /2" are refused before the evaluator sees them.
  static const std::regex pattern("^[0-9]+(?:/[0-9]+)?$");
  if (!std::regex_match(text, pattern)) return std::nullopt;
  try {
    const ExactRational value = ExactExpression::evaluate(text);
    if (value < ExactRational::zero()) return std::nullopt;
    return value;
  } catch (const ExactExpression::Failure&) {
    return std::nullopt;
  } catch (const ExactRational::Failure&) {
    return std::nullopt;
  }
}

std::optional<ExactRational> weight(const std::string& text) {
  ExactRational::ParsedWeight parsed = ExactRational::parseWeight(text);
  return parsed.ok ? std::optional<ExactRational>(parsed.rational) : std::nullopt;
}

// The ids of the member that are current states, each once, in stored order, without `excluded`.
std::vector<std::string> currentIDs(const EngineJSON& entry, std::string_view key, const StateIDSet& states,
                                    const StateIDSet& excluded = {}) {
  // Excluded ids start out as already seen, so the filter that drops repeats drops them too.
  StateIDSet seen = excluded;
  return ChainDynamicsEngine::knownStateIDs(ChainDynamicsValues::stringList(entry.member(key)), states, seen);
}

std::optional<EngineJSON> conductanceResult(const EngineJSON& entry, const StateIDSet& states, std::size_t stateCount) {
  const std::vector<std::string> representative = ChainDynamicsValues::stringList(entry.member("representativeStateIds"));
  if (!flag(entry, "calculated")) return std::nullopt;
  // One representative state that has left the chain discards the whole result, since the kept cut
  // could no longer be shown. An empty list passes, and the representative becomes null below.
  for (const std::string& id : representative)
    if (!states.contains(id)) return std::nullopt;
  const std::optional<ExactRational> conductance = weight(text(entry, "valueText"));
  if (!conductance) return std::nullopt;

  EngineJSON::Object family{{"family", copied(entry, "minimizerFamily", EngineJSON(""))}};
  // Sizes are taken over only when they are integers of at least 1. A stored 0 is left out of the
  // family instead of being passed on.
  for (const auto& [to, from] : {std::pair{"dimension", "familyDimension"}, std::pair{"stateCount", "familyStateCount"},
                                 std::pair{"leafCount", "familyLeafCount"}})
    if (const std::optional<std::int64_t> value = ChainDynamicsValues::integerMember(entry.member(from)); value && *value >= 1)
      family.insert_or_assign(to, *entry.member(from));
  if (const std::optional<ExactRational> holding = weight(text(entry, "familyHoldingText")))
    family.insert_or_assign("holding", ChainDynamicsValues::rationalValue(*holding));

  mpz_class count;
  // `set_str` returns nonzero for text that is not a decimal integer. The count then falls back to
  // 0 and the rest of the result is kept.
  if (count.set_str(text(entry, "minimizerCountText"), 10) != 0) count = 0;
  EngineJSON::Array representativeIDs;
  for (const std::string& id : representative) representativeIDs.emplace_back(id);
  // The id list and the family are moved into the result, so neither may be read after this. The
  // test for an empty id list sits in the same conditional as the move and runs before it.
  EngineJSON result(EngineJSON::Object{
      {"ok", EngineJSON(true)},
      {"status", EngineJSON("success")},
      {"conductance", ChainDynamicsValues::rationalValue(*conductance)},
      {"minimizerCount", ChainDynamicsValues::bigIntValue(count)},
      {"stateOrder", copied(entry, "minimizerStateOrder", EngineJSON(EngineJSON::Array{}))},
      {"minimizerCatalog", copied(entry, "minimizerCatalog")},
      {"representativeMinimizer", representativeIDs.empty()
                                      ? EngineJSON(nullptr)
                                      : EngineJSON(EngineJSON::Object{{"stateIds", EngineJSON(std::move(representativeIDs))}})},
      {"representativeKind", copied(entry, "representativeKind", EngineJSON(""))},
      {"minimizerFamily", text(entry, "minimizerFamily").empty() ? EngineJSON(nullptr) : EngineJSON(std::move(family))},
  });

  // The catalogue is refreshed only while its state order is still exactly the chain's states.
  const std::vector<std::string> order = ChainDynamicsValues::stringList(result.member("stateOrder"));
  // Equal size plus an equal number of distinct known ids makes the order a permutation of the
  // states. For states a, b and c, the order c, a, b passes, while a, b, b has the right length
  // but only two distinct ids, so the result is returned without refreshing its catalogue.
  StateIDSet seen;
  if (order.size() != stateCount || ChainDynamicsEngine::knownStateIDs(order, states, seen).size() != order.size())
    return result;
  return ChainDynamicsEngine::minimizerCatalog(result, representative);
}

// The kept result of a card that is not calculated again, or nothing when it cannot be rebuilt.
std::optional<EngineJSON> keptResult(const std::string& kind, const EngineJSON& entry, const StateIDSet& states,
                                     std::size_t stateCount) {
  // "success" is filled in only when no status was given, so coalescence and mixing keep the
  // status they were stored with.
  const auto success = [](EngineJSON::Object members) {
    members.insert_or_assign("ok", EngineJSON(true));
    if (!members.contains("status")) members.insert_or_assign("status", EngineJSON("success"));
    return EngineJSON(std::move(members));
  };
  if (kind == "kemeny") {
    const std::optional<ExactRational> value = storedExactValue(text(entry, "valueText"));
    if (!flag(entry, "calculated") || !value) return std::nullopt;
    return success({{"kemenyConstant", ChainDynamicsValues::rationalValue(*value)}});
  }
  if (kind == "spectral") {
    if (!flag(entry, "calculated")) return std::nullopt;
    return success({{"spectralGap", copied(entry, "spectralGap")}, {"absoluteSpectralGap", copied(entry, "absoluteSpectralGap")}});
  }
  if (kind == "coalescence") {
    const std::string status = text(entry, "resultStatus");
    const std::optional<ExactRational> value = storedExactValue(text(entry, "valueText"));
    // Only an infinite time may come without a number; any other status needs a readable value.
    if (!flag(entry, "calculated") || (status != "infinite" && !value)) return std::nullopt;
    EngineJSON::Object members{{"status", EngineJSON(status)}, {"obstruction", copied(entry, "obstruction")}};
    // The time is added for "finite" alone, so an infinite result has no such member even if the
    // entry held a value text.
    if (status == "finite" && value) members.insert_or_assign("coalescenceTime", ChainDynamicsValues::rationalValue(*value));
    return success(std::move(members));
  }
  if (kind == "mixing") {
    const EngineJSON* status = entry.member("resultStatus");
    // Mixing entries have no "calculated" flag; a null or absent status means that no result was
    // kept.
    if (status == nullptr || status->kind() == EngineJSON::Kind::null) return std::nullopt;
    EngineJSON::Object members{{"status", *status}, {"mixingTime", copied(entry, "mixingTime")}};
    if (const EngineJSON* obstructions = entry.member("obstructions")) members.insert_or_assign("obstructions", *obstructions);
    return success(std::move(members));
  }
  // Conductance is what remains after the kinds above. An unknown card does not get this far,
  // because normalizing the entry in `restoration` has already failed for it.
  return conductanceResult(entry, states, stateCount);
}

} // namespace

std::string currentSignature(std::string_view cardKey, const ChainGraph& chain, const std::function<std::string()>& signature,
                             std::optional<std::string_view> graphJSON) {
  // The sources are tried in order of preference, and an empty function object counts as not
  // given. Only the last one reads `chain`.
  if (signature) return signature();
  if (graphJSON) return ChainDynamicsGraphSignature::signature(cardKey, ChainDynamicsGraphSignature::prepare(*graphJSON));
  return ChainDynamicsPreparation::graphSignature(cardKey, chain);
}

ChainDynamicsRestoration restoration(std::string_view cardKey, const std::optional<EngineJSON>& storedEntry,
                                     const ChainGraph& chain, const std::function<std::string()>& signature,
                                     std::optional<std::string_view> graphJSON) {
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  const EngineJSON entry = ChainDynamicsMetadata::normalizedEntry(kind, storedEntry.value_or(EngineJSON(nullptr)));
  const std::vector<std::string> stateIDs = ChainDynamicsEngine::stateIDs(chain.nodes);
  const StateIDSet states(stateIDs.begin(), stateIDs.end());

  ChainDynamicsRestoration restored;
  ChainDynamicsInputs& inputs = restored.inputs;
  // A start state that has left the chain leaves the input unset, and the exclusions below are
  // then empty as well.
  if (const std::string start = text(entry, "selectedStateId"); states.contains(start)) inputs.startStateID = start;
  // Anything but "fraction" falls back to decimal, so the display has one of two values.
  inputs.display = text(entry, "probabilityDisplay") == "fraction" ? "fraction" : "decimal";
  inputs.useStartingDistribution = flag(entry, "useStartingDistribution");

  const bool recalculated = kind == "splitting" || kind == "hitting" || kind == "escape" || kind == "cover" ||
                            kind == "distribution" || kind == "return";
  if (recalculated) {
    // The sets are kept disjoint by cleaning them in order. With start s, stored A of s, a and
    // stored B of a, b, set A becomes a, and B, which excludes both s and A, becomes b. Cleaning B
    // first would let it keep a.
    const StateIDSet start = inputs.startStateID ? StateIDSet{*inputs.startStateID} : StateIDSet{};
    inputs.setAStateIDs = currentIDs(entry, "setAStateIds", states, start);
    StateIDSet outsideB(inputs.setAStateIDs.begin(), inputs.setAStateIDs.end());
    outsideB.insert(start.begin(), start.end());
    inputs.setBStateIDs = currentIDs(entry, "setBStateIds", states, outsideB);
    // The start state may not be its own target, except when a distribution is used, where no
    // single state is the start.
    inputs.targetStateIDs = currentIDs(entry, "targetStateIds", states, inputs.useStartingDistribution ? StateIDSet{} : start);
    // Nothing is excluded here, so the escape set may contain the start state.
    inputs.escapeSetStateIDs = currentIDs(entry, "escapeSetStateIds", states);
    if (kind == "distribution") {
      inputs.stepsText = text(entry, "stepsText");
      inputs.stateOrder = text(entry, "stateOrder");
    }
    // The stored flag only asks for a new calculation; no value is set for these kinds.
    restored.recalculate = flag(entry, "calculated");
    return restored;
  }

  // The tolerance is an input, so it is restored before the signature check and survives a changed
  // graph.
  if (kind == "mixing") inputs.epsilonText = text(entry, "epsilonText");
  // On a mismatch the result is dropped without an error, and the caller gets the inputs alone.
  if (text(entry, "graphSignature") != currentSignature(kind, chain, signature, graphJSON)) return restored;
  if (const std::optional<EngineJSON> result = keptResult(kind, entry, states, stateIDs.size()))
    restored.value = ChainCanonicalCodec::encode(*result, true);
  return restored;
}

} // namespace zelvora::ChainDynamicsRestorationPreparation
