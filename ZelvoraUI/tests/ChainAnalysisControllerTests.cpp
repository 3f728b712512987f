// The analysis controller over the real dynamics domain and a scripted engine transport that
// answers, fails or holds its requests.
#include "ChainPanels/ChainAnalysisController.hpp"

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Dynamics/ChainDynamicsGraphSignatures.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "FakeEngines.hpp"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace chain_analysis_controller_tests {
namespace {

using zelvora::EngineJSON;
using Target = ChainAnalysisController::Target;

// Runs the text through the real parser and canvas producer. Tests look state ids up by name in
// the result instead of writing them down.
ChainCanvasSnapshot snapshotOf(std::string_view text) {
  return ChainCanvasProducer::snapshot(ChainTextParser::parse(text), {"decimal", "show"});
}

// A three-state cycle A → B → C → A, and the same chain with one state renamed.
constexpr std::string_view cycle = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B 1\nedge B C 1\nedge C A 1";
constexpr std::string_view renamed = "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode Z 2 0\nedge A B 1\nedge B Z 1\nedge Z A 1";

// A cycle through `count` states named prefix0, prefix1, ... in a row.
std::string ring(int count, const std::string& prefix) {
  std::string text = "directed\ncartesian\n";
  for (int index = 0; index < count; ++index)
    text += "node " + prefix + std::to_string(index) + " " + std::to_string(index) + " 0\n";
  // The modulo closes the ring: with a count of 300 the last edge runs from state 299 back to
  // state 0.
  for (int index = 0; index < count; ++index)
    text += "edge " + prefix + std::to_string(index) + " " + prefix + std::to_string((index + 1) % count) + " 1\n";
  return text;
}

std::vector<std::string> idsOf(const ChainCanvasSnapshot& snapshot) {
  std::vector<std::string> ids;
  for (const auto& node : snapshot.nodes) ids.push_back(node.id);
  return ids;
}

// Gives an empty id when no state has the name.
std::string idOf(const ChainCanvasSnapshot& snapshot, const std::string& name) {
  for (const auto& node : snapshot.nodes)
    if (node.name == name) return node.id;
  return {};
}

// Ostrel's analysis of a one-class chain over `ids`, uniform stationary 1/n.
std::string analysisOf(const std::vector<std::string>& ids, int period) {
  // The period is whatever the caller passes and is not worked out from the chain, so a test can
  // use a period the chain does not really have to mark which answer arrived. The ids keep their
  // order in the lists.
  std::string list;
  for (const std::string& id : ids) list += (list.empty() ? "\"" : ",\"") + id + "\"";
  const std::string n = std::to_string(ids.size());
  return R"({"ok":true,"recurrentIds":[)" + list + R"(],"transientIds":[],"irreducible":true,"uniqueStationary":true,)"
         R"("period":)" + std::to_string(period) + R"(,"hasUniformStationaryDistribution":true,)"
         R"("communicatingClasses":[{"stateIds":[)" + list + R"(],"closed":true,"recurrent":true,"period":)" +
         std::to_string(period) + R"(}],"stationaryGroups":[{"stateIds":[)" + list +
         R"(],"value":{"$type":"rational","numerator":"1","denominator":")" + n + R"("}}],"stationaryClassDistributions":[]})";
}


// Puts a controller on a scripted transport. With holding set, requests wait at the transport
// until a test releases them, which lets it look at the controller in the middle of a run and
// choose when an answer comes back.
class ChainAnalysisControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport = std::make_shared<zelvora::testing::ScriptedTransport>();
    controller = ChainAnalysisController::make(zelvora::OstrelClient(transport));
    graphChanges = controller->graph().subscribe([this](const std::optional<ChainCanvasSnapshot>&) { ++graphPublished; });
  }

  // The engine answers analyzeChain with this document from now on.
  void answer(const std::string& text) {
    // Decoding and encoding again gives the reply the canonical codec's form, so the layout of the
    // text passed in does not matter.
    transport->answers["analysis.analyzeChain"] = zelvora::ChainCanonicalCodec::encode(EngineJSON::decode(text), true);
  }
  // The analyzeChain requests sent so far.
  int analysisRequests() const {
    // A run sends other operations too, so the size of the transport's sent list is not the number
    // of analyses.
    const std::vector<std::string> operations = transport->operations();
    return int(std::count(operations.begin(), operations.end(), "analysis.analyzeChain"));
  }
  // One turn may only post the work of the next, hence the repeated turns. This does not wait for
  // work on another thread; the large-chain test polls with a time limit instead.
  void settle() {
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  }
  // Lets every held request go, and those they lead to.
  void releaseAll() {
    // Queued work runs first, so that a request still on its way to the transport is already held
    // when the loop looks.
    settle();
    // The held list is read afresh each time round, because answering one request can make the run
    // send its next.
    while (!transport->heldRequests().empty()) {
      transport->release(transport->heldRequests().front());
      settle();
    }
  }

  // Shared with the client inside the controller, so a test can still script and release requests
  // after the controller is gone.
  std::shared_ptr<zelvora::testing::ScriptedTransport> transport;
  std::shared_ptr<ChainAnalysisController> controller;
  int graphPublished = 0;
  // Declared last and so destroyed first, while the counter its callback writes to and the
  // controller still exist.
  zelvora::Subscription graphChanges;
};

