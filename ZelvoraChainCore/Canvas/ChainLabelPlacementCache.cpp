#include "Canvas/ChainLabelPlacementCache.hpp"

const ChainLabels::PlacementsByEdgeID& ChainLabelPlacementCache::placements(const std::string& graphJSON, const ChainRouteMap& routes,
                                                                           ChainLabels::LinesByEdgeID&& lines, Choices choices,
                                                                           const Place& place) {
  if (key_ && key_->choices == choices && key_->graphJSON == graphJSON && key_->lines == lines && key_->routes == routes)
    return placements_;
  key_.reset();
  placements_ = place(lines);
  key_ = Key{graphJSON, routes, std::move(lines), choices};
  ++preparationCount_;
  return placements_;
}

void ChainLabelPlacementCache::adopt(ChainLabelPlacementCache&& other) {
  const int made = preparationCount_ + other.preparationCount_;
  if (other.key_) *this = std::move(other);
  preparationCount_ = made;
  other = ChainLabelPlacementCache();
}
