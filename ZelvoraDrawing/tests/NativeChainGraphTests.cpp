/*
 * Checks how a chain snapshot becomes an indexed graph, how the graph is updated in place, and how
 * one state is painted alone for a card morph. The tests start from a small two-node snapshot and
 * alter single fields, so a failure points at one rule. A diff of two snapshots either lists the
 * changed positions, which the graph can then take over without a rebuild, or reports that no such
 * update is possible. The morph tests take the ordinary whole-chain scene as the reference and
 * compare scenes and rendered images against it, both for work done on demand and for work done
 * ahead on a thread pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Drawing/CanvasPoolWork.hpp"
#include "View/CanvasSceneView.hpp"

namespace native_chain_graph_tests {
namespace {

using zelvora::EngineJSON;

// Builds the shared fixture. The nodes lie 2 units apart with radius 0.33, so the line runs from
// rim to rim: 0.33 to 2 - 0.33 = 1.67. The document text and the edge list differ on purpose: the
// text holds a repeated id, a numeric id and an entry that is no object, while the list has three
// well-formed edges. Tests address nodes and edges by index, so their order here matters.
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

// Turns the outcome of construction into text that can be compared: the geometry message, a fixed
// word for a JSON decoding error, or an empty string on success. Exceptions of other types pass
// through and fail the calling test. Without a given document the graph has to decode the
// snapshot's own text.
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
  // The third edge is not obstructed, so its key is absent. Directed mode keeps the two opposite
  // edges apart. Undirected mode folds them into one key, the two end ids joined by a NUL
  // character, which is why the expected string is given its length of 3: without it the text
  // would stop after "a".
  EXPECT_EQ(graph.obstructedEdgeKeys(), (std::unordered_set<std::string>{"ba", "ab"}));
  EXPECT_EQ(NativeChainGraph(pair("undirected")).obstructedEdgeKeys(), std::unordered_set<std::string>{std::string("a\0b", 3)});
  EXPECT_EQ(NativeChainGraph::make(pair("directed")), graph);

  // An empty snapshot is accepted as long as the document still has both arrays, and all three
  // indexes are then empty.
  ChainCanvasSnapshot empty;
  const NativeChainGraph none(empty, EngineJSON::decode(R"({"nodes":[],"edges":[]})"));
  EXPECT_TRUE(none.nodesByID().empty() && none.edgesByID().empty() && none.documentEdgesByID().empty());

  // A given document is used as it is: the snapshot's text is not read.
  ChainCanvasSnapshot unreadable = pair("directed");
  unreadable.graphJSON = "not JSON";
  EXPECT_EQ(failure(unreadable, EngineJSON::decode(R"({"nodes":[],"edges":[]})")), "");
  EXPECT_EQ(failure(unreadable), "parse error");
}

// Follows the update path from start to end: diff two snapshots, apply the diff to the old graph,
// and require the same result as building from the new snapshot. Equality with a fresh graph is
// the rule that any new cached index must keep too.
TEST(NativeChainGraph, ReplacedPlacesGiveTheGraphMadeAnew) {
  const ChainCanvasSnapshot before = pair("directed");
  ChainCanvasSnapshot after = before;
  after.nodes[1].x = 3;
  // The edge end follows its node, 3 - 0.33 = 2.67, so one node and one edge change, both at index
  // 1. The new bounds and document text add no index to the diff, yet the update must carry the
  // text over, as the later check for an x of 5 shows.
  after.edges[1].geometry.end = {2.67, 0};
  after.bounds = {-1, -1, 4, 1};
  after.graphJSON = R"({"nodes":[{"id":"a"},{"id":"b","x":3}],"edges":[{"id":"ab","x":5}]})";
  const std::optional<NativeChainSnapshotChanges> changes = NativeChainSnapshotChanges::between(before, after);
  ASSERT_TRUE(changes);
  EXPECT_EQ(changes->nodes, std::vector<std::size_t>{1});
  EXPECT_EQ(changes->edges, std::vector<std::size_t>{1});

  NativeChainGraph graph(before);
  graph.replacePlaces(after, *changes);
  EXPECT_EQ(graph, NativeChainGraph(after));
  EXPECT_EQ(graph.node("b")->x, 3);
  EXPECT_EQ(graph.edge("ab")->geometry.end.x, 2.67);
  EXPECT_EQ(*graph.documentEdge("ab")->member("x"), EngineJSON(5));

  // A moved node off the plane is refused and the graph stays.
  ChainCanvasSnapshot far = after;
  far.nodes[1].y = NAN;
  // The changes are written by hand here, node 1 and no edge, so the refusal comes from the update
  // itself and not from the diff. Comparing with the earlier graph afterwards proves that nothing
  // was half applied before the throw.
  EXPECT_THROW(graph.replacePlaces(far, {{1}, {}}), CanvasGeometryError);
  EXPECT_EQ(graph, NativeChainGraph(after));
  // The document is read when asked for, and its errors come then.
  ChainCanvasSnapshot unreadable = after;
  unreadable.nodes[0].x = 1;
  unreadable.graphJSON = "not JSON";
  graph.replacePlaces(unreadable, {{0}, {}});
  EXPECT_EQ(graph.node("a")->x, 1);
  EXPECT_THROW(graph.graph(), EngineJSON::DecodingError);
}

// Sets out where an in-place update ends and a full rebuild begins. The diff gives index lists
// when just the contents of existing entries differ, and no value at all when ids, edge ends,
// counts, order or display settings differ.
TEST(NativeChainSnapshotChanges, OnlyNodesAndEdgesChangedInPlace) {
  using Places = std::vector<std::size_t>;
  // In each case the first list holds node indexes and the second edge indexes. A pair of empty
  // lists means that nothing moved and the update is still allowed, which is not the same as a
  // missing value. For example, moving node 0 together with edges 0 and 2 gives {0} and {0, 2},
  // while swapping the two nodes keeps both ids but puts them at other positions, so it gives no
  // value.
  const struct {
    const char* change;
    std::function<void(ChainCanvasSnapshot&)> apply;
    std::optional<std::pair<Places, Places>> changes;
  } cases[] = {
      {"nothing", [](auto&) {}, std::pair{Places{}, Places{}}},
      {"the texts and bounds", [](auto& s) { s.text = "t"; s.graphJSON = "{}"; s.bounds = {0, 0, 9, 9}; }, std::pair{Places{}, Places{}}},
      {"a node's name", [](auto& s) { s.nodes[0].name = "Z"; }, std::pair{Places{0}, Places{}}},
      {"a label", [](auto& s) { s.edges[2].label.x = 1; }, std::pair{Places{}, Places{2}}},
      {"a node moved with two edges", [](auto& s) { s.nodes[0].y = 1; s.edges[0].geometry.end.y = 1; s.edges[2].geometry.start.y = 1; },
       std::pair{Places{0}, Places{0, 2}}},
      {"the mode", [](auto& s) { s.mode = "undirected"; }, std::nullopt},
      {"the self-loop display", [](auto& s) { s.selfLoopDisplay = "hide"; }, std::nullopt},
      {"the node radius", [](auto& s) { s.nodeRadius = 0.4; }, std::nullopt},
      {"the cut", [](auto& s) { s.cutPath = "M 0 0"; }, std::nullopt},
      {"the arrow marker", [](auto& s) { s.arrowMarker.reset(); }, std::nullopt},
      {"a node's id", [](auto& s) { s.nodes[1].id = "c"; }, std::nullopt},
      {"an edge's end", [](auto& s) { s.edges[2].to = "a"; }, std::nullopt},
      {"an edge more", [](auto& s) { s.edges.push_back(s.edges[0]); }, std::nullopt},
      {"the nodes' order", [](auto& s) { std::swap(s.nodes[0], s.nodes[1]); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Every case begins with a fresh fixture, so one change can't leak into the next.
    const ChainCanvasSnapshot before = pair("directed");
    ChainCanvasSnapshot after = before;
    c.apply(after);
    const std::optional<NativeChainSnapshotChanges> changes = NativeChainSnapshotChanges::between(before, after);
    // This has to be an assertion that ends the test, because the lines below read the expected
    // lists whenever the diff returned some.
    ASSERT_EQ(changes.has_value(), c.changes.has_value());
    if (changes) {
      EXPECT_EQ(changes->nodes, c.changes->first);
      EXPECT_EQ(changes->edges, c.changes->second);
    }
  }
}

TEST(NativeChainGraph, RefusesInconsistentSnapshotsAndDocuments) {
  const std::string invalid = "The Chain graph is invalid.";
  // The snapshot is sound in these three calls, so the refusal comes from the document alone: the
  // edges are missing, the nodes are an object instead of an array, or the top level is not an
  // object.
  EXPECT_EQ(failure(pair("directed"), EngineJSON::decode(R"({"nodes":[]})")), invalid);
  EXPECT_EQ(failure(pair("directed"), EngineJSON::decode(R"({"nodes":{},"edges":[]})")), invalid);
  EXPECT_EQ(failure(pair("directed"), EngineJSON::decode("[]")), invalid);

  // In order: a repeated node id, a repeated edge id, an edge end that names no node, and then an
  // infinite x, a NaN y and a NaN font size. One message covers them all, so each change is tried
  // on its own snapshot.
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

// Checks the scene for a single state and its two refusals, an unknown id and an empty box. A
// radius of 0.5 makes the numbers exact: a box 40 wide over a disc 1 unit wide gives 40 points per
// unit and a circle of radius 20 centred at (20, 20).
TEST(ChainDynamicsCardMorph, PaintsOneNodeAloneOnAClearGround) {
  ChainCanvasSnapshot round = pair("directed");
  round.nodeRadius = 0.5;
  const NativeChainGraph graph(round);
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  NativeChainCanvasPresentation base;
  // This curve belongs to the whole drawing, not to a state. It is added so that the count of one
  // item below shows it being left out.
  base.decorativeQuadratics.push_back({{0, 0}, {1, 1}, {2, 0}, {0, 0, 0, 1}, 2});
  base.minigraphHighlightIDs = std::set<std::string>{"a"};
  const EngineJSON scene = chainDynamicsCardMorphScene(graph, "a", style, base, 40, 40);
  EXPECT_TRUE(scene.member("background")->isNull());
  const EngineJSON::Array& items = *scene.member("items")->arrayPayload();
  ASSERT_EQ(items.size(), 1u) << "the node's group only";
  const EngineJSON& circle = (*items[0].member("children")->arrayPayload())[0];
  // The node's circle fills the box.
  EXPECT_EQ(*circle.member("path")->stringPayload(), "M 0.0 20.0 A 20.0 20.0 0 1 0 40.0 20.0 A 20.0 20.0 0 1 0 0.0 20.0 Z");

  // The try block is used because the message has to be read, which a plain throw expectation does
  // not do. The added failure marks the case where the call returns normally.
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

  // The rectangle sits at (10, 20), yet the scene equals a rendering for its size alone. The
  // position stays in the circle rectangle and must not enter the scene's coordinates.
  const WorkspaceCardMorphNode node = graph.morphDestination("a", style, base, QRectF(10, 20, 40, 40));
  EXPECT_EQ(node.id, "a");
  EXPECT_EQ(node.circleRect, QRectF(10, 20, 40, 40));
  EXPECT_EQ(node.renderAtSize(QSizeF(40, 40)), node.scene);
  EXPECT_NE(node.renderAtSize(QSizeF(80, 80)), node.scene);
  EXPECT_THROW(graph.morphDestination("z", style, base, QRectF(0, 0, 4, 4)), CanvasGeometryError);
}

// Compares three ways to paint a state: the direct scene, a morph node rendered at another size,
// and the targets made for all states together. The reference is the ordinary scene builder with
// everything but state "a" hidden, so a change to how states are painted has to reach all of them.
TEST(ChainDynamicsCardMorph, PaintsAStateAsTheWholeChainDoesWithEverythingElseHidden) {
  const NativeChainGraph graph(pair("directed"));
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  const auto presentation = [](const std::function<void(NativeChainCanvasPresentation&)>& change) {
    NativeChainCanvasPresentation p;
    change(p);
    return p;
  };
  NativeChainNodeAnnotation visited;
  visited.previewVisited = true;
  const NativeChainCanvasPresentation cases[] = {
      presentation([](auto&) {}),
      presentation([](auto& p) { p.selectedNodeID = "a"; }),
      presentation([](auto& p) { p.selectedNodeID = "b"; }),
      presentation([](auto& p) { p.pendingNodeID = "a"; }),
      presentation([](auto& p) { p.checkerNodeID = "a", p.checkerIsGood = true; }),
      presentation([&](auto& p) { p.nodeAnnotations = {{"a", visited}, {"b", visited}}; }),
      presentation([](auto& p) { p.hiddenNodeIDs = {"a"}; }),
      presentation([](auto& p) { p.opacity = 0.5; }),
  };
  for (const NativeChainCanvasPresentation& p : cases) {
    // The whole chain, drawn into the state's box with every other state and every edge hidden.
    const double r = graph.snapshot().nodeRadius;
    NativeChainCanvasPresentation whole = p;
    whole.showGrid = whole.showLabels = whole.showCuts = false;
    // This replaces the case's own hidden set instead of adding to it. In the case that hides "a",
    // the reference therefore still draws "a", and so must the morph. The annotation of "b" is
    // erased below because a preview mark is drawn even for a hidden node.
    whole.hiddenNodeIDs = {"b"};
    for (const ChainCanvasSnapshot::Edge& edge : graph.snapshot().edges) whole.hiddenEdgeIDs.insert(edge.id);
    whole.nodeAnnotations.erase("b");
    // Node "a" lies at the origin, so a square from -r to r bounds its disc exactly and the disc
    // fills the 30 by 30 box. The background is then set to null because a morph scene has none.
    EngineJSON expected = NativeChainGeometry::sceneJSON(graph, CanvasViewport({-r, -r, r, r}, {30, 30}), style, whole);
    (*expected.objectPayload())["background"] = nullptr;
    EXPECT_EQ(chainDynamicsCardMorphScene(graph, "a", style, p, 30, 30), expected);
    const WorkspaceCardMorphNode node = graph.morphDestination("a", style, p, QRectF(0, 0, 12, 12));
    EXPECT_EQ(node.renderAtSize(QSizeF(30, 30)), expected);

    // Every state at once, each scene made when it is first asked for, paints as the state alone.
    const std::vector<QRectF> circles{QRectF(0, 0, 12, 12), QRectF(40, 0, 16, 16)};
    ASSERT_EQ(circles.size(), graph.snapshot().nodes.size());
    // Their images, made ahead on the pool after the scenes, are the morph view's pixels for pixel.
    for (const bool ahead : {false, true}) {
      for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(std::string(ahead ? "made ahead on the pool" : "made when asked for") + " at scale " + std::to_string(scale));
        const std::vector<WorkspaceCardMorphNode> targets = chainDynamicsCardMorphTargets(graph.snapshot(), style, p, circles, ahead, scale);
        ASSERT_EQ(targets.size(), circles.size());
        // The images are made on worker threads, so the pool has to finish before they are taken.
        // Otherwise the result would depend on timing.
        if (ahead) CanvasPoolWork::pool().waitForDone();
        for (std::size_t i = 0; i < targets.size(); ++i) {
          const WorkspaceCardMorphNode alone = graph.morphDestination(graph.snapshot().nodes[i].id, style, p, circles[i]);
          EXPECT_EQ(targets[i].id, alone.id);
          EXPECT_EQ(targets[i].circleRect, circles[i]);
          // The scene field stays null for these targets; the scene comes from asking for it at a
          // size. Asking for an image at twice the scale returns an empty one and must leave the
          // held image in place, since the next call still expects it at the right scale.
          EXPECT_TRUE(targets[i].scene.isNull());
          EXPECT_TRUE(targets[i].takeImage(scale * 2).image.isNull()) << "at another scale";
          const WorkspaceCardMorphNode::Image image = targets[i].takeImage(scale);
          EXPECT_EQ(targets[i].sceneAt(circles[i].size()), alone.scene);
          EXPECT_EQ(targets[i].sceneAt(circles[i].size()), alone.scene) << "asked for twice";
          EXPECT_EQ(targets[i].sceneAt(QSizeF(30, 30)), alone.renderAtSize(QSizeF(30, 30)));
          if (!ahead) {
            EXPECT_TRUE(image.image.isNull());
            continue;
          }
          // The reference image comes from the live view, given the same scene and frame size.
          // Both images are asserted to be non-null first, since two null images would compare
          // equal and prove nothing.
          CanvasSceneView view;
          view.updateSceneJSON(alone.scene, false);
          view.setViewportFrame(QRectF(QPointF(), circles[i].size()), true);
          const CanvasSceneView::RasterSnapshot expected = view.rasterSnapshot(scale);
          ASSERT_FALSE(expected.image.isNull());
          ASSERT_FALSE(image.image.isNull());
          EXPECT_EQ(image.image, expected.image);
          EXPECT_EQ(image.rect, expected.rect);
          EXPECT_TRUE(targets[i].takeImage(scale).image.isNull()) << "handed out once";
        }
      }
    }
  }
  // Let go of at once, the scenes begun ahead are not waited for.
  chainDynamicsCardMorphTargets(graph.snapshot(), style, {}, {QRectF(0, 0, 12, 12), QRectF(0, 0, 12, 12)}, true);
  // Reduces a call to the name of its outcome so that the two kinds of refusal can be told apart.
  // A circle of width 0 is a geometry error even when it is not the first, while one circle for
  // two states is a wrong argument.
  const auto kindOf = [&](const std::vector<QRectF>& circles) {
    try {
      chainDynamicsCardMorphTargets(graph.snapshot(), style, {}, circles, false);
    } catch (const CanvasGeometryError& error) {
      return error.kind() == CanvasGeometryError::Kind::invalidViewport ? "invalid viewport" : "other geometry";
    } catch (const std::invalid_argument&) {
      return "invalid argument";
    }
    return "none";
  };
  EXPECT_STREQ(kindOf({QRectF(0, 0, 12, 12), QRectF(0, 0, 0, 12)}), "invalid viewport");
  EXPECT_STREQ(kindOf({QRectF(0, 0, 12, 12)}), "invalid argument");
}

}  // namespace
}  // namespace native_chain_graph_tests
