/*
 * Drives the experiment controller against a real store in a temporary folder and checks what
 * reaches the disk: sessions, checkpoints, completed runs and the results of failures. A fixture
 * counts store transactions, which shows whether writes were merged, skipped or never begun.
 * Holding the store's file lock freezes a write midway, so that a test can act while it is
 * pending. Results are then read back through the store, apart from the controller's own state.
 */
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Library/WorkspaceLibraryFile.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/NativeSimulationExperimentController.hpp"
#include "Simulation/SimulationExperimentStore.hpp"
#include "support/EventLoop.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_simulation_experiment_controller_tests {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;


EngineJSON json(const std::string& text) { return EngineJSON::decode(text); }

// Sessions are looked up by key, and the latest one of a graph by graphSignature.
const EngineJSON cohortK = json(R"({"key":"K","graphSignature":"G","runSpecification":{}})");

// An experiment controller over a store in a temporary folder that counts its transactions and
// can be made to fail them.
class Experiments {
public:
  // The store calls this provider to learn its folder, so counting the calls counts transactions,
  // and throwing here acts as a failing disk. The lambda keeps a pointer to this object, which
  // must therefore stay in place while the store lives.
  Experiments()
      : store_(SimulationExperimentStore::DirectoryProvider([this] {
          ++transactions;
          if (failing) throw std::runtime_error("Disk gone.");
          return folder();
        })),
        controller(std::make_shared<NativeSimulationExperimentController>(store_)) {}

  fs::path folder() const { return fs::path(directory_.path().toStdString()); }

  EngineJSON perform(const std::string& operation, const std::string& arguments) {
    // Uses the same counted store as the controller, so a direct read can raise the count too.
    // Tests compare the transaction count before they read.
    return store_.perform(operation, json(arguments)).result();
  }
  void awaitDrain() {
    // There is no drain when no checkpoint is waiting to be written, and then this returns at
    // once.
    if (const SharedTask<void> drain = controller->checkpointDrain()) testing::waitFor(drain.value());
  }

  // Atomic because a write can enter the provider on another thread while the test is reading the
  // count or switching the failure on.
  std::atomic<int> transactions{0};
  std::atomic<bool> failing{false};

private:
  QTemporaryDir directory_;
  SimulationExperimentStore store_;

public:
  // Declared after the store because members are built in this order and the controller is made
  // from the store. The pointer is shared and public so that a test can let go of the controller
  // early.
  std::shared_ptr<NativeSimulationExperimentController> controller;
};

// The canonical form of a number holds its value as decimal text, so 11 is stored as the string
// "11".
EngineJSON number(std::int64_t value) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(std::to_string(value))}});
}

TEST(NativeSimulationExperimentController, CheckpointsRecordedDuringAWriteMakeOneMoreWriteWithTheLatest) {
  Experiments experiments;
  testing::waitFor(experiments.controller->prepareExperiment(cohortK, "7", std::nullopt, "x", {}));
  // Preparing takes two transactions, so the first checkpoint write below is the third.
  ASSERT_EQ(experiments.transactions, 2);

  // The write asks for its folder before it needs this lock, so it is counted as begun and then
  // waits until the lock is released.
  auto held = WorkspaceLibraryFile::lock(experiments.folder(), "SimulationExperiments");
  experiments.controller->recordCheckpoint(1, 1, "playing", std::nullopt);
  // The first write must be under way before more checkpoints arrive. Otherwise step 1 could be
  // replaced while still queued, and the count would no longer be certain.
  ASSERT_TRUE(testing::spinUntil([&] { return experiments.transactions == 3; }));
  for (int step = 2; step <= 11; ++step) experiments.controller->recordCheckpoint(step, step, "playing", std::nullopt);
  held.unlock();
  experiments.awaitDrain();

  // Two transactions for preparing, one for step 1 and one for steps 2 to 11 together make four.
  // Of the ten queued checkpoints only step 11 is written.
  EXPECT_EQ(experiments.transactions, 4);
  const EngineJSON stored = experiments.perform("getSession", R"({"cohortKey":"K"})");
  EXPECT_EQ(*stored.member("cursorStep"), number(11));
  EXPECT_EQ(*stored.member("playbackPhase"), json(R"({"$type":"string","value":"playing"})"));
  EXPECT_FALSE(experiments.controller->checkpointDrain());

  // Positions that cannot be, or a session without cohort, change nothing.
  for (auto [cursor, head] : {std::pair{-1, 3}, std::pair{4, 3}}) experiments.controller->recordCheckpoint(cursor, head, "paused", std::nullopt);
  // A cursor of -1 is negative and 4 lies past a head of 3, so both are ignored: the session in
  // memory stays at step 11 and no new drain begins.
  EXPECT_EQ(*experiments.controller->activeSession().value()->member("cursorStep"), number(11));
  EXPECT_FALSE(experiments.controller->checkpointDrain());
}

