/*
 * Rebuilds the chain analysis shown to the user from a stored engine result. The result is decoded
 * and refused unless it reports success; then a lookup built from the chain supplies names and
 * positions, by which each list of state ids is sorted. Classes, stationary groups and per-class
 * distributions are converted in the order the result gives them, the distributions into LaTeX.
 * Missing or mistyped members mostly fall back to false, empty or zero instead of failing.
 */
#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"

#include <algorithm>
#include <map>

#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "ExactValues/ChainMathFormatting.hpp"

namespace zelvora::ChainDynamicsRestorationPreparation {

namespace {

// The states of the chain by id; when ids repeat, the last node wins.
struct StateLookup {
  std::map<std::string, std::string, std::less<>> names;
  std::map<std::string, std::size_t, std::less<>> positions;

  explicit StateLookup(const ChainGraph& chain) {
    for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
      names[chain.nodes[i].id] = chain.nodes[i].name;
      positions[chain.nodes[i].id] = i;
    }
  }

  // The view points into this lookup's map, so it must not outlive the lookup. An unknown id gives
  // an empty name.
  std::string_view name(const std::string& id) const {
    const auto found = names.find(id);
    return found == names.end() ? std::string_view() : std::string_view(found->second);
  }

  // An unknown id gives 0, the same position as the first state.
  std::size_t position(const std::string& id) const {
    const auto found = positions.find(id);
    return found == positions.end() ? 0 : found->second;
  }
};

// True only for a member that exists, is a boolean and is true.
bool flag(const EngineJSON& object, std::string_view key) {
  const EngineJSON* member = object.member(key);
  return member != nullptr && member->boolPayload() != nullptr && *member->boolPayload();
}

// Returns a reference in either case: into the object, which must outlive its use, or to the
// static empty array, which lets callers loop without a null check.
const EngineJSON::Array& arrayMember(const EngineJSON& object, std::string_view key) {
  static const EngineJSON::Array empty;
  const EngineJSON* member = object.member(key);
  return member != nullptr && member->arrayPayload() != nullptr ? *member->arrayPayload() : empty;
}

} // namespace

std::optional<ChainAnalysisData> restoredAnalysis(const ChainGraph& chain, const EngineJSON& result,
                                                  std::string_view stateOrder) {
  const EngineJSON document = ChainCanonicalCodec::decode(result);
  if (document.objectPayload() == nullptr || !flag(document, "ok")) return std::nullopt;

  const StateLookup states(chain);
  const bool byName = stateOrder == "az";
  // Takes the list by value and sorts that copy. "az" compares names; any other order text means
  // the chain's own order. The sort is stable, so states that compare equal keep the order of the
  // result.
  const auto sorted = [&](std::vector<std::string> ids) {
    std::ranges::stable_sort(ids, [&](const std::string& a, const std::string& b) {
      if (byName) return ChainMathFormatting::compareStateNames(states.name(a), states.name(b)) < 0;
      return states.position(a) < states.position(b);
    });
    return ids;
  };
  const auto stateIDs = [&](const EngineJSON& object, std::string_view key) {
    return sorted(ChainDynamicsValues::stringList(object.member(key)));
  };

  ChainAnalysisData data;
  data.recurrentStateIDs = stateIDs(document, "recurrentIds");
  data.transientStateIDs = stateIDs(document, "transientIds");
  // Compares counts only: 3 recurrent ids in a chain of 3 states means all are recurrent.
  data.allRecurrent = data.recurrentStateIDs.size() == chain.nodes.size();

  const EngineJSON::Array& classes = arrayMember(document, "communicatingClasses");
  // The id is the class's place in the result's array, as text, so these must not be reordered
  // before ids are given out.
  for (std::size_t i = 0; i < classes.size(); ++i)
    data.classes.push_back(ChainAnalysisData::Class{
        .id = std::to_string(i),
        .index = static_cast<std::int64_t>(i),
        .stateIDs = stateIDs(classes[i], "stateIds"),
        .closed = flag(classes[i], "closed"),
        .recurrent = flag(classes[i], "recurrent"),
        .period = ChainDynamicsValues::integerMember(classes[i].member("period")),
    });

  const EngineJSON::Array& groups = arrayMember(document, "stationaryGroups");
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // A value that does not read as a rational leaves the group in place with an empty text.
    const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(groups[i].member("value"));
    data.stationaryGroups.push_back(ChainAnalysisData::StationaryGroup{
        .id = std::to_string(i), .stateIDs = stateIDs(groups[i], "stateIds"), .valueText = value ? value->description() : ""});
  }

  for (const EngineJSON& distribution : arrayMember(document, "stationaryClassDistributions")) {
    const std::int64_t index = ChainDynamicsValues::integerMember(distribution.member("classIndex")).value_or(0);
    const std::vector<std::string> ids = stateIDs(distribution, "stateIds");
    // This list is indexed by the state's position in the whole chain, not within the class. For
    // states a, b, c and the class {b, c}, the list [0, 1/3, 2/3] gives 1/3 and 2/3. Looking up by
    // id keeps each value with its state when the ids are sorted by name.
    const EngineJSON::Array& stationary = arrayMember(distribution, "stationary");
    std::string values;
    for (const std::string& id : ids) {
      // A value the engine left out, or one beyond a short list, counts as 0.
      const std::size_t position = states.position(id);
      const std::optional<ExactRational> value =
          position < stationary.size() ? ChainDynamicsValues::rationalMember(&stationary[position]) : std::nullopt;
      values += (values.empty() ? "" : ", ") + ChainDynamicsValues::fractionLatex(value.value_or(ExactRational::zero()));
    }
    // Classes count from 0 in the data but from 1 on screen: index 0 is labelled C_1.
    const std::string ordinal = std::to_string(index + 1);
    data.stationaryClasses.push_back(ChainAnalysisData::StationaryClass{
        .id = std::to_string(index),
        .classIndex = index,
        .stateIDs = ids,
        .latex = "\\left.\\pi^{(" + ordinal + ")}\\right|_{C_" + ordinal + "} = \\left(" + values + "\\right)"});
  }

  data.irreducible = flag(document, "irreducible");
  data.uniqueStationary = flag(document, "uniqueStationary");
  // Stays unset when the result has no integer period, unlike the flags around it, which become
  // false.
  data.period = ChainDynamicsValues::integerMember(document.member("period"));
  data.uniformStationary = flag(document, "hasUniformStationaryDistribution");
  return data;
}

} // namespace zelvora::ChainDynamicsRestorationPreparation
