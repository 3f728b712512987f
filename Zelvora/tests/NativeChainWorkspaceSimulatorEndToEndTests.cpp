// The chain workspace model's simulator and calculator over the real engines.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "ChainWorkspaceModelFixture.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Engine/EngineJSON.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationViewModel.hpp"
#include "View/CanvasSceneView.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::testing::native_chain_workspace_simulator_end_to_end_tests {
namespace {

namespace fs = std::filesystem;

const std::string threeStates = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 4 0\nedge A B 1/2\nedge A C 1/2\nedge B A 1\nedge C A 1";

// The window the simulator hand-off runs in: the canvas, the stage and the overlay over both.
struct SimulatorWindow {
  QWidget window;
  QWidget* canvas = new QWidget;
  QWidget* stage = new QWidget;
  ZelvoraHandoffCanvasView* overlay = new ZelvoraHandoffCanvasView(&window);

  explicit SimulatorWindow(NativeChainWorkspaceModel& model) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(canvas);
    layout->addWidget(stage);
    window.resize(800, 900);
    overlay->setGeometry(0, 0, 800, 900);
    window.show();
    overlay->raise();
    model.setCanvasView(canvas);
    model.setStageView(stage);
    model.setTransitionView(overlay);
  }
};

class ChainWorkspaceSimulatorEndToEnd : public ChainWorkspaceEngineFixture {
 protected:
  static std::string nodeID(const NativeChainWorkspaceModel& model, const std::string& name) {
    for (const auto& node : state(model).graph->nodes)
      if (node.name == name) return node.id;
    return name;
  }
};

TEST_F(ChainWorkspaceSimulatorEndToEnd, ClosingWhileConfiguringRecordsACancelledTransition) {
  QTemporaryDir folder;
  const fs::path report = fs::path(folder.path().toStdString()) / "profile.jsonl";
  auto model = startModel({{"ZELVORA_PROFILE_NATIVE", "1"}, {"ZELVORA_NATIVE_PROFILE_OUTPUT", report.string()}});
  SimulatorWindow window(*model);
  model->openSimulator(true);
  ASSERT_TRUE(*model->simulatorAnimating());
  model->closeSimulator();
  EXPECT_FALSE(*model->simulatorAnimating());
  EXPECT_FALSE(*model->simulatorVisible());

  std::ifstream lines(report);
  std::vector<std::string> written;
  for (std::string line; std::getline(lines, line);) written.push_back(line);
  ASSERT_EQ(written.size(), 1u);
  const EngineJSON recorded = EngineJSON::decode(written[0]);
  EXPECT_TRUE(recorded.memberIsString("outcome", "cancelled")) << written[0];
  ASSERT_NE(recorded.member("context"), nullptr) << written[0];
  EXPECT_TRUE(recorded.member("context")->memberIsString("implementation", "native-chain")) << written[0];

  // The configuration ending later presents nothing.
  spinUntil([] { return false; }, 1500);
  EXPECT_FALSE(*model->simulatorVisible());
  EXPECT_FALSE(*model->simulatorAnimating());
}

