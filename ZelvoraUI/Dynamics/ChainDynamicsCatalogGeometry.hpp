#pragma once
// Where the cards of one catalogue page sit: a grid of two columns, or of three from the widest
// windows, with odd rows centred between the cards above them.

#include <cstddef>
#include <vector>

namespace zelvora {

// A card's place: its row from the top and its column. In two columns the column counts whole
// card columns (0.5 lies between them); in three it counts half card columns (0, 2 and 4 are the
// columns, 1 and 3 lie between them).
struct ChainDynamicsCatalogPosition {
  int row = 0;
  double column = 0;
  friend bool operator==(const ChainDynamicsCatalogPosition&, const ChainDynamicsCatalogPosition&) = default;
};

namespace ChainDynamicsCatalogGeometry {

std::vector<ChainDynamicsCatalogPosition> positions(std::size_t count, bool threeColumns);

} // namespace ChainDynamicsCatalogGeometry

} // namespace zelvora
