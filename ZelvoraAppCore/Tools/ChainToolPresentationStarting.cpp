// The starting distribution: drafts typed per state, their validation, and the canonical value
// analyses send.
#include <set>

#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainSourceError.hpp"
#include "ExactValues/ChainMathFormatting.hpp"
#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Export/ChainJavaScriptJSON.hpp"
#include "Text/UnicodeText.hpp"
#include "Tools/ChainToolPresentation.hpp"

namespace zelvora::ChainToolPresentation {

namespace {

// State ids match as the chain model matches them, under canonical equivalence.
std::set<std::string> nodeIDs(const ChainGraph& graph) {
  std::set<std::string> ids;
  for (const ChainNode& node : graph.nodes) ids.insert(UnicodeText::nfc(node.id));
  return ids;
}

// Turns one override into the text the expression evaluator will read. parameterValues is its only
// caller and stores the result under the member's name.
std::string overrideText(const EngineJSON& value) {
  switch (value.kind()) {
  case EngineJSON::Kind::string:
    return *value.stringPayload();
  case EngineJSON::Kind::integer:
    return std::to_string(*value.integerPayload());
  case EngineJSON::Kind::decimal:
    return ChainJavaScriptJSON::numberText(value.decimalPayload()->nearestDouble());
  case EngineJSON::Kind::null:
    return "0";
  // An empty text still replaces the graph's value of the same name; it does not fall back to it.
  default:
    return "";
  }
}

// Returns the value unchanged, so a caller can wrap an evaluation in this check. The upper bound
// is left to the callers.
ExactRational checkedMass(const std::string& stateId, const ExactRational& value) {
  if (value.sign() < 0) throw ChainSourceError("Starting mass for state ID " + stateId + " cannot be negative.");
  return value;
}

[[noreturn]] void failUnknownState(const std::string& stateId) {
  throw ChainSourceError("Unknown starting distribution state ID: " + stateId + ".");
}

[[noreturn]] void failDuplicateState(const std::string& stateId) {
  throw ChainSourceError("Duplicate starting distribution assignment for state ID: " + stateId + ".");
}

} // namespace

// Overrides go in last, so one replaces the graph parameter of the same name and a new name is
// added. Overrides that are not an object leave just the graph's parameters.
ParameterValues parameterValues(const ChainGraph& graph, const EngineJSON& overrides) {
  ParameterValues values;
  for (const ChainParameter& parameter : graph.parameters) values.insert_or_assign(parameter.name, parameter.value);
  if (const EngineJSON::Object* members = overrides.objectPayload())
    for (const auto& [name, value] : *members) values.insert_or_assign(name, overrideText(value));
  return values;
}

// Starts from an untyped zero, 0/1, and lays the stored mass over it before evaluating. The stored
// numerator and denominator are copied first because evaluateEntry leaves them alone on failure,
// so a formula that no longer evaluates still shows its last exact value.
ChainStartingDraft::Entry stateEntry(const ChainNode& node, const StoredMasses& stored, const ParameterValues& values) {
  ChainStartingDraft::Entry entry{node.id, node.name, "0", true, false, true, "0", "1", "", 0};
  std::string text = "0";
  if (const auto found = stored.find(UnicodeText::nfc(node.id)); found != stored.end()) {
    const ChainStartingMass& mass = found->second;
    entry.latex = mass.latex;
    entry.numerator = mass.numerator;
    entry.denominator = mass.denominator;
    entry.implicitZero = mass.latex == "0";
    if (!mass.latex.empty()) text = mass.latex;
  }
  return evaluateEntry(std::move(entry), text, values, std::nullopt);
}

ChainStartingDraft::Entry evaluateEntry(ChainStartingDraft::Entry entry, std::string_view text,
                                        const ParameterValues& values, std::optional<bool> implicitZero) {
  try {
    const ExactRational value = ChainMathFormatting::evaluateExpression(text, values);
    entry.valid = value.isProbability();
    if (entry.valid) std::tie(entry.numerator, entry.denominator) = exactTexts(value);
  } catch (const ExactExpression::Failure&) {
    entry.valid = false;
  }
  // The text is kept even when invalid, so the field goes on showing what was typed while the
  // numbers stay at the last good value. Typing a formula worth 3/2 over 1/2 leaves the text for
  // 3/2 beside 1/2.
  entry.latex = std::string(text);
  if (implicitZero) entry.implicitZero = *implicitZero;
  return entry;
}

// Works from each entry's numerator and denominator, not its formula, so nothing is evaluated
// again. An invalid entry adds its last good value to the total, which is why a total of one is
// not enough to commit.
ChainStartingDraft finishDraft(std::vector<ChainStartingDraft::Entry> entries) {
  ExactRational total;
  bool allGood = true;
  for (ChainStartingDraft::Entry& entry : entries) {
    const ExactRational value = ExactRational::fromTexts(entry.numerator, entry.denominator);
    total = total + value;
    allGood = allGood && entry.valid;
    // An entry for a state outside the graph is acceptable only at zero. With 1/2 on a present
    // state and 1/2 on a missing one, the total is 1 and normalized is true, yet allGood is false
    // and the draft cannot be committed until the missing mass is retyped as zero.
    if (allGood && entry.missing) allGood = value.isZero();
    std::tie(entry.numerator, entry.denominator) = exactTexts(value);
    entry.fractionLatex = ChainDynamicsValues::fractionLatex(value);
    entry.visualMass = value.doubleValue();
  }
  // The comparison is exact, so three masses of 1/3 pass while three of 0.333 give 999/1000 and do
  // not.
  const bool normalized = total == ExactRational::one();
  auto [numerator, denominator] = exactTexts(total);
  return {std::move(entries),
          {std::move(numerator), std::move(denominator)},
          "\\sum_i \\mu_0(i) = " + ChainDynamicsValues::fractionLatex(total),
          allGood,
          normalized,
          allGood && normalized};
}

ChainStartingDraft startingDraft(const ChainGraph& graph, const std::optional<std::vector<ChainStartingMass>>& stored,
                                 const EngineJSON& overrides) {
  const ParameterValues values = parameterValues(graph, overrides);
  StoredMasses byID;
  // Keys are in NFC because stateEntry looks them up by the NFC form of the node's id.
  if (stored)
    for (const ChainStartingMass& mass : *stored) byID.insert_or_assign(UnicodeText::nfc(mass.stateId), mass);
  std::vector<ChainStartingDraft::Entry> entries;
  for (const ChainNode& node : graph.nodes) entries.push_back(stateEntry(node, byID, values));
  if (stored) {
    const std::set<std::string> ids = nodeIDs(graph);
    // Walks the stored list, not the map, so the extra entries follow the stored order. The zero
    // test below reads the stored numerator and denominator, before the formula is evaluated with
    // the current parameters.
    for (const ChainStartingMass& mass : *stored) {
      if (ids.contains(UnicodeText::nfc(mass.stateId))) continue;
      if (ExactRational::fromTexts(mass.numerator, mass.denominator).isZero()) continue;
      ChainStartingDraft::Entry missing{mass.stateId, mass.stateId, mass.latex, false, true, true,
                                        mass.numerator, mass.denominator, "", 0};
      entries.push_back(evaluateEntry(std::move(missing), mass.latex, values, std::nullopt));
    }
  }
  return finishDraft(std::move(entries));
}

ChainStartingDraft updateStartingMass(const ChainGraph& graph, const ChainStartingDraft& draft,
                                      std::string_view stateId, std::string_view text, const EngineJSON& overrides) {
  // A copy is edited, so the caller's draft is untouched if anything below throws. Only the chosen
  // entry is evaluated again; the others keep the numbers of their last evaluation even if the
  // overrides have changed since.
  std::vector<ChainStartingDraft::Entry> entries = draft.entries;
  const auto found = std::find_if(entries.begin(), entries.end(), [stateId](const ChainStartingDraft::Entry& entry) {
    return UnicodeText::canonicallyEqual(entry.stateId, stateId);
  });
  if (found == entries.end()) throw ChainSourceError("The selected starting-distribution state no longer exists.");
  std::string typed = trimmingWhitespace(text);
  // A lone point typed over an untyped zero is taken as the start of a decimal and becomes "0.".
  if (found->implicitZero && typed == ".") typed = "0.";
  // Clearing the field and typing 0 both give mass zero, but only clearing marks the zero as
  // implicit. Any other text, a typed 0 included, resets the flag.
  const bool emptied = typed.empty();
  if (emptied) typed = "0";
  *found = evaluateEntry(std::move(*found), typed, parameterValues(graph, overrides), emptied);
  return finishDraft(std::move(entries));
}

void checkStartingStates(const ChainGraph& graph) {
  const ChainSourceError unusable("Starting distributions require nonempty graph states with unique string IDs.");
  if (graph.nodes.empty()) throw unusable;
  std::set<std::string> seen;
  // Ids are compared in NFC, so a precomposed and a decomposed spelling of one accented id count
  // as duplicates.
  for (const ChainNode& node : graph.nodes)
    if (node.id.empty() || !seen.insert(UnicodeText::nfc(node.id)).second) throw unusable;
}

std::vector<ChainStartingMass> validateStartingMasses(const ChainGraph& graph, const ChainStartingDraft& draft,
                                                      const EngineJSON& overrides) {
  // The flags are computed afresh instead of being read from the draft passed in. The sum is
  // tested here on the draft's numbers; commitStartingDistribution tests it again on formulas
  // evaluated at that time.
  const ChainStartingDraft finished = finishDraft(draft.entries);
  if (!finished.committable) throw ChainSourceError("Starting distribution contains invalid masses.");
  checkStartingStates(graph);
  const std::set<std::string> ids = nodeIDs(graph);
  const ParameterValues values = parameterValues(graph, overrides);
  std::map<std::string, ChainStartingMass> recorded;
  for (const ChainStartingDraft::Entry& entry : finished.entries) {
    // A committable draft has only zeros on missing states, so skipping them drops no mass.
    if (entry.missing) continue;
    const std::string key = UnicodeText::nfc(entry.stateId);
    if (!ids.contains(key)) failUnknownState(entry.stateId);
    if (recorded.contains(key)) failDuplicateState(entry.stateId);
    const std::string latex = trimmingWhitespace(entry.latex);
    // Each formula is evaluated again with the current overrides, and here an evaluation error
    // reaches the caller instead of marking the entry invalid.
    const ExactRational value = checkedMass(entry.stateId, ChainMathFormatting::evaluateExpression(latex, values));
    if (value > ExactRational::one())
      throw ChainSourceError("Starting mass for state ID " + entry.stateId + " cannot exceed one.");
    auto [numerator, denominator] = exactTexts(value);
    recorded.emplace(key, ChainStartingMass{entry.stateId, latex, std::move(numerator), std::move(denominator)});
  }
  std::vector<ChainStartingMass> masses;
  for (const ChainNode& node : graph.nodes) {
    const auto found = recorded.find(UnicodeText::nfc(node.id));
    // A node without an entry gets an explicit 0/1, which keeps the result at one mass per node.
    masses.push_back(found != recorded.end() ? found->second : ChainStartingMass{node.id, "0", "0", "1"});
  }
  return masses;
}

std::optional<EngineJSON> commitStartingDistribution(const ChainGraph& graph,
                                                     const std::optional<std::vector<ChainStartingMass>>& stored,
                                                     const EngineJSON& overrides) {
  // No stored masses means no distribution to send. A stored but empty list is different: its sum
  // is zero, so it fails the test below.
  if (!stored) return std::nullopt;
  checkStartingStates(graph);
  const std::set<std::string> ids = nodeIDs(graph);
  const ParameterValues values = parameterValues(graph, overrides);
  MassValues recorded;
  ExactRational sum;
  for (const ChainStartingMass& mass : *stored) {
    // The formula decides, not the stored numerator and denominator. If p was 1/4 when the masses
    // were stored and an override now makes it 1/2, the mass p counts as 1/2 and the sum may no
    // longer be one.
    const ExactRational value = ChainMathFormatting::evaluateExpression(mass.latex, values);
    // Zeros are skipped before the id checks, so a leftover zero for a deleted state, or a
    // repeated zero, does not block an analysis.
    if (value.isZero()) continue;
    const std::string key = UnicodeText::nfc(mass.stateId);
    if (!ids.contains(key)) failUnknownState(mass.stateId);
    if (recorded.contains(key)) failDuplicateState(mass.stateId);
    recorded.emplace(key, checkedMass(mass.stateId, value));
    sum = sum + value;
  }
  // No separate upper bound is needed: masses that are not negative and sum to one cannot exceed
  // one.
  if (sum != ExactRational::one()) throw ChainSourceError("Starting distribution masses must sum exactly to one.");
  EngineJSON::Array items;
  for (const ChainNode& node : graph.nodes) items.push_back(startingMassValue(node, recorded));
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("array")}, {"items", EngineJSON(std::move(items))}});
}

// A node absent from the map has mass zero, since commitStartingDistribution records only nonzero
// values.
EngineJSON startingMassValue(const ChainNode& node, const MassValues& values) {
  const auto found = values.find(UnicodeText::nfc(node.id));
  const ExactRational& value = found != values.end() ? found->second : ExactRational::zero();
  const auto [numerator, denominator] = exactTexts(value);
  return ChainCanonicalCodec::objectValue({{"stateId", ChainCanonicalCodec::encode(EngineJSON(node.id), false)},
                                           {"probability", ChainCanonicalCodec::rationalValue(numerator, denominator)}});
}

} // namespace zelvora::ChainToolPresentation
