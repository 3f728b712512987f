#pragma once
// Work shared out within one call: the items are taken a batch at a time by up to eight threads,
// the calling one among them, and every thread is joined before the call returns. Each thread
// makes its own worker (which holds what it writes as it goes), so workers share only what they
// read.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace ChainParallelBatches {

// Calls `worker(begin, end)` for batches of `batch` items that cover [0, count), each on a worker
// `makeWorker()` made on the thread running it. Fewer than `threadsFrom` items are done by the
// calling thread alone. A thread that cannot be started leaves its share to the others.
template <typename MakeWorker>
void run(std::size_t count, std::size_t batch, std::size_t threadsFrom, const MakeWorker& makeWorker) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    auto worker = makeWorker();
    for (std::size_t begin = next.fetch_add(batch); begin < count; begin = next.fetch_add(batch))
      worker(begin, std::min(count, begin + batch));
  };
  const std::size_t threads =
      count < threadsFrom ? 1 : std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, (count + batch - 1) / batch});
  std::vector<std::jthread> helpers;
  try {
    while (helpers.size() + 1 < threads) helpers.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::jthread& helper : helpers) helper.join();
}

}  // namespace ChainParallelBatches
