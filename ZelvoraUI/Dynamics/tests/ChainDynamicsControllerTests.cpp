// The controller's model: construction, readiness, the chain it follows, cards and sections,
// picking and the input edit rule.
#include "ChainDynamicsControllerFixture.hpp"

namespace zelvora::chain_dynamics_controller_tests {
namespace {

using testing::idOf;

using Selection = ChainDynamicsController::Selection;
using IDs = std::vector<std::string>;

// Adds nothing to the fixture; the separate type gives these tests their own suite name, and
// googletest builds a new object for each test.
class ChainDynamicsControllerTests : public testing::ChainDynamicsControllerFixture {};

TEST_F(ChainDynamicsControllerTests, StartsWithADefaultStatePerCardAndNothingToCalculate) {
  const auto& catalog = controller->catalog().value();
  // Pins the size of the built-in catalogue, so adding or removing a card means changing this
  // number. The ASSERT stops the test before the per-card loop runs on a wrong list.
  ASSERT_EQ(catalog.size(), 12u);
  ASSERT_EQ(controller->states()->size(), catalog.size());
  for (const ChainDynamicsCard& card : catalog) EXPECT_EQ(state(card.cardKey), ChainDynamicsController::CardState{});
  EXPECT_EQ(state("kemeny").inputs.epsilonText, "1/4");
  EXPECT_EQ(controller->sectionKey().value(), "standard");
  // The origin is the clock's reading at construction, and the fixture's clock has not moved
  // since. Animation times of the graph are measured from it.
  EXPECT_EQ(controller->clockOrigin(), clock->now);

  // With no card selected the answer is a refusal with an empty message, so there is no complaint
  // to show the user.
  const ChainDynamicsValidation readiness = controller->selectedCardReadiness();
  EXPECT_FALSE(readiness.canCalculate);
  EXPECT_EQ(readiness.message, "");
  EXPECT_FALSE(controller->selectedCardIsWholeChain());
  // Configured and startable are separate answers: without a card the first is true while the
  // second is false.
  EXPECT_TRUE(controller->isSelectedCardConfigured());
  EXPECT_FALSE(controller->canStartSelectedCalculation());
  EXPECT_EQ(controller->progressText(0), "Calculating…");

  // A catalogue given at construction replaces the built-in one.
  const auto given = ChainDynamicsController::make(domain, {}, {}, std::vector<ChainDynamicsCard>{catalog[0]}, {}, clock);
  // States are made from the catalogue in use: one card handed in gives one state, not twelve.
  EXPECT_EQ(given->states()->size(), 1u);
}

// Follows one card from ready to calculated, then switches to a card that still lacks its inputs,
// since each answer depends on the selected card and its state.
TEST_F(ChainDynamicsControllerTests, ReadinessAndConfigurationFollowTheSelectedCard) {
  show("kemeny");
  EXPECT_TRUE(controller->selectedCardIsWholeChain() == false);
  EXPECT_TRUE(controller->selectedCardReadiness().canCalculate);
  EXPECT_TRUE(controller->canStartSelectedCalculation());
  // Kemeny's "Clear" waits for a value; a card with inputs can always be cleared while idle.
  EXPECT_FALSE(controller->isSelectedCardConfigured());
  // The toggle only sets the calculation going; the value is read after finishRun. Its ASSERT
  // keeps the later checks from reading a run that did not end.
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  EXPECT_TRUE(state("kemeny").value.has_value());
  EXPECT_TRUE(controller->isSelectedCardConfigured());
  // A card that already holds its value refuses another start, although its inputs are the same as
  // when line one of this test found it startable.
  EXPECT_FALSE(controller->canStartSelectedCalculation());

  // Just opened, this card has neither start nor target, so it cannot calculate, yet it counts as
  // configured because a card with inputs may be cleared at any idle moment.
  show("hitting-time");
  EXPECT_FALSE(controller->selectedCardReadiness().canCalculate);
  EXPECT_TRUE(controller->isSelectedCardConfigured());
  EXPECT_EQ(controller->selectedSimulationCondition(), std::optional<std::string>("hitting"));
}

// The field is filtered as it is typed: a text that breaks the rule is dropped whole and the
// previous text stays, with no trimming or clamping.
TEST_F(ChainDynamicsControllerTests, StepsTakeEmptyOrWholeNumbersUpTo999WithoutLeadingZeros) {
  show("n-step");
  struct Case {
    const char* text;
    bool taken;
  };
  // "0" passes but "012" does not, so a zero may only stand alone. 999 is the largest value taken,
  // and a sign, a space or a letter is refused even beside valid digits.
  for (const Case& c : {Case{"7", true}, Case{"", true}, Case{"999", true}, Case{"0", true}, Case{"012", false},
                        Case{"1000", false}, Case{"5a", false}, Case{"+5", false}, Case{" 7", false}, Case{"-1", false}}) {
    // Puts a known text back before each case, so a refusal shows up as "3". Without it "012"
    // would be compared with the "0" left by the case before.
    controller->setStepsText("3");
    controller->setStepsText(c.text);
    EXPECT_EQ(state("n-step").inputs.stepsText, c.taken ? c.text : "3") << c.text;
  }
}

// Sends three graph updates in turn: the same chain, one state fewer, and the same identifiers
// under new names. Each later step builds on what the earlier ones left in the splitting card.
TEST_F(ChainDynamicsControllerTests, GraphUpdatesPruneStatesAndInvalidateOnlyChangedCards) {
  show("kemeny");
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  // Changes the card only, so the chain is still kemeny's with its lower-case names, and kemeny
  // keeps a value that a later update can clear.
  controller->setSelectedCard(std::string("splitting"));
  const std::string a = idOf(graph, "a");
  const std::string d = idOf(graph, "d");
  // Places d in the start state and in both sets, so that its removal has to be carried out in
  // three places of the same card.
  controller->setStartState(d);
  controller->applyDraft(Selection::setA, {a, d});
  controller->applyDraft(Selection::setB, {d});
  // Opening a role loads its stored set into the draft, which is why the draft reads a and d below
  // without any state having been picked.
  controller->beginSelection(Selection::setA);

  // The same chain again keeps the picking.
  controller->updateGraph(graph, std::nullopt);
  EXPECT_EQ(controller->activeSelection().value(), Selection::setA);
  EXPECT_EQ(controller->draftStateIDs().value(), (IDs{a, d}));

  // State d removed: it leaves every set and the start state; kemeny's chain changed.
  ChainCanvasSnapshot smaller = testing::snapshotOf("undirected\ncartesian\nnode a -2 0 uniform\nnode b 1 1 uniform\n"
                                                    "node c 0 0 uniform\nedge a c\nedge c b\nedge c a\nedge b c");
  // Identifiers must agree between the two snapshots. If a had a new one, it would be dropped as a
  // stranger and the test could not show that the surviving state is kept.
  ASSERT_EQ(idOf(smaller, "a"), a);
  controller->updateGraph(smaller, std::nullopt);
  EXPECT_FALSE(state("kemeny").value.has_value());
  EXPECT_EQ(state("kemeny").message, "");
  // Only d is filtered out: {a, d} becomes {a}, {d} becomes empty, and the start state d becomes
  // no start at all.
  EXPECT_EQ(state("splitting").inputs.setAStateIDs, IDs{a});
  EXPECT_EQ(state("splitting").inputs.setBStateIDs, IDs{});
  EXPECT_EQ(state("splitting").inputs.startStateID, std::nullopt);
  // A changed chain ends the picking altogether; the draft is dropped rather than kept open with
  // its remaining state.
  EXPECT_EQ(controller->activeSelection().value(), std::nullopt);
  EXPECT_EQ(controller->draftStateIDs().value(), std::nullopt);

  // Another chain whose states reuse the identifiers under other names: nothing the user picked
  // is its state, and every pick goes (they stayed, picking states the user never chose).
  const std::string c = idOf(smaller, "c");
  // Refills the two fields the last update emptied; set A still holds a. All three then hold
  // identifiers that also exist in the next chain.
  controller->setStartState(c);
  controller->applyDraft(Selection::setB, {c});
  ChainCanvasSnapshot renamed = testing::snapshotOf("undirected\ncartesian\nnode x -2 0 uniform\nnode y 1 1 uniform\n"
                                                    "node z 0 0 uniform\nedge x z\nedge z y\nedge z x\nedge y z");
  // Both identifiers recur, a as x and c as z, with the same positions and edges. Pruning by
  // identifier alone would therefore keep every pick; the changed names are what must clear them.
  ASSERT_EQ(idOf(renamed, "x"), a);
  ASSERT_EQ(idOf(renamed, "z"), c);
  controller->updateGraph(renamed, std::nullopt);
  EXPECT_EQ(state("splitting").inputs.setAStateIDs, IDs{});
  EXPECT_EQ(state("splitting").inputs.setBStateIDs, IDs{});
  EXPECT_EQ(state("splitting").inputs.startStateID, std::nullopt);
}

TEST_F(ChainDynamicsControllerTests, AStartingDistributionChangeInvalidatesOnlyTheCardsUsingIt) {
  const EngineJSON uniform = DynamicsTestSupport::json(R"({"a":"1/2"})");
  show("kemeny");
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  // The distribution has to arrive before the switch is turned on, because switching on is ignored
  // while none is stored. The graph is unchanged, so kemeny's value is not at stake for that
  // reason.
  controller->updateGraph(graph, uniform);
  controller->setSelectedCard(std::string("hitting-time"));
  controller->setUseStartingDistribution(true);
  EXPECT_TRUE(state("hitting-time").inputs.useStartingDistribution);
  // The distribution is stored in kemeny's inputs too, although that card is not selected and does
  // not have the switch on.
  EXPECT_EQ(state("kemeny").inputs.startingDistribution, uniform);

  const EngineJSON other = DynamicsTestSupport::json(R"({"b":"1/2"})");
  // Replacing the distribution leaves kemeny's value alone, as its switch is off, and hitting-time
  // keeps its switch because there is still a distribution to use.
  controller->updateGraph(graph, other);
  EXPECT_TRUE(state("kemeny").value.has_value());
  EXPECT_TRUE(state("hitting-time").inputs.useStartingDistribution);

  // Without a distribution no card uses one.
  controller->updateGraph(graph, std::nullopt);
  EXPECT_FALSE(state("hitting-time").inputs.useStartingDistribution);
  EXPECT_TRUE(state("kemeny").value.has_value());

  // Switching on without a stored distribution does nothing.
  controller->setUseStartingDistribution(true);
  EXPECT_FALSE(state("hitting-time").inputs.useStartingDistribution);
}

TEST_F(ChainDynamicsControllerTests, SectionsListEachLiveSectionOnceAndMoveOnlyWithoutACard) {
  const auto sections = controller->sections();
  ASSERT_FALSE(sections.empty());
  // The list starts with "fixed" while a new controller stands at "standard", so the initial
  // section is not simply the first one.
  EXPECT_EQ(sections.front().first, "fixed");
  // Compares each pair once, which also catches a repeated section whose two entries are not
  // neighbours.
  for (std::size_t at = 0; at < sections.size(); ++at)
    for (std::size_t other = at + 1; other < sections.size(); ++other)
      EXPECT_NE(sections[at].first, sections[other].first);

  const std::string last = sections.back().first;
  controller->selectSection(last);
  EXPECT_EQ(controller->sectionKey().value(), last);
  // At the last section a step forward returns true but stays put: the result says that the step
  // was accepted, not that the section changed. A step of two is refused outright.
  EXPECT_TRUE(controller->selectAdjacentSection(1));
  EXPECT_EQ(controller->sectionKey().value(), last);
  EXPECT_FALSE(controller->selectAdjacentSection(2));
  controller->selectSection("no such section");
  EXPECT_EQ(controller->sectionKey().value(), last);

  show("splitting");
  // With a card open even a single step is refused, so section movement cannot pull the user away
  // from the card.
  EXPECT_FALSE(controller->selectAdjacentSection(-1));
  // A card that is not live changes nothing.
  for (const ChainDynamicsCard& card : controller->catalog().value())
    if (!card.isLive()) {
      controller->setSelectedCard(card.cardKey);
      EXPECT_EQ(controller->selectedCardKey().value(), std::optional<std::string>("splitting"));
    }
}

TEST_F(ChainDynamicsControllerTests, PickingDraftsSetsInGraphOrderAndAppliesThemWhenItEnds) {
  show("splitting");
  const std::string a = idOf(graph, "A");
  const std::string b = idOf(graph, "B");
  const std::string c = idOf(graph, "C");

  // Picks C before A and still expects A first, because the draft follows the order of the graph's
  // states and not that of the clicks.
  controller->beginSelection(Selection::setA);
  controller->selectState(c);
  controller->selectState(a);
  EXPECT_EQ(controller->draftStateIDs().value(), (IDs{a, c}));
  // The displayed inputs already show the draft while the stored set is still empty, so an
  // unfinished picking does not touch the card's real inputs.
  EXPECT_EQ(controller->displayedInputs().setAStateIDs, (IDs{a, c}));
  EXPECT_EQ(state("splitting").inputs.setAStateIDs, IDs{});
  // Picking a drafted state again removes it, taking {A, C} to {C}; an unknown identifier is
  // ignored.
  controller->selectState(a);
  controller->selectState("no such state");
  EXPECT_EQ(controller->draftStateIDs().value(), IDs{c});

  // The same role again ends the picking and applies the draft.
  controller->beginSelection(Selection::setA);
  EXPECT_EQ(controller->activeSelection().value(), std::nullopt);
  EXPECT_EQ(state("splitting").inputs.setAStateIDs, IDs{c});

  // The start state is taken at once and ends the picking; a set-A state cannot be the start.
  controller->beginSelection(Selection::start);
  // C lies in set A by now, so it is refused and the picking stays open; B is accepted and closes
  // it.
  controller->selectState(c);
  EXPECT_EQ(controller->activeSelection().value(), Selection::start);
  controller->selectState(b);
  EXPECT_EQ(controller->activeSelection().value(), std::nullopt);
  EXPECT_EQ(state("splitting").inputs.startStateID, std::optional<std::string>(b));

  // The label entry offers the states that are neither drafted nor inert.
  controller->beginSelection(Selection::setB);
  // D is now drafted, B is the start and C is in set A. Of the four states only A is left for the
  // label entry to offer.
  controller->selectState(idOf(graph, "D"));
  ChainStateLabelEntry& entry = controller->stateLabelEntry();
  EXPECT_EQ(entry.key(), std::optional<std::string>("splitting:setB"));
  EXPECT_TRUE(entry.isSet());
  IDs eligible;
  for (const auto& node : entry.eligible()) eligible.push_back(node.id);
  EXPECT_EQ(eligible, (IDs{a}));

  // Typing a name picks it; an empty submission finishes the set.
  entry.updateQuery("A");
  // A successful commit adds the state in graph order and empties the query, ready for the next
  // name.
  controller->commitStateLabelEntry();
  EXPECT_EQ(controller->draftStateIDs().value(), (IDs{a, idOf(graph, "D")}));
  EXPECT_EQ(entry.query().value(), "");
  // C exists but belongs to set A, so its name is marked invalid instead of being picked, and the
  // role stays open.
  entry.updateQuery("C");
  controller->commitStateLabelEntry();
  EXPECT_TRUE(entry.isInvalid().value());
  entry.updateQuery("");
  controller->commitStateLabelEntry();
  EXPECT_EQ(controller->activeSelection().value(), std::nullopt);
  EXPECT_EQ(state("splitting").inputs.setBStateIDs, (IDs{a, idOf(graph, "D")}));
}

TEST_F(ChainDynamicsControllerTests, InputEditsClearTheValueAndReportOnlyRealChanges) {
  show("kemeny");
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("kemeny"));
  // The finished run accounts for the first report. The counts below build on it, so a wrong
  // number here ends the test.
  ASSERT_EQ(reported.size(), 1u);

