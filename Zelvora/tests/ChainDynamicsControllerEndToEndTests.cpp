// The dynamics calculator over the real chain engine: a hitting-time card runs once and its
// result row copies its text.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <QAction>
#include <QLabel>
#include <QApplication>

#include <gtest/gtest.h>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "DynamicsViews/ChainDynamicsCalculatorResults.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "RecordingTransport.hpp"
#include "support/EventLoop.hpp"

namespace zelvora::chain_dynamics_controller_end_to_end_tests {
namespace {

// The media time of a test: still.
class StillClock : public ZelvoraFrameClock {
public:
  // No link means no frame callbacks. With the media time fixed at 10 and completions run at once,
  // nothing in the test waits for an animation.
  std::unique_ptr<ZelvoraDisplayLink> startLink(std::function<void(double)>) override { return nullptr; }
  double mediaTime() const override { return 10; }
  void afterAnimation(double, std::function<void()> completion) override { completion(); }
};

// Given to the results view so that it shows its progress, display and values together.
const std::set<ChainDynamicsCalculatorResults::Region> allRegions{ChainDynamicsCalculatorResults::Region::progress,
                                                                  ChainDynamicsCalculatorResults::Region::display,
                                                                  ChainDynamicsCalculatorResults::Region::values};

// A controller over the real chain engine, on the example chain of a catalogue card.
class ChainDynamicsControllerEndToEnd : public ::testing::Test {
protected:
  // A skip here also skips the test body, but TearDown still runs, with the controller left null.
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    const std::filesystem::path executable = helperExecutableURL(bin, "Ostrel");
    if (!std::filesystem::exists(executable)) GTEST_SKIP() << executable << " is not built";
    // The recorder wraps the real transport: requests still reach the engine, and the tests can
    // read which operations were sent.
    transport = std::make_shared<testing::RecordingTransport>(
        std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(executable)));
    // The clipboard writer is replaced by one that appends to copied, so a test sees each copied
    // text in order without touching the system clipboard.
    controller = ChainDynamicsController::make(
        ChainDynamicsDomain::make(OstrelClient(transport)), {}, [this](const std::string& text) { copied.push_back(text); },
        std::nullopt, {}, std::make_shared<StillClock>());
  }
  void TearDown() override {
    // The controller is null when SetUp skipped the test.
    if (controller) controller->shutdown();
  }

  // Loads the example chain of a card, gives the controller its graph and then selects the card.
  // The snapshot is kept so that idOf can find states by name afterwards.
  void open(std::string_view cardKey) {
    std::string chainText;
    for (const ChainDynamicsCard& card : ChainDynamicsCatalogSourceData::decodeCards())
      if (card.cardKey == cardKey) chainText = card.text;
    const ChainGraph chain = ChainTextParser::parse(chainText);
    snapshot = ChainCanvasProducer::snapshot(chain, ChainCanvasDisplayOptions{}, chain.jsonText());
    controller->updateGraph(snapshot, std::nullopt);
    controller->setSelectedCard(std::string(cardKey));
  }
  // Selections take ids, while the tests know states by the names in the chain text. A name that
  // is not in the graph gives an empty id.
  std::string idOf(std::string_view name) const {
    for (const auto& node : snapshot.nodes)
      if (node.name == name) return node.id;
    return {};
  }

  std::shared_ptr<testing::RecordingTransport> transport;
  std::shared_ptr<ChainDynamicsController> controller;
  ChainCanvasSnapshot snapshot;
  std::vector<std::string> copied;
};

TEST_F(ChainDynamicsControllerEndToEnd, HittingTimeRunsOnceAndItsRowCopiesTheExpectedTime) {
  open("hitting-time");
  // beginSelection sets the role that the next selectState fills, so each pair must stay together:
  // "s" becomes the start and "C" the target.
  controller->beginSelection(ChainDynamicsController::Selection::start);
  controller->selectState(idOf("s"));
  controller->beginSelection(ChainDynamicsController::Selection::target);
  controller->selectState(idOf("C"));
  controller->finishSelection();
  // Checked before the toggle, so that a selection which did not register fails here and not as a
  // timeout further down.
  ASSERT_TRUE(controller->canStartSelectedCalculation());

  // The view exists before the calculation starts, so its rows have to appear through updates from
  // the controller.
  ChainDynamicsCalculatorResults results(controller, 400, allRegions, true, std::make_shared<StillClock>());
  results.show();
  controller->toggleSelectedCalculation();
  // The end of the calculation and the arrival of the rows are two separate waits, because the
  // view may be filled on a later turn of the event loop than the one that ends the run.
  ASSERT_TRUE(testing::spinUntil([&] { return !controller->selectedCardState().isRunning; }));
  ASSERT_TRUE(testing::spinUntil([&] { return !results.rowViews().empty(); }));
  // The whole list is compared, so a repeated or additional request fails the test; this is what
  // proves that the card ran once.
  EXPECT_EQ(transport->operations(), (std::vector<std::string>{"analysis.buildStructuralProfile",
                                                             "analysis.analyzeHittingTimes",
                                                             "analysis.analyzeCommuteTime"}));

  // The rows' own Copy actions hand their texts to the clipboard writer.
  for (QWidget* row : results.rowViews()) {
    // Stops the test before the index below if a row has no action, and rules out a second one
    // that would go untested.
    ASSERT_EQ(row->actions().size(), 1);
    row->actions()[0]->trigger();
  }
  // Other rows copy texts of their own, so the list is searched; a count of 1 means that exactly
  // one row yields this text.
  EXPECT_EQ(std::count(copied.begin(), copied.end(), "Expected hitting time = 9.00"), 1) << ::testing::PrintToString(copied);
}

// This card needs neither a start nor a target state, so it can be run as soon as it is open.
TEST_F(ChainDynamicsControllerEndToEnd, ConductanceShowsItsCutsCaptionUnderTheRows) {
  open("conductance");
  ChainDynamicsCalculatorResults results(controller, 400, allRegions, true, std::make_shared<StillClock>());
  results.show();
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(testing::spinUntil([&] { return !controller->selectedCardState().isRunning; }));
  ASSERT_TRUE(testing::spinUntil([&] { return !results.rowViews().empty(); }));
  // Searches the whole widget tree below the view, so the caption is found wherever the layout
  // puts it.
  const auto labels = results.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](const QLabel* label) { return label->text() == "1 minimizing cut."; }));
  // One cut: nothing to cycle through; the cut is drawn around its states.
  EXPECT_EQ(results.cycleButton(), nullptr);
  // The graph's side of the same result: the cut in the caption must also have an outline to draw.
  EXPECT_TRUE(controller->graphPresentation(0).cutPath.has_value());
}

}  // namespace
}  // namespace zelvora::chain_dynamics_controller_end_to_end_tests
