// The algorithm catalogue's cards against the real graph engine: what a card marks as an
// algorithm's outcome is what the engine computes on the card's graph.
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "Calculate/GraphsCalculateCatalogPage.hpp"
#include "Calculate/GraphsCalculateCatalogSourceData.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/VannicClient.hpp"
#include "Graphs/GraphsTextParser.hpp"
#include "support/CatalogCards.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::graphs_calculate_catalog_vannic_tests {
namespace {

using Pair = std::pair<std::string, std::string>;

class GraphsCalculateCatalogVannic : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    const auto executable = helperExecutableURL(bin, "Vannic");
    if (!std::filesystem::exists(executable)) GTEST_SKIP() << executable << " is not built";
    transport_ = std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(executable));
    pages_ = GraphsCalculateCatalogPage::decodeList(GraphsCalculateCatalogSourceData::catalogJSON);
  }

  const GraphsCalculateCatalogCard& card(std::string_view key) const { return testing::cardNamed(pages_, key); }

  // The card's graph, whose node names the checks look up.
  const GraphsCalculateCatalogCard& load(std::string_view key) {
    const auto& loaded = card(key);
    graph_ = GraphsTextParser::parse(*loaded.text);
    return loaded;
  }
  // The result of an operation on the loaded card's graph.
  EngineJSON run(const GraphsCalculateCatalogCard& card, const std::string& operation, EngineJSON::Object arguments = {}) {
    arguments.insert_or_assign("graph", EngineJSON::decode(graph_.jsonText()));
    const EngineJSON run = testing::waitFor(VannicClient(transport_).execute(operation, arguments, "catalogue-" + card.key));
    return *run.member("result");
  }
  std::string nodeID(const std::string& name) const {
    for (const auto& node : graph_.nodes)
      if (node.name == name) return node.id;
    throw std::runtime_error("no node " + name);
  }
  std::string nodeName(const std::string& id) const { return graph_.node(id)->name; }
  // The engine's edge ids as unordered name pairs.
  std::set<Pair> pairs(const EngineJSON& edgeIDs) const {
    std::set<Pair> result;
    for (const auto& id : *edgeIDs.arrayPayload()) {
      const auto* edge = graph_.edge(*id.stringPayload());
      result.insert(std::minmax(nodeName(edge->from), nodeName(edge->to)));
    }
    return result;
  }
  static std::set<Pair> unordered(const std::vector<GraphsCalculateCatalogCard::NodePair>& marked) {
    std::set<Pair> result;
    for (const auto& [from, to] : marked) result.insert(std::minmax(from, to));
    return result;
  }

  std::shared_ptr<MacCalculationEngineTransport> transport_;
  std::vector<GraphsCalculateCatalogPage> pages_;
  GraphsGraph graph_;
};

TEST_F(GraphsCalculateCatalogVannic, TheMarkedTreesFlowsAndCutsAreTheEnginesResults) {
  const auto& tree = load("minimum-spanning-tree");
  const EngineJSON spanning = run(tree, "mst.kruskal");
  EXPECT_EQ(pairs(*spanning.member("selectedEdgeIds")), unordered(*tree.highlightedEdges));

  const auto& flow = load("maximum-flow");
  const EngineJSON flows = run(flow, "flow.dinic", {{"sourceId", EngineJSON(nodeID("s"))}, {"sinkId", EngineJSON(nodeID("t"))}});
  // Each edge is labelled flow/capacity: the capacities are the graph's, the flow out of s its value.
  std::map<std::string, std::string> capacities;
  for (const auto& row : *flows.member("edgeFlows")->arrayPayload())
    capacities[*row.member("edgeId")->stringPayload()] = *row.member("capacity")->stringPayload();
  long outOfSource = 0;
  for (std::size_t index = 0; index < graph_.edges.size(); ++index) {
    const std::string& label = (*flow.edgeLabels)[index];
    const auto slash = label.find('/');
    EXPECT_EQ(label.substr(slash + 1), capacities[graph_.edges[index].id]) << label;
    if (nodeName(graph_.edges[index].from) == "s") outOfSource += std::stol(label.substr(0, slash));
  }
  EXPECT_EQ(std::to_string(outOfSource), *flows.member("value")->stringPayload());

  const auto& cut = load("source-sink-minimum-cut");
  const EngineJSON separated = run(cut, "flow.dinic", {{"sourceId", EngineJSON(nodeID("s"))}, {"sinkId", EngineJSON(nodeID("t"))}});
  // The marked cut is a minimum one (the engine may find another of the same capacity): its edges
  // are those leaving the marked side, and they carry the engine's minimum capacity.
  const std::set<std::string> side(cut.cut->begin(), cut.cut->end());
  std::set<Pair> leaving;
  long capacity = 0;
  for (const auto& edge : graph_.edges) {
    if (!side.contains(nodeName(edge.from)) || side.contains(nodeName(edge.to))) continue;
    leaving.insert(std::minmax(nodeName(edge.from), nodeName(edge.to)));
    capacity += std::stol(edge.weight);
  }
  EXPECT_EQ(leaving, unordered(*cut.highlightedEdges));
  EXPECT_EQ(std::to_string(capacity), *separated.member("minCut")->member("capacity")->stringPayload());

  const auto& global = load("global-minimum-cut");
  const EngineJSON split = run(global, "cut.stoer-wagner");
  EXPECT_EQ(pairs(*split.member("cut")->member("edgeIds")), unordered(*global.highlightedEdges));

  const auto& order = load("topological-sort");
  const EngineJSON sorted = run(order, "ordering.kahn");
  std::vector<std::string> names;
  for (const auto& id : *sorted.member("vertexIds")->arrayPayload()) names.push_back(nodeName(*id.stringPayload()));
  EXPECT_EQ(names, *order.order);
}

}  // namespace
}  // namespace zelvora::graphs_calculate_catalog_vannic_tests
