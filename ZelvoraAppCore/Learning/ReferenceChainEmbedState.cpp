/*
 * Looks up a saved chain by name, folding the wanted name and each candidate through the same key
 * so that case and outer whitespace don't matter.
 */
#include "Learning/ReferenceChainEmbedState.hpp"

#include <ranges>

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/ReferenceContentNode.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

namespace {

std::string key(std::string_view name) { return UnicodeText::lowercased(trimmingWhitespaceAndNewlines(name)); }

} // namespace

std::optional<ReferenceSavedChain> ReferenceChainEmbedState::savedChain(std::string_view name) const {
  if (kind != Case::loaded) return std::nullopt;
  const std::string wanted = key(name);
  // Going backwards lets the first hit be the latest duplicate.
  for (const ReferenceSavedChain& chain : std::views::reverse(chains))
    if (recordTextsEqual(key(chain.name), wanted)) return chain;
  return std::nullopt;
}

} // namespace zelvora
