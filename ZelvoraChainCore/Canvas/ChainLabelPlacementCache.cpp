/*
 * Holds a single immutable result behind a shared pointer, replacing it whenever any part of the
 * key differs.
 */
#include "Canvas/ChainLabelPlacementCache.hpp"

const ChainLabels::PlacementsByEdgeID& ChainLabelPlacementCache::placements(const std::string& graphJSON, const ChainRouteMap& routes,
                                                                           ChainLabels::LinesByEdgeID&& lines, Choices choices,
                                                                           const Place& place) {
  if (kept_) {
    const Key& key = kept_->key;
    if (key.choices == choices && key.graphJSON == graphJSON && key.lines == lines && key.routes == routes) return kept_->placements;
  }
  // References returned earlier die here unless another cache shares the entry; if `place` throws,
  // nothing is kept or counted.
  kept_.reset();
  // Runs before `lines` is moved into the key below.
  ChainLabels::PlacementsByEdgeID placements = place(lines);
  kept_ = std::make_shared<const Kept>(Kept{Key{graphJSON, routes, std::move(lines), choices}, std::move(placements)});
  ++preparationCount_;
  return kept_->placements;
}

void ChainLabelPlacementCache::adopt(ChainLabelPlacementCache&& other) {
  const int made = preparationCount_ + other.preparationCount_;
  // An empty `other` leaves this entry in place, yet its count is still added: 2 and 1 give 3.
  if (other.kept_) kept_ = std::move(other.kept_);
  preparationCount_ = made;
  other = ChainLabelPlacementCache();
}

void ChainLabelPlacementCache::share(const ChainLabelPlacementCache& other) {
  if (other.kept_) kept_ = other.kept_;
}