TEST(NativeSimulationExperimentController, ADrainEndsWithItsWriteOnceTheControllerIsGone) {
  Experiments experiments;
  testing::waitFor(experiments.controller->prepareExperiment(cohortK, "7", std::nullopt, "x", {}));
  auto held = WorkspaceLibraryFile::lock(experiments.folder(), "SimulationExperiments");
  experiments.controller->recordCheckpoint(1, 1, "playing", std::nullopt);
  ASSERT_TRUE(testing::spinUntil([&] { return experiments.transactions == 3; }));
  experiments.controller->recordCheckpoint(2, 2, "playing", std::nullopt);
  // The drain is taken before the controller goes, since it can be asked for only there. The
  // shared task can still be waited on afterwards.
  const SharedTask<void> drain = experiments.controller->checkpointDrain();
  const std::weak_ptr<NativeSimulationExperimentController> gone = experiments.controller;

  // The write in flight does not keep the controller; the checkpoint still queued goes with it.
  experiments.controller.reset();
  EXPECT_TRUE(gone.expired());
  held.unlock();
  testing::waitFor(drain.value());
  // Two transactions for preparing and the one held back make three. Step 2 was still queued when
  // the controller went, so the stored cursor stays at 1.
  EXPECT_EQ(experiments.transactions, 3);
  EXPECT_EQ(*experiments.perform("getSession", R"({"cohortKey":"K"})").member("cursorStep"), number(1));
}

TEST(NativeSimulationExperimentController, SeedsAreUnsigned64BitDecimalsReadBeforeAnyWrite) {
  // Text is normalised before it is stored: a plus sign and leading zeros go, and -0 becomes 0.
  // Refused are 2^64, other negatives, hexadecimal, empty text and a trailing space.
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"18446744073709551615", "18446744073709551615"}, {"+007", "7"}, {"-0", "0"},
      {"18446744073709551616", nullptr}, {"-1", nullptr}, {"0x10", nullptr}, {"", nullptr}, {"1 ", nullptr},
  };
  for (const auto& c : cases) {
    // A new store for each case makes the count start at zero, so a refused seed can be shown to
    // have caused no transaction at all.
    Experiments experiments;
    const std::string failure = failureOf(experiments.controller->prepareExperiment(cohortK, c.typed, std::nullopt, std::nullopt, {}));
    if (c.stored == nullptr) {
      EXPECT_EQ(failure, "Experiment seeds must be unsigned 64-bit integers.") << c.typed;
      EXPECT_EQ(experiments.transactions, 0) << c.typed;
    } else {
      EXPECT_EQ(failure, "") << c.typed;
      // The session holds the seed as a canonical string, not as the bigint used in a run
      // configuration.
      EXPECT_EQ(*experiments.perform("getSession", R"({"cohortKey":"K"})").member("seed"),
                json(std::string(R"({"$type":"string","value":")") + c.stored + R"("})"))
          << c.typed;
    }
  }
}

TEST(NativeSimulationExperimentController, AFailedApplyPutsThePreviousSessionBack) {
  Experiments experiments;
  // L has the same graph signature as K, so preparing it would make it the graph's latest session.
  const EngineJSON cohortL = json(R"({"key":"L","graphSignature":"G"})");
  testing::waitFor(experiments.controller->prepareExperiment(cohortK, "1", std::nullopt, std::nullopt, {}));
  // The last argument is the caller's own step, run as part of preparing. When it throws, the
  // message reaches both the waiter and storageError, K is the active cohort again and the latest
  // for G, and no session is left for L.
  const std::string failure = failureOf(experiments.controller->prepareExperiment(
      cohortL, "2", std::nullopt, std::nullopt, [] { throw NativeSimulationError::invalid("Commit refused."); }));
  EXPECT_EQ(failure, "Commit refused.");
  EXPECT_EQ(*experiments.controller->storageError().value(), "Commit refused.");
  EXPECT_EQ(*experiments.controller->cohort().value()->member("key"), EngineJSON("K"));
  const EngineJSON last = experiments.perform("getLastSessionForGraph", R"({"graphSignature":"G"})");
  EXPECT_EQ(*last.member("session")->member("cohortKey"), EngineJSON("K"));
  EXPECT_EQ(experiments.perform("getSession", R"({"cohortKey":"L"})"), EngineJSON());
}

