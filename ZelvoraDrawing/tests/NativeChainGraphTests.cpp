#include <gtest/gtest.h>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"

namespace native_chain_graph_tests {
namespace {

using zelvora::EngineJSON;

ChainCanvasSnapshot pair(std::string mode) {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[{"id":"a"},{"id":"b"}],"edges":[{"id":"ab","x":1},{"id":7},{"id":"ab","x":2},"odd"]})";
  s.mode = std::move(mode);
  s.grid = "cartesian";
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  s.nodes = {{"a", "A", 0, 0, false, 0.3}, {"b", "B", 2, 0, false, 0.3}};
  const ChainEdgeGeometry line{.kind = "line", .start = {0.33, 0}, .end = {1.67, 0}};
  s.edges = {{.id = "ba", .from = "b", .to = "a", .geometry = line, .straightObstructed = true},
             {.id = "ab", .from = "a", .to = "b", .geometry = line, .straightObstructed = true},
             {.id = "free", .from = "a", .to = "b", .geometry = line, .straightObstructed = false}};
  return s;
}

std::string failure(const ChainCanvasSnapshot& s, std::optional<EngineJSON> graph = std::nullopt) {
  try {
    NativeChainGraph prepared(s, std::move(graph));
  } catch (const CanvasGeometryError& error) {
    return error.message();
  } catch (const EngineJSON::DecodingError&) {
    return "parse error";
  }
  return "";
}

TEST(NativeChainGraph, IndexesAConsistentSnapshot) {
  const NativeChainGraph graph(pair("directed"));
  EXPECT_EQ(graph.node("b")->name, "B");
  EXPECT_EQ(graph.node("z"), nullptr);
  EXPECT_EQ(graph.edge("free")->to, "b");
  // The later of two document edges with one id wins; non-string ids are skipped.
  EXPECT_EQ(*graph.documentEdge("ab")->member("x"), EngineJSON(2));
  EXPECT_EQ(graph.documentEdgesByID().size(), 1u);
  EXPECT_EQ(graph.obstructedEdgeKeys(), (std::unordered_set<std::string>{"ba", "ab"}));
  EXPECT_EQ(NativeChainGraph(pair("undirected")).obstructedEdgeKeys(), std::unordered_set<std::string>{std::string("a\0b", 3)});
  EXPECT_EQ(NativeChainGraph::make(pair("directed")), graph);

  ChainCanvasSnapshot empty;
  const NativeChainGraph none(empty, EngineJSON::decode(R"({"nodes":[],"edges":[]})"));
  EXPECT_TRUE(none.nodesByID().empty() && none.edgesByID().empty() && none.documentEdgesByID().empty());

  // A given document is used as it is: the snapshot's text is not read.
  ChainCanvasSnapshot unreadable = pair("directed");
  unreadable.graphJSON = "not JSON";
  EXPECT_EQ(failure(unreadable, EngineJSON::decode(R"({"nodes":[],"edges":[]})")), "");
  EXPECT_EQ(failure(unreadable), "parse error");
}

TEST(NativeChainGraph, RefusesInconsistentSnapshotsAndDocuments) {
  const std::string invalid = "The Chain graph is invalid.";
  EXPECT_EQ(failure(pair("directed"), EngineJSON::decode(R"({"nodes":[]})")), invalid);
  EXPECT_EQ(failure(pair("directed"), EngineJSON::decode(R"({"nodes":{},"edges":[]})")), invalid);
  EXPECT_EQ(failure(pair("directed"), EngineJSON::decode("[]")), invalid);

  const std::function<void(ChainCanvasSnapshot&)> breaks[] = {
      [](auto& s) { s.nodes[1].id = "a"; },
      [](auto& s) { s.edges[1].id = "ba"; },
      [](auto& s) { s.edges[2].to = "z"; },
      [](auto& s) { s.nodes[0].x = INFINITY; },
      [](auto& s) { s.nodes[0].y = NAN; },
      [](auto& s) { s.nodes[1].fontSize = NAN; },
  };
  for (const auto& change : breaks) {
    ChainCanvasSnapshot s = pair("directed");
    change(s);
    EXPECT_EQ(failure(s), invalid);
  }
}

TEST(ChainDynamicsCardMorph, PaintsOneNodeAloneOnAClearGround) {
  ChainCanvasSnapshot round = pair("directed");
  round.nodeRadius = 0.5;
  const NativeChainGraph graph(round);
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  NativeChainCanvasPresentation base;
  base.decorativeQuadratics.push_back({{0, 0}, {1, 1}, {2, 0}, {0, 0, 0, 1}, 2});
  base.minigraphHighlightIDs = std::set<std::string>{"a"};
  const EngineJSON scene = chainDynamicsCardMorphScene(graph, "a", style, base, 40, 40);
  EXPECT_TRUE(scene.member("background")->isNull());
  const EngineJSON::Array& items = *scene.member("items")->arrayPayload();
  ASSERT_EQ(items.size(), 1u) << "the node's group only";
  const EngineJSON& circle = (*items[0].member("children")->arrayPayload())[0];
  // The node's circle fills the box.
  EXPECT_EQ(*circle.member("path")->stringPayload(), "M 0.0 20.0 A 20.0 20.0 0 1 0 40.0 20.0 A 20.0 20.0 0 1 0 0.0 20.0 Z");

  try {
    chainDynamicsCardMorphScene(graph, "z", style, base, 40, 40);
    ADD_FAILURE();
  } catch (const CanvasGeometryError& error) {
    EXPECT_EQ(error.message(), "The Chain drawing geometry is invalid for Dynamics transition node.");
  }
  try {
    chainDynamicsCardMorphScene(graph, "a", style, base, 0, 40);
    ADD_FAILURE();
  } catch (const CanvasGeometryError& error) {
    EXPECT_EQ(error.kind(), CanvasGeometryError::Kind::invalidViewport);
  }

  const WorkspaceCardMorphNode node = graph.morphDestination("a", style, base, QRectF(10, 20, 40, 40));
  EXPECT_EQ(node.id, "a");
  EXPECT_EQ(node.circleRect, QRectF(10, 20, 40, 40));
  EXPECT_EQ(node.renderAtSize(QSizeF(40, 40)), node.scene);
  EXPECT_NE(node.renderAtSize(QSizeF(80, 80)), node.scene);
  EXPECT_THROW(graph.morphDestination("z", style, base, QRectF(0, 0, 4, 4)), CanvasGeometryError);
}

}  // namespace
}  // namespace native_chain_graph_tests