TEST_F(ChainWorkspaceSimulatorEndToEnd, TheSimulatorOpensOverTheStageAndClosesBackOntoTheCanvas) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  SimulatorWindow window(*model);
  model->openSimulator(false);
  // The drawing is laid out while the simulation is configured.
  EXPECT_TRUE(model->handoff().holdsPreparedChain());
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
  EXPECT_FALSE(*model->simulatorMatrixInvalid());
  ASSERT_TRUE(*model->simulatorDocument());
  EXPECT_TRUE(model->simulation()->matchesKernelSignature(*(*model->document())->currentGraphValue()));
  zelvora::testing::waitFor(model->scheduleSimulatorHandoff());
  EXPECT_TRUE(*model->simulatorVisible());
  EXPECT_FALSE(*model->simulatorAnimating()) << model->simulatorError()->value_or("");
  // Each way, the drawing that flies was prepared on the pool for the frames the hand-off starts
  // from, before it was needed.
  ASSERT_NE(window.overlay->canvas(), nullptr);
  EXPECT_EQ(window.overlay->canvas()->takenPreparedSceneCount(), 1);

  model->closeSimulator();
  EXPECT_FALSE(*model->simulatorVisible());
  EXPECT_FALSE(*model->simulatorAnimating());
  EXPECT_FALSE(model->simulatorError()->has_value()) << **model->simulatorError();
  EXPECT_EQ(window.overlay->canvas()->takenPreparedSceneCount(), 1);

  // Opened again, the simulator prepares its drawing again.
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
  zelvora::testing::waitFor(model->scheduleSimulatorHandoff());
  EXPECT_FALSE(*model->simulatorAnimating()) << model->simulatorError()->value_or("");
  EXPECT_EQ(window.overlay->canvas()->takenPreparedSceneCount(), 1);

  // Closed before the opening's hand-off starts, the opening is given up, and the drawing prepared
  // for it goes with it.
  model->closeSimulator();
  model->openSimulator(false);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
  ASSERT_TRUE(*model->simulatorAnimating());
  EXPECT_TRUE(model->handoff().holdsPreparedChain());
  model->closeSimulator();
  EXPECT_FALSE(*model->simulatorAnimating());
  EXPECT_FALSE(model->handoff().holdsPreparedChain());
}

TEST_F(ChainWorkspaceSimulatorEndToEnd, AnInvalidChainOpensWithoutAConfiguration) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/3"));
  model->openSimulator(true);
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
  EXPECT_TRUE(*model->simulatorMatrixInvalid());
  EXPECT_FALSE(model->simulation()->activeRunSpecification());
}

TEST_F(ChainWorkspaceSimulatorEndToEnd, AStartFromAnUnresolvedDistributionFailsAndChangesNothing) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  try {
    zelvora::testing::waitFor(model->configureSimulator(std::nullopt, true, nodeID(*model, "B")));
    ADD_FAILURE() << "configured";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "The selected Dynamics card requires a resolved starting distribution.");
  }
  EXPECT_FALSE(*model->simulatorUsesDistribution());
  EXPECT_FALSE(model->simulatorStartID()->has_value());
}

TEST_F(ChainWorkspaceSimulatorEndToEnd, TheSimulatorAsksForACardWithItsConditionAndGetsItBack) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  ASSERT_TRUE(*model->dynamics()) << (model->dynamicsPreparationError() ? "no calculator" : "");
  const std::string a = nodeID(*model, "A");
  const std::string c = nodeID(*model, "C");
  zelvora::testing::waitFor(model->configureSimulator(NativeSimulationEndCondition::escape({c, a}), false, nodeID(*model, "B")));
  EXPECT_EQ(*model->simulatorStartID(), nodeID(*model, "B"));

  model->requestConditionCard(zelvora::NativeSimulationConditionKind::escape);
  const auto dynamics = *model->dynamics();
  EXPECT_TRUE(*model->dynamicsVisible());
  EXPECT_EQ(*dynamics->selectedCardKey(), "escape-time");
  EXPECT_EQ(dynamics->displayedInputs().escapeSetStateIDs, (std::vector<std::string>{std::min(a, c), std::max(a, c)}));
  EXPECT_EQ(dynamics->displayedInputs().startStateID, nodeID(*model, "B"));

  // Closing the card brings the simulator back.
  model->closeDynamics();
  EXPECT_FALSE(*model->dynamicsVisible());
  EXPECT_TRUE(*model->simulatorAnimating());
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
  zelvora::testing::waitFor(model->scheduleSimulatorHandoff());

  // The calculator opened on its own does not lead back to the simulator.
  model->closeSimulator();
  model->openDynamics();
  EXPECT_TRUE(*model->dynamicsVisible());
  model->closeDynamics();
  EXPECT_FALSE(*model->simulatorAnimating());
}

