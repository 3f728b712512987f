/*
 * Parses one graph on construction and caches its signatures by kind, so cards of the same kind
 * share one text.
 */
#include "Dynamics/ChainDynamicsGraphSignatures.hpp"

#include <array>
#include <utility>

namespace zelvora {

// graphJSON_ is declared before prepared_, so it is already filled when prepare reads it.
ChainDynamicsGraphSignatures::ChainDynamicsGraphSignatures(std::string graphJSON)
    : graphJSON_(std::move(graphJSON)), prepared_(ChainDynamicsGraphSignature::prepare(graphJSON_)) {}

// The reference stays valid for this object's lifetime: std::map keeps its entries in place on
// insertion, and nothing here erases them.
const std::string& ChainDynamicsGraphSignatures::signature(std::string_view cardKey) {
  std::string kind = ChainDynamicsGraphSignature::kindByCard(cardKey);
  if (const auto found = byKind_.find(kind); found != byKind_.end()) return found->second;
  return byKind_.emplace(std::move(kind), ChainDynamicsGraphSignature::signature(cardKey, prepared_)).first->second;
}

void ChainDynamicsGraphSignatures::signEveryKind() {
  // One card of each kind: structural, named and full.
  static constexpr std::array<std::string_view, 3> cardOfEachKind{"spectral-gap", "mixing", "kemeny"};
  for (const std::string_view cardKey : cardOfEachKind) signature(cardKey);
}

} // namespace zelvora