  // The display reformats without an engine request.
  const std::size_t requests = transport->sent.size();
  controller->setSelectedDisplay("fraction");
  EXPECT_EQ(state("kemeny").inputs.display, "fraction");
  EXPECT_TRUE(state("kemeny").value.has_value());
  // An unknown display is ignored without a report, which is why two edits raise the count only
  // from one to two.
  controller->setSelectedDisplay("hex");
  EXPECT_EQ(state("kemeny").inputs.display, "fraction");
  EXPECT_EQ(transport->sent.size(), requests);
  EXPECT_EQ(reported.size(), 2u);

  // Opening the card with its own inputs keeps its value; other inputs clear it.
  controller->openCard("kemeny", state("kemeny").inputs);
  EXPECT_TRUE(state("kemeny").value.has_value());
  ChainDynamicsInputs other = state("kemeny").inputs;
  other.stateOrder = "az";
  // Only the differing state order reports: run, fraction and this call make three, so the earlier
  // opening with equal inputs added nothing.
  controller->openCard("kemeny", other);
  EXPECT_FALSE(state("kemeny").value.has_value());
  EXPECT_EQ(reported.size(), 3u);

  // The same epsilon again is no change.
  show("mixing");
  // Counts from here because the steps before may have reported; "1/4" is already the default, so
  // setting it must not add one.
  const std::size_t before = reported.size();
  controller->setEpsilonText("1/4");
  EXPECT_EQ(reported.size(), before);
  controller->setEpsilonText("1/8");
  EXPECT_EQ(reported.size(), before + 1);
  controller->setStateOrder("az");
  controller->setStateOrder("zz");
  EXPECT_EQ(state("mixing").inputs.stateOrder, "az");

  // Clearing keeps display and order; mixing's epsilon becomes empty, another card's 1/4.
  controller->clearSelectedInputs();
  EXPECT_EQ(state("mixing").inputs.epsilonText, "");
  EXPECT_EQ(state("mixing").inputs.stateOrder, "az");
  show("n-step");
  controller->setStepsText("5");
  // The steps go, but epsilon returns to its default, unlike on the mixing card, where epsilon is
  // the user's own input and is emptied.
  controller->clearSelectedInputs();
  EXPECT_EQ(state("n-step").inputs.epsilonText, "1/4");
  EXPECT_EQ(state("n-step").inputs.stepsText, "");
}

} // namespace
} // namespace zelvora::chain_dynamics_controller_tests
