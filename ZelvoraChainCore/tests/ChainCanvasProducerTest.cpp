/*
 * Builds small graphs from text, runs them through the canvas producer and checks the snapshot
 * that comes back: edge geometry, label text and widths, font sizes, bounds and the errors for
 * invalid graphs. Most tests make a whole snapshot in one call. The drag test also updates an
 * earlier snapshot for a single moved node and compares that with a whole snapshot of the moved
 * graph, so both must be given the same routes, options and width measure. The last test hands
 * already chosen edges, routes and labels straight to the snapshot assembly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "CanvasTestGraphs.hpp"
#include "Chain/ChainBuilders.hpp"
#include "Chain/ChainTextParser.hpp"

namespace chain_canvas_producer_test {
namespace {

using CanvasTestGraphs::placed;
using Lines = std::vector<std::string>;

const ChainCanvasDisplayOptions decimal{"decimal", "show", std::nullopt, false};

// The reference points into the snapshot passed in, so that snapshot must be a named object that
// outlives it. An absent id throws, which ends the test with the id in the message instead of
// reading past the edges.
const ChainCanvasSnapshot::Edge& edgeNamed(const ChainCanvasSnapshot& s, const std::string& id) {
  for (const auto& e : s.edges)
    if (e.id == id) return e;
  throw std::runtime_error("no edge " + id);
}

TEST(ChainCanvasProducer, DirectedEdgeAndItsJSON) {
  const ChainGraph g = placed({"A 0 0", "B 2 0"}, {"e A>B 1/2", "f A>A 1/2"});
  const ChainCanvasSnapshot s = ChainCanvasProducer::snapshot(g, decimal);
  const ChainCanvasSnapshot::Edge& e = edgeNamed(s, "e");
  EXPECT_EQ(e.geometry.kind, "line");
  // The line starts on A's rim, one node radius of 0.33 from the centre. At B it stops 0.41 short
  // of the centre, the radius plus a gap of 0.08, so x ends at 2 - 0.33 - 0.08 = 1.59.
  EXPECT_NEAR(e.geometry.start.x, 0.33, 1e-12);
  EXPECT_NEAR(e.geometry.end.x, 1.59, 1e-12);
  EXPECT_EQ(e.geometry.start.y, 0);
  EXPECT_EQ(e.label.lines, Lines{"0.50"});
  EXPECT_EQ(e.label.fontSize, 0.15);
  EXPECT_FALSE(e.straightObstructed);
  EXPECT_TRUE(edgeNamed(s, "f").label.arc);
  EXPECT_EQ(s.graphJSON, g.jsonText());
  EXPECT_EQ(s.text, g.chainText());
  EXPECT_EQ(s.arrowMarker, ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(1));
  EXPECT_EQ(ChainCanvasSnapshot::fromJSONText(s.jsonText()), s);
}

TEST(ChainCanvasProducer, DisplayOptionsAndFontSizes) {
  struct Case {
    ChainCanvasDisplayOptions options;
    std::string probability, selfLoop;
    Lines lines;
  };
  // The probability option is trimmed and read without regard to case, and an unknown word such as
  // percent falls back to decimal. The self-loop option is stricter here: Hide with a capital
  // becomes show. The last row sets the fourth option, which blanks the label yet leaves the
  // reported display at fraction.
  const Case cases[] = {
      {{" Fraction\n", "dim", std::nullopt, false}, "fraction", "dim", {"1/3"}},
      {{"percent", "Hide", std::nullopt, false}, "decimal", "show", {"0.33"}},
      {{"HIDE", "hide", std::nullopt, false}, "hide", "hide", {""}},
      {{"fraction", "show", std::nullopt, true}, "fraction", "show", {""}},
  };
  const ChainGraph g = placed({"A 0 0", "ABC 2 0"}, {"e A>ABC 1/3"});
  for (const Case& c : cases) {
    const ChainCanvasSnapshot s = ChainCanvasProducer::snapshot(g, c.options);
    EXPECT_EQ(s.probabilityDisplay, c.probability);
    EXPECT_EQ(s.selfLoopDisplay, c.selfLoop);
    EXPECT_EQ(s.edges[0].label.lines, c.lines);
  }
  const ChainCanvasSnapshot s = ChainCanvasProducer::snapshot(g, decimal);
  // The expected sizes fit 0.48 / (0.62 × characters), capped at 0.27. Three characters give 0.48
  // / 1.86, about 0.258, and ten give 0.48 / 6.2, about 0.0774. One character would give about
  // 0.77 and so takes the cap, as does the empty name, for which there is nothing to divide by.
  EXPECT_EQ(s.nodes[0].fontSize, 0.27);
  EXPECT_DOUBLE_EQ(s.nodes[1].fontSize, 0.48 / 1.86);
  EXPECT_NEAR(ChainCanvasProducer::nodeFontSize("ABCDEFGHIJ"), 0.0774, 1e-4);
  EXPECT_EQ(ChainCanvasProducer::nodeFontSize(""), 0.27);
}

TEST(ChainCanvasProducer, InvalidGraphs) {
  const double inf = std::numeric_limits<double>::infinity();
  // Three ways to be invalid: two nodes with one id, two drawn edges with one id, and a coordinate
  // that is not finite. The third graph is built valid and gets its infinity on the next line, so
  // its index must follow any change to this list.
  std::vector<ChainGraph> invalid{placed({"A 0 0", "A 1 0"}, {}), placed({"A 0 0", "B 1 0"}, {"e A>B -", "e B>A -"}),
                                  placed({"A 0 0"}, {})};
  invalid[2].nodes[0].x = inf;
  for (const ChainGraph& g : invalid)
    EXPECT_EQ(ChainTestGraphs::failure([&] { ChainCanvasProducer::snapshot(g, decimal); }), "The Chain graph is invalid.");
  // An undirected reverse edge with the same id is not drawn, so it is no repeat.
  EXPECT_NO_THROW(ChainCanvasProducer::snapshot(placed({"A 0 0", "B 1 0"}, {"e A>B -", "e B>A -"}, "undirected"), decimal));

  // The empty graph, and an edge to a missing node, which is left out.
  const ChainCanvasSnapshot empty = ChainCanvasProducer::snapshot(ChainGraph(), decimal);
  // With no nodes to measure, the bounds are still a real area, 4 wide and 3 high around the
  // origin, so nothing downstream has to deal with an empty box.
  EXPECT_EQ(empty.bounds, (ChainBounds{-2, -1.5, 2, 1.5}));
  EXPECT_EQ(empty.nodeRadius, 0.33);
  EXPECT_TRUE(empty.arrowMarker);
  const ChainCanvasSnapshot missing = ChainCanvasProducer::snapshot(placed({"A 0 0"}, {"e A>Z 1"}), decimal);
  EXPECT_TRUE(missing.edges.empty());
  EXPECT_EQ(missing.nodes.size(), 1u);
}

TEST(ChainCanvasProducer, UndirectedTwoWayLabels) {
  const ChainGraph g = placed({"A 0 0", "B 2 0"}, {"ab A>B 1/4", "ba B>A 3/4", "bb B>B 1/4"}, "undirected");
  ChainCanvasSnapshot s = ChainCanvasProducer::snapshot(g, decimal);
  // Three edges go in and two come out: ba is the reverse of ab, so it is not drawn by itself but
  // supplies the second text of ab's label. The loop bb stays an edge of its own.
  ASSERT_EQ(s.edges.size(), 2u);
  const auto& label = s.edges[0].label;
  // The empty middle line separates the two directions, and the line offsets lie evenly around 0.
  // The order matters: the drawn edge's 1/4 comes first, the reverse edge's 3/4 last.
  EXPECT_EQ(label.lines, (Lines{"0.25", "", "0.75"}));
  EXPECT_EQ(label.lineYs, (std::vector<double>{-0.1509765625, 0, 0.1509765625}));
  EXPECT_EQ(label.arrowPolygons.size(), 2u);
  EXPECT_TRUE(label.textPolylines.empty());
  EXPECT_FALSE(label.backdropPolygons);
  EXPECT_EQ(s.edges[1].label.lines, Lines{"0.25"});

  // Without the reverse edge the edge's own text stands for both directions.
  s = ChainCanvasProducer::snapshot(placed({"A 0 0", "B 2 0"}, {"ab A>B 1/4"}, "undirected"), decimal);
  EXPECT_EQ(s.edges[0].label.lines, (Lines{"0.25", "", "0.25"}));

  // A curved two-way label gets baselines, and its backdrop once its width was measured.
  const ChainGraph three = placed({"A 0 0", "B 4 0", "C 2 0.1"}, {"ab A>B 1/4", "ba B>A 3/4"}, "undirected");
  // C sits 0.1 off the straight line from A to B, well within a node radius, so the edge has to
  // bend around it. The measure returns a constant 0.3, which makes the width below independent of
  // any font.
  const ChainCanvasSnapshot measured = ChainCanvasProducer::snapshot(
      three, decimal, std::nullopt, std::nullopt, false, std::nullopt, [](const Lines&, double) { return 0.3; });
  const auto& curved = measured.edges[0].label;
  EXPECT_EQ(curved.textPolylines.size(), 2u);
  EXPECT_TRUE(curved.backdropPolygons);
  // The measured 0.3 plus 0.07 padding is 0.37. The larger of 1.2 × 0.37 = 0.444 and 0.3 + 0.24 ×
  // 0.37 = 0.3888 is taken, and the padding is added once more, giving 0.514.
  EXPECT_NEAR(curved.width, std::max(1.2 * 0.37, 0.37 - 0.07 + 0.24 * 0.37) + 0.07, 1e-12);
}

TEST(ChainCanvasProducer, MeasuredWidthsAndObstruction) {
  ChainGraph g = placed({"A 0 0", "B 2 0", "C 1 0.1"}, {"e A>B 1/2", "f A>C 1/2"});
  g.edges[0].routing = "straight";
  // At the edge label's font size of 0.15 this returns 0.5, the same width the second case passes
  // in its map, so both sources must end at 0.5 + 0.07 = 0.57.
  const auto measure = [](const Lines&, double fontSize) -> std::optional<double> { return fontSize * 10 / 3; };
  struct Case {
    std::optional<std::unordered_map<std::string, double>> widths;
    ChainLabelWidthMeasure measure;
    double width;
  };
  const double estimate = ChainLabels::estimatedMetrics({"0.50"}, false, std::nullopt).width;
  // The cases fix the order in which width sources are tried. A width given for the edge's id
  // wins; a map without that id falls through to the measure; with neither, the estimate is used.
  // A negative width for the id does not fall through to the measure: the third case passes both
  // and still expects the estimate.
  const Case cases[] = {
      {std::nullopt, nullptr, estimate},
      {std::unordered_map<std::string, double>{{"e", 0.5}}, nullptr, 0.57},
      {std::unordered_map<std::string, double>{{"e", -1}}, measure, estimate},
      {std::unordered_map<std::string, double>{{"other", 1}}, measure, 0.57},
  };
  for (const Case& c : cases) {
    const ChainCanvasSnapshot s = ChainCanvasProducer::snapshot(g, decimal, std::nullopt, std::nullopt, true, c.widths, c.measure);
    EXPECT_NEAR(edgeNamed(s, "e").label.width, c.width, 1e-12);
    // C lies 0.1 above the middle of e, so a straight e is blocked, while f ends at C and is not.
    // Comparing with true and false also demands that a value is present: an absent optional
    // equals neither, which a plain EXPECT_FALSE would let through.
    EXPECT_EQ(edgeNamed(s, "e").straightObstructed, true);
    EXPECT_EQ(edgeNamed(s, "f").straightObstructed, false);
  }
  // Routes given by the caller are used as they are.
  const ChainRouteMap straight{{"e", ChainRoute()}, {"f", ChainRoute()}};
  // The graph JSON and the text are passed as strings that do not describe g, which shows that the
  // producer copies them through instead of writing them again from the graph.
  const ChainCanvasSnapshot s = ChainCanvasProducer::snapshot(g, decimal, "{}", "text", false, std::nullopt, nullptr, straight);
  EXPECT_EQ(edgeNamed(s, "e").geometry.kind, "line");
  EXPECT_EQ(s.graphJSON, "{}");
  EXPECT_EQ(s.text, "text");

  // A self-loop whose label is empty gets no arc.
  const ChainCanvasSnapshot hidden =
      ChainCanvasProducer::snapshot(placed({"A 0 0"}, {"l A>A 1"}), {"hide", "show", std::nullopt, false});
  EXPECT_FALSE(hidden.edges[0].label.arc);
}

// A lazy walk on a rows × columns grid, two units apart.
std::string gridWalk(int rows, int columns, const std::string& mode) {
  // Steps run right and to the next row, and a directed grid adds the step back to the left. A
  // directed grid therefore has opposite pairs along its rows and single edges between rows: 4 × 4
  // gives 16 loops and three times 12 steps, 52 edges. An undirected grid has one edge for each
  // neighbouring pair.
  std::string text = mode + "\ncartesian\n";
  const auto cell = [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) text += "node " + cell(r, c) + " " + std::to_string(2 * c) + " " + std::to_string(2 * r) + "\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      text += "edge " + cell(r, c) + " " + cell(r, c) + " 1/2\n";
      if (c + 1 < columns) text += "edge " + cell(r, c) + " " + cell(r, c + 1) + " 1/4\n";
      if (r + 1 < rows) text += "edge " + cell(r, c) + " " + cell(r + 1, c) + " 1/4\n";
      if (mode == "directed" && c > 0) text += "edge " + cell(r, c) + " " + cell(r, c - 1) + " 1/8\n";
    }
  return text;
}

TEST(ChainCanvasProducer, AMovedNodeIsDrawnAsTheWholeSnapshotDrawsItButForTheLabels) {
  const ChainCanvasDisplayOptions fraction{"fraction", "show", std::nullopt, false};
  const ChainLabelWidthMeasure measure = [](const std::vector<std::string>& lines, double fontSize) -> std::optional<double> {
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    return 0.55 * fontSize * static_cast<double>(widest);
  };
  const struct {
    const char* name;
    ChainGraph graph;
    std::string node;
    ChainPoint to;
    ChainCanvasDisplayOptions options;
    bool diagnostics;
  } cases[] = {
      {"lazy walk on a 4 × 4 grid, onto a free point", ChainTextParser::parse(gridWalk(4, 4, "directed")), "r1c2", {3.4, 1.3}, decimal, false},
      {"the same, past the others, measured and reporting obstruction", ChainTextParser::parse(gridWalk(4, 4, "directed")), "r0c0",
       {7.5, 3.2}, fraction, true},
      {"undirected 3 × 3 grid, two-way labels", ChainTextParser::parse(gridWalk(3, 3, "undirected")), "r1c1", {2.6, 3.9}, fraction, true},
      {"cycle of 8 on a polar grid, the fourth state", ChainBuilders::cycle("8", "1/2", "1/4"), "", {0.7, -1.9}, decimal, false},
      {"a state without edges", placed({"A 0 0", "B 2 0", "C 4 1"}, {"e A>B 1", "f B>A 1"}), "C", {1, 1}, decimal, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The polar case gives no node name and takes the fourth node by index, so it does not depend
    // on how the builder names its states.
    std::string id = c.node.empty() ? c.graph.nodes[3].id : "";
    for (const ChainNode& node : c.graph.nodes)
      if (!c.node.empty() && node.name == c.node) id = node.id;
    ASSERT_FALSE(id.empty());
    ChainGraph unique = c.graph;
    unique.edges = c.graph.uniqueEdges();
    // Routes are worked out once, from the unmoved graph without repeated edges, and handed to
    // every snapshot below. If the whole snapshot of the moved graph chose its own routes, an edge
    // could bend differently and the comparison would fail for a reason unrelated to dragging.
    const ChainRouteMap routes = ChainRoutes::routes(unique, std::nullopt);
    const ChainLabelWidthMeasure widths = c.diagnostics ? measure : ChainLabelWidthMeasure();
    const ChainCanvasSnapshot unmoved =
        ChainCanvasProducer::snapshot(c.graph, c.options, std::nullopt, std::nullopt, c.diagnostics, std::nullopt, widths, routes);
    // The steps of one drag: the bounds of the other nodes and edges, kept from the first, hold
    // when the node goes far past them and comes back among them.
    std::optional<ChainCanvasBounds::FixedPart> fixed;
    // So do the parts of the texts that the node's place does not change, when the node takes
    // another's place in the chain text (the last point), which moves that one aside.
    std::optional<ChainMovedNodeTexts> texts;
    // The same parts made ahead of the drag from the unmoved graph, as the node is pressed.
    std::optional<ChainCanvasBounds::FixedPart> pressedFixed;
    std::optional<ChainMovedNodeTexts> pressedTexts;
    // Preparation sees the graph before any move and must fill both optionals. They are then used
    // for all four points, so nothing kept in them may depend on where the dragged node stands.
    ChainCanvasProducer::prepareMovedNode(c.graph, id, c.options, routes, pressedFixed, pressedTexts);
    EXPECT_TRUE(pressedFixed);
    EXPECT_TRUE(pressedTexts);
    int incident = 0;
    for (const ChainPoint to : {c.to, ChainPoint{c.to.x + 9, c.to.y - 7}, ChainPoint{0.5, 0.5}, ChainPoint{2.2, 0.1}}) {
      SCOPED_TRACE(std::to_string(to.x) + ", " + std::to_string(to.y));
      ChainGraph moved = c.graph;
      for (ChainNode& node : moved.nodes)
        if (node.id == id) node.x = to.x, node.y = to.y;
      const ChainCanvasSnapshot whole =
          ChainCanvasProducer::snapshot(moved, c.options, std::nullopt, std::nullopt, c.diagnostics, std::nullopt, widths, routes);
      const ChainCanvasSnapshot dragged =
          ChainCanvasProducer::movedNodeSnapshot(unmoved, moved, id, c.options, routes, c.diagnostics, widths, &fixed, &texts);
      EXPECT_TRUE(fixed);
      EXPECT_TRUE(texts);
      ASSERT_EQ(dragged.edges.size(), whole.edges.size());
      ChainCanvasSnapshot relabelled = whole;
      incident = 0;
      for (std::size_t i = 0; i < whole.edges.size(); ++i) {
        // Labels are the one permitted difference, so the dragged ones are copied into the whole
        // snapshot before the two are compared. Everything else, such as geometry, bounds and
        // text, must then match exactly. The labels are checked separately: edges at the moved
        // node must show the right lines, and the others must keep their label from the unmoved
        // snapshot unchanged.
        relabelled.edges[i].label = dragged.edges[i].label;
        if (whole.edges[i].from == id || whole.edges[i].to == id) {
          ++incident;
          EXPECT_EQ(dragged.edges[i].label.lines, whole.edges[i].label.lines) << whole.edges[i].id;
        } else {
          EXPECT_EQ(dragged.edges[i].label, unmoved.edges[i].label) << whole.edges[i].id;
        }
      }
      EXPECT_EQ(dragged, relabelled);
      // The same step without kept parts, and then with the parts prepared ahead, must give an
      // equal snapshot. Keeping parts may save work but must not change the result.
      EXPECT_EQ(dragged, ChainCanvasProducer::movedNodeSnapshot(unmoved, moved, id, c.options, routes, c.diagnostics, widths));
      EXPECT_EQ(dragged, ChainCanvasProducer::movedNodeSnapshot(unmoved, moved, id, c.options, routes, c.diagnostics, widths, &pressedFixed,
                                                                &pressedTexts));
    }
    // Guards against a test that passes without looking at an edge of the moved node. Only the
    // state C has none by design.
    if (c.node != "C") {
      EXPECT_GT(incident, 0);
    }
  }
}

TEST(ChainCanvasProducer, GraphsAssembly) {
  const ChainGraph g = placed({"A 0 0", "B 2 0"}, {"ab A>B -", "ba B>A -"}, "undirected");
  const std::vector<ChainEdge> drawn{g.edges[0]};
  std::unordered_map<std::string, ChainNode> nodes;
  for (const ChainNode& n : g.nodes) nodes.emplace(n.id, n);
  const auto build = [&](bool hides, const std::unordered_map<std::string, std::string>& labels) {
    // Only ab is passed as drawn, although g also holds its reverse. Called directly, the assembly
    // makes a plain label of one line without arrows, even for an undirected graph. A text given
    // for the edge's id replaces the computed one, and the hiding flag outranks both.
    return ChainCanvasSnapshot::graphsSnapshot(g, drawn, ChainRoutes::routes(g, std::nullopt), nodes, "decimal", "show", "{}", "",
                                               false, false, std::nullopt, nullptr, hides, labels);
  };
  EXPECT_EQ(build(false, {}).edges[0].label.lines, Lines{"1"});
  EXPECT_EQ(build(false, {{"ab", "7"}}).edges[0].label.lines, Lines{"7"});
  EXPECT_EQ(build(true, {{"ab", "7"}}).edges[0].label.lines, Lines{""});
  EXPECT_TRUE(build(false, {}).edges[0].label.arrowPolygons.empty());
}

}  // namespace
}  // namespace chain_canvas_producer_test
