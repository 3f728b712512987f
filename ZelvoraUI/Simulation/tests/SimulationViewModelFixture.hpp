#pragma once

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Workspace/ChainWorkspaceDocument.hpp"
#include "FakeOstrelTransport.hpp"
#include "FakeSimulationControl.hpp"
#include "NativeSimulationManualClock.hpp"
#include "NativeSimulationViewModel.hpp"

namespace zelvora::testing {

// A at (0, 0) and B at (2, 0); e1 from A to B drawn from (0.33, 0) to (1.6, 0).
inline ChainCanvasSnapshot abChain(const std::string& weight = "1/2", double bx = 2) {
  ChainCanvasSnapshot snapshot;
  snapshot.graphJSON = R"({"nodes":[{"id":"A","name":"A","x":0,"y":0},{"id":"B","name":"B","x":)" + std::to_string(bx) +
                       R"(,"y":0}],"edges":[{"id":"e1","from":"A","to":"B","weight":")" + weight +
                       R"("},{"id":"e0","from":"A","to":"A","weight":"1/2"},{"id":"e2","from":"B","to":"A","weight":"1"}]})";
  snapshot.mode = "directed";
  snapshot.nodes = {{"A", "A", 0, 0}, {"B", "B", bx, 0}};
  ChainCanvasSnapshot::Edge edge;
  edge.id = "e1";
  edge.from = "A";
  edge.to = "B";
  edge.geometry.kind = "line";
  edge.geometry.start = {0.33, 0};
  edge.geometry.end = {1.6, 0};
  snapshot.edges = {edge};
  return snapshot;
}

// A view model on the manual clock at 100 s over a fake control and a fake chain engine, prepared
// on the A/B chain; the control's run stands at step 3 in A.
class SimulationViewModelFixture : public ::testing::Test {
protected:
  void SetUp() override { prepareRun(); }

  void prepareRun() {
    control->publish([](NativeSimulationSnapshot& snapshot) {
      snapshot.phase = NativeSimulationSnapshot::Phase::paused;
      snapshot.initialStateID = "A";
      snapshot.currentStateID = "A";
      snapshot.cursorStep = 3;
      snapshot.timelineHead = 3;
    });
    control->transitions[3] = {"e1", "A", "B"};
    viewModel->prepare(control, *document);
    settle();
    control->calls.clear();
  }

  // Runs posted work, the work handed to the pool and the coroutines waiting on either.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::processEvents();
      clock->drain();
    }
  }

  std::shared_ptr<NativeSimulationManualClock> clock = std::make_shared<NativeSimulationManualClock>(100.0);
  std::shared_ptr<FakeOstrelTransport> transport = std::make_shared<FakeOstrelTransport>();
  bool reducedMotion = false;
  std::shared_ptr<NativeSimulationViewModel> viewModel =
      NativeSimulationViewModel::make(transport, [this] { return reducedMotion; }, clock);
  std::shared_ptr<FakeSimulationControl> control = std::make_shared<FakeSimulationControl>();
  std::shared_ptr<ChainWorkspaceDocument> document =
      ChainWorkspaceDocument::make(abChain(), ChainWorkspaceDocument::Operations{}, 0.55);
};

} // namespace zelvora::testing
