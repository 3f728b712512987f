/*
 * Turns the JSON form of a chain graph into what a run needs: an exact probability for each edge,
 * a starting probability for each state, the canonical engine argument and a plain transition
 * list. kernelTransitions works out the edge probabilities, and both the configuration and the
 * signature text are built from its result, so they agree on values and edge order. A starting
 * state or distribution is matched to the chain's states by canonical equivalence, not byte by
 * byte. Nothing is kept between calls, and a failed check throws, so no partial configuration is
 * returned.
 */
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"

#include <algorithm>
#include <unordered_map>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/NativeSimulationSeed.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationChainGraph.hpp"
#include "Text/UnicodeText.hpp"
#include "Tools/RationalEngineJSON.hpp"

namespace zelvora {

namespace {

using Graph = SimulationChainGraph;

constexpr const char* invalidEdgeMessage = "TypeError: Edge must have a valid probability weight and source node.";
constexpr const char* emptyChainMessage = "RangeError: Random walks require at least one state.";

// Does not return, so the code after a check may rely on it: kernelTransitions reads *source
// straight after its test.
[[noreturn]] void fail(std::string message) { throw NativeSimulationError::invalid(std::move(message)); }

// Finds a member among many by JSON equality without comparing against each: string members
// (the usual case) are keyed by their canonically composed form, which is what string equality
// compares; any other member is compared one by one.
class MemberIndex {
public:
  // The first position of each member, and how often it occurs.
  explicit MemberIndex(const std::vector<const EngineJSON*>& members) : members_(members) {
    // For the members "a", "b", "a" the table ends with "a" at first position 0 and count 2, and
    // "b" at position 1 and count 1.
    for (std::size_t position = 0; position < members.size(); ++position) {
      // Missing members and members that are not strings enter no table; lookups for them scan
      // members_ instead.
      if (const std::string* text = members[position] != nullptr ? members[position]->stringPayload() : nullptr) {
        // try_emplace leaves an existing entry alone, so a duplicate raises the count but keeps
        // the first position. The count starts at 0 because the next line also runs for a new
        // entry.
        auto [entry, inserted] = strings_.try_emplace(UnicodeText::nfc(*text), Entry{position, 0});
        ++entry->second.count;
      }
    }
  }

  // Nothing when no member equals the given one. For a string the table's answer is final, since
  // each string member was entered in it.
  std::optional<std::size_t> firstPosition(const EngineJSON* member) const {
    if (const std::string* text = member != nullptr ? member->stringPayload() : nullptr) {
      const auto found = strings_.find(UnicodeText::nfc(*text));
      return found == strings_.end() ? std::nullopt : std::optional(found->second.first);
    }
    // Scanning from the front returns the lowest matching position, the same choice the table
    // makes for strings.
    for (std::size_t position = 0; position < members_.size(); ++position)
      if (Graph::membersEqual(members_[position], member)) return position;
    return std::nullopt;
  }

  // Counts by the same equality as firstPosition, so a member that has a position also has a count
  // of at least 1.
  std::size_t count(const EngineJSON* member) const {
    if (const std::string* text = member != nullptr ? member->stringPayload() : nullptr) {
      const auto found = strings_.find(UnicodeText::nfc(*text));
      return found == strings_.end() ? 0 : found->second.count;
    }
    return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(), [member](const EngineJSON* candidate) {
      return Graph::membersEqual(candidate, member);
    }));
  }

private:
  struct Entry {
    std::size_t first;
    std::size_t count;
  };
  // Borrowed pointers, null where an element lacks the member. The JSON they point into must
  // outlive the index and stay unchanged.
  std::vector<const EngineJSON*> members_;
  std::unordered_map<std::string, Entry> strings_;
};

// Keeps a null for an element without the member, so position i in the result is still element i
// of the array. The pointers refer into values.
std::vector<const EngineJSON*> membersOf(const EngineJSON::Array& values, std::string_view name) {
  std::vector<const EngineJSON*> members;
  members.reserve(values.size());
  for (const EngineJSON& value : values) members.push_back(value.member(name));
  return members;
}

// The JSON text of a string: compact, "/" as itself, non-ASCII characters as themselves.
std::string jsonText(const std::string& text) { return EngineJSON(text).encode(); }

// Passes numerator and denominator as decimal text, so integers of any length stay exact: one
// third travels as "1" and "3".
EngineJSON rationalOf(const ExactRational& value) {
  return rationalEngineJSON(value.numerator().get_str(10), value.denominator().get_str(10));
}

// Compares by canonical equivalence, so a state name typed with a combining accent matches the
// same name stored with the composed letter.
bool containsText(const std::vector<std::string>& texts, std::string_view text) {
  return std::any_of(texts.begin(), texts.end(), [text](const std::string& candidate) {
    return canonicallyEquivalent(candidate, text);
  });
}

