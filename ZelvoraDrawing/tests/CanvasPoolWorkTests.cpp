#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "Drawing/CanvasPoolWork.hpp"

using namespace std::chrono_literals;

// Every index is called once, on the calling thread and the pool's alike.
TEST(CanvasPoolWork, CallsEachPieceOnce) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{257}}) {
    std::vector<std::atomic<int>> calls(count);
    CanvasPoolWork::run(count, [&](std::size_t piece) { ++calls[piece]; });
    for (std::size_t piece = 0; piece < count; ++piece) EXPECT_EQ(calls[piece].load(), 1) << count << " pieces, piece " << piece;
  }
}

// A run held to a number of threads never has more pieces under way at once, and still calls each
// piece once.
TEST(CanvasPoolWork, ARunHeldToAFewThreadsHasNoMorePiecesUnderWayAtOnce) {
  // The pool is as large as the machine has cores; on two cores a cap of 3 would hold nothing.
  QThreadPool& pool = CanvasPoolWork::pool();
  const int poolThreads = pool.maxThreadCount();
  pool.setMaxThreadCount(std::max(poolThreads, 4));
  for (const int threads : {1, 2, 3}) {
    std::vector<std::atomic<int>> calls(48);
    std::atomic<int> underWay = 0, most = 0;
    CanvasPoolWork::run(
        calls.size(),
        [&](std::size_t piece) {
          const int now = ++underWay;
          for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          std::this_thread::sleep_for(2ms);
          --underWay;
          ++calls[piece];
        },
        threads);
    EXPECT_LE(most.load(), threads);
    for (std::size_t piece = 0; piece < calls.size(); ++piece) EXPECT_EQ(calls[piece].load(), 1) << threads << " threads, piece " << piece;
  }
  pool.waitForDone();
  pool.setMaxThreadCount(poolThreads);
}

// A piece that throws, on whichever thread took it, ends the run with its exception, but only
// once no piece is under way any more: the pieces reach into the caller's frame.
TEST(CanvasPoolWork, AThrowingPieceEndsTheRunOnceNoPieceIsUnderWay) {
  ASSERT_GT(CanvasPoolWork::pool().maxThreadCount(), 1);
  std::atomic<int> underWay = 0, begun = 0;
  bool thrown = false;
  try {
    CanvasPoolWork::run(64, [&](std::size_t piece) {
      ++begun;
      ++underWay;
      std::this_thread::sleep_for(piece % 2 ? 20ms : 1ms);
      --underWay;
      if (piece % 2 == 0) throw std::runtime_error("piece " + std::to_string(piece));
    });
  } catch (const std::runtime_error&) {
    thrown = true;
    EXPECT_EQ(underWay.load(), 0) << "a piece was still under way as the run ended";
  }
  EXPECT_TRUE(thrown);
  const int begunAtTheEnd = begun.load();
  EXPECT_LT(begunAtTheEnd, 64) << "the pieces after the throw were begun all the same";
  CanvasPoolWork::pool().waitForDone();
  EXPECT_EQ(begun.load(), begunAtTheEnd) << "a piece began after the run had ended";
}

// A value released is freed once, on a pool thread.
TEST(CanvasPoolWork, AReleasedValueIsFreedOnThePool) {
  struct Freed {
    std::atomic<int>* count;
    std::atomic<std::thread::id>* where;
    explicit Freed(std::atomic<int>& c, std::atomic<std::thread::id>& w) : count(&c), where(&w) {}
    Freed(Freed&& other) noexcept : count(std::exchange(other.count, nullptr)), where(other.where) {}
    ~Freed() {
      if (!count) return;
      where->store(std::this_thread::get_id());
      ++*count;
    }
  };
  std::atomic<int> count{0};
  std::atomic<std::thread::id> where{};
  Freed held(count, where);
  CanvasPoolWork::release(std::move(held));
  CanvasPoolWork::pool().waitForDone();
  EXPECT_EQ(count.load(), 1);
  EXPECT_NE(where.load(), std::this_thread::get_id());
}

// With every thread of the canvas's pool held by long work (bands of a drawing begun ahead), a task
// on Qt's global pool still runs: Qt's raster engine shares a paint's fills among that pool's
// threads and waits for them, so a paint would wait for the drawing otherwise.
TEST(CanvasPoolWork, HeldThreadsLeaveQtsGlobalPoolFree) {
  QThreadPool& pool = CanvasPoolWork::pool();
  const int threads = pool.maxThreadCount();
  QSemaphore holding, letGo;
  for (int i = 0; i < threads; ++i) {
    pool.start([&] {
      holding.release();
      letGo.acquire();
    });
  }
  ASSERT_TRUE(holding.tryAcquire(threads, 10'000));
  QSemaphore ran;
  QThreadPool::globalInstance()->start([&] { ran.release(); });
  const bool free = ran.tryAcquire(1, 10'000);
  letGo.release(threads);
  pool.waitForDone();
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(free) << "a task on Qt's global pool waited for the canvas's work";
}
