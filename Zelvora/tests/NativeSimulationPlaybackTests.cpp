// Playback of the simulation controller over the real simulation engine, on a clock moved by hand.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QThread>
#include <QPromise>
#include <QTemporaryDir>
#include "Concurrency/FutureFinished.hpp"

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Observation/Subscription.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/SimulationExperimentStore.hpp"
#include "SimulationControllerFixture.hpp"
#include "support/EventLoop.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_simulation_playback_tests {
namespace {

using Phase = NativeSimulationSnapshot::Phase;
using Span = NativeSimulationPlaybackSpan;

EngineJSON json(const std::string& text) { return EngineJSON::decode(text); }

const EngineJSON threeStates = testing::threeStateChain();

// A playback clock that stands still until the test moves it; sleeps end when it passes their
// deadline.
class ManualClock final : public NativeSimulationPlaybackClock {
public:
  double now() const override { return now_; }

  // The coroutine waits on a future that ends in one of two ways: advance() reaches the deadline,
  // or the stop token cancels it. Deadlines are compared only in advance(), so even a sleep of 0
  // seconds waits for the next call to it.
  QCoro::Task<void> sleep(double seconds, std::stop_token stopToken) override {
    auto sleeper = std::make_shared<Sleeper>();
    sleeper->deadline = now_ + seconds;
    sleeper->promise.start();
    sleepers_.push_back(sleeper);
    QFuture<void> done = sleeper->promise.future();
    // A stop can be requested on another thread, or before the callback is made, in which case it
    // runs at once. Queuing the cancellation to the application object ends the sleeper from the
    // event loop instead of inside the stop request. The weak pointer covers a sleeper that is
    // gone by the time the queued call runs.
    std::stop_callback onStop(stopToken, [weak = std::weak_ptr<Sleeper>(sleeper)] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [weak] {
            if (const auto cancelled = weak.lock()) cancelled->finish(true);
          },
          Qt::QueuedConnection);
    });
    auto finished = FutureFinished(std::move(done));
    co_await finished;
  }

  void advance(double seconds) {
    now_ += seconds;
    for (const auto& sleeper : sleepers_)
      if (sleeper->deadline <= now_) sleeper->finish(false);
    // Cancelled sleepers are dropped here too: they stay listed until the next advance, where
    // finish() leaves them alone.
    std::erase_if(sleepers_, [](const auto& sleeper) { return sleeper->promise.future().isFinished(); });
  }

private:
  struct Sleeper {
    double deadline = 0;
    QPromise<void> promise;
    // Whichever end comes first counts, and a later one does nothing. The exception has to be
    // stored before finish(), since a finished promise takes nothing more.
    void finish(bool cancelled) {
      if (promise.future().isFinished()) return;
      if (cancelled) promise.setException(std::make_exception_ptr(CancellationError()));
      promise.finish();
    }
  };

  double now_ = 1000;
  std::vector<std::shared_ptr<Sleeper>> sleepers_;
};

