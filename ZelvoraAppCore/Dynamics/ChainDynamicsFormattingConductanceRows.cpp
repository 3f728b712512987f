/*
 * Fills the conductance card from the engine's document: the value, both sides of the cut shown, a
 * sentence on how many cuts attain the minimum, and the symmetry family with its formula.
 * conductanceRows checks the status, the value and the count before it writes anything, so a false
 * answer leaves the result untouched. Rows are then appended in the order value, S, complement,
 * family, shortcut. The helpers supply wording and work from their arguments alone.
 */
#include <algorithm>
#include <array>

#include "Dynamics/ChainDynamicsFormattingCards.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"

namespace zelvora::ChainDynamicsFormatting {

namespace {

// The families whose minimizing cuts are counted up to symmetry.
constexpr std::array<std::string_view, 4> symmetricFamilies = {"hypercube", "complete_graph", "cycle",
                                                               "deterministic_cycle"};

// A null object reads like a missing member, so optional parts of the document can be passed on
// without a check.
std::string memberText(const EngineJSON* object, std::string_view key) {
  return ChainDynamicsValues::text(object != nullptr ? object->member(key) : nullptr);
}

// Hypercube details with dimension 5 give "5-dimensional hypercube". An unknown family gives no
// description, and conductanceRows then shows the family code itself.
std::optional<std::string> familyDescription(const std::string& family, const EngineJSON* details) {
  if (family == "hypercube") return memberText(details, "dimension") + "-dimensional hypercube";
  if (family == "complete_graph") return "Complete-graph walk on " + memberText(details, "stateCount") + " states";
  if (family == "star") return "Star walk with " + memberText(details, "leafCount") + " leaves";
  if (family == "cycle") return "Cycle walk on " + memberText(details, "stateCount") + " states";
  if (family == "deterministic_cycle") return "Deterministic cycle on " + memberText(details, "stateCount") + " states";
  if (family == "birth_death") return "Birth–death chain";
  return std::nullopt;
}

struct Shortcut {
  std::string_view family;
  std::string_view latex;
  std::string_view text;
};

// Fixed formulas, shown without putting in the chain's numbers. For n = 5 the complete-graph one
// amounts to (1 - h) · 3/4 and the cycle one to (1 - h) / 2.
constexpr Shortcut shortcuts[] = {
    {"hypercube", "\\Phi(Q_d) = \\frac{1-h}{d}", "Phi(Q_d) = (1 - h) / d"},
    {"complete_graph", "\\Phi = (1-h)\\frac{\\lceil n/2\\rceil}{n-1}", "Phi = (1 - h) ceil(n/2) / (n - 1)"},
    {"star", "\\Phi = 1-h", "Phi = 1 - h"},
    {"cycle", "\\Phi = \\frac{1-h}{\\lfloor n/2\\rfloor}", "Phi = (1 - h) / floor(n/2)"},
    {"deterministic_cycle", "\\Phi = \\frac{1}{\\lfloor n/2\\rfloor}", "Phi = 1 / floor(n/2)"},
    {"birth_death", "\\Phi = \\min_i \\frac{Q(S_i,S_i^c)}{\\min\\{\\pi(S_i),1-\\pi(S_i)\\}}",
     "Phi is the minimum prefix-cut ratio"},
};

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < texts.size(); ++i) text += (i == 0 ? "" : std::string(separator)) + texts[i];
  return text;
}

// Builds the set twice, with plain names for the text and escaped names for the LaTeX. Both
// strings are finished before the label is moved into the row. wrappedLatex holds the same set in
// pieces, one for each state.
ChainDynamicsResult::Row cutRow(std::string id, std::string label, const std::string& symbol,
                                const std::vector<std::string>& stateIDs, const ChainGraph& graph) {
  std::vector<std::string> names;
  for (const std::string& stateID : stateIDs) names.push_back(stateName(graph, stateID));
  const std::string latex = symbol + " = \\{" + joined(latexStateNames(stateIDs, graph), ",") + "\\}";
  const std::string text = label + " = {" + joined(names, ", ") + "}";
  ChainDynamicsResult::Row row = plainRow(std::move(id), std::move(label), latex, text);
  row.wrappedLatex = latexSetPieces(symbol, stateIDs, graph);
  return row;
}

} // namespace

