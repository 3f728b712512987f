/*
 * Turns exact rationals, node lists and engine entries into the texts, LaTeX and lookups from
 * which card rows are assembled. The functions keep no state and build on one another: a value
 * becomes text in exactValueText, which valueRow places in a row, while state ids become names in
 * stateName, which latexStateNames escapes and latexSetPieces puts in braces. Lookups by state
 * read an entry's id through one helper, so entries are matched in the same way throughout.
 */
#include "Dynamics/ChainDynamicsFormatting.hpp"

#include <algorithm>

#include "Dynamics/ChainDynamicsValues.hpp"
#include "ExactValues/ChainMathFormatting.hpp"
#include "ExactValues/ToFixedString.hpp"

namespace zelvora::ChainDynamicsFormatting {

namespace {

std::string stateIDOf(const EngineJSON& entry) { return ChainDynamicsValues::text(entry.member("stateId")); }

} // namespace

std::string exactValueText(const ExactRational& value, std::string_view display, int decimalStyle) {
  if (display == "fraction") return value.description();
  if (decimalStyle == 2) return toFixedString(value.doubleValue(), 2);
  return value.decimalText(3);
}

ChainDynamicsResult::Row valueRow(std::string id, std::string label, std::string_view symbol,
                                  const ExactRational& value, std::string_view display, int decimalStyle) {
  const std::string shown = exactValueText(value, display, decimalStyle);
  ChainDynamicsResult::Row row;
  row.id = std::move(id);
  // A fraction is typeset separately for the LaTeX, whereas a decimal shows the same digits in
  // both forms.
  row.latex = std::string(symbol) + " = " + (display == "fraction" ? ChainDynamicsValues::fractionLatex(value) : shown);
  // The label must be read here before the next line moves it into the row.
  row.text = label + " = " + shown;
  row.label = std::move(label);
  // Filled for decimal displays too, so the size of the exact value is still known when only a few
  // digits are shown.
  row.exactDetails = ChainDynamicsValues::digitCounts(value);
  return row;
}

// Leaves exactDetails unset, since there is no rational whose digits could be counted.
ChainDynamicsResult::Row infiniteRow(std::string id, std::string label, std::string_view symbol) {
  ChainDynamicsResult::Row row;
  row.id = std::move(id);
  row.latex = std::string(symbol) + " = \\infty";
  row.text = label + " = infinity";
  row.label = std::move(label);
  return row;
}

// The pointer refers into the given vector and is valid only while that vector lives and is not
// resized.
const ChainNode* nodeWithID(const std::vector<ChainNode>& nodes, const std::optional<std::string>& stateID) {
  if (!stateID) return nullptr;
  const auto found = std::ranges::find(nodes, *stateID, &ChainNode::id);
  return found == nodes.end() ? nullptr : &*found;
}

std::string displayName(const ChainNode& node) { return node.name.empty() ? node.id : node.name; }

std::string stateName(const ChainGraph& graph, std::string_view stateID) {
  const auto found = std::ranges::find(graph.nodes, stateID, &ChainNode::id);
  return found == graph.nodes.end() ? std::string(stateID) : found->name;
}

std::vector<std::string> latexStateNames(const std::vector<std::string>& stateIDs, const ChainGraph& graph) {
  std::vector<std::string> names;
  names.reserve(stateIDs.size());
  for (const std::string& id : stateIDs) names.push_back(ChainMathFormatting::escapeLaTeXText(stateName(graph, id)));
  return names;
}

// Ids a and b under the name S give the pieces "S = \{a," and "b\}". One id gets both braces in a
// single piece, and an empty list gives no pieces at all, not an empty pair of braces.
std::vector<std::string> latexSetPieces(std::string_view setName, const std::vector<std::string>& stateIDs,
                                        const ChainGraph& graph) {
  std::vector<std::string> pieces = latexStateNames(stateIDs, graph);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == 0) pieces[i].insert(0, std::string(setName) + " = \\{");
    pieces[i] += i + 1 == pieces.size() ? "\\}" : ",";
  }
  return pieces;
}

std::string integerText(const mpz_class& value) { return value.get_str(10); }

bool isLongExactValue(const ExactRational& value) {
  const std::size_t numeratorDigits = integerText(abs(value.numerator())).size();
  const std::size_t denominatorDigits = integerText(value.denominator()).size();
  return std::max(numeratorDigits, denominatorDigits) > 50;
}

// Entries that are not objects or have no readable probability are skipped, so the result can be
// shorter than the input and its positions need not match.
std::vector<ExactRational> entryProbabilities(const EngineJSON::Array& entries) {
  std::vector<ExactRational> probabilities;
  for (const EngineJSON& entry : entries)
    if (entry.objectPayload() != nullptr)
      if (std::optional<ExactRational> p = ChainDynamicsValues::rationalMember(entry.member("probability")))
        probabilities.push_back(std::move(*p));
  return probabilities;
}

// The first matching entry wins, unlike in probabilityByState, and the pointer refers into the
// given array.
const EngineJSON* entryForState(const EngineJSON::Array& entries, const std::optional<std::string>& stateID) {
  if (!stateID) return nullptr;
  for (const EngineJSON& entry : entries)
    if (entry.objectPayload() != nullptr && stateIDOf(entry) == *stateID) return &entry;
  return nullptr;
}

EngineJSON::Object probabilityByState(const EngineJSON::Array& entries) {
  EngineJSON::Object table;
  for (const EngineJSON& entry : entries) {
    // A state without a probability still gets a key, holding null, so it can be told from a state
    // that has no entry.
    const EngineJSON* probability = entry.member("probability");
    table[stateIDOf(entry)] = probability != nullptr ? *probability : EngineJSON();
  }
  return table;
}

std::vector<EngineJSON> entriesOutside(const EngineJSON::Array& entries, const ChainDynamicsEngine::StateIDSet& excluded) {
  std::vector<EngineJSON> outside;
  for (const EngineJSON& entry : entries)
    if (!excluded.contains(stateIDOf(entry))) outside.push_back(entry);
  return outside;
}

std::vector<std::string> statesOutside(const std::vector<std::string>& stateIDs,
                                       const ChainDynamicsEngine::StateIDSet& excluded) {
  return ChainDynamicsEngine::stateIDsOutside(stateIDs, excluded);
}

// A missing or unreadable value is not taken as zero: with a = 0, b = 1/2 and no value for c, only
// a is returned.
std::vector<ChainNode> zeroMassNodes(const std::vector<ChainNode>& nodes, const EngineJSON::Object& values) {
  std::vector<ChainNode> zero;
  for (const ChainNode& node : nodes) {
    const auto found = values.find(node.id);
    if (found == values.end()) continue;
    if (const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(&found->second);
        value && value->isZero())
      zero.push_back(node);
  }
  return zero;
}

// True for an empty node list; otherwise one missing or unreadable value is enough to make it
// false.
bool allNodesHaveExactValue(const std::vector<ChainNode>& nodes, const EngineJSON::Object& values) {
  return std::ranges::all_of(nodes, [&](const ChainNode& node) {
    const auto found = values.find(node.id);
    return found != values.end() && ChainDynamicsValues::rationalMember(&found->second).has_value();
  });
}

std::vector<ChainNode> nodesSortedByName(const std::vector<ChainNode>& nodes) {
  std::vector<ChainNode> sorted = nodes;
  std::ranges::stable_sort(sorted, [](const ChainNode& a, const ChainNode& b) {
    return ChainMathFormatting::compareStateNames(a.name, b.name) < 0;
  });
  return sorted;
}

} // namespace zelvora::ChainDynamicsFormatting
