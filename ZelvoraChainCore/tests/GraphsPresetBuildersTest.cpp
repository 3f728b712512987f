/*
 * These tests build the preset graphs from JSON parameters and a random source supplied by the
 * test, which makes every draw predictable. They check how many edges result, when a coupling is
 * kept for live changes, and how loosely typed parameters are read. One test sends built graphs
 * through their own text to confirm that positions survive, and the last collects the error
 * messages.
 */
#include <gtest/gtest.h>

#include "Graphs/GraphsPresetBuilders.hpp"
#include "Graphs/GraphsTextParser.hpp"

namespace graphs_preset_builders_test {
namespace {

ChainValue parameters(const std::string& json) { return ChainValue::parse(json); }

// Two exception types can arrive. Builder errors are prefixed with their name, as in "RangeError:
// ...", while graph errors give the bare message, so the expected texts also tell which type was
// thrown.
std::string failureOf(const std::string& key, const std::string& json, const ChainBuilders::RandomUnit& random = [] { return 0.5; }) {
  try {
    GraphsBuilders::build(key, parameters(json), random);
  } catch (const ChainGraphError& error) {
    return error.message();
  } catch (const ChainBuilderError& error) {
    return error.name() + ": " + error.message();
  }
  return "";
}

TEST(GraphsPresetBuilders, CompleteGraphNeverDrawsWhenNotLive) {
  int calls = 0;
  // The comma expression counts the call and then returns 0.5.
  const GraphsBuiltGraph built = GraphsBuilders::build("complete", parameters(R"({"n":4})"), [&calls] { return ++calls, 0.5; });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(built.coupling);
  EXPECT_EQ(built.graph.mode, "undirected");
  std::vector<std::string> ids;
  for (const GraphsEdge& edge : built.graph.edges) {
    ids.push_back(edge.id);
    EXPECT_EQ(edge.routing, "straight");
    EXPECT_EQ(edge.weight, "1");
  }
  // Four nodes form six pairs, and each pair uses up two numbers, so only the odd ids appear.
  EXPECT_EQ(ids, (std::vector<std::string>{"e1", "e3", "e5", "e7", "e9", "e11"}));
  for (const ChainNode& node : built.graph.nodes) EXPECT_FALSE(node.uniform);
}

TEST(GraphsPresetBuilders, LiveSamples) {
  double next = 0;
  // Adds first and returns the value before the addition, so the draws are 0, 0.1, 0.2 and so on.
  const auto rising = [&next] { return next += 0.1, next - 0.1; };
  // The text "false" still turns live on, since it isn't the boolean false. The probability may
  // also be written as a LaTeX fraction.
  const GraphsBuiltGraph random = GraphsBuilders::build("erdos-renyi", parameters(R"({"n":4,"p":"\\frac{1}{4}","live":"false"})"), rising);
  ASSERT_TRUE(random.coupling);
  EXPECT_EQ(random.coupling->probability, "1/4");
  EXPECT_EQ(random.graph.edges.size(), 3u) << "thresholds 0, 0.1 and 0.2 lie below 1/4";
  EXPECT_TRUE(random.coupling->matchesGraph(random.graph));

  // Without this reset the source would carry on from about 0.6, and seven more draws would pass
  // 1, which is rejected as a threshold.
  next = 0;
  const GraphsBuiltGraph grid = GraphsBuilders::build("grid", parameters(R"({"rows":" 2 ","columns":"03","live":true})"), rising);
  ASSERT_TRUE(grid.coupling);
  EXPECT_EQ(grid.coupling->family, "grid");
  // No probability was given, so it defaults to 1 and every candidate is active.
  EXPECT_EQ(grid.coupling->probability, "1");
  EXPECT_EQ(grid.coupling->candidates.size(), grid.graph.edges.size());
  // Two rows of three have 2 * 2 edges along the rows and 3 between them, 7 in all. The texts " 2
  // " and "03" were read as 2 and 3.
  EXPECT_EQ(grid.graph.edges.size(), 7u);

  const GraphsBuiltGraph sampled =
      GraphsBuilders::build("bipartite", parameters(R"({"left":2,"right":2,"includeAllEdges":false,"p":"1/2"})"), [] { return 0.75; });
  EXPECT_FALSE(sampled.coupling);
  // The draw 0.75 is not below 1/2, so no edge is kept. Without live there is no coupling either.
  EXPECT_TRUE(sampled.graph.edges.empty());
  const GraphsBuiltGraph all = GraphsBuilders::build("bipartite", parameters(R"({"left":2,"right":3,"includeAllEdges":false,"live":1})"), [] { return 0.75; });
  ASSERT_TRUE(all.coupling);
  EXPECT_EQ(all.coupling->probability, "1");
  // With the default probability of 1, the same draw admits all 2 * 3 pairs.
  EXPECT_EQ(all.graph.edges.size(), 6u);
}

TEST(GraphsPresetBuilders, HypercubeKeepsOneEdgePerPair) {
  const GraphsBuiltGraph cube = GraphsBuilders::build("hypercube", parameters(R"({"dimension":3})"), [] { return 0.0; });
  EXPECT_EQ(cube.graph.nodes.size(), 8u);
  // Each of the 8 vertices has 3 neighbours, and counting each pair once gives 8 * 3 / 2 = 12.
  EXPECT_EQ(cube.graph.edges.size(), 12u);
  EXPECT_EQ(cube.graph.grid, "cartesian");
  EXPECT_EQ(cube.graph.mode, "undirected");
}

// A graph's text is its source form and holds whole coordinates only, so a built graph must sit
// where its own text puts it: applying the text, saving or reopening must not move a vertex.
TEST(GraphsPresetBuilders, EvenSidedLayoutsSitWhereTheirTextReadsThemBack) {
  // Each layout has a side with an even count, where centring on the origin would put vertices at
  // half coordinates.
  for (const auto& [key, json] : std::vector<std::pair<std::string, std::string>>{{"grid", R"({"rows":4,"columns":3})"},
                                                                                  {"grid", R"({"rows":1,"columns":2})"},
                                                                                  {"bipartite", R"({"left":2,"right":3})"},
                                                                                  {"bipartite", R"({"left":3,"right":4})"}}) {
    SCOPED_TRACE(key + " " + json);
    const GraphsGraph built = GraphsBuilders::build(key, parameters(json), [] { return 0.5; }).graph;
    const GraphsGraph read = GraphsTextParser::parse(built.graphText(false));
    ASSERT_EQ(read.nodes.size(), built.nodes.size());
    for (std::size_t i = 0; i < built.nodes.size(); ++i) {
      // Exact comparison is intended: whole coordinates pass through the text without rounding.
      EXPECT_EQ(read.nodes[i].x, built.nodes[i].x) << built.nodes[i].name;
      EXPECT_EQ(read.nodes[i].y, built.nodes[i].y) << built.nodes[i].name;
    }
  }
}

TEST(GraphsPresetBuilders, Failures) {
  // Limits apply to each parameter and to the total: 7 and 8 are both allowed, but 56 vertices are
  // too many. Numbers given as text must be plain digits, so "+5" and "1e1" fail although "03"
  // passes above.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"complete", "[]", "RangeError: Node count must be an integer from 1 to 50."},
      {"wheel", "{}", "Unknown Graphs builder."},
      {"hypercube", R"({"dimension":8})", "RangeError: Dimension must be an integer from 1 to 7."},
      {"grid", R"({"rows":7,"columns":8})", "RangeError: The grid must have at most 50 vertices."},
      {"grid", R"({"rows":"+5","columns":2})", "RangeError: Rows and columns must be integers from 1 to 50."},
      {"grid", R"({"rows":"1e1","columns":2})", "RangeError: Rows and columns must be integers from 1 to 50."},
      {"bipartite", R"({"left":2,"right":2,"includeAllEdges":false,"p":"3/2"})",
       "RangeError: Edge probability must be a decimal or fraction from 0 to 1."},
  };
  for (const auto& [key, json, message] : cases) EXPECT_EQ(failureOf(key, json), message) << key << " " << json;
  // A threshold of 1 could never lie below a probability, not even below 1, so the edge would be
  // missing from a graph that should be complete.
  EXPECT_EQ(failureOf("grid", R"({"rows":2,"columns":2,"live":true})", [] { return 1.0; }),
            "RangeError: Random edge thresholds must be numbers from 0 up to, but not including, 1.");
}

}  // namespace
}  // namespace graphs_preset_builders_test