TEST_F(ChainWorkspaceSimulatorEndToEnd, ACardHandsItsConditionToTheSimulator) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, threeStates));
  model->openDynamics();
  ASSERT_TRUE(*model->dynamicsVisible());

  ChainDynamicsInputs inputs;
  inputs.startStateID = nodeID(*model, "A");
  inputs.targetStateIDs = {"gone"};
  model->updateSimulatorCondition("return", inputs);
  ASSERT_TRUE(spinUntil([&] { return !*model->dynamicsVisible(); }));
  EXPECT_EQ(model->simulation()->condition(), NativeSimulationEndCondition::positiveReturn());
  EXPECT_EQ(*model->simulatorStartID(), nodeID(*model, "A"));
  EXPECT_TRUE(*model->simulatorAnimating() || *model->simulatorVisible());
  ASSERT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));

  // Sets naming a state the chain no longer has: the calculator closes, the run stays as it was.
  model->closeSimulator();
  model->openDynamics();
  inputs.targetStateIDs = {"gone"};
  model->updateSimulatorCondition("hitting", inputs);
  ASSERT_TRUE(spinUntil([&] { return !*model->dynamicsVisible(); }));
  EXPECT_EQ(model->simulation()->condition(), NativeSimulationEndCondition::positiveReturn());
  EXPECT_EQ(*model->simulatorConditionDraft(), inputs);
}

// The simulator taken up again after a restart (a model started anew over the same stores): a run
// from a uniform start comes back as "Uniform start" (it came back as "Starting distribution",
// which the chain may not even have), and a run the user ended by choosing another start does not
// come back at all (it came back, with its old start, over the start the user had chosen).
TEST_F(ChainWorkspaceSimulatorEndToEnd, ARestartTakesUpTheLastRunAsItStartedAndNotOneEndedByANewStart) {
  const auto opened = [&](bool restoring) {
    auto model = startModel();
    EXPECT_TRUE(edit(*model, threeStates));
    auto window = std::make_shared<SimulatorWindow>(*model);
    model->openSimulator(restoring);
    EXPECT_TRUE(spinUntil([&] { return *model->simulatorVisible(); }));
    zelvora::testing::waitFor(model->scheduleSimulatorHandoff());
    EXPECT_FALSE(*model->simulatorAnimating()) << model->simulatorError()->value_or("");
    return std::pair{model, window};
  };
  // The model stopped as the window closes; its simulator's shutdown, which writes what is
  // pending, runs on the turns after.
  const auto restart = [&](const std::shared_ptr<NativeChainWorkspaceModel>& model) {
    model->stop();
    spinUntil([] { return false; }, 500);
  };

  auto [first, firstWindow] = opened(false);
  const auto simulation = first->simulation();
  ASSERT_TRUE(zelvora::testing::waitFor(simulation->start(std::nullopt, std::nullopt, std::nullopt)));
  ASSERT_TRUE(zelvora::testing::waitFor(simulation->navigate(3, false)));
  restart(first);

  auto [second, secondWindow] = opened(true);
  ASSERT_TRUE(second->simulation()->snapshot()->initialStateID.has_value()) << "the run was not taken up again";
  EXPECT_FALSE(*second->simulatorUsesDistribution()) << "a uniform start came back as the starting distribution";
  EXPECT_FALSE(second->simulatorStartID()->has_value());
  // Another start chosen: the run ends, and so does its saved session.
  zelvora::testing::waitFor(second->configureSimulator(std::nullopt, false, nodeID(*second, "B")));
  EXPECT_FALSE(second->simulation()->snapshot()->initialStateID.has_value());
  restart(second);

  auto [third, thirdWindow] = opened(true);
  EXPECT_FALSE(third->simulation()->snapshot()->initialStateID.has_value()) << "a run ended by a new start came back";
}

} // namespace
}// namespace zelvora::testing::native_chain_workspace_simulator_end_to_end_tests
