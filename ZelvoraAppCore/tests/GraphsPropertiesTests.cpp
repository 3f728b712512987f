/*
 * Tests the graph properties panel from topology keys and engine input up to the controller's
 * published rows and status. A fake engine records each request and holds it open until the test
 * answers, which makes in-flight states observable. The usual path is update, settle so that the
 * request goes out, answer, and settle again so that the result arrives. Panel ties one controller
 * to one engine and counts its change notifications.
 */
#include "Graphs/GraphsPropertiesController.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <set>

#include "Concurrency/FutureFinished.hpp"

#include "Engine/EngineClientError.hpp"
#include "Graphs/GraphsTextParser.hpp"

namespace zelvora::graphs_properties_tests {
namespace {

using Row = GraphsPropertiesData::Row;

// Puts the mode and the cartesian header in front, so bodies list only nodes and edges.
GraphsGraph graphOf(const std::string& body, const std::string& mode = "undirected") {
  return GraphsTextParser::parse(mode + "\ncartesian\n" + body);
}

const std::string pathBody = "node a 0 0\nnode b 1 0\nnode c 2 0\nedge a b\nedge b c";

// Builds an engine reply by joining text. The extra part must start with its own comma, and
// passing an empty one leaves out bipartite and treeForest.
EngineJSON result(bool directed, const std::string& extra = R"(,"bipartite":"Yes","treeForest":"Tree")") {
  return EngineJSON::decode(std::string(R"({"directed":)") + (directed ? "true" : "false") +
                            R"(,"connectivity":"Connected","componentsLabel":"Components","components":1,"cycles":"Acyclic")" + extra + "}");
}

// Answers each analyze call when the test says so; the value "throw" makes the call fail.
struct FakeEngine {
  struct Call {
    EngineJSON input;
    std::shared_ptr<QPromise<EngineJSON>> promise;
  };
  std::vector<Call> calls;
  // Doubles as the index of the oldest unanswered call, so answers go out in the order the
  // requests came in.
  std::size_t answered = 0;

