// Stored metadata and its restoration, the per-card undo history and its recovery record.
#include "ChainDynamicsControllerFixture.hpp"

namespace zelvora::chain_dynamics_controller_history_tests {
namespace {

using testing::idOf;

using Selection = ChainDynamicsController::Selection;
using IDs = std::vector<std::string>;

class ChainDynamicsControllerHistoryTests : public testing::ChainDynamicsControllerFixture {};

// Takes stored metadata through a second controller and then restores nothing into the first,
// covering a finished card, an edited card and a running one.
TEST_F(ChainDynamicsControllerHistoryTests, MetadataHoldsEveryCalculationKeyAndRestoresIntoAnotherController) {
  // Without a graph every entry is built from nothing, and restoring does nothing.
  const EngineJSON empty = controller->makeMetadata();
  ASSERT_NE(empty.member("cards"), nullptr);
  EXPECT_EQ(empty.member("cards")->objectPayload()->size(), 11u);
  EXPECT_EQ(*empty.member("version"), EngineJSON(1));
  controller->restore(empty);
  EXPECT_EQ(state("kemeny"), ChainDynamicsController::CardState{});

  show("kemeny");
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  // Editing a second card without calculating it shows that inputs are stored even where there is
  // no value.
  controller->setSelectedCard(std::string("n-step"));
  controller->setStepsText("12");
  const EngineJSON stored = controller->makeMetadata();
  EXPECT_EQ(stored.member("cards")->objectPayload()->size(), 11u);

  // The second controller shares the domain and clock but has no dispatch or copy callback;
  // nothing in this test needs them.
  const auto other = ChainDynamicsController::make(domain, {}, {}, std::nullopt, {}, clock);
  std::vector<EngineJSON> otherReports;
  other->onMetadataChange = [&](const EngineJSON& metadata) { otherReports.push_back(metadata); };
  // The graph has to be set before restoring, since restoring without one does nothing. The
  // distribution given here is absent from the stored metadata's controller, so finding it later
  // proves that restoring did not overwrite it.
  other->updateGraph(graph, DynamicsTestSupport::json(R"({"a":"1"})"));
  other->restore(stored);
  const auto kemeny = other->states().value().at("kemeny");
  EXPECT_EQ(kemeny.value, state("kemeny").value);
  ASSERT_TRUE(kemeny.result.has_value());
  // 61/24 is 2.5416…, shown with three decimals.
  EXPECT_EQ(kemeny.result->rows.front().text, "Kemeny's constant = 2.542");
  EXPECT_FALSE(kemeny.isRunning);
  EXPECT_EQ(other->states().value().at("n-step").inputs.stepsText, "12");
  // The workspace's distribution stays with each card.
  EXPECT_EQ(other->states().value().at("n-step").inputs.startingDistribution,
            std::optional<EngineJSON>(DynamicsTestSupport::json(R"({"a":"1"})")));
  // Restoring does not count as a change: no metadata is reported back.
  EXPECT_TRUE(otherReports.empty());
  // The fixture's TearDown shuts down only its own controller, so this one is ended here.
  other->shutdown();

  // Restoring nothing resets the cards with a calculation key; the running one stops silently.
  transport->holding = true;
  // The held transport keeps the run of "mixing" unfinished, so the restore meets a card that is
  // still running.
  controller->setSelectedCard(std::string("mixing"));
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(state("mixing").isRunning);
  controller->restore(std::nullopt);
  EXPECT_FALSE(state("kemeny").value.has_value());
  EXPECT_FALSE(state("mixing").isRunning);
  EXPECT_EQ(state("mixing").message, "");
  EXPECT_EQ(state("n-step").inputs.stepsText, "");
}

// The history field joins edits: "1", "12" and "123" are typed under "steps" and make one step,
// while "7" comes after the field is cleared and makes another. Undo therefore goes from "7" to
// "123" to the empty text, and then refuses.
TEST_F(ChainDynamicsControllerHistoryTests, TypingInOneFieldIsOneUndoStepAndUndoRestoresTheInputs) {
  show("n-step");
  EXPECT_FALSE(controller->canUndo().value());
  controller->setHistoryField("steps");
  controller->setStepsText("1");
  controller->setStepsText("12");
  controller->setStepsText("123");
  controller->clearHistoryField();
  controller->setStepsText("7");
  EXPECT_TRUE(controller->canUndo().value());
  EXPECT_FALSE(controller->canRedo().value());

  const std::size_t reports = reported.size();
  ASSERT_TRUE(controller->undo());
  EXPECT_EQ(state("n-step").inputs.stepsText, "123");
  // An undo reports the metadata exactly once, like a change the user made.
  EXPECT_EQ(reported.size(), reports + 1);
  ASSERT_TRUE(controller->undo());
  EXPECT_EQ(state("n-step").inputs.stepsText, "");
  EXPECT_FALSE(controller->undo());
  EXPECT_TRUE(controller->canRedo().value());
  ASSERT_TRUE(controller->redo());
  EXPECT_EQ(state("n-step").inputs.stepsText, "123");
}

// Each pick is a step of its own. With A and C picked, the first undo leaves A in the draft and
// the second leaves it empty.
TEST_F(ChainDynamicsControllerHistoryTests, PickingStepsAreUndoneWithTheirDraftAndRole) {
  show("splitting");
  const std::string a = idOf(graph, "A");
  const std::string c = idOf(graph, "C");
  controller->beginSelection(Selection::setA);
  controller->selectState(a);
  controller->selectState(c);
  ASSERT_TRUE(controller->undo());
  // Undoing a pick does not close the selection; the role being picked stays active.
  EXPECT_EQ(controller->activeSelection().value(), Selection::setA);
  EXPECT_EQ(controller->draftStateIDs().value(), (IDs{a}));
  ASSERT_TRUE(controller->undo());
  EXPECT_EQ(controller->draftStateIDs().value(), (IDs{}));
}

TEST_F(ChainDynamicsControllerHistoryTests, UndoReachesBackTwoHundredSteps) {
  show("mixing");
  // No history field is set, so each of the 201 texts, "1/2" to "1/202", is a separate step.
  for (int change = 1; change <= 201; ++change) controller->setEpsilonText("1/" + std::to_string(change + 1));
  int steps = 0;
  while (controller->undo()) ++steps;
  EXPECT_EQ(steps, 200);
  // With 200 steps kept, the oldest is lost: undo ends at the first edit, "1/2", and not at the
  // card's initial "1/4".
  EXPECT_EQ(state("mixing").inputs.epsilonText, "1/2");
}

// The record carries the current inputs as well as the steps behind them: the restored card shows
// "9" at once, and one undo gives "4".
TEST_F(ChainDynamicsControllerHistoryTests, TheRecoveryRecordRebuildsTheHistoryForTheSameChainOnly) {
  show("n-step");
  controller->setStepsText("4");
  controller->setStepsText("9");
  const std::optional<EngineJSON> recovery = controller->calculatorRecovery();
  ASSERT_TRUE(recovery.has_value());

  const auto restored = ChainDynamicsController::make(domain, {}, {}, std::nullopt, {}, clock);
  restored->updateGraph(graph, std::nullopt);
  restored->restoreCalculatorRecovery(recovery);
  EXPECT_EQ(restored->states().value().at("n-step").inputs.stepsText, "9");
  // The card is selected before undo is asked for, as the history is kept per card.
  restored->setSelectedCard(std::string("n-step"));
  EXPECT_TRUE(restored->canUndo().value());
  ASSERT_TRUE(restored->undo());
  EXPECT_EQ(restored->states().value().at("n-step").inputs.stepsText, "4");

  // Another chain restores nothing and leaves the history empty.
  const auto elsewhere = ChainDynamicsController::make(domain, {}, {}, std::nullopt, {}, clock);
  // The graph of the "kemeny" card differs from the one the record was made on, so its steps must
  // not be applied.
  elsewhere->updateGraph(testing::snapshotOf(testing::cardText("kemeny")), std::nullopt);
  elsewhere->restoreCalculatorRecovery(recovery);
  EXPECT_FALSE(elsewhere->calculatorHistory().hasHistory());
  EXPECT_EQ(elsewhere->states().value().at("n-step").inputs.stepsText, "");

  // Without a history there is nothing to recover.
  controller->scopeHistoryToGraph();
  EXPECT_EQ(controller->calculatorRecovery(), std::nullopt);
}

} // namespace
} // namespace zelvora::chain_dynamics_controller_history_tests
