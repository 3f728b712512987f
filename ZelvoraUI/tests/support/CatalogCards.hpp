#pragma once
// The card of a key in the graph-algorithm catalogue's pages, for tests that check one card.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Calculate/GraphsCalculateCatalogPage.hpp"

namespace zelvora::testing {

inline const GraphsCalculateCatalogCard& cardNamed(const std::vector<GraphsCalculateCatalogPage>& pages,
                                                   std::string_view key) {
  for (const auto& page : pages)
    for (const auto& card : page.cards)
      if (card.key == key) return card;
  throw std::runtime_error("no card " + std::string(key));
}

}  // namespace zelvora::testing