TEST_F(ChainAnalysisControllerTest, TwoRefreshesOfOneSignatureMakeOneRequest) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cycle);
  answer(analysisOf({idOf(snapshot, "A"), idOf(snapshot, "B"), idOf(snapshot, "C")}, 3));
  // Keeps the first run unfinished, so that the second refresh meets a run in progress and not a
  // finished one.
  transport->holding = true;
  controller->refresh(snapshot);
  EXPECT_TRUE(*controller->isLoading());
  EXPECT_TRUE(*controller->available());
  const QUuid generation = controller->generation();
  controller->refresh(snapshot);
  EXPECT_TRUE(*controller->isLoading());
  // An unchanged generation shows that the second refresh joined the run instead of starting it
  // over.
  EXPECT_EQ(controller->generation(), generation);
  // The counter has been running since SetUp subscribed, so it includes what was delivered before
  // the first refresh.
  EXPECT_EQ(graphPublished, 1 + 2);
  releaseAll();
  EXPECT_EQ(analysisRequests(), 1);
  EXPECT_FALSE(*controller->isLoading());
  ASSERT_TRUE(*controller->analysis());
  EXPECT_EQ((*controller->analysis())->period, 3);
  EXPECT_FALSE(controller->hasTask());

  // A completed run is kept for the same signature: no request, the targets stay.
  controller->togglePin(Target::forState(idOf(snapshot, "A")));
  controller->refresh(snapshot);
  settle();
  EXPECT_EQ(analysisRequests(), 1);
  EXPECT_TRUE(*controller->pinned());
  EXPECT_TRUE(*controller->analysis());
}

TEST_F(ChainAnalysisControllerTest, ASupersededRunsLateResultChangesNothing) {
  const ChainCanvasSnapshot first = snapshotOf(cycle);
  const ChainCanvasSnapshot second = snapshotOf(renamed);
  answer(analysisOf({idOf(first, "A"), idOf(first, "B"), idOf(first, "C")}, 3));
  transport->holding = true;
  controller->refresh(first);
  // Lets the first run's request reach the transport before the second refresh replaces that run;
  // otherwise there would be no late answer to ignore.
  settle();
  controller->togglePin(Target::forState(idOf(first, "A")));
  controller->refresh(second);
  // Everything of the old generation is cleared at once.
  EXPECT_FALSE(*controller->pinned());
  EXPECT_TRUE(*controller->isLoading());
  // The old run's requests come back first, answered with a period the new chain does not have.
  settle();
  transport->release(transport->heldRequests().front());
  settle();
  // The second run is still waiting for its own answers, so the late one must neither end the
  // loading nor show a result or an error.
  EXPECT_TRUE(*controller->isLoading());
  EXPECT_FALSE(*controller->analysis());
  EXPECT_FALSE(*controller->error());
  // The script changes only now, so a period of 1 can come from the second run alone; the first
  // script said 3.
  answer(analysisOf({idOf(second, "A"), idOf(second, "B"), idOf(second, "Z")}, 1));
  releaseAll();
  EXPECT_FALSE(*controller->isLoading());
  ASSERT_TRUE(*controller->analysis());
  EXPECT_EQ((*controller->analysis())->period, 1);
  EXPECT_FALSE(*controller->error());
}

