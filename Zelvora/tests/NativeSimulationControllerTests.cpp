// Drives the simulation controller against the real simulation engine.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationExperimentStore.hpp"
#include "SimulationControllerFixture.hpp"
#include "support/EventLoop.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_simulation_controller_tests {
namespace {

using Phase = NativeSimulationSnapshot::Phase;
using testing::failureOf;

// States x, y and z: x stays with weight 1/2, goes to y with 1/3 and to z with 1/6, and both y and
// z lead back to x. The kernel test below writes the same chain out.
const EngineJSON threeStates = testing::threeStateChain();

class NativeSimulationControllerTest : public testing::SimulationControllerFixture {
protected:
  // A controller configured for the three states with seed 2, ending on hitting z.
  void prepareHittingZ() {
    // This only configures; a start must follow. The fixed seed makes the run repeatable, so the
    // tests can rely on it beginning in y and reaching z at step 4.
    testing::waitFor(controller->prepareRun(threeStates, std::nullopt, "2", NativeSimulationEndCondition::hitting({"z"})));
  }
};

TEST_F(NativeSimulationControllerTest, StartsPausedAndASeekStopsWhereTheRunCompletes) {
  prepareHittingZ();
  EXPECT_EQ(snapshot().phase, Phase::configuring);
  EXPECT_EQ(snapshot().seed, "2");
  ASSERT_TRUE(testing::waitFor(controller->start(std::nullopt, std::nullopt, std::nullopt)));
  EXPECT_EQ(snapshot().phase, Phase::paused);
  EXPECT_EQ(snapshot().cursorStep, 0);
  EXPECT_EQ(snapshot().currentStateID, "y");
  // The start fetches the first block of steps ahead of the cursor, which still stands at 0. Seeks
  // can then move within the block without waiting for the engine.
  EXPECT_EQ(snapshot().bufferedSteps, 10000);
  EXPECT_FALSE(snapshot().isStarting);

  // Step 100 lies inside the buffer, but the run hits z at step 4, so the cursor and the timeline
  // head stop there. Buffered steps past the end are not shown.
  controller->seek(100);
  EXPECT_EQ(snapshot().cursorStep, 4);
  EXPECT_EQ(snapshot().timelineHead, 4);
  EXPECT_EQ(snapshot().currentStateID, "z");
  EXPECT_EQ(snapshot().phase, Phase::completed);
  EXPECT_EQ(snapshot().result, (NativeSimulationResult{4, "z", std::nullopt}));

  // Back inside the committed range: no completion shown, and again at its step.
  controller->seek(1);
  EXPECT_EQ(snapshot().phase, Phase::paused);
  EXPECT_EQ(snapshot().result, std::nullopt);
  EXPECT_EQ(snapshot().timelineHead, 4);
  controller->seek(4);
  EXPECT_EQ(snapshot().phase, Phase::completed);

  // The experiment is written asynchronously, so the store may be read only after this wait.
  testing::waitFor(controller->awaitPendingExperimentWrites());
  const EngineJSON cohortKey = *controller->experiments().cohort().value()->member("key");
  const EngineJSON runs = perform("listRuns", EngineJSON(EngineJSON::Object{{"cohortKey", cohortKey}}));
  // The completing step was reached twice, by seek(100) and by seek(4), yet the run is stored
  // once.
  ASSERT_EQ(runs.arrayPayload()->size(), 1u);
  const EngineJSON& run = runs.arrayPayload()->front();
  EXPECT_EQ(*run.member("sequence"), EngineJSON(1));
  EXPECT_EQ(*canonicalObjectFieldLookup(run.member("result"), "kind"), canonicalString("hitting"));
  EXPECT_EQ(canonicalIntegerValue(canonicalObjectFieldLookup(run.member("result"), "step")), 4);
  const EngineJSON session = perform("getSession", EngineJSON(EngineJSON::Object{{"cohortKey", cohortKey}}));
  EXPECT_EQ(*session.member("status"), canonicalString("completed"));

  // The steps just outside the range on either side: the buffer covers 0 to 10000, so 10001 is the
  // first one missing. The seek is a plain call, wrapped in a coroutine because failureOf takes a
  // task.
  for (std::int64_t step : {std::int64_t{-1}, std::int64_t{10001}})
    EXPECT_EQ(failureOf([&]() -> QCoro::Task<void> {
                controller->seek(step);
                co_return;
              }()),
              "The requested simulation step is unavailable.");
  // A completed run is not started over by start; it has to be configured again first.
  EXPECT_EQ(failureOf(controller->start(std::nullopt, std::nullopt, std::nullopt)),
            "Configure the simulation before starting it.");
}

TEST_F(NativeSimulationControllerTest, ExperimentWritesAndReadsInFlightDoNotKeepTheControllerAlive) {
  prepareHittingZ();
  ASSERT_TRUE(testing::waitFor(controller->start(std::nullopt, std::nullopt, std::nullopt)));
  controller->seek(100);  // completes at step 4, whose record is being written
  const std::string cohortKey = *controller->experimentCohortKey();
  // Both tasks are begun while the controller exists and are kept unfinished across its release.
  auto writes = controller->awaitPendingExperimentWrites();
  auto reading = controller->experimentHistory(cohortKey);

  const std::weak_ptr<NativeSimulationController> gone = controller;
  controller.reset();
  // The weak pointer expires at once, which shows that neither unfinished task holds a strong
  // reference to the controller.
  EXPECT_TRUE(gone.expired());
  // Both tasks still finish without the controller, and the run that completed just before the
  // release is stored whole.
  testing::waitFor(std::move(writes));
  EXPECT_TRUE(testing::waitFor(std::move(reading)).cohort);
  const EngineJSON runs = perform("listRuns", EngineJSON(EngineJSON::Object{{"cohortKey", EngineJSON(cohortKey)}}));
  EXPECT_EQ(runs.arrayPayload()->size(), 1u);
}

TEST_F(NativeSimulationControllerTest, AdvancesInSharedBlocksAndKeepsTheStepsOfACancelledAdvance) {
  // Without an end condition there is no completing step, so the test can go on adding blocks.
  testing::waitFor(controller->prepareRun(threeStates, std::nullopt, "7", std::nullopt));
  ASSERT_TRUE(testing::waitFor(controller->start("x", std::nullopt, std::nullopt)));
  EXPECT_EQ(failureOf(controller->advance(-1, false, true)), "Simulation advancement must be nonnegative.");
  EXPECT_EQ(testing::waitFor(controller->advance(0, false, true)), 0);

  // Two refills asked for together share one block. Both answer 10000, but the buffer grows from
  // 10000 to 20000 and not to 30000.
  auto first = controller->refill();
  auto second = controller->refill();
  EXPECT_EQ(testing::waitFor(std::move(first)), 10000);
  EXPECT_EQ(testing::waitFor(std::move(second)), 10000);
  EXPECT_EQ(snapshot().bufferedSteps, 20000);

  // The engine stops a long request at a step boundary and answers the steps it took.
  auto longAdvance = controller->advance(16'000'000, true, false);
  EXPECT_EQ(failureOf(controller->advance(1, false, false)), "A simulation run is not ready to advance.");
  // Cancelled once the engine reports that it is under way.
  ASSERT_TRUE(testing::spinUntil([&] { return snapshot().advanceProgress.has_value(); }));
  controller->cancelAdvance();
  // The caller sees a cancellation error although the steps already taken are kept, so the error
  // does not mean that the buffer is unchanged.
  EXPECT_EQ(failureOf(std::move(longAdvance)), CancellationError().what());
  const std::int64_t kept = snapshot().bufferedSteps;
  EXPECT_GT(kept, 20000);
  EXPECT_LT(kept, 20000 + 16'000'000);
  EXPECT_FALSE(snapshot().isAdvancing);
  // The engine's run went on by those steps, so the next block continues from them.
  EXPECT_EQ(testing::waitFor(controller->advance(5, false, true)), 5);
  EXPECT_EQ(snapshot().bufferedSteps, kept + 5);
  // Asking for one step past the buffer fetches a whole block of 10000, not the single step that
  // is missing.
  EXPECT_TRUE(testing::waitFor(controller->ensureBuffered(kept + 6)));
  EXPECT_EQ(snapshot().bufferedSteps, kept + 5 + 10000);
}

TEST_F(NativeSimulationControllerTest, StartsCanBeCancelledRunAgainOrTornDown) {
  prepareHittingZ();
  // A QCoro task runs as soon as it is called, so the start is already under way when cancelStart
  // comes. It answers false, with no error in the snapshot.
  auto cancelled = controller->start(std::nullopt, std::nullopt, std::nullopt);
  controller->cancelStart();
  EXPECT_FALSE(testing::waitFor(std::move(cancelled)));
  EXPECT_FALSE(snapshot().isStarting);
  EXPECT_EQ(snapshot().error, std::nullopt);
  EXPECT_EQ(snapshot().initialStateID, std::nullopt);

  // The configuration survives the cancelled start, so no new prepareRun is needed.
  ASSERT_TRUE(testing::waitFor(controller->start(std::nullopt, std::nullopt, std::nullopt)));
  ASSERT_TRUE(testing::waitFor(controller->runAgain("5", std::nullopt)));
  EXPECT_EQ(snapshot().seed, "5");
  EXPECT_EQ(snapshot().cursorStep, 0);
  EXPECT_EQ(snapshot().initialStateID, snapshot().currentStateID);
  // One session each for the cancelled start, the second start and the run again. A cancelled
  // start has therefore already opened its session.
  EXPECT_EQ(sessions, 3);

  testing::waitFor(controller->tearDownRun(true));
  EXPECT_EQ(snapshot().phase, Phase::configuring);
  // The configuration is the last committed run's.
  EXPECT_EQ(snapshot().seed, "5");
  EXPECT_EQ(controller->experiments().activeSession().value(), std::nullopt);
  // With the run torn down there is nothing to run again, so this answers false instead of
  // throwing. The configuration remains, and a plain start works.
  EXPECT_FALSE(testing::waitFor(controller->runAgain(std::nullopt, std::nullopt)));
  EXPECT_TRUE(controller->matchesKernelSignature(threeStates));
  EXPECT_TRUE(testing::waitFor(controller->start("x", std::nullopt, std::nullopt)));
}

// The configured chain, another with the same kernel written otherwise, and chains of other
// kernels; an analysis is taken only for the chain's kernel. The signature made when the chain was
// configured is handed out for that very chain only: another must have its own made.
TEST_F(NativeSimulationControllerTest, AnalysesAndOpeningsAreMatchedByTheChainsKernel) {
  const auto chain = [](const std::string& nodes, const std::string& weight) {
    return EngineJSON::decode(R"({"nodes":[)" + nodes + R"(],"edges":[
      {"id":"p","from":"x","to":"x","weight":")" + weight + R"("},{"id":"q","from":"x","to":"y","weight":"1/3"},
      {"id":"r","from":"x","to":"z","weight":"1/6"},{"id":"s","from":"y","to":"x","weight":"1"},
      {"id":"t","from":"z","to":"x","weight":"1"}]})");
  };
  const std::string plain = R"({"id":"x"},{"id":"y"},{"id":"z"})";
  // matches says whether the chain has the configured kernel; kept says whether the stored
  // signature is handed out for it. The second case separates the two: 2/4 equals 1/2 and a
  // position is not part of the kernel, but it is not the very chain that was configured.
  const struct {
    const char* chain;
    EngineJSON graph;
    bool matches;
    bool kept;
  } cases[] = {
      {"the configured chain", threeStates, true, true},
      {"its states placed and its weight written otherwise", chain(R"({"id":"x","x":1},{"id":"y"},{"id":"z"})", "2/4"), true,
       false},
      {"another weight on the loop", chain(plain, "1/4"), false, false},
      {"a state more", chain(plain + R"(,{"id":"w"})", "1/2"), false, false},
  };
  // Before any configuration even the right chain matches nothing and has no signature.
  EXPECT_FALSE(controller->matchesKernelSignature(threeStates));
  EXPECT_EQ(controller->configuredKernelSignature(threeStates), std::nullopt);
  prepareHittingZ();
  // The revision is compared with this starting value, so the test does not depend on how often
  // the configuration itself raised it.
  const std::int64_t revision = controller->observationRevision().value();
  int taken = 0;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.chain);
    EXPECT_EQ(controller->matchesKernelSignature(each.graph), each.matches);
    EXPECT_EQ(controller->configuredKernelSignature(each.graph),
              each.kept ? std::optional(NativeSimulationConfigurationBuilder::kernelSignature(each.graph)) : std::nullopt);
    // An empty analysis counts as published too. Each accepted call raises the revision by one,
    // and a refused one leaves it alone, so the four cases raise it by two.
    const bool published = controller->publishStationaryAnalysis(std::nullopt, each.graph);
    EXPECT_EQ(published, each.matches);
    taken += published ? 1 : 0;
    EXPECT_EQ(controller->observationRevision().value(), revision + taken);
  }
}

