// Calculation runs and exact-value requests: outcomes land only while they are current.
#include "ChainDynamicsControllerFixture.hpp"

namespace zelvora::chain_dynamics_controller_runs_tests {
namespace {

using testing::idOf;

class ChainDynamicsControllerRunsTests : public testing::ChainDynamicsControllerFixture {
protected:
  // Gives an empty string when there is no result or it has no rows, so a comparison fails cleanly
  // without reading a missing row.
  std::string firstRowText(const std::string& cardKey) const {
    const auto& result = state(cardKey).result;
    return result && !result->rows.empty() ? result->rows.front().text : "";
  }
};

TEST_F(ChainDynamicsControllerRunsTests, ASuccessfulRunStoresValueResultAndReportsTheMetadata) {
  show("kemeny");
  // Set before the start, so that 130 can only come from the clock at the moment the run was
  // stored.
  clock->now = 130;
  controller->toggleSelectedCalculation();
  const auto running = state("kemeny");
  EXPECT_TRUE(running.isRunning);
  ASSERT_TRUE(running.requestID.has_value());
  EXPECT_EQ(running.requestID->size(), 36u);
  EXPECT_EQ(running.startedAt, std::optional<double>(130));
  EXPECT_TRUE(controller->hasRun("kemeny"));
  // Kemeny is not a whole-chain card: the toggle does not stop it.
  controller->toggleSelectedCalculation();
  // The second toggle reaches the running branch and returns, as only whole-chain cards can be
  // stopped that way.
  EXPECT_TRUE(state("kemeny").isRunning);

  ASSERT_TRUE(finishRun("kemeny"));
  const auto done = state("kemeny");
  EXPECT_FALSE(done.isRunning);
  EXPECT_EQ(done.requestID, std::nullopt);
  EXPECT_TRUE(done.value.has_value());
  EXPECT_EQ(firstRowText("kemeny"), "Kemeny's constant = 2.542");
  // The start time outlives the run; finishing clears the request id but not `startedAt`.
  EXPECT_EQ(done.startedAt, std::optional<double>(130));
  // Starting a run reports nothing. The single report comes from applyRunValue, because the toggle
  // starts its runs with `notify` set.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].member("cards")->member("kemeny")->encode(), "null");
  EXPECT_EQ(transport->operations(), std::vector<std::string>{"analysis.analyzeKemenyConstant"});

  // A card with a value does not run again until an edit clears it.
  controller->toggleSelectedCalculation();
  EXPECT_FALSE(state("kemeny").isRunning);
  // Still one request: the stored value makes the toggle return before a new run is made.
  EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(ChainDynamicsControllerRunsTests, DisplayAndOrderChangedDuringARunApplyToItsResult) {
  transport->holding = true;
  show("kemeny");
  controller->toggleSelectedCalculation();
  // Waits until the request has reached the transport, so the edits below surely fall within the
  // run.
  ASSERT_TRUE(testing::spinUntil([&] { return transport->heldRequests().size() == 1; }, 5'000));
  controller->setStateOrder("az");
  controller->setSelectedDisplay("fraction");
  // Other edits of a running card are refused.
  controller->setEpsilonText("1/8");
  // The refused edit leaves the initial "1/4" in place.
  EXPECT_EQ(state("kemeny").inputs.epsilonText, "1/4");
  transport->releaseAll();
  ASSERT_TRUE(finishRun("kemeny"));
  EXPECT_EQ(state("kemeny").inputs.stateOrder, "az");
  EXPECT_EQ(state("kemeny").inputs.display, "fraction");
  // The run was started with the decimal display, which would give 2.542. The fraction appears
  // because applyRunValue takes display and order from the card and not from the run.
  EXPECT_EQ(firstRowText("kemeny"), "Kemeny's constant = 61/24");
}

TEST_F(ChainDynamicsControllerRunsTests, AFailedRunKeepsItsLastProgressAndShowsTheError) {
  transport->failures["analysis.analyzeKemenyConstant"] = "Engine transport failed: broken pipe";
  show("kemeny");
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  const auto failed = state("kemeny");
  EXPECT_FALSE(failed.isRunning);
  EXPECT_FALSE(failed.value.has_value());
  EXPECT_NE(failed.message.find("broken pipe"), std::string::npos) << failed.message;
  // A failure is shown on the card alone: no metadata is reported, and the controller's general
  // error stays empty.
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(controller->error().value(), std::nullopt);
}

// A run cancelled and followed at once by a new run of the same card: only the new outcome is
// stored, whichever engine answer arrives first.
TEST_F(ChainDynamicsControllerRunsTests, OnlyTheNewestRunOfACardIsStoredInEitherArrivalOrder) {
  for (const bool newFirst : {false, true}) {
    SCOPED_TRACE(newFirst ? "new answer first" : "old answer first");
    transport->holding = true;
    // Lets the cancelled request still deliver its answer, so the stale outcome really arrives and
    // has to be rejected.
    transport->answersAfterStop = true;
    transport->sent.clear();
    show("kemeny");
    // Removes the value left by the first round; with it the toggle would not start a run.
    controller->clearSelectedInputs();
    controller->toggleSelectedCalculation();
    ASSERT_TRUE(testing::spinUntil([&] { return transport->heldRequests().size() == 1; }, 5'000));
    const std::string firstID = *state("kemeny").requestID;
    controller->cancelCalculation("kemeny", false);
    EXPECT_EQ(state("kemeny").message, "");
    controller->toggleSelectedCalculation();
    ASSERT_TRUE(testing::spinUntil([&] { return transport->heldRequests().size() == 2; }, 5'000));
    // The new run needs an id of its own, since the id is what separates its outcome from the old
    // one.
    EXPECT_NE(*state("kemeny").requestID, firstID);

    // Sets the scripted answer just before releasing one held request, which gives the two runs
    // different numbers: 61 for the old, 7 for the new. Index 0 is the cancelled request and 1 its
    // successor.
    const auto answer = [&](std::size_t index, std::string_view numerator) {
      transport->answers["analysis.analyzeKemenyConstant"] = testing::kemenyAnswer(numerator);
      transport->release(index);
      settle();
    };
    if (newFirst) {
      answer(1, "7");
      answer(0, "61");
    } else {
      answer(0, "61");
      // The old answer must neither fill the card nor end the run that replaced it.
      EXPECT_TRUE(state("kemeny").isRunning);
      answer(1, "7");
    }
    ASSERT_TRUE(finishRun("kemeny"));
    settle();
    EXPECT_FALSE(state("kemeny").isRunning);
    // 7/24 is 0.2916…, shown as 0.292; had the old answer won, the row would read 2.542.
    EXPECT_EQ(firstRowText("kemeny"), "Kemeny's constant = 0.292");
    EXPECT_EQ(state("kemeny").message, "");
  }
}

TEST_F(ChainDynamicsControllerRunsTests, StoppingAWholeChainRunSaysSoAndIgnoresTheEnginesCancellation) {
  transport->holding = true;
  show("mixing");
  clock->now = 200;
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(state("mixing").isRunning);
  clock->now = 212.34;
  // Started at 200 and asked at 212.34, the elapsed time is 12.34, shown as 12.3s along with the
  // notice about a long calculation. At 201 it is 1.0s without the notice.
  EXPECT_EQ(controller->progressText(clock->now),
            "Preparing the exact calculation… 12.3s This exact calculation is taking longer than usual.");
  EXPECT_EQ(controller->progressText(201), "Preparing the exact calculation… 1.0s");
  // A time before the start counts as zero and does not give a negative duration.
  EXPECT_EQ(controller->progressText(150), "Preparing the exact calculation… 0.0s");

  // Unlike "kemeny", "mixing" is a whole-chain card, so a second toggle cancels it with a message.
  controller->toggleSelectedCalculation();
  EXPECT_FALSE(state("mixing").isRunning);
  EXPECT_EQ(state("mixing").message, "Calculation cancelled.");
  transport->releaseAll();
  settle();
  // The engine's late reply finds the request id cleared and cannot change the message.
  EXPECT_EQ(state("mixing").message, "Calculation cancelled.");
  EXPECT_FALSE(controller->hasRun("mixing"));
  EXPECT_TRUE(domain->calculations.empty());

  // A graph change that makes the running card stale stops it without a message.
  transport->holding = true;
  // A cancelled card has no value, so it can be started again at once.
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(state("mixing").isRunning);
  controller->updateGraph(testing::snapshotOf("undirected\ncartesian\nnode a 1 0 uniform\nnode b -1 1 uniform\n"
                                              "edge a b\nedge b a"),
                          std::nullopt);
  EXPECT_FALSE(state("mixing").isRunning);
  EXPECT_EQ(state("mixing").message, "");
}

TEST_F(ChainDynamicsControllerRunsTests, AReleasedControllerIsNotKeptAliveByItsRun) {
  transport->holding = true;
  show("kemeny");
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(testing::spinUntil([&] { return transport->heldRequests().size() == 1; }, 5'000));
  const std::weak_ptr<ChainDynamicsController> weak = controller;
  // This drops the only lasting strong pointer. The waiting run has just a weak one, so the
  // controller must be gone immediately, before the engine has answered.
  controller.reset();
  EXPECT_TRUE(weak.expired());
  // The answer now arrives for a controller that no longer exists, and performRun has to end
  // without touching it.
  transport->releaseAll();
  settle();
}

TEST_F(ChainDynamicsControllerRunsTests, ExactValuesLoadTheFractionOrOpenTheRowsDetails) {
  show("cover-time");
  const EngineJSON details = DynamicsTestSupport::json(
      R"({"numerator":"3","denominator":"2","numeratorDigits":1,"denominatorDigits":1})");
  ChainDynamicsResult::Row withDetails;
  withDetails.exactDetails = details;
  controller->openExactValue(withDetails);
  controller->openExactValue(withDetails);
  // Two clicks on the same row make two independent requests; they are not merged.
  EXPECT_EQ(controller->exactRequestsInFlight(), 2u);
  settle();
  EXPECT_EQ(controller->exactRequestsInFlight(), 0u);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0], DynamicsTestSupport::json(R"({"service":"exactValues.open","payload":{"details":
    {"numerator":"3","denominator":"2","numeratorDigits":1,"denominatorDigits":1}}})"));

  // A link takes the load path; the details are not used.
  dispatched.clear();
  // The copy keeps its details, so the test shows that the link wins when a row has both.
  ChainDynamicsResult::Row linked = withDetails;
  // The id sent is the last part of the path, without the query.
  linked.exactValueURL = "/api/public/chain-exact-values/cover-time-hypercube-5?scaleNumerator=2&scaleDenominator=1";
  controller->openExactValue(linked);
  settle();
  // A link takes two requests: the first loads the fraction, here "3/2" from the fixture, and the
  // second opens it.
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0], DynamicsTestSupport::json(
                               R"({"service":"exactValues.load","payload":{"valueId":"cover-time-hypercube-5"}})"));
  EXPECT_TRUE(dispatched[1].memberIsString("service", "exactValues.open"));
  EXPECT_EQ(controller->error().value(), std::nullopt);

  // A fraction that is no text, and a failing bridge, show their errors.
  loadAnswer = DynamicsTestSupport::json(R"({"fraction":1.5})");
  controller->openExactValue(linked);
  settle();
  EXPECT_EQ(controller->error().value(), std::optional<std::string>("The exact fraction is unavailable."));
  // Only requests other than the load throw this, and the details path goes straight to opening.
  // Its message replaces the error left by the previous case.
  openFailure = "Unsupported native export service: exactValues.open";
  controller->openExactValue(withDetails);
  settle();
  EXPECT_EQ(controller->error().value(), std::optional<std::string>(openFailure));

  // A row with neither does nothing.
  dispatched.clear();
  controller->openExactValue(ChainDynamicsResult::Row{});
  settle();
  EXPECT_TRUE(dispatched.empty());
}

TEST_F(ChainDynamicsControllerRunsTests, ShutdownCancelsPendingExactValuesSilently) {
  show("cover-time");
  exactHolds = true;
  // The request would fail with this text once the gate opens, so an error that got through would
  // be visible.
  openFailure = "the bridge went away";
  ChainDynamicsResult::Row row;
  row.exactDetails = DynamicsTestSupport::json(R"({"numerator":"1"})");
  controller->openExactValue(row);
  settle();
  ASSERT_EQ(dispatched.size(), 1u);
  // TearDown calls shutdown a second time on this controller, so it has to bear being repeated.
  controller->shutdown();
  EXPECT_EQ(controller->exactRequestsInFlight(), 0u);
  // Opened only after the shutdown: the held request resumes and throws, and its failure must not
  // reach `error()`.
  exactGate->finish();
  settle();
  EXPECT_EQ(controller->error().value(), std::nullopt);
  EXPECT_FALSE(static_cast<bool>(controller->onMetadataChange));
}

} // namespace
} // namespace zelvora::chain_dynamics_controller_runs_tests