// Lets queued work run without moving the playback clock, mostly before a check that nothing more
// has happened. Each turn handles events for about 2 ms at most.
void spin(int turns = 50) {
  for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Each test starts with a run of the three-state chain from x with seed 7, at step 0 and with
// 10000 steps buffered. Playback time stands still until manualClock advances, while the engine
// answers in real time.
class NativeSimulationPlaybackTest : public testing::SimulationControllerFixture {
protected:
  void SetUp() override {
    // The clock is in place before the base set-up, which makes the controller. When the base
    // leaves no controller there is no run to prepare.
    clock = manualClock;
    SimulationControllerFixture::SetUp();
    if (!controller) return;
    testing::waitFor(controller->prepareRun(threeStates, std::nullopt, "7", std::nullopt));
    ASSERT_TRUE(testing::waitFor(controller->start("x", std::nullopt, std::nullopt)));
  }

  std::int64_t cursor() const { return snapshot().cursorStep; }

  std::shared_ptr<ManualClock> manualClock = std::make_shared<ManualClock>();
};

TEST_F(NativeSimulationPlaybackTest, PlayStepsAtOnceOrOneIntervalLaterAndRefusesSpeedsThatAreNotPositive) {
  const NativeSimulationSnapshot before = snapshot();
  for (double speed : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
    for (bool automatic : {false, true}) {
      EXPECT_EQ(testing::failureOf([&]() -> QCoro::Task<void> {
                  controller->play(automatic, speed);
                  co_return;
                }()),
                "Playback speed must be positive.");
      EXPECT_EQ(snapshot(), before);
    }

  controller->play(false, 2);
  EXPECT_EQ(snapshot().phase, Phase::playing);
  EXPECT_EQ(controller->nextPlaybackStepAt(), manualClock->now());
  ASSERT_TRUE(testing::spinUntil([&] { return cursor() == 1; }));
  // The clock has not moved, so the second step, due 0.5 s later, must not come.
  spin();
  EXPECT_EQ(cursor(), 1);
  manualClock->advance(0.5);
  ASSERT_TRUE(testing::spinUntil([&] { return cursor() == 2; }));

  controller->pause(false);
  controller->play(true, 2);
  EXPECT_EQ(controller->nextPlaybackStepAt(), manualClock->now() + 0.5);
  spin();
  EXPECT_EQ(cursor(), 2);
  manualClock->advance(0.5);
  EXPECT_TRUE(testing::spinUntil([&] { return cursor() == 3; }));
  EXPECT_TRUE(controller->setPlaybackSpeed(3));
  controller->pause(false);
  EXPECT_FALSE(controller->setPlaybackSpeed(3));
  EXPECT_EQ(controller->playbackSpeed(), 3);
}

// At speed 4 steps fall due every 0.25 s from the first due time. After 1.3 s those at 0, 0.25,
// 0.5, 0.75, 1.0 and 1.25 have passed, so six steps are made in one go and the next is due at 1.5.
// The presenter hears only the step the batch ends on.
TEST_F(NativeSimulationPlaybackTest, ALateLoopCatchesUpInOneBatch) {
  std::vector<std::int64_t> announced;
  controller->playbackCatchUpPresenter = [&](std::int64_t step) { announced.push_back(step); };
  controller->setPresentationVisible(false);
  controller->play(false, 4);
  const double due = *controller->nextPlaybackStepAt();
  spin();
  EXPECT_EQ(cursor(), 0);
  manualClock->advance(1.3);
  controller->setPresentationVisible(true);
  ASSERT_TRUE(testing::spinUntil([&] { return cursor() == 6; }));
  spin();
  EXPECT_EQ(cursor(), 6);
  EXPECT_EQ(announced, std::vector<std::int64_t>{6});
  EXPECT_DOUBLE_EQ(*controller->nextPlaybackStepAt(), due + 1.5);
}

TEST_F(NativeSimulationPlaybackTest, LoneStepsUpToTenStepsASecondAndSpansAbove) {
  std::vector<NativeSimulationPresentationStep> steps;
  controller->transitionPresenter = [&](NativeSimulationPresentationStep step) -> QCoro::Task<bool> {
    steps.push_back(step);
    co_return true;
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  controller->playbackSpanPresenter = [&](std::shared_ptr<Span> span) -> QCoro::Task<bool> {
    spans.emplace_back(span->fromStep, span->count);
    EXPECT_DOUBLE_EQ(span->duration, static_cast<double>(span->count) / 10.5);
    co_return false;
  };
  controller->play(false, 10);
  ASSERT_TRUE(testing::spinUntil([&] { return cursor() == 1; }));
  controller->pause(false);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].fromStep, 0);
  EXPECT_EQ(steps[0].toStep, 1);
  EXPECT_DOUBLE_EQ(steps[0].duration, 0.072);
  EXPECT_DOUBLE_EQ(steps[0].highlightLead, 0.015);
  EXPECT_FALSE(steps[0].linear);

  controller->play(false, 10.5);
  ASSERT_TRUE(testing::spinUntil([&] { return !spans.empty(); }));
  // The span starts at the cursor and covers all that is left of the buffer: 10000 - 1 = 9999
  // steps.
  EXPECT_EQ(spans[0], (std::pair<std::int64_t, std::int64_t>{1, 9999}));
  // A span presenter that gives up without any pause leaves the run paused.
  ASSERT_TRUE(testing::spinUntil([&] { return snapshot().phase == Phase::paused; }));

  const auto fast = NativeSimulationController::playbackPresentation(25);
  EXPECT_DOUBLE_EQ(fast.duration, 0.04);
  EXPECT_TRUE(fast.linear);
  EXPECT_DOUBLE_EQ(*fast.edgeDecay, 0.12);
}

// The presenter moves the cursor by reporting progress through span->frame. From 7998 the span has
// 10000 - 7998 = 2002 steps, so progress 1 / 2002 puts the cursor at 7999 with 2001 left. The
// second span starts there; its boundaries reach 8000 and 8001, leaving 2000 and 1999.
TEST_F(NativeSimulationPlaybackTest, SpanBoundariesRefillWhenAtMost2000StepsRemain) {
  controller->seek(7998);
  int boundaries = 0;
  controller->playbackSpanPresenter = [&](std::shared_ptr<Span> span) -> QCoro::Task<bool> {
    for (int boundary = 1; boundary <= boundaries; ++boundary) span->frame(false, boundary / static_cast<double>(span->count));
    co_return false;
  };
  // 2001 steps ahead after the boundary: no refill.
  boundaries = 1;
  controller->play(false, 20);
  ASSERT_TRUE(testing::spinUntil([&] { return snapshot().phase == Phase::paused; }));
  EXPECT_EQ(cursor(), 7999);
  // Real time passes here so that the engine's answer to an unwanted refill could arrive; spin()
  // then delivers it.
  QThread::msleep(300);
  spin();
  EXPECT_EQ(snapshot().bufferedSteps, 10000);
  // 2000 ahead: one refill of 10000, and none more while it runs.
  boundaries = 2;
  controller->play(false, 20);
  ASSERT_TRUE(testing::spinUntil([&] { return snapshot().bufferedSteps == 20000; }));
  EXPECT_EQ(cursor(), 8001);
  QThread::msleep(300);
  spin();
  EXPECT_EQ(snapshot().bufferedSteps, 20000);
}

// Each row stops the loop at a different wait, then drops the test's own strong reference. The
// weak pointer expires only if neither the loop nor the pending wait owns the controller.
TEST_F(NativeSimulationPlaybackTest, ALoopThatWaitsDoesNotKeepItsControllerAlive) {
  struct Row {
    const char* waitingFor;
    bool automatic;
    double speed;
    bool spans;
  };
  const Row rows[] = {
      {"its next step", true, 1, false},
      {"the step presenter", false, 1, false},
      {"the span presenter", false, 20, true},
  };
  for (const Row& row : rows) {
    controller = makeController();
    testing::waitFor(controller->prepareRun(threeStates, std::nullopt, "7", std::nullopt));
    ASSERT_TRUE(testing::waitFor(controller->start("x", std::nullopt, std::nullopt)));
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    int presented = 0;
    const auto present = [answer, &presented]() -> QCoro::Task<bool> {
      ++presented;
      // The captures are used only before the wait. The lambda lives in the controller's
      // presenter, so once the controller goes the coroutine may rely only on locals such as
      // finished.
      QFuture<bool> answered = answer->future();
      auto finished = FutureFinished(std::move(answered));
      co_return co_await finished;
    };
    if (row.spans) controller->playbackSpanPresenter = [present](std::shared_ptr<Span>) { return present(); };
    else controller->transitionPresenter = [present](NativeSimulationPresentationStep) { return present(); };
    controller->play(row.automatic, row.speed);
    spin();
    // An automatic start is still sleeping before its first step, so no presenter has been called.
    ASSERT_EQ(presented, row.automatic ? 0 : 1) << row.waitingFor;

    const std::weak_ptr<NativeSimulationController> gone = controller;
    controller.reset();
    EXPECT_TRUE(gone.expired()) << row.waitingFor;
    // The wait ends later; the loop then ends without touching what is gone.
    manualClock->advance(10);
    answer->addResult(true);
    answer->finish();
    spin();
    EXPECT_EQ(presented, row.automatic ? 0 : 1) << row.waitingFor;
  }
}

TEST_F(NativeSimulationPlaybackTest, ARefillThatOutlivesItsControllerEndsQuietly) {
  // The refill's failure lines while the test runs.
  static std::vector<std::string> warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith("[Native Simulator refill]")) warnings.push_back(text.toStdString());
  });
  // From 7998 the second boundary lands on 8000, which leaves 2000 steps and starts a refill.
  controller->seek(7998);
  controller->playbackSpanPresenter = [](std::shared_ptr<Span> span) -> QCoro::Task<bool> {
    for (int boundary = 1; boundary <= 2; ++boundary) span->frame(false, boundary / static_cast<double>(span->count));
    co_return false;
  };
  // The window goes as soon as the refill's request is on its way.
  const std::weak_ptr<NativeSimulationController> gone = controller;
  const Subscription dropping = controller->snapshot().subscribe([this](const NativeSimulationSnapshot& next) {
    if (next.isAdvancing) controller.reset();
  });
  controller->play(false, 20);
  ASSERT_TRUE(testing::spinUntil([&] { return controller == nullptr; }));
  EXPECT_TRUE(gone.expired());
  QThread::msleep(300);
  spin();
  qInstallMessageHandler(previous);
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(NativeSimulationPlaybackTest, ShutdownTearsDownOnceAndForeignAnalysesAreRefused) {
  const EngineJSON other = json(R"({"nodes":[{"id":"x"},{"id":"y"}],"edges":[
    {"id":"p","from":"x","to":"y","weight":"1"},{"id":"q","from":"y","to":"x","weight":"1"}]})");
  // The chain of states x and y is not the one being run, so its analysis is refused and the
  // revision stays 0.
  EXPECT_FALSE(controller->publishStationaryAnalysis(std::nullopt, other));
  EXPECT_EQ(controller->observationRevision().value(), 0);
  controller->markStationaryPending();
  EXPECT_EQ(controller->observationRevision().value(), 1);

  int cancellations = 0;
  controller->cancelTransitionPresentation = [&] { ++cancellations; };
  auto first = controller->shutdown();
  // The second call comes before the first is awaited, and the third after both have ended. All
  // three together call cancelTransitionPresentation twice.
  auto second = controller->shutdown();
  testing::waitFor(std::move(first));
  testing::waitFor(std::move(second));
  testing::waitFor(controller->shutdown());
  EXPECT_EQ(cancellations, 2);
  EXPECT_EQ(controller->condition(), std::nullopt);
  EXPECT_FALSE(controller->matchesKernelSignature(threeStates));
  EXPECT_FALSE(testing::waitFor(controller->runAgain(std::nullopt, std::nullopt)));
}

} // namespace
} // namespace zelvora::native_simulation_playback_tests