TEST_F(ChainAnalysisControllerTest, AFailureBecomesErrorTextAndIsTriedAgain) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cycle);
  answer(analysisOf({idOf(snapshot, "A"), idOf(snapshot, "B"), idOf(snapshot, "C")}, 3));
  // The answer above stays scripted, but the failure takes precedence until it is cleared.
  transport->failures["analysis.analyzeChain"] = "The engine closed its output.";
  controller->refresh(snapshot);
  settle();
  EXPECT_FALSE(*controller->isLoading());
  ASSERT_TRUE(*controller->error());
  // Searches for the engine's message instead of comparing the whole text, which leaves room for
  // words around it.
  EXPECT_NE((*controller->error())->find("The engine closed its output."), std::string::npos) << **controller->error();
  // Availability depends on the chain and not on the engine, so a failed request leaves it true.
  EXPECT_TRUE(*controller->available());
  EXPECT_FALSE(*controller->analysis());

  transport->failures.clear();
  // A failed run is not kept for its signature as a completed one is, so the same snapshot makes a
  // second request. The old error goes at once, before any event is processed.
  controller->refresh(snapshot);
  EXPECT_FALSE(*controller->error());
  settle();
  EXPECT_TRUE(*controller->analysis());
  EXPECT_EQ(analysisRequests(), 2);
}

TEST_F(ChainAnalysisControllerTest, CancellingShowsNoErrorAndTheNextRefreshRunsAgain) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cycle);
  answer(analysisOf({idOf(snapshot, "A"), idOf(snapshot, "B"), idOf(snapshot, "C")}, 3));
  transport->holding = true;
  controller->refresh(snapshot);
  // Gives cancelling a hovered target to clear as well as a run to stop.
  controller->hover(Target::forState("x"), true);
  controller->cancelAnalysis();
  EXPECT_FALSE(*controller->isLoading());
  EXPECT_FALSE(*controller->hovered());
  EXPECT_FALSE(controller->hasTask());
  // Answers the request of the cancelled run, which must leave neither an error nor a result
  // behind.
  releaseAll();
  EXPECT_FALSE(*controller->error());
  EXPECT_FALSE(*controller->analysis());

  controller->refresh(snapshot);
  EXPECT_TRUE(*controller->isLoading());
  releaseAll();
  EXPECT_TRUE(*controller->analysis());
  // The cancelled run stopped after its first answer.
  EXPECT_EQ(analysisRequests(), 1);
}

TEST_F(ChainAnalysisControllerTest, AChainThatCannotBeAnalysedAsksNothing) {
  // A sends out only 1/2 and B nothing, so neither state's outgoing probabilities add up to 1.
  const ChainCanvasSnapshot incomplete = snapshotOf("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1/2");
  controller->refresh(incomplete);
  EXPECT_FALSE(*controller->available());
  EXPECT_FALSE(*controller->isLoading());
  EXPECT_FALSE(*controller->error());
  settle();
  // Looks at everything sent, not only analyzeChain, so a preparatory request would fail the test
  // too.
  EXPECT_TRUE(transport->sent.empty());
  // The order is not stored while nothing can be analysed.
  controller->setStateOrder("az");
  EXPECT_EQ(*controller->stateOrder(), "default");
}

TEST_F(ChainAnalysisControllerTest, StateOrderRebuildsTheHeldResultWithoutTheEngine) {
  // The states are declared as b, then a, so that the default order and the alphabetical one give
  // different texts.
  const ChainCanvasSnapshot snapshot = snapshotOf("directed\ncartesian\nnode b 0 0\nnode a 1 0\nedge b a 1\nedge a b 1");
  answer(analysisOf({idOf(snapshot, "b"), idOf(snapshot, "a")}, 2));
  transport->holding = true;
  controller->refresh(snapshot);
  // Stored during the run; the result arrives in that order.
  controller->setStateOrder("az");
  EXPECT_EQ(*controller->stateOrder(), "az");
  releaseAll();
  // Reads the analysis anew at each call, since changing the order replaces the lists of state ids
  // in it.
  const auto names = [&] { return controller->stateNames((*controller->analysis())->classes.at(0).stateIDs); };
  EXPECT_EQ(names(), "a, b");
  const std::size_t sent = transport->sent.size();
  // An order the controller does not know is ignored, and the one already set stays.
  controller->setStateOrder("za");
  EXPECT_EQ(*controller->stateOrder(), "az");
  controller->setStateOrder("default");
  EXPECT_EQ(names(), "b, a");
  // The count was taken after the run had finished, so any growth would come from changing the
  // order.
  EXPECT_EQ(transport->sent.size(), sent);
}