TEST(NativeSimulationExperimentController, CompletionStoresTheRunOnceAndKeepsALaterPosition) {
  Experiments experiments;
  // Without a prepared session there is nothing to complete, so the result is empty and not an
  // error. A negative step is refused even then, which shows that the step is checked first.
  EXPECT_EQ(testing::waitFor(experiments.controller->completeExperiment(json(R"({"kind":"hitting","step":4,"stateId":"z"})"))),
            std::nullopt);
  EXPECT_EQ(failureOf(experiments.controller->completeExperiment(json(R"({"step":-1})"))),
            "Completed experiments require a nonnegative stopping step.");

  testing::waitFor(experiments.controller->prepareExperiment(cohortK, "5", json(R"({"label":"S","run":1.50})"), "x", {}));
  experiments.controller->recordCheckpoint(4, 4, "paused", "x");
  // Not awaited here, so that the next checkpoint arrives while the completion is still pending.
  auto completing = experiments.controller->completeExperiment(json(R"({"kind":"hitting","step":4,"stateId":"z"})"));
  // Playback moves on while the run is stored.
  experiments.controller->recordCheckpoint(6, 9, "playing", "x");
  const auto run = testing::waitFor(std::move(completing));
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(*run->member("sequence"), EngineJSON(1));
  // Fields are sorted by name, so stateId comes before step although the input had them the other
  // way round.
  EXPECT_EQ(*run->member("result"),
            json(R"({"$type":"object","fields":[["kind",{"$type":"string","value":"hitting"}],)"
                 R"(["stateId",{"$type":"string","value":"z"}],["step",{"$type":"number","value":"4"}]]})"));
  // The later checkpoint is written by its own drain, which may still be running when the
  // completion returns.
  experiments.awaitDrain();
  const EngineJSON stored = experiments.perform("getSession", R"({"cohortKey":"K"})");
  EXPECT_EQ(*stored.member("status"), json(R"({"$type":"string","value":"completed"})"));
  // The head is 9, from the later checkpoint, and not 4, from the completed step. That
  // checkpoint's phase "playing" leaves the status at completed.
  EXPECT_EQ(*stored.member("timelineHead"), number(9));
  EXPECT_EQ(*stored.member("completedRun"), *run);
  EXPECT_EQ(*stored.member("seedSeries"),
            json(R"({"$type":"object","fields":[["label",{"$type":"string","value":"S"}],["run",{"$type":"number","value":"1.5"}]]})"));

  // Completing the same session again returns the run already stored, without another transaction,
  // so the list still holds one run.
  const int before = experiments.transactions;
  EXPECT_EQ(testing::waitFor(experiments.controller->completeExperiment(json(R"({"kind":"hitting","step":4,"stateId":"z"})"))), run);
  EXPECT_EQ(experiments.transactions, before);
  EXPECT_EQ(experiments.perform("listRuns", R"({"cohortKey":"K"})").arrayPayload()->size(), 1u);

  testing::waitFor(experiments.controller->markContinued());
  EXPECT_EQ(*experiments.perform("getSession", R"({"cohortKey":"K"})").member("status"),
            json(R"({"$type":"string","value":"continued"})"));
  // Discarding clears the session in memory and also the graph's record of its latest session.
  testing::waitFor(experiments.controller->discardActiveSession());
  EXPECT_EQ(experiments.controller->activeSession().value(), std::nullopt);
  EXPECT_EQ(experiments.perform("getLastSessionForGraph", R"({"graphSignature":"G"})"), EngineJSON());
}

TEST(NativeSimulationExperimentController, AFailedDrainIsShownAndThrownToItsWaiters) {
  Experiments experiments;
  testing::waitFor(experiments.controller->prepareExperiment(cohortK, "5", std::nullopt, std::nullopt, {}));
  // Switched on only after preparing, so that the checkpoint's write is the one that fails.
  experiments.failing = true;
  experiments.controller->recordCheckpoint(1, 1, "paused", std::nullopt);
  const std::string expected = "Experiment history is unavailable. Disk gone.";
  // markContinued waits for the pending drain first and so fails with that drain's error. The
  // store's message is kept after a general sentence, and storageError holds the same text.
  EXPECT_EQ(failureOf(experiments.controller->markContinued()), expected);
  EXPECT_EQ(*experiments.controller->storageError().value(), expected);
  // The failed drain is gone: later calls proceed.
  experiments.failing = false;
  EXPECT_EQ(failureOf(experiments.controller->discardActiveSession()), "");
}

TEST(NativeSimulationExperimentController, CanonicalValuesKeepExactNumbersAndSortFields) {
  // Numbers become decimal text without trailing zeros, 1.50 giving "1.5". Fields are sorted,
  // arrays keep their order, and null has a type but no value.
  EXPECT_EQ(NativeSimulationExperimentController::canonicalValue(json(R"({"b":1.50,"a":[true,null],"c":-0.25,"d":7})")),
            json(R"({"$type":"object","fields":[)"
                 R"(["a",{"$type":"array","items":[{"$type":"boolean","value":true},{"$type":"null"}]}],)"
                 R"(["b",{"$type":"number","value":"1.5"}],["c",{"$type":"number","value":"-0.25"}],)"
                 R"(["d",{"$type":"number","value":"7"}]]})"));
}

} // namespace
} // namespace zelvora::native_simulation_experiment_controller_tests
