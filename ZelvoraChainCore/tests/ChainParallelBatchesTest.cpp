#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "Canvas/ChainParallelBatches.hpp"

namespace chain_parallel_batches_test {
namespace {

// Work ahead of its use: every item is used once, in order, after its batch wrote it, whether the
// items fill no batch, part of one, exactly some, or many more than the threads take at once.
TEST(ChainParallelBatches, ItemsAreUsedInOrderOnceTheirBatchIsDone) {
  for (const std::size_t count : {0u, 1u, 15u, 16u, 17u, 48u, 3001u}) {
    std::vector<std::size_t> written(count, 0);
    std::vector<std::size_t> used;
    bool allWritten = true;
    ChainParallelBatches::runAhead(
        count, 16,
        [&] {
          return [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) written[i] = i * i + 1;
          };
        },
        [&](std::size_t i) {
          allWritten = allWritten && written[i] == i * i + 1;
          used.push_back(i);
        });
    std::vector<std::size_t> expected(count);
    for (std::size_t i = 0; i < count; ++i) expected[i] = i;
    EXPECT_EQ(used, expected) << count;
    EXPECT_TRUE(allWritten) << count;
  }
}

// Every item is done once, on several threads or on one; of the items that throw, the lowest one's
// exception comes out, whichever thread met it first.
TEST(ChainParallelBatches, EachItemIsDoneOnceAndTheLowestFailureComesOut) {
  struct Case {
    std::size_t count;
    std::size_t threadsFrom;
    std::vector<std::size_t> throwing;
  };
  for (const Case& c : {Case{0, 0, {}}, Case{3001, 0, {}}, Case{3001, 0, {2900, 37, 1500}}, Case{3001, 5000, {2900, 37}},
                        Case{64, 0, {63}}}) {
    std::vector<int> done(c.count, 0);
    std::optional<std::size_t> failed;
    try {
      ChainParallelBatches::forEach(c.count, 8, c.threadsFrom, [&](std::size_t i) {
        ++done[i];
        if (std::find(c.throwing.begin(), c.throwing.end(), i) != c.throwing.end()) throw i;
      });
    } catch (const std::size_t item) {
      failed = item;
    }
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), std::ptrdiff_t(c.count)) << c.count;
    const std::optional<std::size_t> lowest =
        c.throwing.empty() ? std::nullopt : std::optional(*std::min_element(c.throwing.begin(), c.throwing.end()));
    EXPECT_EQ(failed, lowest) << c.count;
  }
}

}  // namespace
}  // namespace chain_parallel_batches_test