TEST_F(ChainAnalysisControllerTest, PinHoverAndFocusDecideTheActiveTarget) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cycle);
  answer(analysisOf({idOf(snapshot, "A"), idOf(snapshot, "B"), idOf(snapshot, "C")}, 3));
  controller->refresh(snapshot);
  settle();
  const Target a = Target::forState(idOf(snapshot, "A"));
  const Target b = Target::forState(idOf(snapshot, "B"));
  const Target c = Target::forClass((*controller->analysis())->classes.at(0));
  EXPECT_EQ(c.key, "class:0");
  controller->hover(a, true);
  controller->focus(b, std::nullopt);
  controller->togglePin(c);
  // With a hovered, b focused and c pinned at the same time, the hovered target wins.
  EXPECT_EQ(controller->activeTarget(), a);

  // Unpinning while hovering: nothing is emphasised, even when the pointer enters again, until it
  // leaves.
  controller->clearTargets();
  controller->hover(a, true);
  // The pointer is on a throughout: the first toggle pins it, the second unpins it, drops the
  // hover and remembers its key as suppressed.
  controller->togglePin(a);
  controller->togglePin(a);
  EXPECT_FALSE(*controller->pinned());
  EXPECT_FALSE(*controller->hovered());
  EXPECT_EQ(controller->suppressedKey(), a.key);
  controller->hover(a, true);
  EXPECT_EQ(controller->activeTarget(), std::nullopt);
  // Suppression holds for the key of a only, so keyboard focus on b still takes effect.
  controller->focus(b, std::nullopt);
  EXPECT_EQ(controller->activeTarget(), b);
  controller->hover(a, false);
  EXPECT_EQ(controller->suppressedKey(), "");
  // The second argument names the target that loses the focus, here b, and nothing is left active.
  controller->focus(std::nullopt, b.key);
  EXPECT_EQ(controller->activeTarget(), std::nullopt);

  // Emphasis: states outside the target dimmed, edges at half opacity.
  controller->togglePin(a);
  const NativeChainCanvasPresentation emphasis = controller->canvasPresentation();
  EXPECT_FALSE(emphasis.showGrid);
  EXPECT_FALSE(emphasis.showLabels);
  EXPECT_EQ(emphasis.edgeOpacity, 0.5);
  // Of the three states only B and C are annotated; the pinned A is left as it is.
  EXPECT_EQ(emphasis.nodeAnnotations.size(), 2u);
  EXPECT_EQ(emphasis.nodeAnnotations.at(b.stateIDs[0]).opacity, 0.5);
  EXPECT_EQ(emphasis.nodeAnnotations.at(b.stateIDs[0]).targetRingRadius, 0.43);
  EXPECT_EQ(emphasis.minigraphHighlightIDs, (std::set<std::string>{a.stateIDs[0]}));
  controller->togglePin(Target::forState("nowhere"));
  // The new pin replaces the one on a. No state of the chain belongs to it, so all three are
  // dimmed.
  EXPECT_EQ(controller->canvasPresentation().nodeAnnotations.size(), 3u);
  controller->clearTargets();
  const NativeChainCanvasPresentation plain = controller->canvasPresentation();
  EXPECT_TRUE(plain.nodeAnnotations.empty());
  EXPECT_EQ(plain.edgeOpacity, 1);
  // Without a target the highlight is absent altogether, which is different from an empty set.
  EXPECT_FALSE(plain.minigraphHighlightIDs);

  // Ids that are not in the chain are skipped without leaving a separator behind.
  EXPECT_EQ(controller->stateNames({"nowhere", a.stateIDs[0], b.stateIDs[0]}), "A, B");
  EXPECT_EQ(controller->stateNames({"nowhere"}), "");
  EXPECT_EQ(controller->stateName("nowhere"), "");
}