  GraphsPropertiesController::Analyze analyze() {
    // The stop token is ignored, so a cancelled request stays open until it is answered. After the
    // co_await the coroutine uses only its own locals, not the captured engine.
    return [this](EngineJSON input, std::stop_token) -> QCoro::Task<EngineJSON> {
      // A QPromise cannot be copied, so the coroutine and the call list share one. It must be
      // started before results are added.
      auto promise = std::make_shared<QPromise<EngineJSON>>();
      promise->start();
      QFuture<EngineJSON> future = promise->future();
      calls.push_back({std::move(input), promise});
      auto finished = FutureFinished(std::move(future));
      const EngineJSON value = co_await finished;
      if (value.isString("throw")) throw EngineClientError::transport("engine down");
      co_return value;
    };
  }
  void answer(const EngineJSON& value) {
    // A failed assertion returns at once, so the list is not indexed past its end when nothing is
    // waiting.
    ASSERT_LT(answered, calls.size());
    calls[answered].promise->addResult(value);
    calls[answered++].promise->finish();
  }
};

// One continuation may post further events, so several passes are made. The fixed number keeps
// this from waiting forever on a request that is still open.
void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

struct Panel {
  // Held by reference, so the engine has to be declared before the panel and outlive it.
  FakeEngine& engine;
  std::shared_ptr<GraphsPropertiesController> controller;
  int publications = 0;
  // Declared last and so destroyed first: the callback writes to publications through this, and
  // must be gone before the other members are.
  Subscription subscription;
  explicit Panel(FakeEngine& engine)
      : engine(engine), controller(std::make_shared<GraphsPropertiesController>(engine.analyze())) {
    subscription = controller->objectWillChange().add([this] { ++publications; });
  }
  // Ends the request still in flight, as a real transport does once its request is cancelled.
  ~Panel() {
    // Closing comes first, so that the answers below do not lead to new requests. The final settle
    // lets the suspended coroutines finish while controller and engine still exist.
    controller->close();
    while (engine.answered < engine.calls.size()) engine.answer(EngineJSON());
    settle();
  }
  std::string status() const { return controller->status().value(); }
};

TEST(GraphsPropertiesData, TopologyKeysAndInputs) {
  const auto key = [](const std::string& body, const std::string& mode = "undirected") {
    return GraphsPropertiesData::topologyKey(graphOf(body, mode));
  };
  const std::string two = "node a 0 0\nnode b 1 0\n";
  // An undirected edge has the same key either way round, a directed one does not.
  EXPECT_EQ(key(two + "edge b a"), key(two + "edge a b"));
  EXPECT_NE(key(two + "edge b a", "directed"), key(two + "edge a b", "directed"));
  // Names, coordinates and weights stay out of the key. Nodes count by position, so the edge from
  // y to x matches the one between a and b.
  EXPECT_EQ(key("node x 5 5\nnode y 1 1\nedge y x 1/2"), key(two + "edge a b"));
  GraphsGraph parallel = graphOf(two + "edge a b", "directed");
  // A copied edge is added by hand. The key keeps both, so parallel edges make a different
  // topology from a single one.
  parallel.edges.push_back(parallel.edges[0]);
  EXPECT_EQ(GraphsPropertiesData::topologyKey(parallel).edges.size(), 2u);
  EXPECT_NE(GraphsPropertiesData::topologyKey(parallel), key(two + "edge a b", "directed"));
  EXPECT_EQ(GraphsPropertiesData::input(graphOf("")).encode(), R"({"edges":[],"mode":"undirected","nodes":[]})");
  // Engine input carries a fixed weight of "1", although the text says 2, and refers to nodes by
  // id: "edge b a" becomes n2 to n1.
  EXPECT_EQ(GraphsPropertiesData::input(graphOf(two + "edge b a 2")).encode(),
            R"({"edges":[{"from":"n2","id":"e1","to":"n1","weight":"1"}],"mode":"undirected","nodes":[{"id":"n1","name":"a"},{"id":"n2","name":"b"}]})");
}

TEST(GraphsPropertiesData, RowsOfResults) {
  EXPECT_EQ(GraphsPropertiesData::rows(result(false)),
            (std::vector<Row>{{"Connectivity", "Connected", false}, {"Components", "1", false}, {"Cycles", "Acyclic", false},
                              {"Bipartite", "Yes", false}, {"Tree / Forest", "Tree", false}}));
  // A directed reply without the extra members has no Bipartite row, and Tree / Forest shows a
  // dash with its flag set.
  EXPECT_EQ(GraphsPropertiesData::rows(result(true, "")),
            (std::vector<Row>{{"Connectivity", "Connected", false}, {"Components", "1", false}, {"Cycles", "Acyclic", false},
                              {"Tree / Forest", "\u2014", true}}));
  // For an undirected graph the missing bipartite value is an error of its own. A reply that is no
  // object, or a component count given as text, is reported as incomplete.
  const std::vector<std::pair<EngineJSON, std::string>> failures = {
      {result(false, ""), "Graph bipartiteness result is missing."},
      {EngineJSON::decode(R"([1])"), "Graph properties result is incomplete."},
      {EngineJSON::decode(R"({"directed":true,"connectivity":"C","componentsLabel":"L","components":"3","cycles":"x"})"),
       "Graph properties result is incomplete."},
  };
  for (const auto& [value, message] : failures) {
    try {
      GraphsPropertiesData::rows(value);
      // Reached only when the bad reply was accepted.
      ADD_FAILURE() << value.encode();
    } catch (const EngineClientError& error) {
      ASSERT_TRUE(error.as<EngineClientError::InvalidResponse>());
      EXPECT_EQ(error.as<EngineClientError::InvalidResponse>()->text, message);
    }
  }
}

TEST(GraphsPropertiesController, CachesByTopologyAndPublishesOnlyChanges) {
  FakeEngine engine;
  Panel panel(engine);
  GraphsGraph graph = graphOf(pathBody);
  panel.controller->update(graph, std::nullopt);
  // The loading state is set during update itself, before any event has been processed.
  EXPECT_EQ(panel.status(), "Loading\u2026");
  EXPECT_TRUE(panel.controller->isLoading().value());
  settle();
  ASSERT_EQ(engine.calls.size(), 1u);
  const int published = panel.publications;
  panel.controller->update(graph, std::nullopt);
  EXPECT_EQ(panel.publications, published) << "the same topology publishes nothing, even while its request runs";
  engine.answer(result(false));
  settle();
  EXPECT_EQ(panel.controller->rows().value().size(), 5u);
  EXPECT_EQ(panel.status(), "");

  // Position, name and weight change but the topology does not, so the rows are there at once,
  // before settling, and no second request is sent.
  graph.nodes[0].x = 9;
  graph.nodes[1].name = "renamed";
  graph.edges[0].weight = "1/2";
  panel.controller->update(graph, std::nullopt);
  EXPECT_EQ(panel.controller->rows().value().size(), 5u);
  settle();
  EXPECT_EQ(engine.calls.size(), 1u);
}

TEST(GraphsPropertiesController, NewestSelectionFirstAndFailures) {
  FakeEngine engine;
  Panel panel(engine);
  const GraphsGraph a = graphOf(pathBody);
  const GraphsGraph b = graphOf(pathBody + "\nedge a c");
  panel.controller->update(a, std::nullopt);
  settle();
  // B is selected while A's request is open, then A again. The first answer belongs to A's call,
  // and returning to A must not have sent a duplicate.
  panel.controller->update(b, std::nullopt);
  panel.controller->update(a, std::nullopt);
  EXPECT_EQ(panel.status(), "Loading\u2026");
  engine.answer(result(false));
  settle();
  EXPECT_EQ(panel.controller->rows().value().size(), 5u);
  ASSERT_EQ(engine.calls.size(), 2u) << "B still runs after A";
  EXPECT_EQ(engine.calls[1].input, GraphsPropertiesData::input(b));
  // B has to be the current selection for its failure to show. The error then replaces the rows as
  // well as the status.
  panel.controller->update(b, std::nullopt);
  engine.answer("throw");
  settle();
  EXPECT_EQ(panel.status(), "Unable to calculate graph properties.");
  EXPECT_TRUE(panel.controller->statusIsError().value());
  EXPECT_TRUE(panel.controller->rows().value().empty());
}

TEST(GraphsPropertiesController, WarmsUpEverySampleTopologyOnce) {
  FakeEngine engine;
  Panel panel(engine);
  // The thresholds 0.1, 0.5 and 0.9 switch edges on one after another as the probability grows,
  // which gives four topologies: none, e1, e1 with e2, and all three.
  GraphsCoupling coupling = GraphsCoupling::fromJSON(ChainValue::parse(
      R"({"version":1,"initialProbability":"1","probability":"1","nodeIds":["n1","n2","n3"],"candidates":[)"
      R"({"left":"n1","right":"n2","threshold":0.1,"forwardId":"e1","reverseId":"r1","routing":"auto"},)"
      R"({"left":"n1","right":"n3","threshold":0.5,"forwardId":"e2","reverseId":"r2","routing":"auto"},)"
      R"({"left":"n2","right":"n3","threshold":0.9,"forwardId":"e3","reverseId":"r3","routing":"auto"}]})"));
  GraphsGraph graph = graphOf("node a 0 0\nnode b 1 0\nnode c 2 0");
  graph.edges = coupling.activeCandidates();
  panel.controller->update(graph, coupling);
  // An answer can bring on further requests, so settling and answering alternate, for ten rounds
  // at most.
  for (int round = 0; round < 10 && engine.answered < engine.calls.size() + 1; ++round) {
    settle();
    while (engine.answered < engine.calls.size()) engine.answer(result(false));
  }
  settle();
  std::set<std::string> inputs;
  for (const auto& call : engine.calls) inputs.insert(call.input.encode());
  EXPECT_EQ(engine.calls.size(), 4u) << "0, 1, 2 and 3 edges";
  // The set drops repeated inputs, so equal sizes prove that no topology was sent twice.
  EXPECT_EQ(inputs.size(), engine.calls.size());
  EXPECT_EQ(engine.calls[1].input.member("edges")->arrayPayload()->size(), 0u) << "0/100 is sampled first";

  const std::size_t before = engine.calls.size();
  coupling.probability = "1/2";
  panel.controller->update(graph, coupling);
  settle();
  EXPECT_EQ(engine.calls.size(), before) << "the probability is not part of the scope";
  // Thresholds decide which topologies can occur, so earlier answers no longer apply. The new call
  // stays unanswered until the panel is destroyed.
  coupling.candidates[0].threshold = 0.2;
  panel.controller->update(graph, coupling);
  settle();
  EXPECT_EQ(engine.calls.size(), before + 1) << "a new threshold empties the cache";
}

TEST(GraphsPropertiesController, ClosedControllersStayQuiet) {
  FakeEngine engine;
  Panel panel(engine);
  panel.controller->update(graphOf(pathBody), std::nullopt);
  settle();
  panel.controller->close();
  const int published = panel.publications;
  // The answer arrives after closing and must publish nothing; the later update must not even
  // reach the engine.
  engine.answer(result(false));
  settle();
  panel.controller->update(graphOf(pathBody + "\nedge a c"), std::nullopt);
  settle();
  EXPECT_EQ(panel.publications, published);
  EXPECT_EQ(engine.calls.size(), 1u);
}

} // namespace
} // namespace zelvora::graphs_properties_tests
