#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Drawing/CanvasPoolRun.hpp"
#include "Drawing/CanvasPoolWork.hpp"

using namespace std::chrono_literals;

namespace {

// Waits until `done` holds, for as long as a loaded machine may take.
bool eventually(const std::function<bool()>& done) {
  for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(1ms)) {
    if (done()) return true;
  }
  return done();
}

}  // namespace

// A run's pieces are done by the pool's threads while the thread that began it goes on, and
// finish() then only waits; with every pool thread held by other work, finish() does them all
// itself. Either way each piece is called once.
TEST(CanvasPoolRun, ThePoolDoesThePiecesMeanwhileAndFinishDoesThoseItHasNotBegun) {
  ASSERT_GT(CanvasPoolWork::threadCount(), 1);
  QThreadPool& pool = CanvasPoolWork::pool();
  for (const bool poolHeld : {false, true}) {
    SCOPED_TRACE(poolHeld ? "the pool held by other work" : "the pool free");
    QSemaphore held;
    std::atomic<int> holding = 0;
    // The holders are let go however the case ends, a failed assertion included: a holder left
    // waiting would keep its thread, and every later wait for the pool, for ever.
    const auto releaseHolders = qScopeGuard([&] {
      held.release(pool.maxThreadCount());
      pool.waitForDone();
    });
    if (poolHeld) {
      for (int k = 0; k < pool.maxThreadCount(); ++k) pool.start([&] {
          ++holding;
          held.acquire();
        });
      ASSERT_TRUE(eventually([&] { return holding == pool.maxThreadCount(); }));
    }
    constexpr std::size_t count = 24;
    auto calls = std::make_shared<std::vector<std::atomic<int>>>(count);
    auto onCaller = std::make_shared<std::atomic<int>>(0);
    const std::thread::id caller = std::this_thread::get_id();
    CanvasPoolRun run(count, [calls, onCaller, caller](std::size_t piece) {
      ++(*calls)[piece];
      if (std::this_thread::get_id() == caller) ++*onCaller;
    });
    if (!poolHeld) {
      const auto allCalled = [&] {
        for (const auto& c : *calls)
          if (c == 0) return false;
        return true;
      };
      EXPECT_TRUE(eventually(allCalled)) << "the pool did not do the pieces before finish()";
    }
    run.finish();
    for (std::size_t piece = 0; piece < count; ++piece) EXPECT_EQ((*calls)[piece].load(), 1) << "piece " << piece;
    EXPECT_EQ(onCaller->load(), poolHeld ? int(count) : 0);
  }
}

// A run let go unfinished begins no piece more; the pieces under way end on their own threads,
// with what they own.
TEST(CanvasPoolRun, ARunLetGoBeginsNoPieceMoreAndThoseUnderWayEndOnTheirOwn) {
  ASSERT_GT(CanvasPoolWork::threadCount(), 1);
  auto begun = std::make_shared<std::atomic<int>>(0);
  auto ended = std::make_shared<std::atomic<int>>(0);
  auto letGo = std::make_shared<std::atomic<bool>>(false);
  {
    // The run is let go first, at the end of this block, then its pieces under way, however the
    // block ends: a failed assertion too, where held pieces would keep their threads, and every
    // later wait for the pool, for ever.
    const auto releasePieces = qScopeGuard([letGo] {
      letGo->store(true);
      CanvasPoolWork::pool().waitForDone();
    });
    // Each piece is held until the run is let go: one under way per pool thread at most.
    CanvasPoolRun run(256, [begun, ended, letGo](std::size_t) {
      ++*begun;
      while (!*letGo) std::this_thread::sleep_for(1ms);
      ++*ended;
    });
    ASSERT_TRUE(eventually([&] { return *begun > 0; }));
  }
  EXPECT_EQ(ended->load(), begun->load());
  EXPECT_LE(begun->load(), CanvasPoolWork::threadCount());
}

// Finished letting go on the pool, a run has done every piece by the time it returns, and what the
// pieces hold is freed on a pool thread, not on the one that finished it.
TEST(CanvasPoolRun, FinishedLettingGoOnThePoolTheRunFreesWhatItsPiecesHoldThere) {
  struct Held {
    std::shared_ptr<std::atomic<bool>> freedOnCaller;
    std::shared_ptr<std::atomic<bool>> freed;
    std::thread::id caller;
    ~Held() {
      if (freed == nullptr) return;
      *freedOnCaller = std::this_thread::get_id() == caller;
      *freed = true;
    }
  };
  auto freedOnCaller = std::make_shared<std::atomic<bool>>(false);
  auto freed = std::make_shared<std::atomic<bool>>(false);
  auto calls = std::make_shared<std::atomic<int>>(0);
  {
    auto held = std::make_shared<Held>(freedOnCaller, freed, std::this_thread::get_id());
    CanvasPoolRun run(16, [held, calls](std::size_t) { ++*calls; });
    held.reset();
    // The pool's threads have done the pieces and let go of the run: it is the last to hold them,
    // as a drawing begun ahead is by the paint that takes it.
    CanvasPoolWork::pool().waitForDone();
    run.finishLettingGoOnPool();
    EXPECT_EQ(calls->load(), 16);
  }
  CanvasPoolWork::pool().waitForDone();
  EXPECT_TRUE(freed->load());
  EXPECT_FALSE(freedOnCaller->load());
}