bool conductanceRows(const CardContext& card, ChainDynamicsResult& result) {
  const EngineJSON& document = card.document;
  if (memberText(&document, "status") != "success") return false;
  const std::optional<ExactRational> conductance = ChainDynamicsValues::rationalMember(document.member("conductance"));
  if (!conductance) return false;
  const std::optional<mpz_class> count = ChainDynamicsValues::bigIntMember(document.member("minimizerCount"));
  // A minimum is attained by at least one cut, so a count of zero or less fails the card.
  if (!count || sgn(*count) <= 0) return false;

  result.status = "success";
  result.rows.push_back(valueRow("value", "Conductance", "\\Phi", *conductance, card.display, 3));

  const EngineJSON* representative = document.member("representativeMinimizer");
  result.cutStateIDs =
      ChainDynamicsValues::stringList(representative != nullptr ? representative->member("stateIds") : nullptr);
  // Without a representative cut there is nothing to set against a complement, so both set rows
  // are left out and the card still succeeds.
  if (!result.cutStateIDs->empty()) {
    const std::vector<std::string>& cut = *result.cutStateIDs;
    // Taken from the graph's own states: with states a, b and c and the cut {a}, the second row
    // shows {b, c}.
    const std::vector<std::string> complement = statesOutside(ChainDynamicsEngine::stateIDs(card.graph.nodes),
                                                              ChainDynamicsEngine::StateIDSet(cut.begin(), cut.end()));
    result.rows.push_back(cutRow("set", "S", "S", cut, card.graph));
    result.rows.push_back(cutRow("complement", "Sᶜ", "S^c", complement, card.graph));
  }

  const EngineJSON* familyDetails = document.member("minimizerFamily");
  const std::string family = memberText(familyDetails, "family");
  // Star and birth-death chains are not in the list, so their cuts are counted without the words
  // on symmetry.
  const bool symmetric = std::ranges::find(symmetricFamilies, family) != symmetricFamilies.end();
  const std::optional<mpz_class> rank = ChainDynamicsValues::bigIntMember(document.member("cutRank"));
  const std::string countText = integerText(*count);
  const std::string symmetryWords = symmetric ? " symmetry-equivalent" : "";
  // The rank counts from zero: rank 0 of 3 reads "Cut 1 of 3 minimizing cuts shown." With a count
  // of 1 the rank is ignored, and the text is "1 minimizing cut." unless the cut is a symmetry
  // representative.
  if (rank && *count > 1)
    result.message = "Cut " + integerText(*rank + 1) + " of " + countText + symmetryWords + " minimizing cuts shown.";
  else if (memberText(&document, "representativeKind") == "symmetry_representative")
    result.message = "One of " + countText + symmetryWords + " minimizing cuts shown.";
  else
    result.message = countText + " minimizing cut" + (*count == 1 ? "" : "s") + ".";

  result.minimizerCount = countText;
  // Stays zero-based, unlike the number in the message. Like the count, it is kept as decimal
  // text, so its size is not bound to a machine integer.
  if (rank) result.cutRank = integerText(*rank);
  const EngineJSON* catalog = document.member("minimizerCatalog");
  // Stepping through cuts needs both a catalogue in the document and a second cut to go to.
  result.canCycle = catalog != nullptr && !catalog->isNull() && *count > 1;

  if (familyDetails != nullptr && !familyDetails->isNull()) {
    const std::string description = familyDescription(family, familyDetails).value_or(family);
    result.rows.push_back(plainRow("family", "Symmetry", "\\text{" + description + "}", description));
    // Each family occurs once in the table, so at most one shortcut row is added, and none for an
    // unknown family.
    for (const Shortcut& shortcut : shortcuts)
      if (shortcut.family == family)
        result.rows.push_back(plainRow("shortcut", "Shortcut", std::string(shortcut.latex), std::string(shortcut.text)));
  }
  return true;
}

} // namespace zelvora::ChainDynamicsFormatting
