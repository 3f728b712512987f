/*
 * Compares the catalog's card positions with literal row and column pairs, for the two-column
 * layout (flag false) and the three-column layout (flag true). Columns may be fractional or spaced
 * by two, which lets a card sit halfway between its neighbours.
 */
#include <gtest/gtest.h>

#include "ChainDynamicsCatalogGeometry.hpp"

namespace zelvora::chain_dynamics_catalog_geometry_tests {
namespace {

using Positions = std::vector<ChainDynamicsCatalogPosition>;

TEST(ChainDynamicsCatalogGeometry, TwoColumnsCentreTheLastOfFiveSevenOrNineCards) {
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(5, false), (Positions{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0.5}}));
  // Three is odd too, yet its last card stays in column 0, as does the last of eleven below.
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(3, false), (Positions{{0, 0}, {0, 1}, {1, 0}}));
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(9, false).back(), (ChainDynamicsCatalogPosition{4, 0.5}));
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(11, false).back(), (ChainDynamicsCatalogPosition{5, 0}));
  EXPECT_TRUE(ChainDynamicsCatalogGeometry::positions(0, false).empty());
}

TEST(ChainDynamicsCatalogGeometry, ThreeColumnsUseFixedPatternsForSmallPagesAndFullRowsOtherwise) {
  // Columns here run from 0 to 4: full rows use 0, 2 and 4, and a lone card takes the middle, 2.
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(1, true), (Positions{{0, 2}}));
  // Seven cards form rows of two, three and two, the short rows on the odd columns between those
  // of the full row.
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(7, true),
            (Positions{{0, 1}, {0, 3}, {1, 0}, {1, 2}, {1, 4}, {2, 1}, {2, 3}}));
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(6, true), (Positions{{0, 0}, {0, 2}, {0, 4}, {1, 0}, {1, 2}, {1, 4}}));
  EXPECT_EQ(ChainDynamicsCatalogGeometry::positions(9, true),
            (Positions{{0, 0}, {0, 2}, {0, 4}, {1, 0}, {1, 2}, {1, 4}, {2, 0}, {2, 2}, {2, 4}}));
}

} // namespace
} // namespace zelvora::chain_dynamics_catalog_geometry_tests
