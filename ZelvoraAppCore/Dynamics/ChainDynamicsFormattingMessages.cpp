/*
 * Chooses the sentences shown when a card has no plain value: failed calculations, infinite return
 * times, chains that do not mix and particles that cannot all meet. The choosers compare codes
 * from the engine's document with fixed strings and end in a general sentence, so an unknown code
 * still yields text. A failure that no rule covers is named after its catalogue card, and the
 * catalogue is decoded once and then kept.
 */
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "Dynamics/ChainDynamicsFormatting.hpp"
#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora::ChainDynamicsFormatting {

namespace {

// A rule holds when its card key fits and the text of the named member equals the code exactly.
// One code can have a rule for each of several cards with different wording, as reducible_chain
// does.
struct FailureRule {
  std::string_view cardKey;  // empty for every card
  std::string_view member;
  std::string_view code;
  std::string_view message;
};

// Tried in order; the first that holds gives the message.
constexpr FailureRule failureRules[] = {
    {"", "error", "invalid_chain", "Complete outgoing probabilities before calculating."},
    {"kemeny", "reason", "reducible_chain", "Kemeny's constant requires an irreducible chain."},
    {"spectral", "status", "trivial_chain",
     "A single-state chain has no nontrivial eigenvalues, so its spectral gaps are undefined."},
    {"spectral", "reason", "reducible_chain", "Spectral gap calculation requires an irreducible chain."},
    {"spectral", "reason", "nonreversible_chain", "Spectral gap calculation currently supports reversible chains."},
    {"spectral", "error", "spectral_complexity_limit", "This chain exceeds the spectral calculation limit."},
    {"conductance", "reason", "trivial_chain", "Conductance requires at least two states."},
    {"conductance", "reason", "reducible_chain", "Conductance requires an irreducible chain."},
    {"conductance", "reason", "state_space_limit", "Exact conductance supports at most 18 states."},
    {"coalescence", "error", "coalescence_state_space_limit", "Exact calculation exceeds the 8,192-state limit."},
    {"coalescence", "error", "coalescence_equation_limit", "Exact calculation exceeds the 8,192-equation limit."},
};

// A null object reads like one without the member, so a missing obstruction can be passed straight
// in.
std::string memberText(const EngineJSON* object, std::string_view key) {
  return ChainDynamicsValues::text(object != nullptr ? object->member(key) : nullptr);
}

std::string failureSubject(std::string_view calculatorCardKey) {
  if (calculatorCardKey == "spectral") return "spectral gaps";
  const std::optional<ChainDynamicsCard> card = catalogCard(calculatorCardKey);
  // An unknown card key ends up as "Could not calculate dynamics result."
  if (!card) return UnicodeText::lowercased("Dynamics result");
  // Kept apart because lowercasing the whole name would take the capital from a proper name.
  if (card->name == "Kemeny's Constant") return "Kemeny's constant";
  return UnicodeText::lowercased(card->name);
}

} // namespace

// The invalid_chain rule stands first and applies to every card, so it wins over any card's own
// rule. The reason state_space_limit gives the 18-state sentence on the conductance card, but on
// another card it falls through to the general sentence.
std::string failureMessage(std::string_view calculatorCardKey, const EngineJSON& document) {
  for (const FailureRule& rule : failureRules)
    if ((rule.cardKey.empty() || rule.cardKey == calculatorCardKey) && memberText(&document, rule.member) == rule.code)
      return std::string(rule.message);
  return "Could not calculate " + failureSubject(calculatorCardKey) + ".";
}

// The parameter hides the function stateName inside this body, so the caller must pass the
// finished name and not an id to look up.
std::string infiniteReturnMessage(std::string_view stateName) {
  return "The chain has a nonzero chance of never returning to " + std::string(stateName) +
         ", which makes the probability-weighted average return time infinite.";
}

std::string mixingObstructionMessage(const EngineJSON* obstructions) {
  const std::vector<EngineJSON> list = ChainDynamicsMetadata::normalizedObstructions(obstructions);
  // Returns a pointer into the local list, valid only until this function returns.
  const auto first = [&](std::string_view kind) -> const EngineJSON* {
    for (const EngineJSON& obstruction : list)
      if (memberText(&obstruction, "kind") == kind) return &obstruction;
    return nullptr;
  };
  const EngineJSON* multiple = first("multiple_closed_classes");
  const EngineJSON* periodic = first("periodic_closed_class");
  // Must be tested before the single cases, or the branch for several classes would answer first
  // and the cycling would go unmentioned.
  if (multiple != nullptr && periodic != nullptr)
    return "The chain has " + memberText(multiple, "classCount") +
           " separate closed classes, with periodic cycling inside at least one. Its distribution can remain "
           "separated or keep oscillating instead of approaching π.";
  if (multiple != nullptr)
    return "The chain has " + memberText(multiple, "classCount") +
           " separate closed classes, so its distribution is not guaranteed to approach π.";
  if (periodic != nullptr)
    return "Starting from a state in this closed class, the chain cycles through " + memberText(periodic, "period") +
           " groups of states in a fixed order. Its distribution will keep oscillating between these groups instead "
           "of approaching π.";
  return "This chain does not mix.";
}

std::string coalescenceObstructionMessage(const EngineJSON* obstruction) {
  const std::string kind = memberText(obstruction, "kind");
  if (kind == "hypercube_parity")
    return "On a non-lazy hypercube, particles in the two parity classes can never merge with each other under "
           "simultaneous moves.";
  if (kind == "periodic_closed_class") {
    std::string text = "Under simultaneous moves, particles that start in different cyclic classes remain in "
                       "different classes and can never merge. This chain’s closed class has period " +
                       memberText(obstruction, "period") + " .";
    // Removes the space before each full stop, so "has period 2 ." becomes "has period 2." The
    // search resumes at the same position because erasing shifts the rest to the left, and it ends
    // because every pass shortens the text.
    for (std::size_t at = text.find(" ."); at != std::string::npos; at = text.find(" .", at)) text.erase(at, 1);
    return text;
  }
  if (kind == "multiple_closed_classes")
    return "Particles in separate closed communicating classes can never leave their classes or merge with each "
           "other.";
  return "Full coalescence is impossible: some particles can never reach the same state at the same time.";
}

// The cards are decoded on the first call and shared by later ones; if decoding throws, the next
// call tries again. The caller gets a copy, so it holds nothing that refers into the shared list.
std::optional<ChainDynamicsCard> catalogCard(std::string_view calculatorCardKey) {
  static const std::vector<ChainDynamicsCard> cards = ChainDynamicsCatalogSourceData::decodeCards();
  for (const ChainDynamicsCard& card : cards)
    if (ChainDynamicsValues::calculatorCardKey(card.cardKey) == calculatorCardKey) return card;
  return std::nullopt;
}

} // namespace zelvora::ChainDynamicsFormatting
