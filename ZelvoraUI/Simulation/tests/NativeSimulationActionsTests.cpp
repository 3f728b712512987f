// The view model's actions against a fake control: ready actions and seeds, transport, speed,
// scrubbing and shutdown.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulationViewModelFixture.hpp"

namespace zelvora::native_simulation_actions_tests {
namespace {

using Action = NativeSimulationDisplay::Action;
using Glyph = ZelvoraSimulationTransportGlyph;
using Calls = std::vector<std::string>;
using Start = NativeSimulationViewModel::Start;

// Drives the view model through its public actions and checks the text log of the fake control.
// The helpers differ in one point that matters: startWith leaves the start waiting on startAnswer
// unless that was resolved before, while runAgain settles before it returns.
class NativeSimulationActionsTests : public testing::SimulationViewModelFixture {
protected:
  void startWith(const std::string& seedText) {
    viewModel->setSeedText(seedText);
    viewModel->perform(Action::start, control, Start{"B", false});
  }
  void runAgain() {
    viewModel->perform(Action::runAgain, control, Start{});
    settle();
  }
  // Publishes cursor and head together, so that no observer sees a cursor from one position with a
  // head from another, then drains the test clock before the test goes on.
  void moveTo(std::int64_t cursor, std::int64_t head) {
    control->publish([=](NativeSimulationSnapshot& snapshot) {
      snapshot.cursorStep = cursor;
      snapshot.timelineHead = head;
    });
    clock->drain();
  }
};

TEST_F(NativeSimulationActionsTests, StartSendsTheTypedSeedAndPlaysOnceTheRunIsReady) {
  startWith("ABC");
  // The seed is above the signed 64-bit maximum of 9223372036854775807, so it has to travel as
  // unsigned decimal text. The quotes around the series come from its JSON encoding.
  EXPECT_EQ(control->calls, (Calls{R"(start(stateID: B, seed: 18027876433081418475, seedSeries: "ABC"))"}));
  EXPECT_TRUE(viewModel->isBusy().value());
  // While the start waits, another ready action is dropped: the log keeps its single entry.
  viewModel->perform(Action::stop, control, Start{});
  EXPECT_EQ(control->calls.size(), 1u);

  // Resolving resumes the waiting start within this call, which is why the checks follow without
  // settling.
  control->startAnswer.resolve(true);
  EXPECT_FALSE(viewModel->isBusy().value());
  EXPECT_EQ(control->calls.back(), "play(automatic: true, speed: 2)");

  // Starting from the distribution sends no state.
  control->calls.clear();
  // The previous awaiter is already resolved, and a start waiting on it would go straight through.
  control->startAnswer = {};
  viewModel->perform(Action::start, control, Start{"B", true});
  // An answer of false means the run did not become ready, so the expected log holds the start and
  // no play.
  control->startAnswer.resolve(false);
  EXPECT_EQ(control->calls, (Calls{R"(start(stateID: none, seed: 18027876433081418475, seedSeries: "ABC"))"}));
}

TEST_F(NativeSimulationActionsTests, SeedTextsAndTheirSeries) {
  // Resolved up front, so each start in the loop completes within its call and leaves the view
  // model free for the next one.
  control->startAnswer.resolve(true);
  const struct {
    std::string typed;
    std::string start;
  } cases[] = {
      {"0x1f", R"(start(stateID: B, seed: 31, seedSeries: "0x1f"))"},
      {"  walk  ", R"(start(stateID: B, seed: 6806834552793598512, seedSeries: "walk"))"},
  };
  // The hexadecimal text is read as a number, 1 * 16 + 15 = 31, and the series keeps it as typed.
  // The other text is trimmed to "walk" before its seed is derived. The checks look at the first
  // call because a play follows it.
  for (const auto& c : cases) {
    control->calls.clear();
    startWith(c.typed);
    EXPECT_EQ(control->calls.front(), c.start) << c.typed;
  }

  // Running again appends a run number to the series. The seed then comes from the whole text
  // "0x1f-0001" and is no longer the number 31 or a successor of it.
  control->seedSeries = EngineJSON("0x1f");
  control->calls.clear();
  runAgain();
  EXPECT_EQ(control->calls.front(), R"(runAgain(seed: 4378043087308827198, seedSeries: "0x1f-0001"))");

  // The tagged JSON form of a string has to be read like the plain one, giving "ABC-0001" here.
  // The seed field then shows the new text.
  control->seedSeries = EngineJSON::decode(R"({"$type":"string","value":"ABC"})");
  control->calls.clear();
  runAgain();
  EXPECT_EQ(control->calls,
            (Calls{R"(runAgain(seed: 7526248076729938693, seedSeries: "ABC-0001"))", "play(automatic: true, speed: 2)"}));
  EXPECT_EQ(viewModel->seedText().value(), "ABC-0001");
  // A series that already carries a run number is counted up, from 0001 to 0002, and gets no
  // second suffix.
  control->seedSeries = EngineJSON("ABC-0001");
  control->calls.clear();
  runAgain();
  EXPECT_EQ(control->calls.front(), R"(runAgain(seed: 7526244778195054060, seedSeries: "ABC-0002"))");

  // A series at its last run number, and no series: a random seed without series.
  for (const std::optional<EngineJSON>& series : {std::optional(EngineJSON("KEY-999999999")), std::optional<EngineJSON>()}) {
    control->seedSeries = series;
    control->calls.clear();
    runAgain();
    // The seed is random here, so just the end of the call can be compared.
    EXPECT_TRUE(control->calls.front().ends_with(", seedSeries: none)")) << control->calls.front();
  }

  // A seed text that is no seed: nothing is sent.
  control->calls.clear();
  startWith("0x1f-1");
  EXPECT_TRUE(control->calls.empty());
  EXPECT_EQ(viewModel->seedError().value(), std::string(NativeSimulationViewModel::seedRefusal));
  EXPECT_FALSE(viewModel->isBusy().value());
  // Editing the text is enough to clear the refusal; no new start is needed.
  viewModel->setSeedText("0x1f");
  EXPECT_FALSE(viewModel->seedError().value());
}

TEST_F(NativeSimulationActionsTests, CancellingAReadyActionDropsItsAnswer) {
  startWith("ABC");
  // Cancelling gets through while the view model is busy, unlike the stop in the first test, and
  // frees it without waiting for the start to answer.
  viewModel->perform(Action::cancel, control, Start{});
  EXPECT_EQ(control->calls.back(), "cancelStart");
  EXPECT_FALSE(viewModel->isBusy().value());
  // This answer would normally lead to a play. The last call staying cancelStart shows that the
  // cancelled start no longer acts on it.
  control->startAnswer.resolve(true);
  EXPECT_EQ(control->calls.back(), "cancelStart");
  EXPECT_FALSE(viewModel->isBusy().value());

  control->calls.clear();
  // With nothing waiting, the cancellation is still passed on to the control.
  viewModel->cancelReadyAction(control);
  EXPECT_EQ(control->calls, (Calls{"cancelStart"}));
  EXPECT_FALSE(viewModel->isBusy().value());
}

TEST_F(NativeSimulationActionsTests, FailuresBecomeTheActionErrorUnlessTheSnapshotShowsThem) {
  control->startFailure = "Engine transport failed: x";
  // The snapshot carries the same text the start will throw, so showing it as the action error too
  // would repeat it.
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.error = "Engine transport failed: x"; });
  startWith("ABC");
  control->startAnswer.resolve(true);
  EXPECT_FALSE(viewModel->actionError().value());
  EXPECT_FALSE(viewModel->isBusy().value());

