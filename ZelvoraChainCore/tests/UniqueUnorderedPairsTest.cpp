/*
 * Checks that edges joining the same two nodes, in either direction, are cut down to the first in
 * the list, with the pairs already met kept in a set the caller owns.
 */
#include <gtest/gtest.h>

#include "ChainTestGraphs.hpp"
#include "Export/UniqueUnorderedPairs.hpp"

namespace unique_unordered_pairs_test {
namespace {

TEST(UniqueUnorderedPairs, FirstEdgeOfEachPairWins) {
  struct Case {
    ChainTestGraphs::Strings edges, kept;
  };
  const Case cases[] = {
      {{"1 a>b -", "2 b>a -", "3 a>b -"}, {"1 a>b -"}},
      {{"1 b>a -", "2 a>b -"}, {"1 b>a -"}},
      {{"1 a>a -", "2 a>a -", "3 a>b -"}, {"1 a>a -", "3 a>b -"}},
      // Canonically equal ids are one id.
      {{"1 \u00e9>b -", "2 b>e\u0301 -"}, {"1 \u00e9>b -"}},
  };
  for (const Case& c : cases) {
    ChainGraph g = ChainTestGraphs::chain({}, c.edges);
    // Fresh for each case, since keys left from one would drop edges of the next.
    std::unordered_set<std::string> seen;
    g.edges = uniqueUnorderedPairs(g.edges, seen);
    EXPECT_EQ(ChainTestGraphs::edgeList(g), c.kept);
  }
  // Keys the caller already holds drop their edges; new keys are added.
  ChainGraph g = ChainTestGraphs::chain({}, {"1 a>b -", "2 b>c -"});
  // A key is two ids joined by a NUL; the length 3 keeps the string from ending there.
  std::unordered_set<std::string> seen{std::string("a\0b", 3)};
  g.edges = uniqueUnorderedPairs(g.edges, seen);
  EXPECT_EQ(ChainTestGraphs::edgeList(g), ChainTestGraphs::Strings{"2 b>c -"});
  EXPECT_TRUE(seen.contains(std::string("b\0c", 3)));
}

}  // namespace
}  // namespace unique_unordered_pairs_test
