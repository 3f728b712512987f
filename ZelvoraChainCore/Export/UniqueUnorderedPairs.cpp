/*
 * Reduces edges to one per endpoint pair by inserting a key that ignores direction into the
 * caller's set, keeping an edge only when that insertion succeeds.
 */
#include "Export/UniqueUnorderedPairs.hpp"

#include "Text/UnicodeText.hpp"

std::vector<ChainEdge> uniqueUnorderedPairs(const std::vector<ChainEdge>& edges, std::unordered_set<std::string>& seen) {
  std::vector<ChainEdge> kept;
  for (const ChainEdge& edge : edges) {
    std::string from = UnicodeText::nfc(edge.from), to = UnicodeText::nfc(edge.to);
    std::string key = from < to ? from + '\0' + to : to + '\0' + from;
    if (seen.insert(std::move(key)).second) kept.push_back(edge);
  }
  return kept;
}
