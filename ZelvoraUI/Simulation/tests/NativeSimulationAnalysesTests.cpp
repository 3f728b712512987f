// The chain engine's analyses the view model hands the controller, and the report: history,
// return line, exact value requests and the escape set's contour.
#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "SimulationViewModelFixture.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace zelvora::native_simulation_analyses_tests {
namespace {

using Calls = std::vector<std::string>;
using Operations = std::vector<std::string>;

const Operations threeAnalyses{"analysis.buildStructuralProfile", "analysis.analyzeStationaryDecomposition",
                               "analysis.analyzeChain"};

EngineJSON canonical(const std::string& text) { return ChainCanonicalCodec::encode(EngineJSON::decode(text), true); }

// A profile naming the 1/2-lazy walk on a cycle.
EngineJSON lazyCycle() {
  return canonical(R"({"ok":true,"matches":[{"archetypeId":"cycle-support"},{"archetypeId":"lazy-simple-random-walk",
    "parameters":{"holdingProbability":{"$type":"rational","numerator":"1","denominator":"2"}}}]})");
}

// The controller's comparison of return times to A: 4.5 observed over 2 returns, 3 exact.
EngineJSON returnsToA() {
  return EngineJSON::decode(R"({"values":[{"stateId":"A","observed":{"status":"finite","value":4.5,
    "completedReturnCount":2},"theoretical":{"stateId":"A","status":"finite","value":{"$type":"rational","numerator":"3",
    "denominator":"1"}}}]})");
}

// The value with every "numerator" member replaced by a text that is no integer.
EngineJSON unreadable(EngineJSON value) {
  if (EngineJSON::Object* members = value.objectPayload())
    for (auto& [key, member] : *members) member = key == "numerator" ? EngineJSON("x") : unreadable(member);
  if (EngineJSON::Array* items = value.arrayPayload())
    for (EngineJSON& item : *items) item = unreadable(item);
  return value;
}

class NativeSimulationAnalysesTests : public testing::SimulationViewModelFixture {
protected:
  void SetUp() override {
    transport->answers["analysis.buildStructuralProfile"] = lazyCycle();
    transport->answers["analysis.analyzeStationaryDecomposition"] = canonical(R"({"ok":true,"extremalDistributions":[]})");
    transport->answers["analysis.analyzeChain"] = canonical(R"({"ok":true,"positiveReturnTimes":[]})");
    prepareRun();
  }

  void prepareOn(const ChainCanvasSnapshot& snapshot) {
    control->calls.clear();
    transport->requests.clear();
    document = ChainWorkspaceDocument::make(snapshot, ChainWorkspaceDocument::Operations{}, 0.55);
    viewModel->prepare(control, *document);
    settle();
  }
};

TEST_F(NativeSimulationAnalysesTests, PrepareAsksForTheThreeAnalysesOncePerKernel) {
  EXPECT_EQ(transport->operations(), threeAnalyses);
  for (const auto& request : transport->requests) {
    ASSERT_EQ(request.arguments.size(), 1u);
    EXPECT_EQ(request.arguments[0], ChainCanonicalCodec::encode(*document->currentGraphValue(), true));
  }
  EXPECT_EQ(viewModel->familyLabel().value(),
            (NativeSimulationFamilyLabel{"1/2-lazy walk on a cycle", "\\frac{1}{2}", "-lazy walk on a cycle"}));
  EXPECT_EQ(control->published, (std::vector<std::optional<EngineJSON>>{
                                    transport->answers["analysis.analyzeStationaryDecomposition"],
                                    transport->answers["analysis.analyzeChain"]}));
  EXPECT_TRUE(viewModel->isOpen().value());

  // A node moved: the same kernel, nothing asked.
  prepareOn(testing::abChain("1/2", 3));
  EXPECT_TRUE(transport->requests.empty());

  // A weight changed while the engine is slow: the running requests are cancelled.
  transport->holding = true;
  prepareOn(testing::abChain("1/3"));
  EXPECT_EQ(transport->operations(), Operations{"analysis.buildStructuralProfile"});
  EXPECT_EQ(control->calls, (Calls{"markStationaryPending"}));
  prepareOn(testing::abChain("1/4"));
  transport->release();
  settle();
  EXPECT_EQ(transport->operations(), threeAnalyses);
  EXPECT_EQ(control->calls, (Calls{"markStationaryPending", "publishStationaryAnalysis", "publishReturnTimeAnalysis"}));
}

