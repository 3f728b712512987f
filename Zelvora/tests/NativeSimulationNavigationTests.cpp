// Navigation, replay and restoration of the simulation controller over the real simulation engine.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "SimulationControllerFixture.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_simulation_navigation_tests {
namespace {

using Phase = NativeSimulationSnapshot::Phase;
using Step = NativeSimulationPresentationStep;

const EngineJSON threeStates = testing::threeStateChain();

class NativeSimulationNavigationTest : public testing::SimulationControllerFixture {
protected:
  // Installs a step presenter that records each step and answers at once.
  void recordSteps(bool answer = true) {
    // The answer is captured by value because it is a parameter and the presenter outlives this
    // call. Calling recordSteps again replaces the presenter but keeps the steps recorded so far.
    controller->transitionPresenter = [this, answer](Step step) -> QCoro::Task<bool> {
      presented.push_back(step);
      co_return answer;
    };
  }

  // Configures with the fixed seed and starts, leaving the run paused at step 0.
  bool start(std::optional<NativeSimulationEndCondition> condition) {
    testing::waitFor(controller->prepareRun(threeStates, std::nullopt, "2", std::move(condition)));
    return testing::waitFor(controller->start(std::nullopt, std::nullopt, std::nullopt));
  }

  std::vector<Step> presented;
};

TEST_F(NativeSimulationNavigationTest, NavigationPresentsEachStepWithTheTimingOfItsDistance) {
  ASSERT_TRUE(start(std::nullopt));
  recordSteps();
  // A single step gets the long timing, with a highlight lead and no linear motion.
  EXPECT_TRUE(testing::waitFor(controller->navigate(1, true)));
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].mode, Step::Mode::navigation);
  EXPECT_EQ(presented[0].fromStep, 0);
  EXPECT_EQ(presented[0].toStep, 1);
  EXPECT_DOUBLE_EQ(presented[0].duration, 0.52);
  EXPECT_DOUBLE_EQ(presented[0].highlightLead, 0.11);
  EXPECT_FALSE(presented[0].linear);

  presented.clear();
  // Over a hundred steps each one is still presented, but with a duration of 0.02 instead of 0.52
  // and linear motion. The distance is relative: from step 1 it ends at 101.
  EXPECT_TRUE(testing::waitFor(controller->navigate(100, true)));
  ASSERT_EQ(presented.size(), 100u);
  for (const Step& step : presented) {
    EXPECT_DOUBLE_EQ(step.duration, 0.02);
    EXPECT_TRUE(step.linear);
    EXPECT_DOUBLE_EQ(*step.edgeDecay, 0.07);
  }
  EXPECT_EQ(presented.back().toStep, 101);
  EXPECT_EQ(snapshot().cursorStep, 101);

  // Backwards, and a presenter that gives up stops where it was.
  presented.clear();
  EXPECT_TRUE(testing::waitFor(controller->navigate(-2, true)));
  EXPECT_EQ(presented.front().fromStep, 101);
  EXPECT_EQ(presented.back().toStep, 99);
  recordSteps(false);
  // The cursor moves to a step only after its presenter has answered true, so a refusal of the
  // first step leaves it at 99.
  EXPECT_FALSE(testing::waitFor(controller->navigate(5, true)));
  EXPECT_EQ(snapshot().cursorStep, 99);
  // Without animation the cursor jumps, and never below 0.
  EXPECT_TRUE(testing::waitFor(controller->navigate(-1000, false)));
  EXPECT_EQ(snapshot().cursorStep, 0);
  EXPECT_EQ(snapshot().timelineHead, 101);
}

TEST_F(NativeSimulationNavigationTest, ReplayStartsACompletedRunAgainFromStepZero) {
  ASSERT_TRUE(start(NativeSimulationEndCondition::hitting({"z"})));
  controller->seek(100);
  ASSERT_EQ(snapshot().phase, Phase::completed);
  // Replay puts the cursor at 0 and clears the result but keeps the run, so the timeline head
  // stays at 4.
  EXPECT_TRUE(testing::waitFor(controller->replay(1)));
  EXPECT_EQ(snapshot().cursorStep, 0);
  EXPECT_EQ(snapshot().timelineHead, 4);
  EXPECT_EQ(snapshot().result, std::nullopt);
  EXPECT_EQ(snapshot().phase, Phase::playing);
  // Paused first, so that playback does not move the cursor while the test seeks.
  controller->pause(false);
  controller->seek(4);
  EXPECT_EQ(snapshot().phase, Phase::completed);
}

TEST_F(NativeSimulationNavigationTest, ANewControllerRestoresTheSavedPosition) {
  ASSERT_TRUE(start(std::nullopt));
  // Two seeks set the furthest step and the cursor apart, 120 and 40, so the restored controller
  // has to bring back both.
  controller->seek(120);
  controller->seek(40);
  const std::optional<std::string> stateAt40 = snapshot().currentStateID;
  testing::waitFor(controller->awaitPendingExperimentWrites());

  const auto restored = makeController();
  ASSERT_TRUE(testing::waitFor(restored->restoreExperiment(threeStates)));
  const NativeSimulationSnapshot& again = restored->snapshot().value();
  EXPECT_EQ(again.cursorStep, 40);
  EXPECT_EQ(again.timelineHead, 120);
  // Only the steps up to the furthest one reached are restored, not the whole block of 10000 that
  // the first controller had buffered.
  EXPECT_EQ(again.bufferedSteps, 120);
  EXPECT_EQ(again.phase, Phase::paused);
  EXPECT_FALSE(again.isStarting);
  EXPECT_EQ(again.currentStateID, stateAt40);
  EXPECT_EQ(again.error, std::nullopt);
  // One session for the first controller and one for the restored one, which runs an engine
  // session of its own.
  EXPECT_EQ(sessions, 2);
  // A controller that already holds a run, even a paused one, refuses to restore over it.
  EXPECT_EQ(testing::failureOf(restored->restoreExperiment(threeStates)),
            "Stop the current run before restoring another experiment.");
  testing::waitFor(restored->shutdown());
}

TEST_F(NativeSimulationNavigationTest, ACompletedRunRestoresCompletedWithoutStoringItAgain) {
  ASSERT_TRUE(start(NativeSimulationEndCondition::hitting({"z"})));
  controller->seek(100);
  testing::waitFor(controller->awaitPendingExperimentWrites());
  const EngineJSON cohortKey = *controller->experiments().cohort().value()->member("key");

  const auto restored = makeController();
  ASSERT_TRUE(testing::waitFor(restored->restoreExperiment(threeStates)));
  const NativeSimulationSnapshot& again = restored->snapshot().value();
  EXPECT_EQ(again.phase, Phase::completed);
  EXPECT_EQ(again.cursorStep, 4);
  EXPECT_EQ(again.result, (NativeSimulationResult{4, "z", std::nullopt}));
  // Any second write must have landed before the runs are counted, or a duplicate could slip past
  // the check.
  testing::waitFor(restored->awaitPendingExperimentWrites());
  const EngineJSON runs = perform("listRuns", EngineJSON(EngineJSON::Object{{"cohortKey", cohortKey}}));
  EXPECT_EQ(runs.arrayPayload()->size(), 1u);
  testing::waitFor(restored->shutdown());
}

} // namespace
} // namespace zelvora::native_simulation_navigation_tests
