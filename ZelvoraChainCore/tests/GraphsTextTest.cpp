/*
 * Parses graph texts and checks the nodes, edges and parameters that come out, then prints graphs
 * back and, in places, parses the printed text again. Refused texts are compared by their whole
 * message, line number included, through one helper that turns the thrown error into a string.
 * Some tests overwrite fields of a parsed graph before printing, so that the printer meets values
 * the parser would not have let through.
 */
#include <gtest/gtest.h>

#include "Graphs/GraphsTextParser.hpp"

namespace graphs_text_test {
namespace {

using GraphsTextParser::parse;

// Gives "" when the text parses, so comparing with "" asserts that it is accepted. Only
// ChainGraphError is caught; any other exception leaves the helper and fails the test.
std::string failureOf(const std::string& text) {
  try {
    parse(text);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

const std::string header = "undirected\ncartesian\n";

TEST(GraphsText, ReadsAndPrintsTheStarterShape) {
  const GraphsGraph graph = parse("undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B");
  // ASSERT rather than EXPECT: the indexing below would read past the end if the count were wrong.
  ASSERT_EQ(graph.nodes.size(), 2u);
  EXPECT_EQ(graph.nodes[0].id, "n1");
  EXPECT_EQ(graph.nodes[1].id, "n2");
  ASSERT_EQ(graph.edges.size(), 1u);
  EXPECT_EQ(graph.edges[0].id, "e1");
  EXPECT_EQ(graph.edges[0].weight, "1");
  // An empty source records that the weight was left out, although the weight itself reads as 1.
  EXPECT_EQ(graph.edges[0].weightSource, "");
  EXPECT_EQ(graph.graphText(true), "undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1");
  EXPECT_EQ(graph.graphText(false), "undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B");
}

TEST(GraphsText, WeightsAndParameters) {
  // With p = 1/3, the weight 1-p comes to 2/3, and 0.50 is reduced to 1/2 while its source keeps
  // the spelling. The last edge is a self-loop with neither weight nor routing.
  const GraphsGraph graph = parse(header +
                                  "param p = 1/3\nparam q 0.5\nnode a 0 0\nnode b 1 0\nnode c 2 0\n"
                                  "edge a b p\nedge b c 1-p straight\nedge a c 0.50 STRAIGHT\nedge c c");
  EXPECT_EQ(graph.parameters[0].value, "1/3");
  EXPECT_EQ(graph.parameters[1].value, "1/2");
  EXPECT_EQ(graph.parameters[1].valueSource, "0.5");
  // Expected weight, weight as written, and whether the edge is routed straight.
  const std::vector<std::tuple<std::string, std::string, bool>> expected = {
      {"1/3", "p", false}, {"2/3", "1-p", true}, {"1/2", "0.50", true}, {"1", "", false}};
  ASSERT_EQ(graph.edges.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(graph.edges[i].weight, std::get<0>(expected[i])) << i;
    EXPECT_EQ(graph.edges[i].weightSource, std::get<1>(expected[i])) << i;
    EXPECT_EQ(graph.edges[i].routing == "straight", std::get<2>(expected[i])) << i;
  }
  const GraphsGraph reread = parse(graph.graphText(true));
  EXPECT_EQ(reread.parameters, graph.parameters);
  EXPECT_EQ(reread.edges[3].weightSource, "1") << "a weight left out is printed as 1 and reads back written";
  EXPECT_EQ(reread.graphText(true), graph.graphText(true));
  // Without weights in the text each edge falls back to 1, even those that had 1/3 or 2/3. The
  // loop's reference to the edges member keeps the whole temporary graph alive.
  for (const GraphsEdge& edge : parse(graph.graphText(false)).edges) EXPECT_EQ(edge.weight, "1");
}

TEST(GraphsText, PolarPositionsAndPrinting) {
  // Four divisions make each interval a quarter turn, counted counterclockwise from the axis, here
  // up. Index 5 wraps to 1, so node b at radius 2 lands at x = -2 and is printed as "2 1". The
  // name #1 needs its quotes, since a bare # begins a comment.
  const GraphsGraph graph = parse("directed\npolar 4\npolar-axis up\nnode o 0 0\nnode a 2 0\nnode b 2 5\nnode \"#1\" 3 3 uniform");
  EXPECT_EQ(graph.angularDivisions, 4);
  // Compared exactly, so quarter turns must give a true 0, not the tiny remainder a floating-point
  // cosine of a right angle leaves.
  EXPECT_EQ(graph.nodes[1].x, 0);
  EXPECT_EQ(graph.nodes[1].y, 2);
  EXPECT_EQ(graph.nodes[2].x, -2);
  EXPECT_EQ(graph.graphText(true), "directed\npolar 4\npolar-axis up\nnode o 0 0\nnode a 2 0\nnode b 2 1\nnode \"#1\" 3 3 uniform");
  // Positions are compared after wrapping: index 5 of 4 is index 1.
  EXPECT_EQ(failureOf("directed\npolar 4\nnode a 1 1\nnode b 1 5"), "Line 4: duplicate node position.");
}

TEST(GraphsText, PrinterRoundsHalvesUpAndCoversOtherTexts) {
  GraphsGraph graph = parse(header + "node A 0 0\nnode \"two words\" 1 0\nnode \"q\\\"x\" 2 0\nnode a\\b 3 0");
  // Halves go towards positive infinity: -2.5 prints as -2 and 2.5 as 3, while -0.4 prints as 0
  // without a minus sign.
  graph.nodes[0].x = -2.5;
  graph.nodes[0].y = 2.5;
  graph.nodes[1].x = -0.4;
  // A mode or grid the printer does not know is written as directed or cartesian.
  graph.mode = "other";
  graph.grid = "other";
  EXPECT_EQ(graph.graphText(true),
            "directed\ncartesian\nnode A -2 3\nnode \"two words\" 0 0\nnode \"q\\\"x\" 2 0\nnode a\\b 3 0");
  graph.grid = "polar";
  graph.angularDivisions.reset();
  // Without a division count the printer writes 12. The 17 characters compared end just after it,
  // so the node lines are not checked here.
  EXPECT_EQ(graph.graphText(true).substr(0, 17), "directed\npolar 12");
}

TEST(GraphsText, Failures) {
  // Each text is paired with the error that must be reported first. Declarations missing at the
  // end of the text have no line to name, so those messages carry no number. In "node a#x 0 0" the
  // comment begins inside the token and leaves only "node a".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A Z", "Line 5: edge references an unknown node."},
      {"undirected\ncartesian\nnode A 0 0\nedge A Z", "Line 4: edge references an unknown node."},
      {"undirected x", "Line 1: undirected does not accept additional values."},
      {"undirected\ndirected", "Line 2: graph mode may only be declared once."},
      {"cartesian\nnode a 0 0\nundirected", "Line 2: declare graph mode and coordinate mode before nodes and edges."},
      {"polar 2", "Line 1: polar needs an integer interval count of at least 3."},
      {"undirected\ncartesian\npolar-axis up", "Line 3: declare polar-axis right or up once, after polar and before nodes and edges."},
      {"undirected\npolar 4\npolar-axis Up", "Line 3: declare polar-axis right or up once, after polar and before nodes and edges."},
      {header + "frob", "Line 3: unknown command frob."},
      {header + "param pq 1", "Line 3: parameter name must be one ASCII letter."},
      {header + "param p", "Line 3: parameter value must be exact numeric expression."},
      {header + "param p 1\nparam p 2", "Line 4: duplicate parameter p."},
      {header + "node a 0 0\nparam p 1", "Line 4: parameters must be declared before nodes and edges."},
      {header + "node a 0", "Line 3: node needs a name and two coordinates."},
      {header + "node a 0 0 big", "Line 3: unknown node option big."},
      {header + "node \" \" 0 0", "Line 3: node name is required."},
      {header + "node a 0 0\nnode a 1 1", "Line 4: duplicate node a."},
      {header + "node a 1.5 0", "Line 3: node coordinates must be integers."},
      {header + "node a +1 0", "Line 3: node coordinates must be integers."},
      {"undirected\npolar 4\nnode a 0 1", "Line 3: polar coordinates must use a nonnegative radius and interval index, with the origin written as 0 0."},
      {header + "edge a", "Line 3: edge needs a source and destination."},
      {header + "node a 0 0\nnode b 1 0\nedge a b\nedge b a", "Line 6: duplicate edge."},
      {header + "node a 0 0\nedge a a straight", "Line 4: self-loop edges cannot use straight."},
      {header + "param p 1/3\nnode a 0 0\nnode b 1 0\nedge a b 1 - p", "Line 6: edge weight must be an exact numeric expression."},
      {header + "param p 1/3\nnode a 0 0\nnode b 1 0\nedge a b 2p", "Line 6: edge weight must be an exact numeric expression."},
      {header + "node \"a\"b 0 0", "Line 3: expected whitespace after closing quote."},
      {header + "node a\"b 0 0", "Line 3: a quote must begin a token."},
      {header + "node \"ab 0 0", "Line 3: unterminated quoted token."},
      {header + "node \"ab\\", "Line 3: unterminated quoted token."},
      {header + "node a#x 0 0", "Line 3: node needs a name and two coordinates."},
      {"node a 0 0\nedge a zz", "Line 1: declare graph mode and coordinate mode before nodes and edges."},
      {"undirected\n", "Coordinate mode declaration is required."},
      {"", "Graph mode declaration is required."},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(failureOf(text), message) << text;
  // The same two edges are a duplicate in an undirected graph, but distinct when direction counts.
  EXPECT_EQ(failureOf("directed\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b\nedge b a"), "");
}

TEST(GraphsText, TokensCommentsAndLineEnds) {
  const GraphsGraph graph = parse("undirected\r\ncartesian\r\nnode \"a b\" 0 0 UNIFORM # note\r\nnode \"\\q\\\\\" -3 1\r\n");
  EXPECT_EQ(graph.nodes[0].name, "a b");
  EXPECT_TRUE(graph.nodes[0].uniform);
  EXPECT_EQ(graph.nodes[1].name, "q\\");
  EXPECT_EQ(graph.nodes[1].x, -3);
  GraphsGraph empty = graph;
  empty.nodes[0].name = "";
  // The empty name must be printed as a quoted token; left out, it would give the error for
  // missing values instead.
  EXPECT_EQ(failureOf(empty.graphText(true)), "Line 3: node name is required.");
  GraphsGraph broken = graph;
  broken.nodes[0].name = "a\nb";
  EXPECT_EQ(failureOf(broken.graphText(true)), "Line 3: unterminated quoted token.");
}

}  // namespace
}  // namespace graphs_text_test
