#pragma once
// A chain export controller over a three-node chain the test may change, counting the snapshots
// asked for (one per preparation) and recording the requests sent to the export service, whose
// answer the test chooses and may delay.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <qcoro/qcorotimer.h>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainGraph.hpp"
#include "Library/WorkspaceExportController.hpp"
#include "support/WaitFor.hpp"

inline ChainNode exportFixtureNode(std::string id, double x, double y) {
  ChainNode n;
  n.id = n.name = std::move(id);
  n.x = x;
  n.y = y;
  return n;
}

// A → B of probability 1/3, A → C of 2/3.
inline std::string thirdsChain() {
  ChainGraph graph;
  graph.nodes = {exportFixtureNode("A", 0, 0), exportFixtureNode("B", 3, 0), exportFixtureNode("C", 0, 2)};
  for (auto [id, from, to, weight] : {std::tuple{"e1", "A", "B", "1/3"}, std::tuple{"e2", "A", "C", "2/3"}}) {
    ChainEdge edge;
    edge.id = id;
    edge.from = from;
    edge.to = to;
    edge.weight = weight;
    graph.edges.push_back(edge);
  }
  return graph.jsonText();
}

struct ExportFixture : ::testing::Test {
  std::string graphJSON = thirdsChain();
  int snapshots = 0;
  std::vector<zelvora::EngineJSON> requests;
  zelvora::EngineJSON answer = zelvora::EngineJSON::Object{{"saved", true}};
  bool serviceFails = false;
  // How long the service takes to answer.
  std::chrono::milliseconds serviceDelay{0};
  // The canvas's graph colour: the light appearance's ink unless the test changes it.
  std::string canvasGraphColor = "#000000";

  std::shared_ptr<WorkspaceExportController> controller = WorkspaceExportController::make(
      zelvora::ExportWorkspace::chain, [] { return std::nullopt; },
      [this] {
        ++snapshots;
        ChainCanvasSnapshot snapshot;
        // Drawn where the text is a chain; a text that is not keeps an empty drawing.
        try {
          snapshot = ChainCanvasProducer::snapshot(ChainGraph::fromJSONText(graphJSON), {"decimal", "show"});
        } catch (const std::exception&) {
        }
        snapshot.graphJSON = graphJSON;
        snapshot.probabilityDisplay = "decimal";
        snapshot.selfLoopDisplay = "show";
        snapshot.text = "A chain of thirds";
        return snapshot;
      },
      [this] { return canvasGraphColor; }, [] { return NativeChainCanvasStyle::light(); },
      [this](zelvora::EngineJSON request) -> QCoro::Task<zelvora::EngineJSON> {
        requests.push_back(request);
        if (serviceDelay.count() > 0) {
          QCoro::Task<> waiting = QCoro::sleepFor(serviceDelay);
          co_await std::move(waiting);
        }
        if (serviceFails) throw std::runtime_error("The pasteboard refused the text.");
        // A copy: this QCoro moves from the value it returns.
        co_return zelvora::EngineJSON(answer);
      });

  bool runExport() { return zelvora::testing::waitFor(controller->runExport()); }
};