// The chain's canonical form is made on the pool. Of two prepares before it comes back only the
// later chain is asked about; a view model gone meanwhile asks and publishes nothing.
TEST_F(NativeSimulationAnalysesTests, ACanonicalFormComingBackTooLateIsDropped) {
  // A form made before its prepare reaches its wait comes back at once; the pool's threads are
  // held until the prepares are made, so each form comes back after them.
  QThreadPool& pool = *QThreadPool::globalInstance();
  QSemaphore gate;
  const auto holdThePool = [&] {
    for (int thread = 0; thread < pool.maxThreadCount(); ++thread) pool.start([&gate] { gate.acquire(); });
  };
  const auto releaseThePool = [&] { gate.release(pool.maxThreadCount()); };

  control->calls.clear();
  transport->requests.clear();
  holdThePool();
  document = ChainWorkspaceDocument::make(testing::abChain("1/3"), ChainWorkspaceDocument::Operations{}, 0.55);
  viewModel->prepare(control, *document);
  document = ChainWorkspaceDocument::make(testing::abChain("1/4"), ChainWorkspaceDocument::Operations{}, 0.55);
  viewModel->prepare(control, *document);
  releaseThePool();
  settle();
  EXPECT_EQ(transport->operations(), threeAnalyses);
  for (const auto& request : transport->requests)
    EXPECT_EQ(request.arguments, std::vector{ChainCanonicalCodec::encode(*document->currentGraphValue(), true)});
  EXPECT_EQ(control->calls, (Calls{"markStationaryPending", "markStationaryPending", "publishStationaryAnalysis",
                                   "publishReturnTimeAnalysis"}));

  control->calls.clear();
  transport->requests.clear();
  holdThePool();
  document = ChainWorkspaceDocument::make(testing::abChain("1/5"), ChainWorkspaceDocument::Operations{}, 0.55);
  viewModel->prepare(control, *document);
  const std::weak_ptr<NativeSimulationViewModel> gone = viewModel;
  viewModel.reset();
  releaseThePool();
  settle();
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(transport->requests.empty());
  EXPECT_EQ(control->calls, (Calls{"markStationaryPending"}));
}

TEST_F(NativeSimulationAnalysesTests, FailedRequestsPublishNothingAndRefusalsAskAgain) {
  transport->failing["analysis.analyzeStationaryDecomposition"] = "Engine transport failed: broken pipe";
  transport->answers["analysis.buildStructuralProfile"] = unreadable(lazyCycle());
  prepareOn(testing::abChain("1/3"));
  EXPECT_EQ(transport->operations(), threeAnalyses);
  EXPECT_EQ(viewModel->familyLabel().value(), NativeSimulationFamilyLabel{});
  EXPECT_EQ(control->calls,
            (Calls{"markStationaryPending", "publishStationaryAnalysis(none)", "publishReturnTimeAnalysis"}));

  // The controller is not configured: marking fails silently, the publications are refused, and
  // the next prepare of the same chain asks again.
  transport->failing.clear();
  control->configured = false;
  prepareOn(testing::abChain("1/5"));
  EXPECT_EQ(transport->operations(), threeAnalyses);
  control->configured = true;
  prepareOn(testing::abChain("1/5"));
  EXPECT_EQ(transport->operations(), threeAnalyses);
  prepareOn(testing::abChain("1/5"));
  EXPECT_TRUE(transport->requests.empty());
}

TEST_F(NativeSimulationAnalysesTests, NothingIsAppliedAfterShutdown) {
  transport->holding = true;
  prepareOn(testing::abChain("1/3"));
  [](std::shared_ptr<NativeSimulationViewModel> model, std::shared_ptr<testing::FakeSimulationControl> simulation)
      -> QCoro::Task<void> {
    auto shuttingDown = model->shutdown(simulation);
    co_await std::move(shuttingDown);
  }(viewModel, control);
  transport->release();
  settle();
  EXPECT_EQ(viewModel->familyLabel().value(), NativeSimulationFamilyLabel{});
  EXPECT_EQ(control->calls, (Calls{"markStationaryPending", "shutdown"}));
  EXPECT_TRUE(control->published.size() == 2u);  // those of the set-up's chain only
}

TEST_F(NativeSimulationAnalysesTests, AfterShutdownTheReportStaysEmptyUntilTheStageOpensAgain) {
  control->comparison = returnsToA();
  control->cohortKey = "cohort-1";
  control->history = NativeSimulationExperimentHistory{};
  control->conditionValue = NativeSimulationEndCondition::hitting({"B"});
  control->runRequest = canonical(R"({"kind":"hitting","start":{"mode":"state","stateId":"A"},
    "endCondition":{"kind":"hitting","targetStateIds":["B"]}})");
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.cursorStep = 20; });
  settle();
  ASSERT_TRUE(viewModel->report()->returnLine && viewModel->report()->theory && viewModel->report()->history);

  // A refresh still pending at the shutdown, and one the controller's shutdown causes, read nothing.
  control->publish([](NativeSimulationSnapshot&) {});
  control->calls.clear();
  transport->requests.clear();
  [](std::shared_ptr<NativeSimulationViewModel> model, std::shared_ptr<testing::FakeSimulationControl> simulation)
      -> QCoro::Task<void> {
    auto shuttingDown = model->shutdown(simulation);
    co_await std::move(shuttingDown);
  }(viewModel, control);
  control->publish([](NativeSimulationSnapshot&) {});
  settle();
  EXPECT_EQ(viewModel->report().value(), NativeSimulationReport{});
  EXPECT_EQ(control->calls, (Calls{"shutdown"}));
  EXPECT_TRUE(transport->requests.empty());

  // Opening the stage again on the same run fills the report anew.
  viewModel->prepare(control, *document);
  settle();
  EXPECT_EQ(viewModel->report()->returnLine, "Return time to A: observed 4.50 over 2 returns \u00b7 exact 3");
  EXPECT_EQ(viewModel->report()->theory, "Unavailable");
  ASSERT_TRUE(viewModel->report()->history && control->history);
  EXPECT_EQ(*viewModel->report()->history, *control->history);
}

