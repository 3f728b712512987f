/*
 * Shuffles the card indices and the non-empty graph ids, then pairs equal positions up to the
 * shorter length; what is left of either list becomes the fading or the entering nodes.
 */
#include "CardTransitions/WorkspaceCardTransitionMapping.hpp"

#include "Tools/SystemRandomUnit.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// Fisher–Yates from the back, one draw per position but the first.
template <typename T>
void shuffle(std::vector<T>& list, const WorkspaceCardTransitionMapping::RandomSource& random) {
  constexpr double belowOne = 0.9999999999999999;
  for (std::size_t i = list.size(); i-- > 1;) {
    double u = random();
    // Infinities and NaN count as 0, like negative draws.
    if (!std::isfinite(u) || u < 0) u = 0;
    if (u >= 1) u = belowOne;
    // With i = 4 a draw of 0.5 picks j = 2. The cap matters when the product rounds up to i + 1,
    // which would be outside the unsettled part.
    const auto j = std::min(static_cast<std::size_t>(u * static_cast<double>(i + 1)), i);
    if (j != i) std::swap(list[i], list[j]);
  }
}

}  // namespace

WorkspaceCardTransitionMapping WorkspaceCardTransitionMapping::make(int cardNodeCount, const std::vector<std::string>& graphNodeIDs,
                                                                    const RandomSource& random) {
  const RandomSource draw = random ? random : RandomSource(&zelvora::systemRandomUnit);
  std::vector<int> cards(static_cast<std::size_t>(std::max(cardNodeCount, 0)));
  std::iota(cards.begin(), cards.end(), 0);
  shuffle(cards, draw);
  std::vector<std::string> ids;
  std::copy_if(graphNodeIDs.begin(), graphNodeIDs.end(), std::back_inserter(ids), [](const std::string& id) { return !id.empty(); });
  shuffle(ids, draw);

  WorkspaceCardTransitionMapping mapping;
  // 5 card nodes and 3 ids give 3 matches, 2 fading indices and no entering ids.
  const std::size_t k = std::min(cards.size(), ids.size());
  for (std::size_t i = 0; i < k; ++i) mapping.matches.push_back({cards[i], ids[i]});
  mapping.fadingCardIndices.assign(cards.begin() + static_cast<std::ptrdiff_t>(k), cards.end());
  mapping.enteringNodeIDs.assign(ids.begin() + static_cast<std::ptrdiff_t>(k), ids.end());
  return mapping;
}
