/*
 * Exercises GraphsSource, which parses graph text into a snapshot and then takes that snapshot's
 * graphJSON as the input of later moves, edits and conversions. The tests cover the order of move
 * checks, node numbering across edits, cache counters, builder output, view fitting and polar
 * changes. Most start from the starter text of GraphsWorkspacePreview, whose own counts are
 * checked at the end.
 */
#include "Graphs/GraphsSource.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphs/GraphsTextParser.hpp"
#include "Graphs/GraphsWorkspacePreview.hpp"

namespace zelvora::graphs_source_tests {
namespace {

const GraphsCanvasDisplayOptions options{true, "show", "show", std::nullopt, false};

// Replaces font measuring with arithmetic, so layouts do not depend on installed fonts. The widest
// line counts by its bytes: four characters at size 10 measure 24.
GraphsSource makeSource() {
  return GraphsSource([](const std::vector<std::string>& lines, double fontSize) {
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    return static_cast<double>(widest) * fontSize * 0.6;
  });
}

std::string starterJSON(GraphsSource& source) { return source.parse(GraphsWorkspacePreview::source, options).graphJSON; }

// Returns the error text of a move, or an empty string when it succeeds. Only ChainGraphError is
// caught, so another exception fails the test.
std::string moveFailure(GraphsSource& source, const std::string& json, const std::string& id, double x, double y, bool preview) {
  try {
    source.move(json, id, x, y, preview, options, {});
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

TEST(GraphsSource, MoveChecksInOrder) {
  GraphsSource source = makeSource();
  const std::string json = starterJSON(source);
  const std::string first = source.graph(json).nodes[0].id;
  const std::string second = source.graph(json).nodes[1].id;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row starts from the same JSON. An unknown node is reported before a bad coordinate, and
  // non-finite values are refused even in a preview. A preview may pass over an occupied place,
  // (0, 1), but a final move may not end there. The largest whole coordinate allowed is
  // 9007199254740991, which is 2^53 - 1. The last row passes because the second node itself holds
  // (0, 1).
  const std::vector<std::tuple<std::string, double, double, bool, std::string>> cases = {
      {"zz", nan, 0, true, "The selected node no longer exists."},
      {"zz", 1, 1, false, "The selected node no longer exists."},
      {first, nan, 0, false, "Node coordinates must be finite."},
      {first, 0, std::numeric_limits<double>::infinity(), true, "Node coordinates must be finite."},
      {first, 0, 1, true, ""},
      {first, 0, 1, false, "A node already occupies that coordinate."},
      {first, 1.5, 2, false, "Cartesian node coordinates must be safe integers."},
      {first, 9007199254740992.0, 2, false, "Cartesian node coordinates must be safe integers."},
      {first, 9007199254740991.0, 2, false, ""},
      {second, 0, 1, false, ""},
  };
  for (const auto& [id, x, y, preview, message] : cases) EXPECT_EQ(moveFailure(source, json, id, x, y, preview), message) << x << " " << y;

  // The whole-number rule applies to cartesian graphs only: the polar node may take 1.5.
  GraphsSource polar = makeSource();
  const std::string polarJSON = polar.parse("undirected\npolar 4\nnode a 1 0\nnode b 1 1", options).graphJSON;
  EXPECT_EQ(moveFailure(polar, polarJSON, polar.graph(polarJSON).nodes[0].id, 1.5, 2, false), "");
}

TEST(GraphsSource, EditSessionCarriesNumberingOn) {
  GraphsSource source = makeSource();
  const std::string json = starterJSON(source);
  const std::size_t nodes = source.graph(json).nodes.size();
  // With the four starter nodes this adds S5. After S5 is deleted the next node is S6, because the
  // edit session remembers the number it gave out.
  const std::string added = source.mutate(json, {GraphsMutation::AddNode{{5, 5}}}, options, {}).graphJSON;
  const std::string firstID = source.graph(added).nodes.back().id;
  const std::string removed = source.mutate(added, {GraphsMutation::DeleteNode{firstID}}, options, {}).graphJSON;
  const std::string again = source.mutate(removed, {GraphsMutation::AddNode{{5, 5}}}, options, {}).graphJSON;
  EXPECT_EQ(source.graph(again).nodes.back().name, "S" + std::to_string(nodes + 2));

  // After the reset, numbering follows the graph alone, so the same edit on the same JSON now
  // gives S5.
  source.resetEditSession();
  const std::string fresh = source.mutate(removed, {GraphsMutation::AddNode{{5, 5}}}, options, {}).graphJSON;
  EXPECT_EQ(source.graph(fresh).nodes.back().name, "S" + std::to_string(nodes + 1));

  // Deleting an edge that does not exist is no error and returns the JSON unchanged, whereas a
  // weight of "p" is refused.
  EXPECT_EQ(source.mutate(json, {GraphsMutation::DeleteEdge{"none"}}, options, {}).graphJSON, json);
  EXPECT_THROW(source.mutate(json, {GraphsMutation::Weight{"e1", "p"}}, options, {}), ChainGraphError);
}

TEST(GraphsSource, CachesConversionsAndDrawings) {
  GraphsSource source = makeSource();
  const std::string json = starterJSON(source);
  // Read after parsing, which has already prepared the drawing, so asking again with the same
  // options must not raise the count.
  const int prepared = source.snapshotPreparationCount();
  EXPECT_EQ(source.snapshot(json, options).graphJSON, json);
  EXPECT_EQ(source.snapshotPreparationCount(), prepared);
  const EngineJSON value = source.graphValue(json);
  EXPECT_TRUE(value.member("nodes"));
  EXPECT_EQ(source.graphValue(json), value);

  const int routed = source.routePreparationCount();
  const std::string nodeID = source.graph(json).nodes[0].id;
  // Preview moves as a drag would send them, each starting from the unmoved JSON.
  for (double x : {-2.2, -2.4, -2.6}) source.move(json, nodeID, x, 1, true, options, {});
  EXPECT_EQ(source.routePreparationCount(), routed) << "a drag routes the unmoved graph once";
}

TEST(GraphsSource, BuilderDrawsUnweightedAndFitsEmptyViews) {
  GraphsSource source = makeSource();
  EngineJSON::Object arguments{{"n", EngineJSON(std::int64_t{4})}};
  // The complete graph on 4 nodes has 4 * 3 / 2 = 6 edges. The callback returns a constant, so the
  // result cannot vary between runs.
  const GraphsPreparedBuilder built = source.prepareBuilder("complete", arguments, options, [] { return 0.5; });
  EXPECT_EQ(built.snapshot.edges.size(), 6u);
  // Holds although both display words in the options are "show".
  EXPECT_EQ(built.snapshot.probabilityDisplay, "hide");
  EXPECT_FALSE(built.coupling);

  const ChainCanvasSnapshot empty = source.parse("undirected\ncartesian", options);
  // With no nodes to enclose, the bounds are centred on the origin and keep the shape of the view:
  // 24 by 12 for 400 by 200.
  EXPECT_EQ(GraphsSource::fit(empty, 400, 200), (ChainBounds{-12, -6, 12, 6}));
  const ChainBounds starter = GraphsSource::fit(source.parse(GraphsWorkspacePreview::source, options), 300, 300);
  // A small graph is not enlarged without limit; the bounds keep a minimum extent.
  EXPECT_GE(starter.width(), 15);
  EXPECT_GE(starter.height(), 12);
}

TEST(GraphsSource, CoordinateChanges) {
  GraphsSource source = makeSource();
  const std::string json = source.parse("undirected\npolar 4\nnode a 2 1\nnode b 1 0", options).graphJSON;
  const GraphsGraph remapped = source.graph(source.remapAngularDivisions(json, 4, 8, "right", options).graphJSON);
  EXPECT_EQ(remapped.angularDivisions, 8);
  // Going from 4 to 8 divisions rewrites the header only; the node coordinates stay as written.
  // The "right" axis gets no line of its own, while "up" below adds one.
  EXPECT_EQ(remapped.graphText(false), "undirected\npolar 8\nnode a 2 1\nnode b 1 0");
  const GraphsGraph turned = source.graph(source.rotatePolarAxis(json, "right", "up", options).graphJSON);
  EXPECT_EQ(turned.polarAxis, "up");
  EXPECT_EQ(turned.graphText(false), "undirected\npolar 4\npolar-axis up\nnode a 2 1\nnode b 1 0");
}

TEST(GraphsWorkspacePreview, Counts) {
  const GraphsWorkspacePreview starter(GraphsWorkspacePreview::source, options, nullptr);
  // Pins the starter text by its length in bytes, so an edit to it shows up here.
  EXPECT_EQ(GraphsWorkspacePreview::source.size(), 102u);
  EXPECT_EQ(starter.stateCount(), 4);
  EXPECT_EQ(starter.selfLoopCount(), 0);
  EXPECT_EQ(starter.visibleEdgeCount(), 4);
  const std::string looped = GraphsWorkspacePreview::source + "\nedge A A";
  // A dimmed self-loop still counts as visible; only "hide" takes it out, leaving 4 of the 5
  // edges.
  for (const auto& [loops, visible] : std::vector<std::pair<std::string, int>>{{"hide", 4}, {"dim", 5}, {"show", 5}}) {
    const GraphsWorkspacePreview preview(looped, {true, "show", loops, std::nullopt, false}, nullptr);
    EXPECT_EQ(preview.visibleEdgeCount(), visible) << loops;
  }
}

} // namespace
} // namespace zelvora::graphs_source_tests
