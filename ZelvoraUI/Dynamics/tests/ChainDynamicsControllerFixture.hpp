#pragma once
// A dynamics controller over the real domain, whose chain engine is the tests' scripted
// transport, with a frame clock moved by hand and recorders of what it hands the application.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ChainDynamicsController.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "FakeEngines.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/EventLoop.hpp"
#include "support/ManualFrameClock.hpp"

namespace zelvora::testing {

inline ChainCanvasSnapshot snapshotOf(std::string_view chainText) {
  const ChainGraph graph = ChainTextParser::parse(chainText);
  return ChainCanvasProducer::snapshot(graph, ChainCanvasDisplayOptions{}, graph.jsonText());
}

inline std::string cardText(std::string_view cardKey) {
  for (const ChainDynamicsCard& card : ChainDynamicsCatalogSourceData::decodeCards())
    if (card.cardKey == cardKey) return card.text;
  throw std::runtime_error("no card " + std::string(cardKey));
}

// The id of the state with that name.
inline std::string idOf(const ChainCanvasSnapshot& snapshot, std::string_view name) {
  for (const auto& node : snapshot.nodes)
    if (node.name == name) return node.id;
  throw std::runtime_error("no state " + std::string(name));
}

// Kemeny's constant 61/24 as the engine returns it.
inline EngineJSON kemenyAnswer(std::string_view numerator = "61") {
  return DynamicsTestSupport::tagged(R"({"ok":true,"status":"success","kemenyConstant":{"$type":"rational","numerator":")" +
                                     std::string(numerator) + R"(","denominator":"24"}})");
}

class ChainDynamicsControllerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    transport->answers["analysis.analyzeKemenyConstant"] = kemenyAnswer();
    controller = ChainDynamicsController::make(
        domain,
        [this](EngineJSON request) { return dispatch(std::move(request)); },
        [this](const std::string& text) { copied.push_back(text); }, std::nullopt, {}, clock);
    controller->onMetadataChange = [this](const EngineJSON& metadata) { reported.push_back(metadata); };
  }

  void TearDown() override {
    transport->releaseAll();
    if (controller) controller->shutdown();
    settle();
  }

  // The native services: every request is recorded; an answer is taken from `exactAnswers` in
  // order, a request without one waits until `exactGate` is finished.
  QCoro::Task<EngineJSON> dispatch(EngineJSON request) {
    dispatched.push_back(request);
    if (exactHolds) {
      QFuture<void> released = exactGate->future();
      auto finished = FutureFinished(std::move(released));
      co_await finished;
    }
    if (request.memberIsString("service", "exactValues.load")) co_return EngineJSON(loadAnswer);
    if (!openFailure.empty()) throw std::runtime_error(openFailure);
    co_return EngineJSON(EngineJSON::Object{});
  }

  // Lets queued work and finished engine requests run.
  void settle() {
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  bool finishRun(const std::string& cardKey) {
    return spinUntil([&] { return !controller->hasRun(cardKey); }, 5'000);
  }

  void show(std::string_view cardKey) {
    graph = snapshotOf(cardText(cardKey));
    controller->updateGraph(graph, std::nullopt);
    controller->setSelectedCard(std::string(cardKey));
  }
  ChainDynamicsController::CardState state(const std::string& cardKey) const {
    return controller->states().value().at(cardKey);
  }

  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  std::shared_ptr<ChainDynamicsDomain> domain = ChainDynamicsDomain::make(OstrelClient(transport));
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<ChainDynamicsController> controller;
  ChainCanvasSnapshot graph;

  std::vector<EngineJSON> dispatched;
  EngineJSON loadAnswer = EngineJSON(EngineJSON::Object{{"fraction", EngineJSON("3/2")}});
  std::string openFailure;
  bool exactHolds = false;
  std::shared_ptr<QPromise<void>> exactGate = [] {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
  }();
  std::vector<std::string> copied;
  std::vector<EngineJSON> reported;
};

} // namespace zelvora::testing