TEST_F(NativeSimulationAnalysesTests, TheHistoryIsReadOnceTheWritesLandAndOncePerKey) {
  control->history = NativeSimulationExperimentHistory{
      std::nullopt, {}, EngineJSON::decode(R"({"runCount":3,"sampleCount":2,"kind":"hitting","meanStoppingTime":3.5})"), {}};
  control->cohortKey = "cohort-1";
  control->completionValue = NativeSimulationResult{4, "B", std::nullopt};
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.seed = "31"; });
  settle();
  EXPECT_EQ(control->calls, (Calls{"awaitPendingExperimentWrites", "experimentHistory(cohort-1)"}));
  ASSERT_TRUE(viewModel->report()->history && control->history);
  EXPECT_EQ(*viewModel->report()->history, *control->history);
  EXPECT_EQ(NativeSimulationDisplay::reportLines(viewModel->report()->history.get(), std::string("9")),
            (std::vector<std::string>{"Runs: 3 \u00b7 Samples: 2", "Mean stopping time: 3.50", "Exact: 9"}));

  control->calls.clear();
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.cursorStep = 2; });
  settle();
  EXPECT_TRUE(control->calls.empty());

  // A failed read keeps the history shown; no cohort, no history.
  control->history.reset();
  control->completionValue = NativeSimulationResult{6, "B", std::nullopt};
  control->publish([](NativeSimulationSnapshot&) {});
  settle();
  EXPECT_TRUE(viewModel->report()->history);
  control->cohortKey.reset();
  control->publish([](NativeSimulationSnapshot&) {});
  settle();
  EXPECT_FALSE(viewModel->report()->history);
}

TEST_F(NativeSimulationAnalysesTests, TheReturnLineAndTheTheoryFollowTheRun) {
  control->comparison = returnsToA();
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.cursorStep = 20; });
  settle();
  EXPECT_EQ(viewModel->report()->returnLine, "Return time to A: observed 4.50 over 2 returns \u00b7 exact 3");
  // Without end condition no exact value is asked for.
  EXPECT_FALSE(viewModel->report()->theory);
  EXPECT_EQ(transport->requests.size(), 3u);

  // With an end condition the exact value is asked for once per run request; the fake engine's
  // empty answer reads as unavailable.
  control->conditionValue = NativeSimulationEndCondition::hitting({"B"});
  control->runRequest = canonical(R"({"kind":"hitting","start":{"mode":"state","stateId":"A"},
    "endCondition":{"kind":"hitting","targetStateIds":["B"]}})");
  control->publish([](NativeSimulationSnapshot&) {});
  settle();
  EXPECT_EQ(transport->requests.size(), 4u);
  EXPECT_EQ(viewModel->report()->theory, "Unavailable");
  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.cursorStep = 21; });
  settle();
  EXPECT_EQ(transport->requests.size(), 4u);
  control->conditionValue.reset();
  control->publish([](NativeSimulationSnapshot&) {});
  settle();
  EXPECT_FALSE(viewModel->report()->theory);

  control->publish([](NativeSimulationSnapshot& snapshot) { snapshot.initialStateID.reset(); });
  settle();
  EXPECT_FALSE(viewModel->report()->returnLine);
}

TEST_F(NativeSimulationAnalysesTests, ContoursAreDrawnAroundStatesOfTheSimulatorsChain) {
  ChainWorkspaceSource source{testing::fixedWidth};
  const ChainCanvasSnapshot drawn =
      source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 1 2\nedge A B 1\nedge B C 1\nedge C A 1",
                           ChainCanvasDisplayOptions{"decimal", "show", 0.55, false});
  prepareOn(drawn);
  EXPECT_FALSE(viewModel->contourPath({}));
  const std::optional<std::string> contour = viewModel->contourPath({"A", "B"});
  ASSERT_TRUE(contour);
  EXPECT_EQ(contour, ChainDynamicsDomain::make(OstrelClient(transport))->contourPath(drawn, {"A", "B"}));
  EXPECT_EQ(viewModel->contourPath({"A", "B"}), contour);
}

} // namespace
} // namespace zelvora::native_simulation_analyses_tests
