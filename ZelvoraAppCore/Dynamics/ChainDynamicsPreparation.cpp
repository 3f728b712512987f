/*
 * Decides whether a card can run on a chain with the given inputs, and builds the text that
 * identifies the chain's structure. Validation maps the key to a calculator kind, refuses cards
 * that are not in the catalogue or not live, drops chosen states the chain does not have, and then
 * applies the kind's own rule. Splitting, hitting, escape and cover also need a well-formed chain;
 * the other kinds do not ask.
 */
#include "Dynamics/ChainDynamicsPreparation.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "Chain/ChainCheckerFormatting.hpp"
#include "Dynamics/ChainDynamicsEngine.hpp"
#include "Dynamics/ChainDynamicsFormatting.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"

namespace zelvora::ChainDynamicsPreparation {

namespace {

// Accepts 1 to 999 in plain digits: "0", "007", "+5" and "1000" are refused, and a number too
// large for 64 bits fails through the parse error.
bool isStepCount(std::string_view text) {
  if (text.empty() || text.front() < '1' || text.front() > '9') return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  std::int64_t steps = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), steps);
  return error == std::errc() && end == text.data() + text.size() && steps < 1000;
}

bool hasNonZeroOutgoingSum(const ChainGraph& chain, std::string_view stateID) {
  // A sum that cannot be computed gives a plain no, so validation does not throw for it.
  try {
    return !ChainCheckerFormatting::outgoingSum(chain, stateID).isZero();
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

// Nodes and edges keep the chain's order, so reordering either changes the text. A missing weight
// is written as null.
std::string structuralSignature(const ChainGraph& chain) {
  EngineJSON::Array nodes;
  nodes.reserve(chain.nodes.size());
  for (const ChainNode& node : chain.nodes) nodes.push_back(EngineJSON(EngineJSON::Array{EngineJSON(node.id), EngineJSON(node.uniform)}));
  EngineJSON::Array edges;
  edges.reserve(chain.edges.size());
  for (const ChainEdge& edge : chain.edges)
    edges.push_back(EngineJSON(EngineJSON::Array{EngineJSON(edge.from), EngineJSON(edge.to),
                                                 edge.weight ? EngineJSON(*edge.weight) : EngineJSON(nullptr)}));
  return ChainDynamicsValues::objectText({{"mode", EngineJSON(chain.mode == "undirected" ? "undirected" : "directed")},
                                          {"nodes", EngineJSON(std::move(nodes))},
                                          {"edges", EngineJSON(std::move(edges))}});
}

bool isWellFormedChain(const ChainGraph& chain) {
  if (chain.nodes.empty()) return false;
  const std::vector<std::string> ids = ChainDynamicsEngine::stateIDs(chain.nodes);
  const ChainDynamicsEngine::StateIDSet known(ids.begin(), ids.end());
  // A repeated id makes the set smaller than the list: a, b, a gives 2 against 3.
  if (known.size() != ids.size() || known.contains("")) return false;
  for (const ChainEdge& edge : chain.edges)
    if (!known.contains(edge.from) || !known.contains(edge.to)) return false;
  // Rows come last, once every edge is known to join existing states. An exception while summing
  // them counts as not well formed.
  try {
    for (const ChainProbabilityRow& row : ChainCheckerFormatting::probabilityRows(chain))
      if (!row.valid) return false;
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

ChainDynamicsValidation validation(std::string_view cardKey, const ChainGraph& chain, const ChainDynamicsInputs& inputs) {
  return validation(cardKey, chain, inputs, [&] { return isWellFormedChain(chain); });
}

ChainDynamicsValidation validation(std::string_view cardKey, const ChainGraph& chain, const ChainDynamicsInputs& inputs,
                                   const std::function<bool()>& wellFormed) {
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  ChainDynamicsValidation result{.canCalculate = false, .message = "", .fractionAllowed = true, .canUseDistribution = false};
  const std::optional<ChainDynamicsCard> card = ChainDynamicsFormatting::catalogCard(kind);
  if (!card || !card->isLive()) return result;

  const std::vector<std::string> ids = ChainDynamicsEngine::stateIDs(chain.nodes);
  const ChainDynamicsEngine::StateIDSet known(ids.begin(), ids.end());
  // A start state that is not in the chain counts as no start at all.
  const std::optional<std::string> start =
      inputs.startStateID && known.contains(*inputs.startStateID) ? inputs.startStateID : std::nullopt;
  const bool hasDistribution = ChainDynamicsValues::startingDistribution(inputs, chain).has_value();
  const bool distributionCard = kind == "hitting" || kind == "escape" || kind == "cover";
  // The distribution replaces the start state only on the three cards that support it; on other
  // cards the flag is ignored and a start is still needed.
  const bool startReady = inputs.useStartingDistribution && distributionCard ? hasDistribution : start.has_value();
  // Each call has its own `seen`, so the A and B lists are filtered independently and a state in
  // both shows up in both sets.
  const auto chosen = [&](const std::vector<std::string>& list) {
    ChainDynamicsEngine::StateIDSet seen;
    const std::vector<std::string> kept = ChainDynamicsEngine::knownStateIDs(list, known, seen);
    return ChainDynamicsEngine::StateIDSet(kept.begin(), kept.end());
  };

  if (kind == "splitting") {
    const auto a = chosen(inputs.setAStateIDs);
    const auto b = chosen(inputs.setBStateIDs);
    bool disjoint = true;
    for (const std::string& id : b) disjoint = disjoint && !a.contains(id);
    // `start` is tested before it is dereferenced, so the order matters. With start s, A = {a} and
    // B = {b} pass, while A = {a} and B = {a, b} fail as not disjoint.
    result.canCalculate = wellFormed() && start && !a.empty() && !b.empty() && !a.contains(*start) &&
                          !b.contains(*start) && disjoint;
  } else if (kind == "hitting") {
    const auto targets = chosen(inputs.targetStateIDs);
    // A start inside the target set is refused, but only when the start state is what the card
    // uses; with a distribution it plays no part.
    result.canCalculate = wellFormed() && startReady && !targets.empty() &&
                          (inputs.useStartingDistribution || !start || !targets.contains(*start));
  } else if (kind == "escape") {
    result.canCalculate = wellFormed() && startReady && !chosen(inputs.escapeSetStateIDs).empty();
  } else if (kind == "cover") {
    result.canCalculate = wellFormed() && startReady;
  } else if (kind == "return") {
    result.canCalculate = start.has_value();
  } else if (kind == "distribution") {
    // The start needs a non-zero outgoing sum; the rest of the chain is not checked here.
    result.canCalculate = start && isStepCount(inputs.stepsText) && hasNonZeroOutgoingSum(chain, *start);
  } else if (kind == "mixing") {
    result.canCalculate = ChainDynamicsValues::epsilon(inputs.epsilonText).has_value();
  } else {
    result.canCalculate = true;
  }
  // Independent of canCalculate and of the useStartingDistribution flag: it says that a
  // distribution is available, not that it is in use.
  result.canUseDistribution = distributionCard && hasDistribution;
  return result;
}

} // namespace zelvora::ChainDynamicsPreparation