// The member chain value.first.second... when every step is an object member.
const EngineJSON* memberPath(const EngineJSON* value, std::initializer_list<std::string_view> path) {
  // Stops with null at the first missing step, so callers need one null test for the whole path.
  // An empty path would return value itself.
  for (std::string_view name : path) {
    if (value == nullptr) return nullptr;
    value = value->member(name);
  }
  return value;
}

// A probability written as a canonical object {numerator, denominator} whose components are
// bigints of a reduced probability becomes the rational of those components; any other
// probability is left for the engine to judge.
EngineJSON startingProbability(EngineJSON probability, const EngineJSON& decodedEntry) {
  // Each early return hands the probability back unchanged, so this step converts one exact shape
  // and rejects nothing.
  if (!probability.memberIsString("$type", "object")) return probability;
  const EngineJSON* fields = probability.member("fields");
  // A canonical object holds its fields as an array of pairs, name first. Exactly two are
  // accepted, so an object with an extra field is not converted.
  if (fields == nullptr || fields->arrayPayload() == nullptr || fields->arrayPayload()->size() != 2) return probability;
  std::vector<std::string> names;
  for (const EngineJSON& field : *fields->arrayPayload()) {
    const EngineJSON::Array* pair = field.arrayPayload();
    if (pair != nullptr && !pair->empty() && (*pair)[0].stringPayload() != nullptr) names.push_back(*(*pair)[0].stringPayload());
  }
  // The order counts too: denominator before numerator leaves the object as it is. A pair without
  // a string name was not collected, which makes the lists differ as well.
  if (names != std::vector<std::string>{"numerator", "denominator"}) return probability;

  std::optional<ExactRational> value;
  // A reader failure is swallowed on purpose: the value is then merely not convertible, and the
  // caller continues with it as written.
  try {
    value = canonicalRational(probability);
  } catch (...) {
    return probability;
  }
  if (!value->isProbability()) return probability;
  const std::string numerator = value->numerator().get_str(10);
  const std::string denominator = value->denominator().get_str(10);
  // The decoded components are compared as text with those of the exact value. If 2 and 4 were
  // written and the value reads as 1/2, "2" differs from "1" and the object stays as it was.
  const EngineJSON* writtenNumerator = memberPath(&decodedEntry, {"probability", "numerator", "value"});
  const EngineJSON* writtenDenominator = memberPath(&decodedEntry, {"probability", "denominator", "value"});
  if (writtenNumerator == nullptr || !writtenNumerator->isString(numerator) || writtenDenominator == nullptr ||
      !writtenDenominator->isString(denominator))
    return probability;
  return rationalEngineJSON(numerator, denominator);
}

// The probability of each state named by a starting distribution; a later entry replaces an
// earlier one.
std::unordered_map<std::string, EngineJSON> probabilityMap(const EngineJSON& distribution) {
  // Two views of the same array are walked by position: the decoded one gives the state names, the
  // raw one the probabilities in canonical form.
  const EngineJSON decoded = ChainCanonicalCodec::decode(distribution);
  const EngineJSON::Array& rawItems = canonicalArrayItems(&distribution);
  std::unordered_map<std::string, EngineJSON> probabilities;
  if (decoded.arrayPayload() == nullptr) return probabilities;
  const EngineJSON::Array& entries = *decoded.arrayPayload();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    const EngineJSON* stateID = entries[position].member("stateId");
    // An entry without a string state name is skipped; it can set no state's probability.
    if (stateID == nullptr || stateID->stringPayload() == nullptr) continue;
    // The raw field is used because it goes into the engine argument in canonical form. An entry
    // that names a state but has no probability counts as 0/1.
    const EngineJSON* written =
        position < rawItems.size() ? canonicalObjectFieldLookup(&rawItems[position], "probability") : nullptr;
    EngineJSON probability = written != nullptr ? *written : rationalEngineJSON("0", "1");
    // The composed form is the key here and in the lookup in configuration; both must use it, or
    // equivalent names would miss each other and read as 0/1.
    probabilities.insert_or_assign(UnicodeText::nfc(*stateID->stringPayload()),
                                   startingProbability(std::move(probability), entries[position]));
  }
  return probabilities;
}

// A missing member is encoded as a default EngineJSON, so the canonical transition still has all
// its fields. The stricter string check comes later, in configuration.
EngineJSON canonicalMember(const EngineJSON& edge, std::string_view name) {
  const EngineJSON* member = edge.member(name);
  return ChainCanonicalCodec::encode(member != nullptr ? *member : EngineJSON(), true);
}

} // namespace

