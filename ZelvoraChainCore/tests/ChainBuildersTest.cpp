/*
 * Pins the graphs that the named builders make from JSON parameters: node order and positions,
 * edge ids and weights, error names and messages, and random edges. Most tests send a key and a
 * JSON text through one helper, flatten the resulting graph to lines of text and compare these
 * with literal lists, so a change in order or numbering fails as surely as a wrong weight. Random
 * numbers come from a scripted queue, which makes random graphs repeatable and shows when a
 * builder draws more than it should. Some tests call the parameter readers and layout functions
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "Chain/ChainBuilders.hpp"
#include "Chain/GraphsBuilders.hpp"

namespace chain_builders_test {
namespace {

using ChainBuilders::build;

// Replays the given values, then fails the test if asked for more.
ChainBuilders::RandomUnit replay(std::deque<double> values) {
  // The lambda owns the queue and is mutable so that it can pop from it. A replay is therefore
  // used up by a build, and another build needs a new one. When the queue is empty the failure is
  // recorded and 0.0 returned, so the builder can still finish.
  return [values = std::move(values)]() mutable {
    if (values.empty()) {
      ADD_FAILURE() << "random source called too often";
      return 0.0;
    }
    const double value = values.front();
    values.pop_front();
    return value;
  };
}

// The default source has no values, so a builder that draws a number where none is expected fails
// its test. This also proves that bad parameters are refused before the first draw.
const ChainBuilders::RandomUnit unused = replay({});

ChainBuiltGraph built(std::string_view key, const std::string& parameters, const ChainBuilders::RandomUnit& random = unused) {
  return build(key, ChainValue::parse(parameters), random);
}

// "id from>to weight" for every edge, weight "-" when absent.
std::vector<std::string> edgeList(const ChainGraph& graph) {
  std::vector<std::string> list;
  for (const ChainEdge& e : graph.edges) list.push_back(e.id + " " + e.from + ">" + e.to + " " + e.weight.value_or("-"));
  return list;
}

// "id name (x,y)" for every node.
std::vector<std::string> nodeList(const ChainGraph& graph) {
  std::vector<std::string> list;
  for (const ChainNode& n : graph.nodes)
    list.push_back(n.id + " " + n.name + " (" + ChainValue::numberText(n.x) + "," + ChainValue::numberText(n.y) + ")");
  return list;
}

// Turns the outcome into a pair that can be compared: the error's own name, such as RangeError or
// TypeError, or the fixed name ChainGraphError, each with its message. A build that succeeds gives
// two empty strings, so it cannot match an expected error. Other exception types are not caught
// here.
std::pair<std::string, std::string> failure(std::string_view key, const std::string& parameters,
                                            const ChainBuilders::RandomUnit& random = unused) {
  try {
    built(key, parameters, random);
  } catch (const ChainBuilderError& error) {
    return {error.name(), error.message()};
  } catch (const ChainGraphError& error) {
    return {"ChainGraphError", error.message()};
  }
  return {"", ""};
}

using Strings = std::vector<std::string>;

// On a path, p is the step to the right: with p = 1/4 an inner node goes right with 1/4 and left
// with 3/4. Under "stay" the outward share becomes a self-loop, 3/4 at the left end and 1/4 at the
// right; under "bounce", which is also the default, both ends move inward with weight 1. A single
// node loops with weight 1.
TEST(ChainBuilders, WalkFamiliesGiveTheirExactEdges) {
  // On a cycle, p leads to the previous node, h stays and the rest goes on: p = 1/3 and h = 0
  // leave 2/3. A move of weight 0 is still listed, but the self-loop is dropped when h is 0. A
  // circulant pair reached twice appears once: with 4 nodes and jump 2, n3 leads back to n1, which
  // n1 already covers. A lazy cube of dimension 2 shares the remaining 1/2 between two neighbours,
  // 1/4 each; without the lazy flag h is not read, so "bad" passes.
  struct Case {
    std::string key, parameters;
    Strings edges;
  } cases[] = {
      {"path", R"({"n":1,"p":"1/3","boundary":"stay"})", {"e1 n1>n1 1"}},
      {"path", R"({"n":3,"p":"1/4","boundary":"bounce"})", {"e1 n1>n2 1", "e2 n2>n1 3/4", "e3 n2>n3 1/4", "e4 n3>n2 1"}},
      {"path", R"({"n":3,"p":"1/4"})", {"e1 n1>n2 1", "e2 n2>n1 3/4", "e3 n2>n3 1/4", "e4 n3>n2 1"}},
      {"path", R"({"n":3,"p":"1/4","boundary":"stay"})",
       {"e1 n1>n2 1/4", "e2 n1>n1 3/4", "e3 n2>n1 3/4", "e4 n2>n3 1/4", "e5 n3>n2 3/4", "e6 n3>n3 1/4"}},
      {"path", R"({"n":3,"p":0.25,"boundary":"stay"})",
       {"e1 n1>n2 1/4", "e2 n1>n1 3/4", "e3 n2>n1 3/4", "e4 n2>n3 1/4", "e5 n3>n2 3/4", "e6 n3>n3 1/4"}},
      {"path", R"({"n":" 2 ","p":"\\frac{2}{4}"})", {"e1 n1>n2 1", "e2 n2>n1 1"}},
      {"circulant", R"({"n":5,"jumps":[1,2]})",
       {"e1a n1>n2 -", "e1b n2>n1 -", "e2a n1>n3 -", "e2b n3>n1 -", "e3a n2>n3 -", "e3b n3>n2 -", "e4a n2>n4 -",
        "e4b n4>n2 -", "e5a n3>n4 -", "e5b n4>n3 -", "e6a n3>n5 -", "e6b n5>n3 -", "e7a n4>n5 -", "e7b n5>n4 -",
        "e8a n1>n4 -", "e8b n4>n1 -", "e9a n1>n5 -", "e9b n5>n1 -", "e10a n2>n5 -", "e10b n5>n2 -"}},
      {"circulant", R"({"n":4,"jumps":"2, 2"})", {"e1a n1>n3 -", "e1b n3>n1 -", "e2a n2>n4 -", "e2b n4>n2 -"}},
      {"cycle", R"({"n":3,"p":"1/2","h":"1/2"})",
       {"e1 n1>n3 1/2", "e2 n1>n2 0", "e3 n1>n1 1/2", "e4 n2>n1 1/2", "e5 n2>n3 0", "e6 n2>n2 1/2", "e7 n3>n2 1/2",
        "e8 n3>n1 0", "e9 n3>n3 1/2"}},
      {"cycle", R"({"n":3,"p":"1/3","h":0})",
       {"e1 n1>n3 1/3", "e2 n1>n2 2/3", "e3 n2>n1 1/3", "e4 n2>n3 2/3", "e5 n3>n2 1/3", "e6 n3>n1 2/3"}},
      {"star", R"({"leaves":3})", {"e1a n1>n2 -", "e1b n2>n1 -", "e2a n1>n3 -", "e2b n3>n1 -", "e3a n1>n4 -", "e3b n4>n1 -"}},
      {"bipartite", R"({"left":1,"right":2})", {"e1a n1>n2 -", "e1b n2>n1 -", "e2a n1>n3 -", "e2b n3>n1 -"}},
      {"hypercube", R"({"n":1,"h":"bad"})", {"e1 n1>n2 -", "e2 n2>n1 -"}},
      {"hypercube", R"({"n":2,"lazy":true,"h":"0.5"})",
       {"e1 n1>n1 0.5", "e2 n2>n2 0.5", "e3 n3>n3 0.5", "e4 n4>n4 0.5", "e5 n1>n2 1/4", "e6 n1>n3 1/4", "e7 n2>n4 1/4",
        "e8 n3>n4 1/4", "e9 n2>n1 1/4", "e10 n3>n1 1/4", "e11 n4>n2 1/4", "e12 n4>n3 1/4"}},
      {"complete", R"({"n":3})", {"e1 n1>n2 -", "e2 n2>n1 -", "e3 n1>n3 -", "e4 n3>n1 -", "e5 n2>n3 -", "e6 n3>n2 -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + c.parameters);
    const ChainBuiltGraph result = built(c.key, c.parameters);
    EXPECT_EQ(edgeList(result.graph), c.edges);
    EXPECT_FALSE(result.coupling);
    EXPECT_EQ(result.graph.polarAxis, "right");
    // The axis is held both as a field and among the extra fields, and the two must agree.
    EXPECT_EQ(*result.graph.extraFields.find("polarAxis"), ChainValue::string("right"));
  }
}

// Node order matters as much as position, since edges and ids refer to it. The star lists its
// leaves first and the hub n1 last, although the hub has the lowest id. Circles start at angle 0
// and run counterclockwise. Cube nodes are ordered by their number of ones, so 001 comes before
// 110.
TEST(ChainBuilders, Layouts) {
  struct Case {
    std::string key, parameters;
    Strings nodes;
  } cases[] = {
      {"path", R"({"n":2,"p":1})", {"n1 1 (0,0)", "n2 2 (2,0)"}},
      {"star", R"({"leaves":"4"})", {"n2 2 (3,0)", "n3 3 (0,3)", "n4 4 (-3,0)", "n5 5 (0,-3)", "n1 1 (0,0)"}},
      {"erdos-renyi", R"({"n":1,"p":1})", {"n1 1 (3,0)"}},
      {"complete", R"({"n":2})", {"n1 1 (3,0)", "n2 2 (-3,0)"}},
      {"bipartite", R"({"left":2,"right":3})",
       {"n1 1 (-3,2)", "n2 2 (-3,-1)", "n3 3 (3,3)", "n4 4 (3,0)", "n5 5 (3,-3)"}},
      {"grid", R"({"rows":2,"columns":3})",
       {"n1 1 (-3,2)", "n2 2 (0,2)", "n3 3 (3,2)", "n4 4 (-3,-1)", "n5 5 (0,-1)", "n6 6 (3,-1)"}},
      {"hypercube", R"({"n":1})", {"n1 0 (0,0)", "n2 1 (0,2)"}},
      {"hypercube", R"({"n":2})", {"n1 00 (0,0)", "n2 10 (0,3)", "n3 01 (3,0)", "n4 11 (3,3)"}},
      {"hypercube", R"({"n":3})",
       {"n1 000 (0,0)", "n2 100 (1,1)", "n3 010 (0,3)", "n4 001 (3,0)", "n5 110 (1,4)", "n6 101 (4,1)", "n7 011 (3,3)",
        "n8 111 (4,4)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + c.parameters);
    EXPECT_EQ(nodeList(built(c.key, c.parameters).graph), c.nodes);
  }
  // The radii fit 3 / (2 sin(pi / count)) rounded up, which puts neighbours at least 3 apart: for
  // 5 nodes that is 2.55, so 3. For 6 the exact quotient is 3, but in doubles sin(pi / 6) falls
  // just below one half, the quotient lands just above 3, and 4 is expected.
  for (const auto& [count, radius] : {std::pair{3, 2.0}, {5, 3.0}, {6, 4.0}, {8, 4.0}, {12, 6.0}, {50, 24.0}}) {
    const auto layout = ChainBuilders::circleLayout(count);
    EXPECT_EQ(layout.nodes.front().x, radius) << count;
    EXPECT_EQ(layout.angularDivisions, count);
  }
  const ChainGraph cube7 = built("hypercube", R"({"n":7})").graph;
  EXPECT_EQ(cube7.nodes.size(), 128u);
  // Each of the 128 corners has 7 neighbours and each direction is an edge of its own: 128 * 7 =
  // 896.
  EXPECT_EQ(cube7.edges.size(), 896u);
  EXPECT_EQ(cube7.nodes.back().y, 14);
  const ChainGraph grid = GraphsBuilders::grid("2", "3");
  // This grid takes its sizes as text and gives one edge of weight 1 per neighbouring pair, 4
  // across and 3 down, whereas the keyed "grid" builder gives two edges without weights.
  EXPECT_EQ(edgeList(grid), (Strings{"e1 n1>n2 1", "e2 n2>n3 1", "e3 n1>n4 1", "e4 n4>n5 1", "e5 n2>n5 1", "e6 n5>n6 1", "e7 n3>n6 1"}));
}

// The texts are compared word for word, so rewording a message means changing it here too. Rows
// with several bad values pin the order of the checks: n = 51 with an unknown boundary reports the
// nodes. Limits can depend on other parameters: 7 nodes allow jumps up to 3, half of 7 rounded
// down, and a grid of 10 by 6 is refused for its 60 vertices although each side is within range.
TEST(ChainBuilders, ParameterErrors) {
  const std::string range = "RangeError";
  struct Case {
    std::string key, parameters, name, message;
  } cases[] = {
      {"Path", "{}", "ChainGraphError", "Unknown Chain builder."},
      {"", "{}", "ChainGraphError", "Unknown Chain builder."},
      {"path", "[3]", range, "Nodes must be an integer from 1 to 50."},
      {"path", R"({"n":5.5,"p":1})", range, "Nodes must be an integer from 1 to 50."},
      {"path", R"({"n":true,"p":1})", range, "Nodes must be an integer from 1 to 50."},
      {"path", R"({"n":"+3","p":1})", range, "Nodes must be an integer from 1 to 50."},
      {"path", R"({"n":51,"boundary":"x"})", range, "Nodes must be an integer from 1 to 50."},
      {"path", R"({"n":3,"p":"\\frac{1}{0}"})", range, "Right-step probability must be a decimal or fraction from 0 to 1."},
      {"path", R"({"n":3,"p":"-\\frac{1}{2}"})", range, "Right-step probability must be a decimal or fraction from 0 to 1."},
      {"path", R"({"n":3,"p":1,"boundary":"Stay"})", range, "Choose Always move inward or Replace outward moves with a self-loop."},
      {"circulant", R"({"n":7,"jumps":"4"})", range, "Jump distances must be comma-separated integers from 1 to 3."},
      {"circulant", R"({"n":7,"jumps":[1,null]})", range, "Jump distances must be comma-separated integers from 1 to 3."},
      {"circulant", R"({"n":7,"jumps":" \n "})", range, "Select at least one jump distance."},
      {"circulant", R"({"n":2,"jumps":"1"})", range, "Nodes must be an integer from 3 to 50."},
      {"cycle", R"({"n":3,"p":"3/4","h":"1/2"})", range, "Clockwise and holding probabilities must sum to at most 1."},
      {"cycle", R"({"n":3,"p":"1/4"})", range, "Holding probability must be a decimal or fraction from 0 to 1."},
      {"cycle", R"({"n":3,"h":0})", range, "Clockwise probability must be a decimal or fraction from 0 to 1."},
      {"star", R"({"leaves":50})", range, "Leaves must be an integer from 3 to 49."},
      {"bipartite", R"({"left":1,"right":31})", range, "Each side must have an integer from 1 to 30 vertices."},
      {"grid", R"({"rows":10,"columns":6,"live":true})", range, "The grid must have at most 50 vertices."},
      {"grid", R"({"rows":0,"columns":5})", range, "Rows and columns must be integers from 1 to 50."},
      {"hypercube", R"({"n":8})", range, "Dimension must be an integer from 1 to 7."},
      {"hypercube", R"({"n":2,"lazy":1,"h":2})", range, "Holding probability must be a decimal or fraction from 0 to 1."},
      {"erdos-renyi", R"({"n":0,"p":1})", range, "Node count must be an integer from 1 to 50."},
      {"erdos-renyi", R"({"n":3,"p":"1.5"})", range, "Edge probability must be a decimal or fraction from 0 to 1."},
      {"complete", R"({"n":"x"})", range, "Node count must be an integer from 1 to 50."},
      {"coin-patterns", "[]", "TypeError", "Pattern A must be a nonempty string containing only H and T."},
      {"coin-patterns", R"({"patternA":"HX","patternB":"T"})", "TypeError", "Pattern A must be a nonempty string containing only H and T."},
      {"coin-patterns", R"({"patternA":"H","patternB":1})", "TypeError", "Pattern B must be a nonempty string containing only H and T."},
      {"coin-patterns", R"({"patternA":"HT","patternB":"HT","p":"1/2"})", range, "Coin Pattern Race patterns must be distinct."},
      {"coin-patterns", R"({"patternA":"H","patternB":"T","p":"3/2"})", range,
       "Coin Pattern Race parameter value must be a decimal or fraction from 0 to 1."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(c.key, c.parameters), std::pair(c.name, c.message)) << c.key << " " << c.parameters;
  }
  // The threshold is checked on its own: with p = 1 the pair would be joined for any valid draw,
  // yet 1.0 and NaN are still refused.
  for (const double bad : {1.0, -0.5, double(INFINITY), double(NAN)}) {
    EXPECT_EQ(failure("erdos-renyi", R"({"n":2,"p":1})", replay({bad})).second,
              "Random edge thresholds must be numbers from 0 up to, but not including, 1.");
  }
}

TEST(ChainBuilders, ParameterReading) {
  struct Text {
    std::string json, text;
  } texts[] = {{"5", "5"},     {"5.0", "5"},         {"1e2", "100"}, {"0.50", "0.5"},     {"[1, 2, [3, null]]", "1,2,3,"},
               {"true", "true"}, {"null", "null"}, {"{}", "[object Object]"}, {"-0", "0"}, {"\" 5 \"", " 5 "}};
  // Values turn into text as JavaScript's String would do it: nested arrays are joined with
  // commas, null inside an array becomes empty, and -0 loses its sign. The unique_ptr keeps the
  // parsed value alive until the call has returned.
  for (const Text& t : texts) EXPECT_EQ(ChainValue::parameterText(std::make_unique<ChainValue>(ChainValue::parse(t.json)).get()), t.text) << t.json;
  // A null pointer stands for a parameter that is absent, which differs from a JSON null with its
  // text "null".
  EXPECT_EQ(ChainValue::parameterText(nullptr), "undefined");

  struct Flag {
    std::string json;
    bool value;
  } flags[] = {{R"({"live":"false"})", true}, {R"({"live":0})", false}, {R"({"live":-0.0})", false},
               {R"({"live":""})", false},      {R"({"live":[]})", true}, {"{}", false},
               {R"({"live":null})", false},    {R"({"live":1e400})", true}, {R"({"live":2})", true}};
  // Flags follow JavaScript truthiness, so the string "false" and an empty array count as true,
  // while 0, -0.0, "", null and an absent key count as false. A number too large for a double is
  // still true.
  for (const Flag& f : flags) EXPECT_EQ(ChainBuilders::flagParameter("live", *ChainValue::parse(f.json).objectValue()), f.value) << f.json;

  for (const auto& [input, output] : std::vector<std::pair<std::string, std::string>>{
           {"\\frac{2}{4}", "1/2"}, {" -\\frac{1}{2} ", "-1/2"}, {"\\frac{-3}{6}", "-1/2"}, {"\\frac{1}{0}", "\\frac{1}{0}"},
           {"+\\frac{+1}{2}", "+\\frac{+1}{2}"}, {" 1/2 ", " 1/2 "}, {"\\frac{1}{2}x", "\\frac{1}{2}x"}}) {
    // A \frac form is trimmed and reduced: -3 over 6 divides by 3 and gives -1/2. Text that does
    // not qualify, through a zero denominator, a leading plus or trailing characters, comes back
    // unchanged with its spaces.
    EXPECT_EQ(ChainBuilders::weightText(input), output) << input;
  }
  for (const std::string n : {"5", "\"5\"", "\" 5 \"", "[5]"})
    EXPECT_EQ(built("star", R"({"leaves":)" + n + "}").graph, built("star", R"({"leaves":5})").graph) << n;
  EXPECT_EQ(GraphsBuilders::integerParameter(" 12\n", 1, 50, "m"), 12);
  // Typed parameters are trimmed of the platform's white space and newlines: U+0085 and U+3000 go,
  // U+FEFF stays (and fails).
  EXPECT_EQ(GraphsBuilders::integerParameter("\xC2\x85" "12\xE3\x80\x80", 1, 50, "m"), 12);
  // The literal is split because a hex escape takes in every hex digit after it, so joining the
  // parts would read the 12 as part of the escape.
  EXPECT_THROW(GraphsBuilders::integerParameter("\xEF\xBB\xBF" "12", 1, 50, "m"), ChainBuilderError);
  EXPECT_EQ(ChainBuilders::weightText("\xC2\x85\\frac{2}{4}"), "1/2");
  EXPECT_EQ(edgeList(built("circulant", "{\"n\":4,\"jumps\":\"\xC2\x85" "2\xC2\x85\"}").graph),
            (Strings{"e1a n1>n3 -", "e1b n3>n1 -", "e2a n2>n4 -", "e2b n4>n2 -"}));
  // A leading zero does not mean octal: the result is 50, not 40.
  EXPECT_EQ(GraphsBuilders::integerParameter("050", 1, 50, "m"), 50);
  // Typed text must be plain digits, so "12.0" and "1e1" fail, although the JSON numbers 5.0 and
  // 1e2 are first written as "5" and "100".
  for (const std::string bad : {"12.0", "+12", "1e1", "", "51", "\xD9\xA1"})
    EXPECT_THROW(GraphsBuilders::integerParameter(bad, 1, 50, "m"), ChainBuilderError) << bad;
}

TEST(ChainBuilders, RandomGraphsAndTheirCoupling) {
  // Each build needs a fresh replay, as it draws all six thresholds, one for each pair of 4 nodes.
  const auto random = [] { return replay({0.1, 0.6, 0.3, 0.9, 0.4, 0.7}); };
  const ChainBuiltGraph live = built("erdos-renyi", R"({"n":4,"p":"1/2","live":true})", random());
  // Pairs are drawn in the order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4 and joined when the threshold is
  // below 1/2, so 0.1, 0.3 and 0.4 join the first, third and fifth. A live graph keeps the ids of
  // the pair's place, hence e5 and e6 for the third.
  EXPECT_EQ(edgeList(live.graph), (Strings{"e1 n1>n2 -", "e2 n2>n1 -", "e5 n1>n4 -", "e6 n4>n1 -", "e9 n2>n4 -", "e10 n4>n2 -"}));
  // Nodes 2 and 4 lie opposite each other on the circle of four, and such pairs are routed
  // straight; neighbours such as 1 and 2 have no routing.
  EXPECT_EQ(live.graph.edges[4].routing, "straight");
  EXPECT_EQ(live.graph.edges[0].routing, std::nullopt);
  ASSERT_TRUE(live.coupling);
  EXPECT_EQ(live.coupling->candidates.size(), 6u);
  EXPECT_EQ(live.coupling->candidates[1].routing, "straight");
  EXPECT_EQ(live.coupling->candidates[3].threshold, 0.9);
  EXPECT_TRUE(live.coupling->matchesGraph(live.graph));
  // The coupling is also stored in the graph's extra fields as JSON and must read back equal.
  EXPECT_EQ(ChainCoupling::fromJSON(*live.graph.extraFields.find("erdosRenyiCoupling")), *live.coupling);

  const ChainBuiltGraph fixed = built("erdos-renyi", R"({"n":4,"p":"1/2","live":"" })", random());
  // The empty string switches live off. The same draws join the same pairs, but the ids now run
  // without gaps and no coupling is kept.
  EXPECT_EQ(edgeList(fixed.graph), (Strings{"e1 n1>n2 -", "e2 n2>n1 -", "e3 n1>n4 -", "e4 n4>n1 -", "e5 n2>n4 -", "e6 n4>n2 -"}));
  EXPECT_FALSE(fixed.coupling);
  EXPECT_FALSE(fixed.graph.extraFields.contains("erdosRenyiCoupling"));

  // A threshold equal to p leaves its pair out; negative zero counts as zero.
  EXPECT_TRUE(built("erdos-renyi", R"({"n":2,"p":"0.5"})", replay({0.5})).graph.edges.empty());
  // Two edges show that -0.0 is accepted as a threshold and lies below 1/1000.
  EXPECT_EQ(built("erdos-renyi", R"({"n":2,"p":"1/1000"})", replay({-0.0})).graph.edges.size(), 2u);

  const ChainBuiltGraph gridStill = built("grid", R"({"rows":1,"columns":2})");
  EXPECT_EQ(edgeList(gridStill.graph), (Strings{"e1a n1>n2 -", "e1b n2>n1 -"}));
  EXPECT_FALSE(gridStill.coupling);
  // A live grid draws one threshold per neighbouring pair. No p is given here, so the coupling
  // records "1" and 0.25 joins the pair. The reverse edge takes the suffix "-reverse", unlike the
  // still grid's e1a and e1b.
  const ChainBuiltGraph gridLive = built("grid", R"({"rows":1,"columns":2,"live":1})", replay({0.25}));
  EXPECT_EQ(edgeList(gridLive.graph), (Strings{"e1 n1>n2 -", "e1-reverse n2>n1 -"}));
  ASSERT_TRUE(gridLive.coupling);
  EXPECT_EQ(gridLive.coupling->family, "grid");
  EXPECT_EQ(gridLive.coupling->rows, 1);
  EXPECT_EQ(gridLive.coupling->columns, 2);
  EXPECT_EQ(gridLive.coupling->probability, "1");
  EXPECT_EQ(gridLive.coupling->candidates.front().reverseID, "e1-reverse");
}

// States are the prefixes of both patterns, placed 3 units right per toss, pattern A's at y = 2
// and pattern B's at y = -2. When one toss completes both patterns, as T after H does for HT
// against T, the race enters an extra Tie state. Finished states loop with weight 1, and a pattern
// keeps its state even if it cannot be reached, like HT against H.
TEST(ChainBuilders, CoinPatternRace) {
  struct Case {
    std::string a, b;
    Strings nodes, edges;
  } cases[] = {
      {"H", "T", {"n1 X (0,0)", "n2 H (3,2)", "n3 T (3,-2)"}, {"e1 n1>n2 1/2", "e2 n1>n3 1/2", "e3 n2>n2 1", "e4 n3>n3 1"}},
      {"HT", "T",
       {"n1 X (0,0)", "n2 H (3,2)", "n3 HT (6,2)", "n4 T (3,-2)", "n5 Tie (6,0)"},
       {"e1 n1>n2 1/2", "e2 n1>n4 1/2", "e3 n2>n2 1/2", "e4 n2>n5 1/2", "e5 n3>n3 1", "e6 n4>n4 1", "e7 n5>n5 1"}},
      {"HH", "TH",
       {"n1 X (0,0)", "n2 H (3,2)", "n3 T (3,-2)", "n4 HH (6,2)", "n5 TH (6,-2)"},
       {"e1 n1>n2 1/2", "e2 n1>n3 1/2", "e3 n2>n4 1/2", "e4 n2>n3 1/2", "e5 n3>n5 1/2", "e6 n3>n3 1/2", "e7 n4>n4 1",
        "e8 n5>n5 1"}},
      {"H", "HT", {"n1 X (0,0)", "n2 H (3,2)", "n3 HT (6,-2)"}, {"e1 n1>n2 1/2", "e2 n1>n1 1/2", "e3 n2>n2 1", "e4 n3>n3 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    const ChainGraph graph = built("coin-patterns", R"({"patternA":")" + c.a + R"(","patternB":")" + c.b + R"(","p":"0.5"})").graph;
    EXPECT_EQ(nodeList(graph), c.nodes);
    EXPECT_EQ(edgeList(graph), c.edges);
    EXPECT_EQ(graph.mode, "directed");
    // The parameter keeps the text as typed, "0.5", while the edge weights built from it read 1/2.
    EXPECT_EQ(graph.parameters.at(0).value, "0.5");
    EXPECT_EQ(graph.edges.at(0).weightExpression, "p");
    EXPECT_EQ(graph.edges.at(1).weightExpression, "1-p");
    // The field must be present and hold an explicit null; an absent field would not do, since the
    // result of find is dereferenced.
    EXPECT_EQ(*graph.extraFields.find("angularDivisions"), ChainValue::null());
  }
  const ChainGraph fourStates = ChainBuilders::coinPatternRace("HTH", "THT", "1");
  EXPECT_EQ(nodeList(fourStates)[1], "n2 H (3,2)");
  EXPECT_EQ(nodeList(fourStates)[2], "n3 T (3,-2)");
  EXPECT_EQ(nodeList(fourStates)[3], "n4 HT (6,2)");
  EXPECT_EQ(nodeList(fourStates)[4], "n5 TH (6,-2)");
  // With p = 1 the tails edge from the start has weight 0 and is still kept.
  EXPECT_EQ(fourStates.edges[1].weight, "0");
}

}  // namespace
}  // namespace chain_builders_test
