#pragma once

#include <map>
#include <string>
#include <vector>

#include "Dynamics/ChainDynamicsCard.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"

namespace zelvora {

// The calculator's cards in display order with one preview per card key, and how the
// preparation went.
struct ChainDynamicsPreparedCatalog {
  std::vector<ChainDynamicsCard> cards;
  std::map<std::string, ChainDynamicsPreview> previews;
  // Seconds on the monotonic clock.
  double preparationSeconds = 0;
  bool preparedOnMainThread = false;
};

} // namespace zelvora