// An edge whose source is not a node, or whose weight does not parse, fails the whole call.
// Skipping it would shift the later edges away from their index.
std::vector<NativeSimulationKernelTransition> NativeSimulationConfigurationBuilder::kernelTransitions(const EngineJSON& graph) {
  const EngineJSON::Array& nodes = Graph::nodes(graph);
  const EngineJSON::Array& edges = Graph::edges(graph);
  // Both indexes are built once before the loop, so an edge with a string source needs table
  // lookups instead of a pass over all nodes and edges.
  const MemberIndex nodeIDs(membersOf(nodes, "id"));
  const MemberIndex sources(membersOf(edges, "from"));
  std::vector<NativeSimulationKernelTransition> transitions;
  transitions.reserve(edges.size());
  for (const EngineJSON& edge : edges) {
    const EngineJSON* from = edge.member("from");
    const std::optional<std::size_t> source = nodeIDs.firstPosition(from);
    if (!source) fail(invalidEdgeMessage);
    // With duplicate node names, the first node decides whether the source is uniform.
    const EngineJSON* uniform = nodes[*source].member("uniform");
    if (uniform != nullptr && *uniform == EngineJSON(true)) {
      // A uniform source shares its probability equally among its edges and their weights are not
      // read: with three edges, each gets 1/3. The count includes this edge, so the denominator is
      // at least 1.
      transitions.push_back({edge, ExactRational::fromTexts("1", std::to_string(sources.count(from)))});
      continue;
    }
    const EngineJSON* weight = edge.member("weight");
    // A weight that is missing or not a string is parsed as the text "0". The parsed weight is
    // itself the probability; it is not divided by the source's total.
    const std::string* weightText = weight != nullptr ? weight->stringPayload() : nullptr;
    const ExactRational::ParsedWeight parsed = ExactRational::parseWeight(weightText != nullptr ? *weightText : "0");
    if (!parsed.ok) fail(invalidEdgeMessage);
    transitions.push_back({edge, parsed.rational});
  }
  return transitions;
}

// Restoring a checkpoint compares this text whole with the stored one, so a change to member
// names, their order or the spacing would make saved cohorts stop matching. The order of nodes and
// edges counts as well.
std::string NativeSimulationConfigurationBuilder::kernelSignature(const EngineJSON& graph) {
  const std::vector<std::string> stateIDs = Graph::stateIDs(Graph::nodes(graph));
  if (stateIDs.empty()) fail(emptyChainMessage);
  const std::vector<NativeSimulationKernelTransition> transitions = kernelTransitions(graph);

  // Written by hand so that the members keep this fixed order.
  std::string signature = "{\"stateIds\":" + EngineJSON(EngineJSON::Array(stateIDs.begin(), stateIDs.end())).encode() +
                          ",\"transitions\":[";
  for (std::size_t index = 0; index < transitions.size(); ++index) {
    const EngineJSON& edge = transitions[index].edge;
    const ExactRational& probability = transitions[index].probability;
    if (index > 0) signature += ',';
    signature += "{\"edgeId\":" + jsonText(Graph::stringMemberOrEmpty(edge, "id"));
    signature += ",\"fromStateId\":" + jsonText(Graph::stringMemberOrEmpty(edge, "from"));
    signature += ",\"toStateId\":" + jsonText(Graph::stringMemberOrEmpty(edge, "to"));
    // Numerator and denominator are written as JSON strings, so long integers keep all their
    // digits; 1/3 gives "1" and "3".
    signature += ",\"numerator\":" + jsonText(probability.numerator().get_str(10));
    signature += ",\"denominator\":" + jsonText(probability.denominator().get_str(10)) + "}";
  }
  return signature + "]}";
}

