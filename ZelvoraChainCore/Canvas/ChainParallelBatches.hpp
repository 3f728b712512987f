#pragma once
// Work shared out within one call: the items are taken a batch at a time by up to eight threads,
// the calling one among them, and every thread is joined before the call returns. Each thread
// makes its own worker (which holds what it writes as it goes), so workers share only what they
// read. `runAhead` has the calling thread use the items in order while the others work ahead.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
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

// Calls `each(i)` for every item of [0, count), shared out as `run` shares them. What an item
// throws is thrown again once every item is done: of several, the lowest item's, which a loop in
// order would have met first.
template <typename Each>
void forEach(std::size_t count, std::size_t batch, std::size_t threadsFrom, const Each& each) {
  std::vector<std::exception_ptr> failures(count);
  run(count, batch, threadsFrom, [&] {
    return [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        try {
          each(i);
        } catch (...) {
          failures[i] = std::current_exception();
        }
      }
    };
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// Calls `worker(begin, end)` for batches of `batch` items covering [0, count) as `run` does, on up
// to eight other threads, and meanwhile calls `use(i)` on the calling thread for every item in
// order, each once its batch is done. A batch still untaken when its items are due is done by the
// calling thread (on a worker of its own), so the call never waits for a thread that has not begun.
template <typename MakeWorker, typename Use>
void runAhead(std::size_t count, std::size_t batch, const MakeWorker& makeWorker, const Use& use) {
  const std::size_t batches = (count + batch - 1) / batch;
  const std::unique_ptr<std::atomic<std::uint32_t>[]> done(new std::atomic<std::uint32_t>[batches]);
  for (std::size_t b = 0; b < batches; ++b) done[b].store(0, std::memory_order_relaxed);
  std::atomic<std::size_t> next{0};
  // Does the next batch untaken; false once none is left.
  const auto take = [&](auto& worker) {
    const std::size_t b = next.fetch_add(1);
    if (b >= batches) return false;
    worker(b * batch, std::min(count, (b + 1) * batch));
    done[b].store(1, std::memory_order_release);
    done[b].notify_all();
    return true;
  };
  const std::size_t threads = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, batches});
  std::vector<std::jthread> helpers;
  try {
    while (helpers.size() < threads) helpers.emplace_back([&] {
      auto worker = makeWorker();
      while (take(worker)) {
      }
    });
  } catch (const std::system_error&) {
  }
  std::optional<decltype(makeWorker())> own;
  for (std::size_t b = 0; b < batches; ++b) {
    while (done[b].load(std::memory_order_acquire) == 0) {
      if (next.load() > b) {
        done[b].wait(0, std::memory_order_acquire);
        continue;
      }
      if (!own) own.emplace(makeWorker());
      take(*own);
    }
    for (std::size_t i = b * batch; i < std::min(count, (b + 1) * batch); ++i) use(i);
  }
  for (std::jthread& helper : helpers) helper.join();
}

}  // namespace ChainParallelBatches