// A chain of a few hundred states makes requests large enough to be encoded and their results
// decoded away from the GUI thread. The engine receives the direct encoding, the panel the
// decoded answer, and a run left while its request is on its way neither goes on nor shows.
TEST_F(ChainAnalysisControllerTest, ALargeChainsRunAnswersInOrderAfterAnotherOpening) {
  const ChainCanvasSnapshot first = snapshotOf(ring(300, "S"));
  const ChainCanvasSnapshot second = snapshotOf(ring(300, "T"));
  answer(analysisOf(idsOf(first), 300));
  transport->holding = true;
  // Encoding a large request happens on another thread, so the test polls for the held request,
  // for up to 30 seconds at a time, instead of relying on a fixed number of event turns.
  const auto held = [&] { return !transport->heldRequests().empty(); };
  controller->refresh(first);
  // The first request must have reached the transport before the run is cancelled, because the
  // count of sent requests below includes it.
  ASSERT_TRUE(QTest::qWaitFor(held, 30000));
  controller->cancelAnalysis();
  // A ring of 300 states has period 300, so 150 marks the answer scripted for the second chain.
  answer(analysisOf(idsOf(second), 150));
  controller->refresh(second);
  EXPECT_TRUE(*controller->isLoading());
  while (*controller->isLoading()) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return held() || !*controller->isLoading(); }, 30000));
    // The wait also ends when loading does, so whether something is held is asked again before
    // taking the front request. The cancelled run's request is the first to be let go.
    if (held()) transport->release(transport->heldRequests().front());
  }
  EXPECT_FALSE(*controller->error());
  ASSERT_TRUE(*controller->analysis());
  EXPECT_EQ((*controller->analysis())->period, 150);
  EXPECT_EQ((*controller->analysis())->recurrentStateIDs, idsOf(second));

  // Encodes the graph directly on the test's own thread, as the value to compare the sent
  // arguments with.
  const auto encodedGraph = [](const ChainCanvasSnapshot& snapshot) {
    return zelvora::ChainCanonicalCodec::encode(
        zelvora::ChainDynamicsValues::graphArgument(ChainGraph::fromJSONText(snapshot.graphJSON)), true);
  };
  // The cancelled run sent one request and stopped; the second run sent two, both with its graph
  // as first argument. Only the last of the three is an analysis.
  ASSERT_EQ(transport->sent.size(), 3u);
  const std::vector<EngineJSON> graphs{encodedGraph(first), encodedGraph(second), encodedGraph(second)};
  for (std::size_t index = 0; index < graphs.size(); ++index) {
    const EngineJSON::Array* arguments = transport->sent[index].member("arguments")->arrayPayload();
    // Checked before front() is called, since that is undefined on an empty array.
    ASSERT_TRUE(arguments != nullptr && !arguments->empty());
    EXPECT_TRUE(arguments->front() == graphs[index]) << index;
  }
  EXPECT_EQ(analysisRequests(), 1);
}

// What one controller asked and shows: each request's operation and arguments (request ids are
// random), the signature, the answer, and the canvas emphasis with a state pinned.
struct AnalysisSeen {
  std::vector<std::pair<std::string, EngineJSON>> requests;
  std::string signature;
  std::optional<zelvora::ChainAnalysisData> analysis;
  NativeChainCanvasPresentation pinnedPresentation;
};

