/*
 * Cuts a card's decoded value down to the members the card shows, keeping only the per-state
 * entries of the chosen start, and encodes the result again. Kinds with no reduction get their
 * input back untouched.
 */
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"

namespace zelvora::ChainDynamicsPreparation {

EngineJSON storedMetadata(std::string_view cardKey, const EngineJSON& value, const ChainDynamicsInputs& inputs) {
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  const EngineJSON document = ChainCanonicalCodec::decode(value);
  const bool isObject = document.objectPayload() != nullptr;
  EngineJSON::Object reduced;
  const EngineJSON* ok = isObject ? document.member("ok") : nullptr;
  // Written even when the value has none, as null, so a reduced document carries this key in every
  // case.
  reduced.emplace("ok", ok != nullptr ? *ok : EngineJSON(nullptr));
  const auto copy = [&](std::string_view key) {
    if (const EngineJSON* member = isObject ? document.member(key) : nullptr) reduced.emplace(std::string(key), *member);
  };

  if (kind == "splitting") {
    copy("startProbability");
  } else if (kind == "hitting" || kind == "escape" || kind == "cover" || kind == "return") {
    // Escape has no list of its own here and shares "hittingTimes" with hitting.
    const std::string perState = kind == "return" ? "positiveReturnTimes" : kind == "cover" ? "coverTimes" : "hittingTimes";
    EngineJSON::Array kept;
    const EngineJSON* entries = isObject ? document.member(perState) : nullptr;
    // Without a start state, or without a match, the list stays empty but its key is still
    // written.
    if (entries != nullptr && entries->arrayPayload() != nullptr && inputs.startStateID)
      for (const EngineJSON& entry : *entries->arrayPayload())
        if (entry.objectPayload() != nullptr && ChainDynamicsValues::text(entry.member("stateId")) == *inputs.startStateID)
          kept.push_back(entry);
    reduced.emplace(perState, EngineJSON(std::move(kept)));
    copy("startHittingTime");
    copy("startCoverTime");
    if (kind == "hitting") copy("commuteTime");
  } else if (kind == "mixing") {
    copy("status");
    copy("mixingTime");
  } else {
    // This is the value as passed in, not the decoded document, so it must not go through the
    // encoder again.
    return value;
  }
  return ChainCanonicalCodec::encode(EngineJSON(std::move(reduced)), true);
}

} // namespace zelvora::ChainDynamicsPreparation