  // The snapshot still holds the earlier error. The new text differs from it and therefore becomes
  // the action error.
  control->startFailure = "Configure the simulation before starting it.";
  control->startAnswer = {};
  startWith("ABC");
  control->startAnswer.resolve(true);
  EXPECT_EQ(viewModel->actionError().value(), "Configure the simulation before starting it.");
  // The log was not cleared in between, so this covers both starts: each was resolved with true,
  // yet the failure kept it from playing.
  EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "play(automatic: true, speed: 2)"), 0);
}

// Each row leaves a coroutine waiting, drops the last reference of the test to the control and
// then ends the wait. The returned awaiter is a copy that shares its state with the one the
// coroutine waits on, so it can be resolved after the control is gone.
TEST_F(NativeSimulationActionsTests, AStartOrHistoryReadWaitingWhenItsControllerGoesEndsWithoutIt) {
  const struct {
    const char* waiting;
    const char* lastCall;
    // Begins the wait and answers what ends it.
    std::function<NativeSimulationAwaiter()> begin;
  } rows[] = {
      {"start", "start(",
       [&] {
         startWith("ABC");
         return control->startAnswer;
       }},
      {"history read", "experimentHistory(cohort-1)",
       [&] {
         // A history is provided so that the late read does have something to deliver; the empty
         // report at the end then shows that it was dropped.
         control->history = NativeSimulationExperimentHistory{};
         control->historyGate = NativeSimulationAwaiter();
         control->cohortKey = "cohort-1";
         // The empty change makes the view model notice the cohort key, which starts the gated
         // read.
         control->publish([](NativeSimulationSnapshot&) {});
         settle();
         return *control->historyGate;
       }},
  };
  for (const auto& row : rows) {
    // The previous row destroyed its control, so each row begins with a new one. The row lambdas
    // reach it through the fixture's member and not through a copy.
    control = std::make_shared<testing::FakeSimulationControl>();
    prepareRun();
    const NativeSimulationAwaiter answer = row.begin();
    ASSERT_TRUE(control->calls.back().starts_with(row.lastCall)) << row.waiting;

    const std::weak_ptr<testing::FakeSimulationControl> gone = control;
    control.reset();
    // Expiry shows that neither the view model nor the waiting coroutine owns the control.
    EXPECT_TRUE(gone.expired()) << row.waiting;
    // The wait ends later and applies nothing.
    answer.resolve(true);
    settle();
    EXPECT_FALSE(viewModel->isBusy().value()) << row.waiting;
    EXPECT_FALSE(viewModel->actionError().value()) << row.waiting;
    EXPECT_FALSE(viewModel->report()->history) << row.waiting;
  }
}

