#include <gtest/gtest.h>

#include <cstddef>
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

}  // namespace
}  // namespace chain_parallel_batches_test
