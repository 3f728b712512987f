/*
 * Assigns each card of a page a row and a column, in card order, from nothing but the card count
 * and the column mode. Two columns are computed by division, with a lone last card centred for
 * certain counts. Three columns first consult a table of hand-set arrangements and fall back to a
 * regular grid where the table has none. The two modes use different column units, so positions
 * from one can't be read as the other.
 */
#include "ChainDynamicsCatalogGeometry.hpp"

namespace zelvora::ChainDynamicsCatalogGeometry {

namespace {

using Rows = std::vector<std::vector<double>>;

// The three-column arrangements of small pages, row by row.
const Rows* threeColumnPattern(std::size_t count) {
  // Each inner list is one row, holding the half-column positions of its cards from left to right.
  // The entries of a pattern must add up to its count, because they are what decides how many
  // positions are returned: five is 3 + 2, seven is 2 + 3 + 2.
  static const Rows one{{2}};
  static const Rows two{{1, 3}};
  static const Rows three{{1, 3}, {2}};
  static const Rows four{{1, 3}, {1, 3}};
  static const Rows five{{0, 2, 4}, {1, 3}};
  static const Rows seven{{1, 3}, {0, 2, 4}, {1, 3}};
  static const Rows eight{{0, 2, 4}, {1, 3}, {0, 2, 4}};
  switch (count) {
  case 1: return &one;
  case 2: return &two;
  case 3: return &three;
  case 4: return &four;
  case 5: return &five;
  case 7: return &seven;
  case 8: return &eight;
  // Counts such as 0, 6 and 9 have no pattern here and use the regular grid in positions().
  default: return nullptr;
  }
}

} // namespace

std::vector<ChainDynamicsCatalogPosition> positions(std::size_t count, bool threeColumns) {
  std::vector<ChainDynamicsCatalogPosition> placed;
  placed.reserve(count);
  if (!threeColumns) {
    // Only these odd counts centre their last card; 1 and 3 leave it in column 0. With 5 cards the
    // places are (0, 0), (0, 1), (1, 0), (1, 1) and (2, 0.5).
    const bool centresLast = count == 5 || count == 7 || count == 9;
    for (std::size_t index = 0; index < count; ++index) {
      const bool last = index + 1 == count;
      placed.push_back({static_cast<int>(index / 2), centresLast && last ? 0.5 : static_cast<double>(index % 2)});
    }
    return placed;
  }
  if (const Rows* pattern = threeColumnPattern(count)) {
    for (std::size_t row = 0; row < pattern->size(); ++row)
      for (double column : (*pattern)[row]) placed.push_back({static_cast<int>(row), column});
    return placed;
  }
  // Columns step by 2 because they count half columns: index 5 lands at row 1, column 4. Six or
  // nine cards fill their rows, and an unfilled last row starts from the left.
  for (std::size_t index = 0; index < count; ++index)
    placed.push_back({static_cast<int>(index / 3), 2.0 * static_cast<double>(index % 3)});
  return placed;
}

} // namespace zelvora::ChainDynamicsCatalogGeometry
