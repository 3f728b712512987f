/*
 * Checks that chain text and ChainGraph convert into each other without loss, and that bad text is
 * refused with an exact message and line number. Accepted texts go through parse, chainText and
 * parse again, and both the graphs and the printed texts must agree. Graphs built by hand, at
 * random or by a run of edits may hold values that the text can't express, so for them the printed
 * text is what must stay stable once it has been read back. Separate tables fix the reader's
 * results, its messages, the token helpers and the printer's exact lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainGraphModel.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Chain/ChainTextPrinter.hpp"

namespace chain_text_test {
namespace {

using ChainTextParser::parse;

// Gives back an empty string when the text is accepted, so a row that expects a message fails if
// the reader lets its text through.
std::string failureOf(const std::string& text) {
  try {
    parse(text);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

const std::string header = "directed\ncartesian\n";

// Every text here is accepted; each is also checked to survive print and read unchanged.
const std::vector<std::string> acceptedTexts = {
    "DIRECTED\nCartesian\nNODE a 0 0 UNIFORM\nnode b 1 0\nedge a b STRAIGHT",
    "directed\r\ncartesian\r\nnode a 0 0\r\nnode b 1 0\r\nedge a b 1/2\r\nedge b a\r",
    header + "node \"a b\" 0 0 \"uniform\"# comment\nnode c 1 1\nedge \"a b\" c",
    header + "node \"a\\\"b\" 0 0\nnode \"back\\\\slash\" 1 0 \"\"\nedge \"a\\\"b\" \"back\\\\slash\" 0.25",
    header + "param p 1/2\nparam q = 2/4\nparam r 1/4 + 1/4\nparam s 0.50\nnode a 0 0\nnode b 1 0\nedge a b p\nedge b a 1-q",
    header + "param p = 1/2\nparam q 1\nnode a 0 0\nnode b 1 0 uniform\nedge a b 1/2 + 1/4\nedge b a\nedge b b",
    header + "param p 1/3\nnode a 0 0\nnode b 1 0\nnode c 2 0\nedge a b p\nedge a c 1-p\nedge b c 2/4\nedge c a 0.5\nedge b a (1/2)^2",
    "undirected\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0 uniform\nedge a b\nedge b c",
    "undirected\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b straight\nedge b b",
    "undirected\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b\nedge b a 1/2 straight",
    "directed\npolar 4\nnode o 0 0\nnode a 1 1\nnode b 1 2\nnode c 2 3\nedge a b\nedge o o",
    "directed\npolar 4\npolar-axis up\nnode a 1 0\nnode b 1 1\nnode c 1 6\nedge a b\nedge b c straight",
    "directed\npolar 4\nnode a 1 0\nnode b 11 0",
    "polar 12\nundirected\npolar-axis right\nnode a 3 5\nnode b 4 7",
    header + "edge a b\nnode a -0 007\nnode b 9007199254740991 -9007199254740991",
    header + "node \xC3\xA9 0 0\nnode e\xCC\x81 1 0\nedge \xC3\xA9 e\xCC\x81 1",
    header + "node a 0 0\nnode b 1 0\nedge a b \\frac{1}{4}\nedge b a 1 / 3",
    header + "\n   \n# only a comment\nnode a 0 0",
    "directed\ncartesian",
};

// Equality of the two graphs covers more than the text does, such as ids and stored expressions.
// The second print then shows that printing has settled and doesn't drift with each round.
TEST(ChainText, AcceptedTextsReadPrintAndReadBackEqual) {
  for (const std::string& text : acceptedTexts) {
    const ChainGraph graph = parse(text);
    const std::string printed = graph.chainText();
    ChainGraph reread;
    // A failure here ends the test and shows both texts, since a graph that was never read would
    // make the comparisons below meaningless.
    ASSERT_NO_THROW(reread = parse(printed)) << text << "\n--- printed ---\n" << printed;
    EXPECT_EQ(reread, graph) << text << "\n--- printed ---\n" << printed;
    EXPECT_EQ(reread.chainText(), printed) << text;
  }
}

TEST(ChainText, ReaderResults) {
  const ChainGraph quoted = parse(header + "node \"a b\" 0 0 \"uniform\"# comment");
  EXPECT_EQ(quoted.nodes[0].name, "a b");
  EXPECT_TRUE(quoted.nodes[0].uniform);
  EXPECT_EQ(parse(header + "node \"a\\\"b\" 0 0").nodes[0].name, "a\"b");
  // Carriage returns before the line feed must leave no trace in names or values, so the graphs
  // are compared whole.
  EXPECT_EQ(parse("directed\r\ncartesian\r\nnode a 0 0\r\n"), parse("directed\ncartesian\nnode a 0 0\n"));

  // The equals sign is optional. A value already in its simplest form, such as 1/2 or 0.50, is
  // kept as typed with no expression. One that needs work, such as 2/4, is stored as 1/2 with the
  // typed text beside it, so that the printer can write back what the user wrote.
  const ChainGraph params = parse(header + "param p 1/2\nparam q = 1/2\nparam r 0.50\nparam s = 2/4\nparam t 1/4 + 1/4");
  ASSERT_EQ(params.parameters.size(), 5u);
  EXPECT_EQ(params.parameters[0].value, "1/2");
  EXPECT_EQ(params.parameters[1].value, "1/2");
  EXPECT_FALSE(params.parameters[1].valueExpression);
  EXPECT_EQ(params.parameters[2].value, "0.50");
  EXPECT_FALSE(params.parameters[2].valueExpression);
  EXPECT_EQ(params.parameters[3].value, "1/2");
  EXPECT_EQ(params.parameters[3].valueExpression, "2/4");
  EXPECT_EQ(params.parameters[4].valueExpression, "1/4 + 1/4");

  // The expression is empty when the typed weight can stand as it is. Both fields are checked
  // because a weight may be right while its source text is lost.
  struct EdgeRow { const char* line; const char* weight; std::optional<std::string> expression; };
  const EdgeRow edgeRows[] = {
      {"edge a b", "0", std::nullopt},        {"edge a b 0.5", "0.5", std::nullopt},
      {"edge a b 2/4", "1/2", "2/4"},         {"edge a b p", "1/3", "p"},
      {"edge a b 1-p", "2/3", "1-p"},         {"edge a b q", "1/2", "q"},
      {"edge a b 1/4 +\t1/4", "1/2", "1/4 + 1/4"},
  };
  // With p at 1/3, the weight 1-p becomes 2/3 and keeps its expression. A literal 0.5 stays 0.5,
  // but the same value reached through q is worked out and becomes 1/2. An edge without a weight
  // gets 0, and the tab inside a sum is stored as a single space.
  for (const EdgeRow& row : edgeRows) {
    const ChainGraph g = parse(header + "param p 1/3\nparam q 0.5\nnode a 0 0\nnode b 1 0\n" + row.line);
    EXPECT_EQ(g.edges[0].weight, row.weight) << row.line;
    EXPECT_EQ(g.edges[0].weightExpression, row.expression) << row.line;
  }

  // Two undirected lines give four edges: the written ones come first as e1 and e2, then their
  // reverses as e3 and e4. The reverse from n3 has no weight because that node is uniform, while
  // the one from n2 gets 0. The reverses aren't flagged as generated.
  const ChainGraph undirected = parse("undirected\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0 uniform\nedge a b\nedge b c");
  ASSERT_EQ(undirected.edges.size(), 4u);
  EXPECT_EQ(undirected.edges[2].id, "e3");
  EXPECT_EQ(undirected.edges[2].from, "n2");
  EXPECT_EQ(undirected.edges[2].to, "n1");
  EXPECT_EQ(undirected.edges[2].weight, "0");
  EXPECT_EQ(undirected.edges[3].from, "n3");
  EXPECT_FALSE(undirected.edges[3].weight);
  EXPECT_FALSE(undirected.edges[2].generatedByUndirectedMode);

  // Both directions are written here, so no reverse is added and the count stays at two. The
  // straight option on one line applies to its partner as well, which keeps the pair drawn alike.
  const ChainGraph straight = parse("undirected\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b\nedge b a straight");
  ASSERT_EQ(straight.edges.size(), 2u);
  EXPECT_EQ(straight.edges[0].routing, "straight");
  EXPECT_EQ(straight.edges[1].routing, "straight");

  // With four divisions each step is 90 degrees, so index 1 on radius 1 lies at (0, 1). The
  // comparison is exact: a bare cosine of 90 degrees would leave a tiny remainder instead of 0.
  const ChainGraph right = parse("directed\npolar 4\nnode a 1 1\nnode b 1 0");
  EXPECT_EQ(right.nodes[0].x, 0);
  EXPECT_EQ(right.nodes[0].y, 1);
  // An upward axis adds a quarter turn: index 0 now lies at (0, 1), and index 1, at 180 degrees,
  // lies at (-1, 0).
  const ChainGraph up = parse("directed\npolar 4\npolar-axis up\nnode a 1 0\nnode b 1 1");
  EXPECT_EQ(up.nodes[0].x, 0);
  EXPECT_EQ(up.nodes[0].y, 1);
  EXPECT_EQ(up.nodes[1].x, -1);
  EXPECT_EQ(up.nodes[1].y, 0);
  EXPECT_EQ(*up.angularDivisions, 4);
  EXPECT_EQ(up.polarAxis, "up");
  EXPECT_EQ(parse(header).angularDivisions, std::nullopt);
  // A cartesian graph has no divisions, yet the field's name is still recorded among the optional
  // fields. This is separate from its value, so a change that drops one can leave the other
  // intact.
  EXPECT_TRUE(parse(header).originalOptionalFields.contains("angularDivisions"));
}

TEST(ChainText, LineMessages) {
  const std::string nodes = header + "node a 0 0\nnode b 1 0\n";
  struct Row { std::string text; std::string message; };
  // Rows come in near pairs that mark a limit. The coordinate 9007199254740992 is refused, while
  // one less is accepted above. Index 5 of 4 divisions is the same place as index 1, and -0 is the
  // same as 0, so both count as duplicates. Radius 12 beside radius 1 is out of bounds, though 11
  // is allowed. Node names are trimmed before comparison, but the name in an edge isn't, so " b"
  // is unknown. The weight 1-p is accepted, yet 1 - p with spaces is not.
  const Row rows[] = {
      {"", "Graph mode declaration is required."},
      {"directed", "Coordinate mode declaration is required."},
      {"foo", "Line 1: declare graph mode and coordinate mode before nodes and edges."},
      {"DIRECTED x", "Line 1: directed does not accept additional values."},
      {"directed\ndirected", "Line 2: graph mode may only be declared once."},
      {"polar 4\ncartesian", "Line 2: coordinate mode may only be declared once."},
      {"cartesian x", "Line 1: cartesian does not accept additional values."},
      {"polar", "Line 1: polar needs an interval count."},
      {"polar 2", "Line 1: polar interval count must be an integer of at least 3."},
      {"polar 3.0", "Line 1: polar interval count must be an integer of at least 3."},
      {"directed\npolar 4\npolar-axis Up", "Line 3: declare polar-axis right or up once, after polar and before nodes and edges."},
      {"directed\ncartesian\npolar-axis up", "Line 3: declare polar-axis right or up once, after polar and before nodes and edges."},
      {"directed\npolar 4\npolar-axis up\npolar-axis up", "Line 4: declare polar-axis right or up once, after polar and before nodes and edges."},
      {"directed\npolar 4\nnode a 0 0\npolar-axis up", "Line 4: declare polar-axis right or up once, after polar and before nodes and edges."},
      {nodes + "param p 1/2", "Line 5: parameters must be declared before nodes and edges."},
      {header + "param p", "Line 3: param needs a single-letter name and probability value."},
      {header + "param p =", "Line 3: param needs a single-letter name and probability value."},
      {header + "param pq 1/2", "Line 3: parameter name must be one ASCII letter."},
      {header + "param p 1/2\nparam p 1/3", "Line 4: duplicate parameter p."},
      {header + "param p 3/2", "Line 3: parameter value must be an exact constant expression from 0 to 1."},
      {header + "node a 0", "Line 3: node needs name and two coordinates, with optional uniform."},
      {header + "node \"\" 0 0", "Line 3: node name is required."},
      {header + "node a 0 0\nnode \" a \" 1 1", "Line 4: duplicate node a."},
      {header + "node a 0 0 fixed", "Line 3: unknown node option fixed."},
      {header + "node a 9007199254740992 0", "Line 3: node coordinates must be integers."},
      {header + "node a +1 0", "Line 3: node coordinates must be integers."},
      {header + "node a 1.0 0", "Line 3: node coordinates must be integers."},
      {header + "node a 1e3 0", "Line 3: node coordinates must be integers."},
      {header + "node a 0 0\nnode b -0 0", "Line 4: duplicate node position."},
      {"directed\npolar 4\nnode a -1 0", "Line 3: polar radius and interval index must be nonnegative integers."},
      {"directed\npolar 4\nnode o 0 1", "Line 3: the polar origin must be written as 0 0."},
      {"directed\npolar 4\nnode a 1 1\nnode b 1 5", "Line 4: duplicate node position."},
      {"directed\npolar 4\nnode a 1 0\nnode b 12 0", "Line 4: node position is outside the allowed placement bounds."},
      {header + "edge a", "Line 3: edge needs from and to, with an optional weight and straight."},
      {header + "frob", "Line 3: unknown command frob."},
      {header + "node \"a\"b 0 0", "Line 3: expected whitespace after closing quote."},
      {header + "node a\"b 0 0", "Line 3: a quote must begin a token."},
      {header + "node \"a\\nb\" 0 0", "Line 3: unsupported escape \\n in quoted token."},
      {header + "node \"a\\", "Line 3: unsupported escape at end of line in quoted token."},
      {header + "node \"a", "Line 3: unterminated quoted token."},
      {header + "node \"", "Line 3: unterminated quoted token."},
      {nodes + "edge a c", "Line 5: edge references an unknown node."},
      {nodes + "edge a \" b\"", "Line 5: edge references an unknown node."},
      {nodes + "edge a b\nedge a b 1", "Line 6: duplicate edge a to b."},
      {nodes + "edge a a straight", "Line 5: self-loop edges cannot use straight."},
      {header + "node a 0 0 uniform\nnode b 1 0\nedge a b 1/2", "Line 5: edges from uniform nodes cannot include a weight."},
      {nodes + "edge a b r", "Line 5: edge references undeclared parameter r."},
      {header + "param p 1/3\nnode a 0 0\nnode b 1 0\nedge a b 1 - p", "Line 6: edge weight must be an exact constant expression from 0 to 1."},
      {nodes + "edge a b 3/2", "Line 5: edge weight must be an exact constant expression from 0 to 1."},
      // Line errors come before declaration errors, and those before edge errors.
      {"edge a b\nfoo", "Line 1: declare graph mode and coordinate mode before nodes and edges."},
      {"directed\ncartesian\nedge a b\nnode", "Line 4: node needs name and two coordinates, with optional uniform."},
  };
  for (const Row& row : rows) EXPECT_EQ(failureOf(row.text), row.message) << row.text;
}

TEST(ChainText, ValueHelpers) {
  // Equality can't tell -0.0 from 0.0, so this settles the value but not its sign.
  EXPECT_EQ(parseIntegerToken("-0"), 0.0);
  EXPECT_EQ(parseIntegerToken("007"), 7.0);
  EXPECT_EQ(parseIntegerToken("9007199254740991"), 9007199254740991.0);
  // The largest accepted value is 2^53 - 1, the last whole number below which a double can hold
  // each integer without gaps. Signs other than a leading minus, fractions, exponents and spaces
  // are all refused.
  for (const char* bad : {"9007199254740992", "+1", "1.0", "1e3", "", "-", " 1"}) EXPECT_FALSE(parseIntegerToken(bad)) << bad;
  EXPECT_TRUE(isSingleASCIILetter("p"));
  EXPECT_FALSE(isSingleASCIILetter("pq"));
  // The accented letter is one character on screen but two bytes in UTF-8, and neither byte is
  // ASCII.
  EXPECT_FALSE(isSingleASCIILetter("\xC3\xA9"));
  EXPECT_TRUE(needsChainTextQuotes("a b"));
  // A slash is enough to require quotes, which is why the printer writes the weight "1/2" in
  // quotes and 0.5 bare. The empty string gives false here, although the printer does put quotes
  // around an empty name.
  EXPECT_TRUE(needsChainTextQuotes("1/2"));
  EXPECT_FALSE(needsChainTextQuotes("a-b.c_9"));
  EXPECT_FALSE(needsChainTextQuotes(""));
}

// Values are given by position, so this must follow the order of the fields in ChainNode. The last
// braces leave the final field empty.
ChainNode node(const std::string& id, const std::string& name, double x, double y, bool uniform = false) {
  return {id, name, x, y, uniform, {}};
}

// Also filled by position. A missing weight and an empty weight string are different inputs, and
// the tests below use both.
ChainEdge edge(const std::string& id, const std::string& from, const std::string& to, std::optional<std::string> weight = {},
               std::optional<std::string> expression = {}, std::optional<std::string> routing = {}) {
  return {id, from, to, std::move(weight), std::move(expression), std::move(routing), {}, {}};
}

TEST(ChainText, PrinterLines) {
  EXPECT_EQ(ChainGraph().chainText(), "directed\ncartesian");

  // Divisions that are missing, below 3 or above the largest exact integer are all printed as 12,
  // so the text stays within what the reader accepts.
  ChainGraph polar;
  polar.grid = "polar";
  EXPECT_EQ(polar.chainText(), "directed\npolar 12");
  polar.angularDivisions = 2;
  EXPECT_EQ(polar.chainText(), "directed\npolar 12");
  polar.angularDivisions = 9007199254740992;
  EXPECT_EQ(polar.chainText(), "directed\npolar 12");
  polar.angularDivisions = 4;
  // The point (0, 1) has radius 1 at 90 degrees, hence index 1. A radius of 1e-7 rounds to 0 and
  // must then be written as 0 0. At 359 degrees the nearest step of 90 is the fourth, which has to
  // wrap round to index 0.
  polar.nodes = {node("n1", "a", 0, 1), node("n2", "b", 1e-7, 0), node("n3", "c", std::cos(359 * M_PI / 180) * 2, std::sin(359 * M_PI / 180) * 2)};
  EXPECT_EQ(polar.chainText(), "directed\npolar 4\nnode a 1 1\nnode b 0 0\nnode c 2 0");
  // The same point now lies on the axis itself, so its index drops from 1 to 0.
  polar.polarAxis = "up";
  polar.nodes.resize(1);
  EXPECT_EQ(polar.chainText(), "directed\npolar 4\npolar-axis up\nnode a 1 0");

  ChainGraph g;
  // A mode that isn't known is printed as directed.
  g.mode = "sideways";
  // When an expression is present it is printed in place of the value, so q comes out as 2/4 and
  // not 1/2.
  g.parameters = {{"p", "1/3", std::nullopt, {}}, {"q", "1/2", "2/4", {}}};
  // Halves round upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2. The coordinate -0.3
  // must come out as 0, without a minus sign.
  g.nodes = {node("n1", "a b", 2.5, -2.5), node("n2", "a\"b", -0.3, 0), node("n3", "ok-1._", 7, 7, true), node("n4", "", 9, 9)};
  // Each edge shows one rule. The expression p wins over its weight 1/3, a missing weight is
  // printed as 0, and the weight of an edge from a uniform node is left out. The edge to "gone" is
  // dropped because its target doesn't exist.
  g.edges = {edge("e1", "n1", "n2", "1/2"), edge("e2", "n2", "n1", "0.5"), edge("e3", "n1", "n1", "1/3", "p"),
             edge("e4", "n2", "n2"), edge("e5", "n3", "n1", "1/2"), edge("e6", "n1", "gone", "1"),
             edge("e7", "n2", "n4", "1", {}, "straight")};
  EXPECT_EQ(g.chainText(),
            "directed\ncartesian\nparam p 1/3\nparam q 2/4\n"
            "node \"a b\" 3 -2\nnode \"a\\\"b\" 0 0\nnode ok-1._ 7 7 uniform\nnode \"\" 9 9\n"
            "edge \"a b\" \"a\\\"b\" \"1/2\"\nedge \"a\\\"b\" \"a b\" 0.5\nedge \"a b\" \"a b\" p\nedge \"a\\\"b\" \"a\\\"b\" 0\n"
            "edge ok-1._ \"a b\"\nedge \"a\\\"b\" \"\" 1 straight");
}

// Graphs that did not come from the reader (edits, stored files) may hold what chain text cannot
// say as it stands; their printed text must still read back, and print the same again.
TEST(ChainText, PrintedTextAlwaysReadsBack) {
  std::vector<ChainGraph> graphs;
  {
    ChainGraph g;  // a polar node near the origin but not on it
    g.grid = "polar";
    g.angularDivisions = 8;
    // The first node's radius is about 0.42 and rounds to 0, the place the second node already
    // holds. The second is therefore moved to 1 0 when printed.
    g.nodes = {node("n1", "a", 0.3, 0.3), node("n2", "b", 0, 0)};
    graphs.push_back(g);
  }
  {
    ChainGraph g;  // two polar nodes that snap to one place
    g.grid = "polar";
    g.angularDivisions = 4;
    // All three round to radius 1 and index 0: the second has radius about 1.20 at 5 degrees, the
    // third about 0.91 at -6 degrees.
    g.nodes = {node("n1", "a", 1, 0), node("n2", "b", 1.2, 0.1), node("n3", "c", 0.9, -0.1)};
    graphs.push_back(g);
  }
  {
    ChainGraph g;  // cartesian nodes moved off the grid, onto one point
    // The second node rounds onto the first. The third has no usable number for x, and its y is
    // far beyond the integers that the reader takes.
    g.nodes = {node("n1", "a", 0, 0), node("n2", "b", 0.4, 0.2), node("n3", "c", std::nan(""), 1e300)};
    graphs.push_back(g);
  }
  {
    ChainGraph g;  // a polar node far beyond the others
    g.grid = "polar";
    g.angularDivisions = 6;
    // Radii of about 500 and 800 next to a radius of 1 can't be printed as they are, because the
    // reader limits how far apart nodes may be placed.
    g.nodes = {node("n1", "a", 1, 0), node("n2", "b", 500, 20), node("n3", "c", -800, -3)};
    graphs.push_back(g);
  }
  {
    ChainGraph g;  // empty weight and expression, a straight self-loop, padded names, a repeated pair
    g.nodes = {node("n1", " a ", 0, 0), node("n2", "b", 1, 0)};
    g.edges = {edge("e1", "n1", "n2", ""), edge("e2", "n2", "n1", "1/2", ""), edge("e3", "n1", "n1", "1", {}, "straight"),
               edge("e4", "n1", "n2", "1")};
    graphs.push_back(g);
  }
  // A fixed seed makes a failure repeatable with the same build. The standard leaves the
  // distribution's method open, so another library may produce other graphs.
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> coordinate(-6, 6);
  for (int k = 0; k < 200; ++k) {
    ChainGraph g;
    // Even rounds are polar with 3 to 9 divisions, and every second one of those points its axis
    // up. Odd rounds keep the default grid.
    if (k % 2 == 0) {
      g.grid = "polar";
      g.angularDivisions = 3 + k % 7;
      g.polarAxis = k % 4 == 0 ? "up" : "right";
    }
    // Gives 2 to 13 nodes within 6 units of each axis. Rounding can then put several on one spot,
    // so the search for a free place gets exercised.
    const int count = 2 + k % 12;
    for (int i = 0; i < count; ++i)
      g.nodes.push_back(node("n" + std::to_string(i), "s" + std::to_string(i), coordinate(random), coordinate(random)));
    graphs.push_back(g);
  }
  // The reread graph isn't compared with the source, since rounding and moved nodes may make them
  // differ. What must hold is that the text is stable, and that a graph which came from text
  // survives another round whole.
  for (const ChainGraph& g : graphs) {
    const std::string printed = g.chainText();
    ChainGraph reread;
    ASSERT_NO_THROW(reread = parse(printed)) << printed;
    EXPECT_EQ(reread.chainText(), printed);
    EXPECT_EQ(parse(reread.chainText()), reread);
  }
  // What the mended lines say.
  EXPECT_EQ(graphs[0].chainText(), "directed\npolar 8\nnode a 0 0\nnode b 1 0");
  // The name is trimmed, the empty weight becomes 0 and the empty expression gives way to the
  // weight 1/2. The self-loop loses its straight option, and the second edge from a to b is left
  // out, because the reader would refuse each of these.
  EXPECT_EQ(graphs[4].chainText(), "directed\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b 0\nedge b a \"1/2\"\nedge a a 1");
}

}  // namespace

namespace {

// Whatever a run of edits makes of a chain, its printed text reads back and prints the same.
TEST(ChainText, EditedGraphsPrintReadableText) {
  // One start is directed with a uniform node and a self-loop, the other undirected and polar with
  // a weight taken from a parameter. Between them, the edits begin from both modes and both grids.
  for (const char* start : {"directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A",
                            "undirected\npolar 6\nparam p 1/3\nnode A 0 0\nnode B 1 2\nedge A B p"}) {
    std::mt19937 random(7);
    ChainGraph graph = parse(start);
    // Returns an index from 0 to size - 1. The size must not be 0, since the subtraction would
    // wrap round to a huge number.
    const auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    // Steps of one eighth from -5 to 5, such as 13 / 8 written as 1.625000. Some values fall
    // exactly on a half, where the rounding direction matters.
    const auto coordinate = [&] { return std::to_string(std::uniform_int_distribution<int>(-40, 40)(random) / 8.0); };
    const char* weights[] = {"1/2", "0.25", "1", "0", "2/4"};
    for (int step = 0; step < 120; ++step) {
      std::string operation, arguments;
      // Looks at the graph as it is at this step, because earlier edits may have added or removed
      // nodes. The word "none" keeps pick away from an empty list.
      const auto nodeId = [&] { return graph.nodes.empty() ? std::string("none") : graph.nodes[pick(graph.nodes.size())].id; };
      const auto edgeId = [&] { return graph.edges.empty() ? std::string("none") : graph.edges[pick(graph.edges.size())].id; };
      // Nine equal chances, with two of them for adding an edge so that the graph gains edges to
      // work on. The default branch handles just the value 8 and deletes a node in one of three
      // cases, about one step in 27, so the graph isn't emptied quickly.
      switch (pick(9)) {
        case 0: operation = "addNode", arguments = "{\"x\":" + coordinate() + ",\"y\":" + coordinate() + "}"; break;
        case 1: operation = "moveNode", arguments = "{\"id\":\"" + nodeId() + "\",\"x\":" + coordinate() + ",\"y\":" + coordinate() + "}"; break;
        case 2: case 3: operation = "addEdge", arguments = "{\"from\":\"" + nodeId() + "\",\"to\":\"" + nodeId() + "\"}"; break;
        case 4: operation = "weight", arguments = "{\"id\":\"" + edgeId() + "\",\"weight\":\"" + weights[pick(5)] + "\"}"; break;
        case 5: operation = "routing", arguments = "{\"id\":\"" + edgeId() + "\",\"routing\":\"" + (pick(2) ? "straight" : "auto") + "\"}"; break;
        case 6: operation = "mode", arguments = std::string("{\"mode\":\"") + (pick(2) ? "directed" : "undirected") + "\"}"; break;
        case 7: operation = "endpoints", arguments = "{\"id\":\"" + edgeId() + "\",\"from\":\"" + nodeId() + "\",\"to\":\"" + nodeId() + "\"}"; break;
        default: operation = pick(3) ? "uniform" : "deleteNode", arguments = "{\"id\":\"" + nodeId() + "\",\"uniform\":true}";
      }
      try {
        // If the edit is refused, the exception comes before the assignment and the graph keeps
        // its last state. The next step then carries on from there, and the checks are skipped
        // because nothing has changed.
        graph = ChainGraphModel::applying(graph, ChainMutation::fromJSON(operation, ChainValue::parse(arguments)), step);
      } catch (const ChainGraphError&) {
        continue;
      }
      const std::string printed = graph.chainText();
      ChainGraph reread;
      // Stops the whole test at the first failure, as later steps build on the same graph and
      // would only repeat it. The message names the edit that led there.
      ASSERT_NO_THROW(reread = parse(printed)) << operation << " " << arguments << "\n" << printed;
      // Just the texts are compared: the edited graph may still hold fractions of a unit that
      // printing rounds off.
      ASSERT_EQ(reread.chainText(), printed);
    }
  }
}

}  // namespace
}  // namespace chain_text_test