TEST_F(NativeSimulationActionsTests, OtherReadyActionsPassTheSpeed) {
  viewModel->setSpeed(5, control);
  // Zero and infinity are refused: neither is logged, and the speed stays at 5 for the actions
  // that follow.
  viewModel->setSpeed(0, control);
  viewModel->setSpeed(std::numeric_limits<double>::infinity(), control);
  for (const Action action : {Action::replay, Action::continue_, Action::stop}) viewModel->perform(action, control, Start{});
  settle();
  EXPECT_EQ(control->calls, (Calls{"setPlaybackSpeed(5)", "replay(speed: 5)", "skipToCompletion(speed: 5)", "stop"}));
  EXPECT_EQ(viewModel->speed().value(), 5);
  EXPECT_FALSE(viewModel->isBusy().value());
}

TEST_F(NativeSimulationActionsTests, TransportMovesTheCursorWhereItsButtonsSay) {
  moveTo(7, 12);
  // The steps follow from cursor 7 and head 12. Skipping forward goes to the head, 12 - 7 = 5, or
  // to a completion at 10, 10 - 7 = 3; skipping back goes to 0, hence -7. Pausing a run that is
  // not playing sends nothing.
  const struct {
    Glyph glyph;
    std::optional<std::int64_t> completion;
    std::string call;
  } cases[] = {
      {Glyph::skipForward, std::nullopt, "navigate(by: 5, animated: false)"},
      {Glyph::skipForward, 10, "navigate(by: 3, animated: false)"},
      {Glyph::skipBack, std::nullopt, "navigate(by: -7, animated: false)"},
      {Glyph::previous, std::nullopt, "navigate(by: -1, animated: true)"},
      {Glyph::next, std::nullopt, "navigate(by: 1, animated: true)"},
      {Glyph::play, std::nullopt, "play(automatic: false, speed: 2)"},
      {Glyph::pause, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    control->calls.clear();
    control->completionValue =
        c.completion ? std::optional(NativeSimulationResult{*c.completion, "B", std::nullopt}) : std::nullopt;
    viewModel->performTransport(c.glyph, control);
    EXPECT_EQ(control->calls, c.call.empty() ? Calls{} : Calls{c.call}) << c.call;
  }
  // The same pause button now has an effect, because the phase it depends on is playing.
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.phase = NativeSimulationSnapshot::Phase::playing; });
  control->calls.clear();
  viewModel->performTransport(Glyph::pause, control);
  EXPECT_EQ(control->calls, (Calls{"pause(graceful: true)"}));

  // At the start, going back is disabled.
  moveTo(0, 12);
  control->calls.clear();
  viewModel->performTransport(Glyph::skipBack, control);
  viewModel->performTransport(Glyph::previous, control);
  EXPECT_TRUE(control->calls.empty());
}

