// Awaiting a future's result moves it out: a large value made on the pool reaches the waiting
// thread without a copy, an error still arrives as the error, and a promise that went without a
// result ends the wait as cancelled. Waiting for a future's end alone reads a copy, so the
// future's other waiters still find the result, with the same rule for errors and abandoned
// promises.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QPromise>
#include <QThreadPool>

#include "Concurrency/FutureFinished.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Concurrency/PoolWork.hpp"
#include "support/WaitFor.hpp"

namespace future_result_tests {
namespace {

// A payload that counts its copies.
struct Counted {
  std::atomic<int>* copies;
  std::vector<int> values = std::vector<int>(100000, 7);

  explicit Counted(std::atomic<int>* counter) : copies(counter) {}
  Counted(const Counted& other) : copies(other.copies), values(other.values) { ++*copies; }
  Counted(Counted&&) noexcept = default;
  Counted& operator=(const Counted& other) {
    copies = other.copies;
    values = other.values;
    ++*copies;
    return *this;
  }
  Counted& operator=(Counted&&) noexcept = default;
};

TEST(FutureResult, TheResultReachesTheWaiterWithoutACopy) {
  // Made on the pool while the waiter waits, and already made when it starts waiting.
  for (const bool readyFirst : {false, true}) {
    SCOPED_TRACE(readyFirst ? "ready before the wait" : "made during the wait");
    std::atomic<int> copies = 0;
    const auto wait = [&]() -> QCoro::Task<std::size_t> {
      QFuture<Counted> making = zelvora::runOnPool(*QThreadPool::globalInstance(), [&copies] { return Counted(&copies); });
      if (readyFirst) making.waitForFinished();
      auto taking = zelvora::takeResult(std::move(making));
      const Counted made = co_await std::move(taking);
      co_return made.values.size();
    };
    EXPECT_EQ(zelvora::testing::waitFor(wait()), 100000u);
    EXPECT_EQ(copies.load(), 0);
  }
}

TEST(FutureResult, AnErrorArrivesAsTheError) {
  QFuture<Counted> failing = zelvora::runOnPool(*QThreadPool::globalInstance(), []() -> Counted {
    throw std::runtime_error("no payload");
  });
  EXPECT_EQ(zelvora::testing::failureOf(zelvora::takeResult(std::move(failing))), "no payload");
}

TEST(FutureResult, AFutureWhosePromiseWentWithoutAResultEndsCancelled) {
  QFuture<Counted> abandoned;
  {
    QPromise<Counted> promise;
    abandoned = promise.future();
    promise.start();
  }
  EXPECT_EQ(zelvora::testing::failureOf(zelvora::takeResult(std::move(abandoned))), zelvora::CancellationError().what());
}

// A wait is named before it is awaited: awaiting one made inside the co_await expression does not
// compile (GCC 12 destroys such temporaries twice).
template <typename Wait>
concept AwaitableAsGiven = requires(Wait&& wait) { std::forward<Wait>(wait).operator co_await(); };
static_assert(AwaitableAsGiven<zelvora::FutureFinished<int>&>);
static_assert(!AwaitableAsGiven<zelvora::FutureFinished<int>>);

TEST(FutureFinished, EveryWaiterReadsTheResultTheErrorOrTheCancellation) {
  const auto readTwice = [](QFuture<int> future) -> QCoro::Task<int> {
    zelvora::FutureFinished firstWait(future);
    const int first = co_await firstWait;
    zelvora::FutureFinished secondWait(future);
    const int second = co_await secondWait;
    co_return first + second;
  };
  QFuture<int> made = zelvora::runOnPool(*QThreadPool::globalInstance(), [] { return 21; });
  EXPECT_EQ(zelvora::testing::waitFor(readTwice(made)), 42);
  EXPECT_EQ(made.result(), 21);

  QFuture<int> failing = zelvora::runOnPool(*QThreadPool::globalInstance(), []() -> int { throw std::runtime_error("no payload"); });
  EXPECT_EQ(zelvora::testing::failureOf(readTwice(failing)), "no payload");

  QFuture<int> abandoned;
  {
    QPromise<int> promise;
    abandoned = promise.future();
    promise.start();
  }
  EXPECT_EQ(zelvora::testing::failureOf(readTwice(abandoned)), zelvora::CancellationError().what());
}

}  // namespace
}  // namespace future_result_tests