// A chain of a couple of hundred states is configured on the pool: the same run, the same kept
// signature and the same errors as a small chain configured at once.
TEST_F(NativeSimulationControllerTest, ALargeChainIsConfiguredAsASmallOneIs) {
  // Builds a ring in which each state leads to the next with weight 1 and the last back to the
  // first: with three states, s0 to s1 to s2 to s0. The path is certain whatever the seed.
  const auto cycle = [](int states) {
    std::string nodes, edges;
    for (int i = 0; i < states; ++i) {
      const std::string id = "s" + std::to_string(i), next = "s" + std::to_string((i + 1) % states);
      nodes += std::string(i ? "," : "") + R"({"id":")" + id + R"("})";
      edges += std::string(i ? "," : "") + R"({"id":"e)" + std::to_string(i) + R"(","from":")" + id + R"(","to":")" + next +
               R"(","weight":"1"})";
    }
    return EngineJSON::decode(R"({"nodes":[)" + nodes + R"(],"edges":[)" + edges + "]}");
  };
  for (const int states : {3, 200}) {
    SCOPED_TRACE(states);
    const EngineJSON graph = cycle(states);
    EXPECT_EQ(failureOf(controller->prepareRun(graph, std::nullopt, "not a seed", std::nullopt)),
              "SyntaxError: Failed to parse String to BigInt");
    // The expected text is not spelled out but taken from the three-state ring below, so the large
    // chain's error must be the same as the small one's.
    const std::string unknownTarget =
        failureOf(controller->prepareRun(graph, std::nullopt, "5", NativeSimulationEndCondition::hitting({"nowhere"})));
    EXPECT_FALSE(unknownTarget.empty());
    EXPECT_EQ(unknownTarget,
              failureOf(controller->prepareRun(cycle(3), std::nullopt, "5", NativeSimulationEndCondition::hitting({"nowhere"}))));
    // The two failed configurations before this leave the controller able to take a good one.
    testing::waitFor(controller->prepareRun(graph, std::nullopt, "5", NativeSimulationEndCondition::hitting({"s1"})));
    EXPECT_EQ(snapshot().seed, "5");
    EXPECT_EQ(controller->configuredKernelSignature(graph), NativeSimulationConfigurationBuilder::kernelSignature(graph));
    ASSERT_TRUE(testing::waitFor(controller->start("s0", std::nullopt, std::nullopt)));
    // The ring reaches s1 at step 1, yet all three steps are added: the end condition limits the
    // cursor, not the buffer.
    EXPECT_EQ(testing::waitFor(controller->advance(3, false, true)), 3);
  }
  // A configuration asked for while a large one is worked out replaces it, whichever ends first.
  const EngineJSON first = cycle(200), second = cycle(201);
  // Left running while the next one is asked for. Its caller gets a cancellation error, and
  // neither its seed nor its signature may appear afterwards.
  auto replaced = controller->prepareRun(first, std::nullopt, "1", std::nullopt);
  testing::waitFor(controller->prepareRun(second, std::nullopt, "2", std::nullopt));
  EXPECT_EQ(failureOf(std::move(replaced)), CancellationError().what());
  EXPECT_EQ(snapshot().seed, "2");
  EXPECT_EQ(controller->configuredKernelSignature(second), NativeSimulationConfigurationBuilder::kernelSignature(second));
}