// Runs each case twice, once with the analysis signing the chain itself and once with signatures
// taken over from the calculator's domain, and expects the same requests, signature, answer and
// emphasis from both.
TEST(ChainAnalysisSignaturesTakenAhead, TheAnalysisAsksAndShowsExactlyWhatItDoesWhenItSignsTheChainItself) {
  const ChainCanvasSnapshot shown = snapshotOf(cycle);
  const ChainCanvasSnapshot other = snapshotOf(renamed);
  struct Case {
    const char* name;
    // In turn, the chain the calculator's domain is given signed (as the Apply's worker signs
    // it) and the one the analysis is then asked about.
    std::vector<const ChainCanvasSnapshot*> signedAhead;
    std::vector<const ChainCanvasSnapshot*> refreshed;
    // Pins a state (the canvas dims the others) before the emphasis is read.
    bool pins;
  };
  const std::vector<Case> cases = {
      {"a plain chain", {&shown}, {&shown}, false},
      {"a state pinned, the others dimmed", {&shown}, {&shown}, true},
      {"the chain changed while the analysis opens", {&shown}, {&other}, true},
      {"an edit while the analysis is open", {&shown, &other}, {&shown, &other}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a new transport, controller and calculator at each call, so the two runs being
    // compared share no state.
    const auto run = [&](bool takesAhead) {
      auto transport = std::make_shared<zelvora::testing::ScriptedTransport>();
      std::shared_ptr<ChainAnalysisController> controller = ChainAnalysisController::make(zelvora::OstrelClient(transport));
      // The calculator has a transport of its own, so nothing it might send gets into the requests
      // that are compared.
      std::shared_ptr<zelvora::ChainDynamicsDomain> calculator =
          zelvora::ChainDynamicsDomain::make(zelvora::OstrelClient(std::make_shared<zelvora::testing::ScriptedTransport>()));
      // Each turn is played to its end before the next, so the edit case analyses both chains one
      // after the other.
      for (std::size_t turn = 0; turn < c.refreshed.size(); ++turn) {
        zelvora::ChainDynamicsGraphSignatures ahead(c.signedAhead[turn]->graphJSON);
        ahead.signEveryKind();
        calculator->offerSignatures(std::move(ahead));
        const ChainCanvasSnapshot* snapshot = c.refreshed[turn];
        transport->answers["analysis.analyzeChain"] = zelvora::ChainCanonicalCodec::encode(
            EngineJSON::decode(analysisOf({idOf(*snapshot, "A"), idOf(*snapshot, "B"), idOf(*snapshot, snapshot == &shown ? "C" : "Z")}, 3)), true);
        if (takesAhead) {
          // Signatures are looked up by the graph's JSON. In the third case they were made for the
          // other chain, so none are found and the controller signs the chain itself.
          std::optional<zelvora::ChainDynamicsGraphSignatures> held = calculator->heldSignatures(snapshot->graphJSON);
          // Comparing addresses is enough, because the cases point at the same two snapshots.
          EXPECT_EQ(held.has_value(), c.signedAhead[turn] == snapshot);
          if (held) controller->domain().offerSignatures(std::move(*held));
        }
        controller->refresh(*snapshot);
        for (int settle = 0; settle < 20; ++settle) QCoreApplication::processEvents();
      }
      // Signatures offered for the chain asked about are taken.
      EXPECT_FALSE(controller->domain().holdsOfferedSignatures());
      // State A is in both chains, so the pin works for any case; its id comes from the chain
      // refreshed last.
      if (c.pins) controller->togglePin(Target::forState(idOf(*c.refreshed.back(), "A")));
      AnalysisSeen seen{{}, controller->signature(), *controller->analysis(), controller->canvasPresentation()};
      for (const EngineJSON& request : transport->sent)
        seen.requests.emplace_back(request.member("operation")->stringValue().value_or(""), *request.member("arguments"));
      return seen;
    };
    const AnalysisSeen signedHere = run(false);
    const AnalysisSeen takenAhead = run(true);
    // One analysis per refresh: two in the edit case, one in the others.
    EXPECT_EQ(std::count_if(takenAhead.requests.begin(), takenAhead.requests.end(),
                            [](const auto& request) { return request.first == "analysis.analyzeChain"; }),
              std::ssize(c.refreshed));
    EXPECT_TRUE(takenAhead.requests == signedHere.requests);
    EXPECT_EQ(takenAhead.signature, signedHere.signature);
    ASSERT_TRUE(takenAhead.analysis);
    EXPECT_TRUE(*takenAhead.analysis == *signedHere.analysis);
    // The newest chain's answer is the one shown.
    ASSERT_EQ(takenAhead.analysis->recurrentStateIDs.size(), 3u);
    const ChainCanvasSnapshot& newest = *c.refreshed.back();
    // The last state is the one that differs between the chains, C or Z, so it tells whose answer
    // is shown.
    EXPECT_EQ(takenAhead.analysis->recurrentStateIDs.back(), idOf(newest, &newest == &shown ? "C" : "Z"));
    EXPECT_TRUE(takenAhead.pinnedPresentation == signedHere.pinnedPresentation);
  }
}

TEST_F(ChainAnalysisControllerTest, AReleasedControllerIgnoresItsLateResult) {
  const ChainCanvasSnapshot snapshot = snapshotOf(cycle);
  answer(analysisOf({idOf(snapshot, "A"), idOf(snapshot, "B"), idOf(snapshot, "C")}, 3));
  transport->holding = true;
  controller->refresh(snapshot);
  const std::weak_ptr<ChainAnalysisController> weak = controller;
  // The fixture's subscription would otherwise outlast the controller, which is released on the
  // next line.
  graphChanges = {};
  controller.reset();
  // Expired while a run is unfinished: the pending work does not keep the controller alive.
  EXPECT_TRUE(weak.expired());
  // Delivers the answer with no controller left to receive it. Only the transport is used here, so
  // the empty controller pointer does not matter.
  releaseAll();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace chain_analysis_controller_tests
