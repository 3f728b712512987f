/*
 * Turns a card's inputs and its canonical result into the entry that is stored for it. The result
 * is decoded once, a shared reading of its "ok" and "status" is taken, and one branch per card
 * kind fills the entry and decides whether the result counts as calculated. Cards that are
 * calculated again store their inputs and that flag; the others store values picked from the
 * result, together with a graph signature that ties them to the chain. The finished entry passes
 * through the metadata's normalization before it is returned, so `restoration` reads the same
 * normalized shape.
 */
#include <set>

#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"

namespace zelvora::ChainDynamicsRestorationPreparation {

namespace {

EngineJSON idList(const std::vector<std::string>& ids) {
  EngineJSON::Array list;
  for (const std::string& id : ids) list.emplace_back(id);
  return EngineJSON(std::move(list));
}

// An absent member becomes JSON null, so the key is still written to the entry.
EngineJSON copied(const EngineJSON* member) { return member != nullptr ? *member : EngineJSON(nullptr); }

// A member that does not read as a rational gives empty text instead of an error.
std::string rationalText(const EngineJSON* member) {
  const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(member);
  return value ? value->description() : "";
}

// The entry of the start state, or of the starting distribution.
const EngineJSON* startEntry(std::string_view kind, const EngineJSON& document, const ChainDynamicsInputs& inputs) {
  // A return time belongs to a single state, so "return" ignores the distribution flag. Escape has
  // no case of its own here and reads the hitting members.
  if (kind != "return" && inputs.useStartingDistribution)
    return document.member(kind == "cover" ? "startCoverTime" : "startHittingTime");
  const EngineJSON* entries =
      document.member(kind == "return" ? "positiveReturnTimes" : kind == "cover" ? "coverTimes" : "hittingTimes");
  // The result points into `document`, so the document must outlive it. Without a start state, or
  // when the list is missing or not an array, there is no entry to judge.
  if (!inputs.startStateID || entries == nullptr || entries->arrayPayload() == nullptr) return nullptr;
  for (const EngineJSON& entry : *entries->arrayPayload())
    if (ChainDynamicsValues::text(entry.member("stateId")) == *inputs.startStateID) return &entry;
  return nullptr;
}

} // namespace

EngineJSON metadataEntry(std::string_view cardKey, const ChainGraph& chain, const ChainDynamicsInputs& inputs,
                         const std::optional<EngineJSON>& result, const std::function<std::string()>& signature,
                         std::optional<std::string_view> graphJSON) {
  // The explicit reference return type matters: a lambda without it would return a copy of the
  // chain, and the function object would hand out a reference to a temporary.
  return metadataEntry(cardKey, [&]() -> const ChainGraph& { return chain; }, inputs, result, signature, graphJSON);
}

EngineJSON metadataEntry(std::string_view cardKey, const std::function<const ChainGraph&()>& chain, const ChainDynamicsInputs& inputs,
                         const std::optional<EngineJSON>& result, const std::function<std::string()>& signature,
                         std::optional<std::string_view> graphJSON) {
  // The branches below compare this normalized key, while the error for an unknown card quotes the
  // key as the caller gave it.
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  // Decoding comes before the card kind is checked, so a result that does not decode fails first,
  // even for an unknown card.
  const std::optional<EngineJSON> document =
      result ? std::optional<EngineJSON>(ChainCanonicalCodec::decode(*result)) : std::nullopt;
  const EngineJSON none;
  const EngineJSON& value = document ? *document : none;
  const EngineJSON* okMember = value.member("ok");
  const bool ok = value.objectPayload() != nullptr && okMember != nullptr && okMember->boolPayload() != nullptr &&
                  *okMember->boolPayload();
  const std::string status = ChainDynamicsValues::text(value.member("status"));

  EngineJSON::Object entry;
  const auto put = [&](std::string key, EngineJSON member) { entry.insert_or_assign(std::move(key), std::move(member)); };
  // The same six kinds are listed in `restoration`, and the two lists must agree: a kind found
  // only here would be stored without a signature and then compared by one there.
  const bool recalculated = kind == "splitting" || kind == "hitting" || kind == "escape" || kind == "cover" ||
                            kind == "distribution" || kind == "return";
  if (recalculated) {
    put("selectedStateId", inputs.startStateID ? EngineJSON(*inputs.startStateID) : EngineJSON(nullptr));
    put("probabilityDisplay", EngineJSON(inputs.display));
    put("useStartingDistribution", EngineJSON(inputs.useStartingDistribution));
  }
  bool calculated = false;
  if (kind == "splitting") {
    put("setAStateIds", idList(inputs.setAStateIDs));
    put("setBStateIds", idList(inputs.setBStateIDs));
    // Success alone is not enough: the start state's probability must also be there as a rational.
    calculated = ok && ChainDynamicsValues::rationalMember(value.member("startProbability")).has_value();
  } else if (kind == "hitting" || kind == "escape" || kind == "cover" || kind == "return") {
    put("targetStateIds", idList(inputs.targetStateIDs));
    put("escapeSetStateIds", idList(inputs.escapeSetStateIDs));
    const EngineJSON* start = ok ? startEntry(kind, value, inputs) : nullptr;
    const std::string startStatus =
        start != nullptr && start->objectPayload() != nullptr ? ChainDynamicsValues::text(start->member("status")) : "";
    // An infinite time is an answer too, so it counts as calculated. Only cover times may also be
    // estimated or precomputed; the same statuses on a hitting entry leave the flag false.
    calculated = start != nullptr && start->objectPayload() != nullptr &&
                 (startStatus == "finite" || startStatus == "infinite" ||
                  (kind == "cover" && (startStatus == "estimated" || startStatus == "precomputed")));
  } else if (kind == "distribution") {
    put("stepsText", EngineJSON(inputs.stepsText));
    put("stateOrder", EngineJSON(inputs.stateOrder));
    // A distribution's result is a plain array of rows, so `ok` is false for it and is not
    // consulted.
    if (value.arrayPayload() != nullptr) {
      std::set<std::string> ids;
      for (const EngineJSON& element : *value.arrayPayload()) ids.insert(ChainDynamicsValues::text(element.member("stateId")));
      // Distinct ids are counted, not rows: for a chain of three states, rows for a, b and b give
      // two ids, and the card is not marked as calculated.
      calculated = ids.size() == chain().nodes.size();
    }
  } else if (kind == "kemeny") {
    calculated = ok && status == "success" && ChainDynamicsValues::rationalMember(value.member("kemenyConstant"));
    put("probabilityDisplay", EngineJSON(inputs.display));
    put("valueText", EngineJSON(calculated ? rationalText(value.member("kemenyConstant")) : ""));
  } else if (kind == "spectral") {
    calculated = ok && status == "success";
    put("spectralGap", calculated ? copied(value.member("spectralGap")) : EngineJSON(nullptr));
    put("absoluteSpectralGap", calculated ? copied(value.member("absoluteSpectralGap")) : EngineJSON(nullptr));
  } else if (kind == "coalescence") {
    // An infinite coalescence time is calculated but has no number, so its value text stays empty
    // and the stored status carries the answer.
    const bool finite = status == "finite" && ChainDynamicsValues::rationalMember(value.member("coalescenceTime"));
    calculated = ok && (status == "infinite" || finite);
    put("probabilityDisplay", EngineJSON(inputs.display));
    put("valueText", EngineJSON(calculated && finite ? rationalText(value.member("coalescenceTime")) : ""));
    put("resultStatus", calculated ? EngineJSON(status) : EngineJSON(nullptr));
    put("obstruction", calculated ? copied(value.member("obstruction")) : EngineJSON(nullptr));
  } else if (kind == "mixing") {
    put("epsilonText", EngineJSON(inputs.epsilonText));
    // Mixing writes no "calculated" flag. A status that is not null marks a kept result, which is
    // what `keptResult` tests, and the signature is written under the same `ok`.
    put("resultStatus", ok ? copied(value.member("status")) : EngineJSON(nullptr));
    put("mixingTime", ok ? copied(value.member("mixingTime")) : EngineJSON(nullptr));
    put("obstructions", ok ? copied(value.member("obstructions")) : EngineJSON(nullptr));
    if (ok) put("graphSignature", EngineJSON(currentSignature(kind, chain(), signature, graphJSON)));
  } else if (kind == "conductance") {
    // The count is read as a big integer because it can outgrow 64 bits. A missing count becomes
    // 0, which fails the test for at least one minimizer below.
    const mpz_class count = ChainDynamicsValues::bigIntMember(value.member("minimizerCount")).value_or(0);
    calculated = ok && status == "success" && ChainDynamicsValues::rationalMember(value.member("conductance")) && count >= 1;
    put("probabilityDisplay", EngineJSON(inputs.display));
    put("valueText", EngineJSON(calculated ? rationalText(value.member("conductance")) : ""));
    put("minimizerCountText", EngineJSON(calculated ? count.get_str() : "0"));
    const EngineJSON* family = calculated ? value.member("minimizerFamily") : nullptr;
    if (family != nullptr && family->objectPayload() != nullptr) {
      // The family's members are stored flat under prefixed names, and absent ones are skipped.
      // `conductanceResult` maps the names back, so a rename has to be made in both places.
      for (const auto& [from, to] : {std::pair{"family", "minimizerFamily"}, std::pair{"dimension", "familyDimension"},
                                     std::pair{"stateCount", "familyStateCount"}, std::pair{"leafCount", "familyLeafCount"}})
        if (const EngineJSON* member = family->member(from)) put(to, *member);
    }
    put("familyHoldingText", EngineJSON(family != nullptr ? rationalText(family->member("holding")) : ""));
    const EngineJSON* representative = calculated ? value.member("representativeMinimizer") : nullptr;
    const EngineJSON* stateIDs = representative != nullptr ? representative->member("stateIds") : nullptr;
    put("representativeStateIds", stateIDs != nullptr ? *stateIDs : EngineJSON(EngineJSON::Array{}));
    const EngineJSON* kindMember = calculated ? value.member("representativeKind") : nullptr;
    put("representativeKind", kindMember != nullptr ? *kindMember : EngineJSON(""));
    const EngineJSON* catalog = calculated ? value.member("minimizerCatalog") : nullptr;
    // The state order is stored only together with a catalogue, since it is what the catalogue is
    // checked against on restoration.
    if (catalog != nullptr && catalog->kind() != EngineJSON::Kind::null) {
      put("minimizerCatalog", *catalog);
      const EngineJSON* order = value.member("stateOrder");
      put("minimizerStateOrder", order != nullptr ? *order : EngineJSON(EngineJSON::Array{}));
    }
  } else {
    throw ChainDynamicsError("Unknown Dynamics metadata card: " + std::string(cardKey));
  }
  if (kind != "mixing") {
    put("calculated", EngineJSON(calculated));
    // Recalculated cards need no signature, because their inputs are cleaned against the current
    // states and the result is computed anew. A kept result is only as good as the graph it came
    // from, so it records that graph's signature.
    if (calculated && !recalculated) put("graphSignature", EngineJSON(currentSignature(kind, chain(), signature, graphJSON)));
  }
  return ChainDynamicsMetadata::normalizedEntry(kind, EngineJSON(std::move(entry)));
}

} // namespace zelvora::ChainDynamicsRestorationPreparation
