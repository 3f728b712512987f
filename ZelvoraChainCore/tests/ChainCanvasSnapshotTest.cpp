/*
 * Checks the snapshot as a value: how it is written to JSON and read back, when two snapshots are
 * equal, and what its small helpers return. The tests start from one hand-made sample and change
 * single members of it, so no producer or layout takes part. A change to the sample also changes
 * the exact JSON text expected from it and the fragments that the decoding test cuts out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

namespace chain_canvas_snapshot_test {
namespace {

// The edge ends at n2, which is not among the nodes: the snapshot is plain data, and reading it
// back does not check such references. The label's rotation is negative zero on purpose. It is
// written as 0, and the round trip still compares equal because -0.0 == 0.0.
ChainCanvasSnapshot sample() {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[]})";
  s.text = "directed";
  s.probabilityDisplay = "decimal";
  s.selfLoopDisplay = "show";
  s.mode = "directed";
  s.grid = "cartesian";
  s.polarAxis = "right";
  s.nodes = {{"n1", "A", 0, 0, true, 0.27}};
  ChainCanvasSnapshot::Label label{{"0.50"}, 1, 0.2, -0.0, 0.15, std::nullopt, 0.4, 0.2, {0}, {0}, {}, {}, std::nullopt};
  ChainEdgeGeometry line;
  line.kind = "line";
  line.start = {0.33, 0};
  line.end = {1.59, 0};
  s.edges = {{"e1", "n1", "n2", line, label, std::nullopt, std::nullopt}};
  s.bounds = {-2, -1.5, 2, 1.5};
  s.nodeRadius = 0.33;
  s.maxNodeLabelFontSize = 0.27;
  return s;
}

TEST(ChainCanvasSnapshot, JSONRoundTripWithoutAbsentOptionals) {
  const ChainCanvasSnapshot s = sample();
  const std::string json = s.jsonText();
  // The text is compared byte for byte, so the order of members is part of the format, as is
  // writing whole numbers without a decimal point. Absent optionals leave no member behind,
  // whereas empty lists such as arrowPolygons are still written.
  EXPECT_EQ(json,
            R"({"graphJSON":"{\"nodes\":[]}","text":"directed","probabilityDisplay":"decimal","selfLoopDisplay":"show",)"
            R"("mode":"directed","grid":"cartesian","polarAxis":"right",)"
            R"("nodes":[{"id":"n1","name":"A","x":0,"y":0,"uniform":true,"fontSize":0.27}],)"
            R"("edges":[{"id":"e1","from":"n1","to":"n2","geometry":{"kind":"line","start":{"x":0.33,"y":0},"end":{"x":1.59,"y":0}},)"
            R"("label":{"lines":["0.50"],"x":1,"y":0.2,"rotation":0,"fontSize":0.15,"width":0.4,"height":0.2,"lineXs":[0],"lineYs":[0],)"
            R"("arrowPolygons":[],"textPolylines":[]}}],"bounds":{"minX":-2,"minY":-1.5,"maxX":2,"maxY":1.5},)"
            R"("nodeRadius":0.33,"maxNodeLabelFontSize":0.27})");
  EXPECT_EQ(ChainCanvasSnapshot::fromJSONText(json), s);
}

TEST(ChainCanvasSnapshot, JSONRoundTripWithEveryOptional) {
  ChainCanvasSnapshot s = sample();
  s.angularDivisions = 8;
  s.cutPath = "M 0 0 Z";
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(1);
  // Set to false and not left out, since a present false and an absent value are different and
  // both must survive the round trip.
  s.edges[0].straightObstructed = false;
  s.edges[0].arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(2);
  s.edges[0].label.arc = ChainCanvasSnapshot::LoopLabelArc{{0, -0.48}, 0.42, 1, 2};
  s.edges[0].label.backdropPolygons = std::vector<std::vector<ChainPoint>>{{{0, 0}, {1, 0}, {0, 0}}};
  s.edges[0].label.arrowPolygons = {{{0, 0}, {0.1, 0.05}, {0, 0}}};
  s.edges[0].geometry = {"arc", {0, 0}, {1, 1}, {}, {}, ChainPoint{0, -0.48}, 0.42, 0.8, -4.8};
  EXPECT_EQ(ChainCanvasSnapshot::fromJSONText(s.jsonText()), s);
}

TEST(ChainCanvasSnapshot, DecodingIsStrictAboutRequiredMembers) {
  std::string json = sample().jsonText();
  // A null optional reads as absent.
  std::string withNull = json;
  // Inserting at size - 1 puts the member just before the closing brace of the whole object.
  withNull.insert(withNull.size() - 1, R"(,"cutPath":null)");
  EXPECT_FALSE(ChainCanvasSnapshot::fromJSONText(withNull).cutPath);
  // A missing required member or one of the wrong kind fails the whole decode.
  const auto without = [&](const std::string& from, const std::string& to) {
    // The fragment must occur in the sample's JSON. If it does not, find returns npos and replace
    // throws std::out_of_range, so an outdated fragment fails the test instead of checking
    // unchanged text.
    std::string text = json;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const std::string& bad : {without(R"(,"nodeRadius":0.33)", ""), without(R"("uniform":true)", R"("uniform":1)"),
                                 without(R"("lineXs":[0])", R"("lineXs":["0"])"), without(R"("kind":"line",)", "")})
    EXPECT_THROW(ChainCanvasSnapshot::fromJSONText(bad), ChainJSONDecodingError) << bad;
  // Numbers that are not finite cannot be written.
  ChainCanvasSnapshot infinite = sample();
  infinite.bounds.maxX = std::numeric_limits<double>::infinity();
  EXPECT_THROW(infinite.jsonText(), ChainGraphError);
}

TEST(ChainCanvasSnapshot, EqualityAndSmallHelpers) {
  ChainCanvasSnapshot other = sample();
  // The added space leaves the same JSON value but a different string, and the graph JSON is
  // compared as a string.
  other.graphJSON = R"({ "nodes":[]})";
  EXPECT_FALSE(other == sample());
  ChainCanvasSnapshot nan = sample();
  nan.nodes[0].x = std::nan("");
  // NaN is unequal to itself, so a snapshot that holds one does not even equal itself. Code that
  // compares snapshots to detect a change would then see one each time.
  EXPECT_FALSE(nan == nan);

  for (const auto& [mode, directed] : std::vector<std::pair<std::string, bool>>{{"directed", true}, {"undirected", false}, {"", false}}) {
    ChainCanvasSnapshot s = sample();
    s.mode = mode;
    EXPECT_EQ(s.isDirected(), directed) << mode;
  }

  const auto one = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(1);
  // Marker size grows as 4 × stroke width. Both values of refX fit 10 - 4.2 / width: 5.8 for width
  // 1 and 7.9 for width 2, measured in the units of the path, whose tip is at x = 10.
  EXPECT_DOUBLE_EQ(one.refX, 5.8);
  EXPECT_EQ(one.markerWidth, 4);
  EXPECT_EQ(one.path, "M 0 0 L 10 5 L 0 10 z");
  const auto two = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(2);
  EXPECT_DOUBLE_EQ(two.refX, 7.9);
  EXPECT_EQ(two.markerHeight, 8);

  const ChainCanvasDisplayOptions options{"fraction", "dim", std::nullopt, true};
  // Four fields give only two entries while the curve strength is unset. Once set, it can be read
  // under its own key as a double.
  EXPECT_EQ(options.dictionaryRepresentation().size(), 2u);
  ChainCanvasDisplayOptions curved = options;
  curved.polarEdgeCurveStrength = 0.3;
  EXPECT_EQ(std::get<double>(curved.dictionaryRepresentation().at("polarEdgeCurveStrength")), 0.3);
}

}  // namespace
}  // namespace chain_canvas_snapshot_test