TEST_F(NativeSimulationActionsTests, ScrubbingNavigatesOneAtATimeToTheLastPosition) {
  moveTo(7, 12);
  // Lets each navigation move the cursor, so the next target is measured from where the last one
  // ended.
  control->navigationMovesCursor = true;
  // The position 4.5 rounds to 5, and 5 - 7 gives -2.
  viewModel->scrub(4.5, control);
  EXPECT_EQ(control->calls, (Calls{"navigate(by: -2, animated: false)"}));
  clock->drain();
  control->calls.clear();
  // The target is limited to the head at 12, so from 5 the step is 7 and not 15.
  viewModel->scrub(20, control);
  EXPECT_EQ(control->calls, (Calls{"navigate(by: 7, animated: false)"}));
  clock->drain();
  control->calls.clear();
  // 12.4 rounds to 12, where the cursor already is, so there is nothing to navigate.
  viewModel->scrub(12.4, control);
  EXPECT_TRUE(control->calls.empty());

  // A navigation refused for the last target ends the drag.
  control->navigationMovesCursor = false;
  control->navigationAnswer = false;
  // The cursor stays at 12 although the target is 0. A single call in the log shows that the
  // refusal is not followed by another try.
  viewModel->scrub(0, control);
  EXPECT_EQ(control->calls, (Calls{"navigate(by: -12, animated: false)"}));
}

TEST_F(NativeSimulationActionsTests, ShutdownClosesCutsAndWaitsForTheController) {
  // Stays empty until the presenter finishes, so the later comparison with false fails for an
  // unfinished wait as well as for one that ended in true.
  auto waiting = std::make_shared<std::optional<bool>>();
  [](QCoro::Task<bool> presenter, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
    *out = co_await std::move(presenter);
  }(control->transitionPresenter(NativeSimulationPresentationStep{3, 4, {"e1", "A", "B"}, {}, 0.52, 0.11}), waiting);
  EXPECT_TRUE(viewModel->isOpen().value());
  bool done = false;
  // The lambda has no captures on purpose: its closure is a temporary that is gone after this
  // statement, while parameters taken by value live in the coroutine's frame. The flag may be a
  // reference because it outlives the call.
  [](std::shared_ptr<NativeSimulationViewModel> model, std::shared_ptr<testing::FakeSimulationControl> simulation,
     bool& finished) -> QCoro::Task<void> {
    auto shuttingDown = model->shutdown(simulation);
    co_await std::move(shuttingDown);
    finished = true;
  }(viewModel, control, done);
  // No settling is needed, because the control's shutdown completes without waiting.
  EXPECT_TRUE(done);
  // The transition being presented is cut short by the shutdown and reports false to whoever
  // awaited it.
  EXPECT_EQ(*waiting, false);
  EXPECT_FALSE(viewModel->isOpen().value());
  EXPECT_EQ(viewModel->familyLabel().value(), NativeSimulationFamilyLabel{});
  EXPECT_EQ(viewModel->report().value(), NativeSimulationReport{});
  EXPECT_EQ(control->calls.back(), "shutdown");
}

TEST_F(NativeSimulationActionsTests, TheStageVisibilityReachesTheController) {
  viewModel->setStageVisible(false, control);
  viewModel->setStageVisible(true, control);
  // The selected kind stays within the view model, so the log holds just the two visibility calls.
  viewModel->setSelectedKind(NativeSimulationConditionKind::cover);
  EXPECT_EQ(control->calls, (Calls{"setPresentationVisible(false)", "setPresentationVisible(true)"}));
  EXPECT_EQ(viewModel->selectedKind().value(), NativeSimulationConditionKind::cover);
}

} // namespace
} // namespace zelvora::native_simulation_actions_tests
