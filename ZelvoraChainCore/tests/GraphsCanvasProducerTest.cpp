/*
 * These tests check how a Graphs graph and its display options become the snapshot a canvas draws.
 * One parsed graph serves all of them, and draw passes it with the optional inputs empty so that
 * the producer fills in the JSON and text itself. A further test supplies those inputs and expects
 * them back unchanged, and the last one feeds in damaged copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Canvas/ChainRoutes.hpp"
#include "Graphs/GraphsCanvasProducer.hpp"
#include "Graphs/GraphsTextParser.hpp"

namespace graphs_canvas_producer_test {
namespace {

GraphsCanvasDisplayOptions options(bool weighted, const std::string& labels, const std::string& loops = "show", bool suppressed = false) {
  return {weighted, labels, loops, std::nullopt, suppressed};
}

// The weights cover a decimal, an unreduced negative fraction, a whole number and an omitted one.
// Tests that need a different graph must copy this shared one.
const GraphsGraph weightedGraph =
    GraphsTextParser::parse("directed\ncartesian\nnode a 0 0 uniform\nnode b 2 0\nedge a b 0.50\nedge b a -3/6\nedge b b 2\nedge a a");

ChainCanvasSnapshot draw(const GraphsGraph& graph, const GraphsCanvasDisplayOptions& displayOptions) {
  return GraphsCanvasProducer::snapshot(graph, displayOptions, std::nullopt, std::nullopt, false, std::nullopt, nullptr, std::nullopt);
}

TEST(GraphsCanvasProducer, LabelDisplayAndTexts) {
  // The unknown self-loop setting "off" comes out as "show", while "dim" and "hide" below pass
  // through unchanged.
  const ChainCanvasSnapshot shown = draw(weightedGraph, options(true, "show", "off"));
  EXPECT_EQ(shown.probabilityDisplay, "fraction");
  EXPECT_EQ(shown.selfLoopDisplay, "show");
  EXPECT_EQ(shown.graphJSON, weightedGraph.jsonText());
  EXPECT_EQ(shown.text, weightedGraph.graphText(true));
  ASSERT_EQ(shown.edges.size(), 4u);
  std::vector<std::string> labels;
  for (const auto& edge : shown.edges) labels.push_back(edge.label.lines.at(0));
  // Labels follow edge order and show reduced fractions: 0.50 gives 1/2, -3/6 gives -1/2, and the
  // edge without a weight gives 1.
  EXPECT_EQ(labels, (std::vector<std::string>{"1/2", "-1/2", "2", "1"}));
  // This tests for an empty optional, not a stored false: without routes nothing is known about
  // obstruction.
  for (const auto& edge : shown.edges) EXPECT_FALSE(edge.straightObstructed);

  // Labels vanish for an unweighted display, for "Show" because the match is case-sensitive, and
  // under suppression, which still reports "fraction".
  const std::vector<std::tuple<GraphsCanvasDisplayOptions, std::string, bool>> cases = {
      {options(false, "show"), "hide", true},
      {options(true, "Show", "dim"), "hide", true},
      {options(true, "show", "hide", true), "fraction", true},
  };
  for (const auto& [displayOptions, display, hidden] : cases) {
    const ChainCanvasSnapshot snapshot = draw(weightedGraph, displayOptions);
    EXPECT_EQ(snapshot.probabilityDisplay, display);
    EXPECT_EQ(snapshot.selfLoopDisplay, displayOptions.selfLoopDisplay);
    // A hidden label keeps one empty line, so code reading the first line still finds it.
    for (const auto& edge : snapshot.edges) EXPECT_EQ(edge.label.lines.at(0), "") << hidden;
  }
  EXPECT_EQ(draw(weightedGraph, options(false, "show")).text, weightedGraph.graphText(false));
}

TEST(GraphsCanvasProducer, GivenTextsAndRoutesAreUsedAsTheyAre) {
  const ChainRouteMap routes = ChainRoutes::routes(GraphsCanvasProducer::chainGraph(weightedGraph), std::nullopt);
  const ChainCanvasSnapshot snapshot =
      GraphsCanvasProducer::snapshot(weightedGraph, options(true, "show"), "{}", "text", true, std::nullopt, nullptr, routes);
  // Neither text describes the graph, which shows that supplied texts are not regenerated.
  EXPECT_EQ(snapshot.graphJSON, "{}");
  EXPECT_EQ(snapshot.text, "text");
  for (const auto& edge : snapshot.edges) EXPECT_TRUE(edge.straightObstructed.has_value());
  // Node a is declared uniform, yet the converted graph drops the flag.
  for (const ChainNode& node : GraphsCanvasProducer::chainGraph(weightedGraph).nodes) EXPECT_FALSE(node.uniform);
}

TEST(GraphsCanvasProducer, InvalidGraphs) {
  const GraphsGraph empty = GraphsTextParser::parse("undirected\ncartesian");
  const ChainCanvasSnapshot nothing = draw(empty, options(true, "show"));
  EXPECT_TRUE(nothing.nodes.empty());
  EXPECT_TRUE(nothing.edges.empty());
  // Each copy gets one defect: a repeated node id, a repeated edge id, a NaN coordinate, an
  // infinite one, or an edge to an unknown node.
  std::vector<GraphsGraph> broken(5, weightedGraph);
  broken[0].nodes[1].id = "n1";
  broken[1].edges[1].id = "e1";
  broken[2].nodes[0].x = std::numeric_limits<double>::quiet_NaN();
  broken[3].nodes[0].y = std::numeric_limits<double>::infinity();
  broken[4].edges[0].to = "zz";
  for (const GraphsGraph& graph : broken) {
    try {
      draw(graph, options(true, "show"));
      // Reached when nothing was thrown. It doesn't end the test, so the remaining copies are
      // still tried.
      ADD_FAILURE();
    } catch (const ChainGraphError& error) {
      EXPECT_EQ(error.message(), "The Graphs graph is invalid.");
    }
  }
}

}  // namespace
}  // namespace graphs_canvas_producer_test