// A starting state takes precedence over a distribution, and the uniform start applies when
// neither is given. The canonical argument and the plain transitions come from one kernel, so an
// edge index means the same edge in both.
NativeSimulationConfiguration
NativeSimulationConfigurationBuilder::configuration(const EngineJSON& graph, const std::optional<EngineJSON>& startingDistribution,
                                                    std::string_view seedText,
                                                    const std::optional<std::string>& startingStateID) {
  const EngineJSON::Array& nodes = Graph::nodes(graph);
  if (nodes.empty()) fail(emptyChainMessage);
  std::vector<std::string> stateIDs = Graph::stateIDs(nodes);
  std::string seed = NativeSimulationSeed::decimalText(seedText, "Simulation seed must fit an unsigned 64-bit integer.");
  if (startingStateID && !containsText(stateIDs, *startingStateID)) fail("RangeError: Unknown starting state.");
  std::unordered_map<std::string, EngineJSON> probabilities;
  // Read even when a starting state is given, so a distribution that cannot be decoded fails the
  // call in that case too.
  if (startingDistribution) probabilities = probabilityMap(*startingDistribution);

  EngineJSON::Array startingItems;
  startingItems.reserve(stateIDs.size());
  // The empty chain was refused above, so this is never "0". With four nodes each state starts at
  // 1/4.
  const std::string uniformDenominator = std::to_string(nodes.size());
  for (const std::string& id : stateIDs) {
    EngineJSON probability;
    // Each state gets an item in state order, zeros included: starting from b in a chain a, b, c
    // gives 0/1, 1/1, 0/1.
    if (startingStateID) {
      probability = canonicallyEquivalent(id, *startingStateID) ? rationalEngineJSON("1", "1") : rationalEngineJSON("0", "1");
    } else if (!startingDistribution) {
      probability = rationalEngineJSON("1", uniformDenominator);
    } else {
      // A state the distribution does not name starts at 0/1. Names in the distribution that are
      // not on the chain are never looked up.
      const auto found = probabilities.find(UnicodeText::nfc(id));
      probability = found != probabilities.end() ? found->second : rationalEngineJSON("0", "1");
    }
    startingItems.push_back(canonicalObject({{"stateId", canonicalString(id)}, {"probability", std::move(probability)}}));
  }

  const std::vector<NativeSimulationKernelTransition> kernel = kernelTransitions(graph);
  EngineJSON::Array stateItems;
  stateItems.reserve(stateIDs.size());
  for (const std::string& id : stateIDs) stateItems.push_back(canonicalString(id));
  EngineJSON::Array transitionItems;
  transitionItems.reserve(kernel.size());
  for (const auto& transition : kernel)
    transitionItems.push_back(canonicalObject({{"edgeId", canonicalMember(transition.edge, "id")},
                                               {"fromStateId", canonicalMember(transition.edge, "from")},
                                               {"toStateId", canonicalMember(transition.edge, "to")},
                                               {"probability", rationalOf(transition.probability)}}));
  // The seed is a tagged bigint holding decimal text, because values up to 2^64 - 1 do not fit a
  // signed 64-bit integer.
  EngineJSON canonical = canonicalObject(
      {{"stateIds", canonicalArray(std::move(stateItems))},
       {"transitions", canonicalArray(std::move(transitionItems))},
       {"startingDistribution", canonicalArray(std::move(startingItems))},
       {"seed", EngineJSON(EngineJSON::Object{{"$type", EngineJSON("bigint")}, {"value", EngineJSON(seed)}})}});

  // Built in the same order as the canonical transitions, so position i here is edge index i
  // there.
  std::vector<NativeSimulationTransition> transitions;
  transitions.reserve(kernel.size());
  for (const auto& transition : kernel) {
    const EngineJSON* id = transition.edge.member("id");
    const EngineJSON* from = transition.edge.member("from");
    const EngineJSON* to = transition.edge.member("to");
    // Throws rather than skipping the edge: a gap would make each later index point to the wrong
    // transition.
    if (id == nullptr || from == nullptr || to == nullptr || id->stringPayload() == nullptr ||
        from->stringPayload() == nullptr || to->stringPayload() == nullptr)
      fail("A simulation transition is invalid.");
    transitions.push_back({*id->stringPayload(), *from->stringPayload(), *to->stringPayload()});
  }
  return {std::move(canonical), std::move(stateIDs), std::move(transitions), std::move(seed)};
}

// Checks the hitting, escape and splitting conditions, which carry state sets; a condition of
// another kind passes without a check.
void NativeSimulationConfigurationBuilder::validateEndCondition(const StateSet& stateIDs,
                                                                const NativeSimulationEndCondition& condition) {
  const auto allKnown = [&stateIDs](const StateSet& set) {
    return std::all_of(set.begin(), set.end(), [&stateIDs](const std::string& id) { return stateIDs.contains(id); });
  };
  const auto checkSet = [&](const StateSet& set) {
    // Tested first because allKnown is true for an empty set and would let it through.
    if (set.empty()) fail("End-condition sets must not be empty.");
    if (!allKnown(set)) fail("An end-condition set contains an unknown state.");
  };
  if (const auto* hitting = std::get_if<NativeSimulationEndCondition::Hitting>(&condition.value())) checkSet(hitting->targets);
  if (const auto* escape = std::get_if<NativeSimulationEndCondition::Escape>(&condition.value())) checkSet(escape->escapeSet);
  if (const auto* splitting = std::get_if<NativeSimulationEndCondition::Splitting>(&condition.value())) {
    // A state in both sets would make the outcome ambiguous: {a, b} and {b, c} share b and are
    // refused.
    const bool overlapping = std::any_of(splitting->setA.begin(), splitting->setA.end(),
                                         [&](const std::string& id) { return splitting->setB.contains(id); });
    if (splitting->setA.empty() || splitting->setB.empty() || overlapping)
      fail("Splitting sets must be nonempty and disjoint.");
    if (!allKnown(splitting->setA) || !allKnown(splitting->setB)) fail("An end-condition set contains an unknown state.");
  }
}

} // namespace zelvora