TEST_F(NativeSimulationControllerTest, ReleasingTheControllerEndsWhatItWasWaitingFor) {
  struct Case {
    const char* name;
    // Brings the controller to the operation and starts it; the operation then waits.
    std::function<QCoro::Task<bool>()> begin;
    // Whether an experiment of the chain is stored by then.
    bool stored;
  };
  // The case that stores nothing comes first, because the experiments outlive each controller and
  // a later case would find those of an earlier one.
  const std::vector<Case> cases{
      {"a start creating its run", [&] { return controller->start(std::nullopt, std::nullopt, std::nullopt); },
       false},
      {"a navigation waiting to be shown",
       [&] {
         EXPECT_TRUE(testing::waitFor(controller->start(std::nullopt, std::nullopt, std::nullopt)));
         // While the presentation is hidden, the navigation waits, which holds the task open until
         // the controller is released.
         controller->setPresentationVisible(false);
         return controller->navigate(3, false);
       },
       true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    controller = makeController();
    // Cleared for each case, so the wait below is met only by a session this case has made.
    lastSession = nullptr;
    prepareHittingZ();
    QCoro::Task<bool> pending = each.begin();
    ASSERT_TRUE(testing::spinUntil([&] { return lastSession != nullptr; }));
    const std::weak_ptr<NativeSimulationController> gone = controller;
    controller.reset();
    EXPECT_TRUE(gone.expired());
    // The waiting operation ends with false when its controller goes; it neither hangs nor throws.
    EXPECT_FALSE(testing::waitFor(std::move(pending)));
    // The engine session of the run, made or being made, has ended.
    EXPECT_EQ(failureOf(lastSession->execute("simulation.create", {}, "late")),
              "Engine transport failed: Simulation session is closed.");
    controller = makeController();
    // A new controller tells what the released one left behind: nothing if the run was still being
    // created, and a restorable experiment if the run had started.
    EXPECT_EQ(testing::waitFor(controller->restoreExperiment(threeStates)), each.stored);
    testing::waitFor(controller->shutdown());
  }
}

} // namespace
} // namespace zelvora::native_simulation_controller_tests
