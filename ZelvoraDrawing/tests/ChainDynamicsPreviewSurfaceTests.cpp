/*
 * Tests the card preview surface of a chain: which markers give it a walk, which painters it
 * stacks, when its clock runs and how several cards share event turns. A small snapshot of states
 * on a line feeds the tests; the fixture hands it to a surface in a shown window and then lets the
 * event loop run, since layouts are served turn by turn. Time comes from a callback, so a test
 * moves it by hand and calls tick itself. Two tests need no surface: one compares scenes with
 * their JSON form, the other follows a morph anchor's registration.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <set>
#include <vector>

#include "CardTransitions/ChainDynamicsPreviewSurface.hpp"
#include "CardTransitions/WorkspaceCardMorphAnchorView.hpp"
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasSceneView.hpp"

namespace chain_dynamics_preview_surface_tests {
namespace {

using Surface = ChainDynamicsPreviewSurface;
using Markers = zelvora::ChainDynamicsPreview::Markers;
using Motion = zelvora::ChainDynamicsCatalogWalkMotion;

// States "A" to "E" (ids a to e) on a line, with edges between neighbours.
Surface::Variant line(int count = 5) {
  // The bounds are count wide and 2 high, so five states in a 200 by 80 card get 40 points a unit,
  // and state c at x = 2 lands at (2 + 0.5) * 40 = 100. Tests below rely on these numbers. Ids and
  // names are single letters counted up from a and A, so count has to stay within 26.
  ChainCanvasSnapshot s;
  std::string nodes, edges;
  for (int i = 0; i < count; ++i) {
    const std::string id(1, static_cast<char>('a' + i));
    const std::string name(1, static_cast<char>('A' + i));
    s.nodes.push_back({id, name, static_cast<double>(i), 0, false, 0.3});
    nodes += (i ? "," : "") + std::string(R"({"id":")") + id + "\"}";
    if (i > 0) {
      const std::string from(1, static_cast<char>('a' + i - 1));
      // An edge runs from rim to rim, not centre to centre: for i = 1 it goes from 0.33 to 0.67,
      // which leaves the node radius of 0.33 free at both ends.
      s.edges.push_back({.id = from + id, .from = from, .to = id,
                         .geometry = {.kind = "line", .start = {i - 0.67, 0}, .end = {i - 0.33, 0}}});
      // Edges start at i = 1, so their first comma is due at i = 2, one step later than for the
      // nodes.
      edges += (i > 1 ? "," : "") + std::string(R"({"id":")") + from + id + "\"}";
    }
  }
  // The JSON graph names the same ids as the node and edge lists above; keep the two in step when
  // adding states.
  s.graphJSON = R"({"nodes":[)" + nodes + R"(],"edges":[)" + edges + "]}";
  s.mode = "directed";
  s.grid = "cartesian";
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  s.bounds = {-0.5, -1, count - 0.5, 1};
  return {s, std::nullopt, std::nullopt};
}

// Builds markers for a covering walk along path, given by state names, not ids. The path must not
// be empty, since its front and back become walker and target. The number of curves is a separate
// argument so that a test can make it disagree with the path; a walk over three states needs two.
Markers cover(std::vector<std::string> path, std::size_t curves) {
  Markers markers;
  markers.walkers = std::vector<std::string>{path.front()};
  markers.targets = std::vector<std::string>{path.back()};
  markers.visited = std::vector<std::string>{path.size() > 1 ? path[1] : path[0]};
  markers.trajectory = path;
  markers.trajectoryGeometry = std::vector<zelvora::ChainDynamicsPreview::Curve>(curves, {{0, 0}, {0.5, 0.5}, {1, 0}});
  return markers;
}

// Two walkers and one shared target without a trajectory: enough for a coalescence, as long as the
// chain has the right number of states.
Markers meeting() {
  Markers markers;
  markers.walkers = std::vector<std::string>{"A", "B"};
  markers.targets = std::vector<std::string>{"C"};
  return markers;
}

// The window is declared before the surface because it is the parent passed to it, and as parent
// it also deletes the surface. A test that takes the surface out of the window has to delete it
// itself.
struct PreviewFixture : ::testing::Test {
  QWidget window;
  double now = 10;
  // The callback reads the field at each call, so adding to now moves the surface's time without
  // waiting.
  Surface* surface = new Surface(&window, [this] { return now; });
  int layouts = 0;
  NativeChainCanvasStyle style = NativeChainCanvasStyle::light();
  ChainDynamicsPreviewLayoutContext context{QSizeF(200, 80), 2};

  PreviewFixture() {
    window.resize(300, 200);
    surface->setGeometry(0, 0, 200, 80);
    surface->setOnLayoutChanged([this] { ++layouts; });
    window.show();
  }
  // Runs the event loop once after configuring, so that a layout asked for here is done before the
  // test looks at the painters.
  void configure(const Surface::Variant& variant, bool hovered = false, bool reduced = false) {
    surface->configure(variant, style, hovered, reduced, context);
    QCoreApplication::processEvents();
  }
};

TEST_F(PreviewFixture, ChoosesTheWalkFromTheMarkers) {
  struct Case {
    const char* what;
    std::optional<Markers> markers;
    int states;
    int kind;  // 0 none, 1 cover, 2 coalescence
  };
  const Case cases[] = {
      {"no markers", std::nullopt, 5, 0},
      {"cover", cover({"A", "B", "C"}, 2), 5, 1},
      {"one state", cover({"A"}, 0), 5, 0},
      {"unknown state", cover({"A", "Z"}, 1), 5, 0},
      {"as many curves as states", cover({"A", "B"}, 2), 5, 0},
      {"meeting", meeting(), 5, 2},
      {"meeting with a sixth state", meeting(), 6, 0},
  };
  // The rows run on one surface without a reset, so a row expecting 0 also shows that the walk of
  // the row before it is dropped.
  for (const Case& c : cases) {
    Surface::Variant variant = line(c.states);
    variant.markers = c.markers;
    configure(variant);
    const auto& motion = surface->motion();
    // Whatever is not a cover counts as 2, so the table can only tell apart the kinds it lists.
    const int kind = !motion ? 0 : std::holds_alternative<Motion::Cover>(motion->kind) ? 1 : 2;
    EXPECT_EQ(kind, c.kind) << c.what;
  }
}

TEST_F(PreviewFixture, PaintsStillAndLayeredDrawings) {
  EXPECT_TRUE(surface->transitionNodes(&window).empty());
  Surface::Variant still = line();
  still.markers = meeting();
  // Z names no state in the chain, so the surface falls back to a still drawing, which needs a
  // single painter.
  still.markers->targets = std::vector<std::string>{"Z"};  // no walk
  configure(still);
  EXPECT_EQ(surface->findChildren<CanvasSceneView*>().size(), 1u);
  EXPECT_EQ(surface->paintedSize(), QSizeF(200, 80));
  EXPECT_GE(layouts, 1);
  const auto nodes = surface->transitionNodes(&window);
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[2].id, "c");
  // State c sits at x = 2, which is the middle of the five-unit bounds and so of the 200-point
  // card.
  EXPECT_NEAR(nodes[2].circleRect.center().x(), 100, 1e-9);

  // An equal configuration repaints nothing.
  CanvasSceneView* painter = surface->findChildren<CanvasSceneView*>().front();
  configure(still);
  // The same pointer means that the painter was kept and not rebuilt.
  EXPECT_EQ(surface->findChildren<CanvasSceneView*>().front(), painter);

  // The path visits three of the five states, so D and E get state painters but no part in the
  // walk.
  Surface::Variant walk = line();
  walk.markers = cover({"A", "B", "C"}, 2);
  configure(walk);
  // 1 edge painter, 5 states, 1 resting walker, 1 target ring, visit rings, trajectory,
  // 2 arrowheads and the covering walker.
  EXPECT_EQ(surface->nodePainters().size(), 5u);
  EXPECT_EQ(surface->staticWalkers().size(), 1u);
  EXPECT_EQ(surface->targets().size(), 1u);
  EXPECT_TRUE(surface->visitRings() && surface->trajectory());
  EXPECT_EQ(surface->arrowheads().size(), 2u);
  EXPECT_EQ(surface->movingWalkers().size(), 1u);
  // The sum follows the list above, 13 views in all; a new layer in the surface has to be added
  // here too.
  EXPECT_EQ(surface->findChildren<CanvasSceneView*>().size(), 1u + 5 + 1 + 1 + 1 + 1 + 2 + 1);
  // Before the walk the arrowheads and the covering walker are hidden, the rest shows.
  EXPECT_EQ(Surface::alpha(surface->arrowheads()[0]), 0);
  EXPECT_EQ(Surface::alpha(surface->movingWalkers()[0].view), 0);
  // Painters are looked up by state name, B, while transitionNodes reports ids such as c.
  EXPECT_EQ(Surface::alpha(surface->nodePainters().at("B")), 1);

  // A fixed card size does not repaint for a new bounds size; a zero size builds nothing.
  surface->resize(100, 40);
  QCoreApplication::processEvents();
  EXPECT_EQ(surface->paintedSize(), QSizeF(200, 80));
  // Without a card size the surface has only its own size to go by, and a width of zero leaves
  // nothing to paint. The layout callback still fires, so a listener learns that the nodes are
  // gone.
  context.cardSize.reset();
  surface->resize(0, 40);
  const int before = layouts;
  configure(walk);
  EXPECT_FALSE(surface->paintedSize());
  EXPECT_GT(layouts, before);
}

// The painters take their scenes as made, not through their JSON form: the scenes are the same,
// for each kind of drawing a card preview makes.
TEST(ChainDynamicsPreviewScenes, AreTheScenesTheirJSONFormDescribes) {
  // The 200 by 80 viewport has the same 5 to 2 shape as the bounds of the five states.
  const Surface::Variant variant = line();
  const NativeChainGraph graph = NativeChainGraph::make(variant.snapshot);
  const CanvasViewport viewport(variant.snapshot.bounds, {200, 80});
  const NativeChainCanvasStyle style = NativeChainCanvasStyle::light().withTransparentBackground();
  NativeChainCanvasPresentation base;
  base.showGrid = false;
  base.showLabels = false;
  std::set<std::string> nodes, edges;
  for (const auto& node : variant.snapshot.nodes) nodes.insert(node.id);
  for (const auto& edge : variant.snapshot.edges) edges.insert(edge.id);

  NativeChainCanvasPresentation annotated = base;
  annotated.nodeAnnotations["a"] = {.targetRingRadius = 0.45, .showStartMarker = true, .startMarkerHaloIntensity = 0.6};
  annotated.nodeAnnotations["b"] = {.targetRingRadius = 0.45, .probability = 0.375, .probabilityStartDegrees = 30};
  annotated.nodeAnnotations["c"] = {.targetRingOpacity = 1, .targetRingRadius = 0.52, .previewVisited = true};
  NativeChainCanvasPresentation alone = base;
  // Hides the nodes one by one and then brings c back, so the scene holds a single state, as a
  // layered state painter needs.
  alone.hiddenNodeIDs = nodes;
  alone.hiddenNodeIDs.erase("c");
  alone.hiddenEdgeIDs = edges;
  // Starts from the default presentation, not from base, because walkerOnly is what limits this
  // scene to the walker.
  NativeChainCanvasPresentation walker;
  walker.walkerOnly = true;
  walker.walkerPoint = ChainPoint{2, 0};
  walker.walkerHaloIntensity = 0.6;
  NativeChainCanvasPresentation curves = base;
  // With all nodes and edges hidden, the two joined curves are what is left to draw.
  curves.hiddenNodeIDs = nodes;
  curves.hiddenEdgeIDs = edges;
  curves.decorativeQuadratics = {{{0, 0}, {0.5, 0.5}, {1, 0}, style.accent, 2}, {{1, 0}, {1.5, -0.4}, {2, 0}, style.accent, 2}};

  for (const NativeChainCanvasPresentation& presentation : {base, annotated, alone, walker, curves}) {
    const CanvasScene made = NativeChainGeometry::canvasScene(graph, viewport, style, presentation);
    // Two empty scenes would compare equal, so the items are checked first to give the comparison
    // something to compare.
    ASSERT_TRUE(made.items && !made.items->empty());
    EXPECT_EQ(made, CanvasSceneJSON::decodeScene(NativeChainGeometry::sceneJSON(graph, viewport, style, presentation).encode()));
  }
  // A painter over others clears the scene's background, as a null background in its JSON did.
  zelvora::EngineJSON cleared = NativeChainGeometry::sceneJSON(graph, viewport, NativeChainCanvasStyle::light(), base);
  (*cleared.objectPayload())["background"] = nullptr;
  CanvasScene made = NativeChainGeometry::canvasScene(graph, viewport, NativeChainCanvasStyle::light(), base);
  // The background must be present before it is reset, or the comparison would say nothing about
  // clearing it.
  ASSERT_TRUE(made.background);
  made.background.reset();
  EXPECT_EQ(made, CanvasSceneJSON::decodeScene(cleared.encode()));
}

TEST_F(PreviewFixture, RunsTheClockOnlyWhileAWalkPlays) {
  Surface::Variant walk = line();
  walk.markers = cover({"A", "B", "C"}, 2);
  // Hover is recorded under reduced motion, but no clock starts.
  configure(walk, true, true);  // reduced motion
  EXPECT_TRUE(surface->hovered() && surface->motion()->hovered);
  EXPECT_FALSE(surface->clockIsRunning());
  // The pointer has to leave before it can enter again: the surface is already hovered from the
  // reduced-motion step, and the walk is to start from a fresh entry.
  configure(walk, false);
  configure(walk, true);
  EXPECT_TRUE(surface->clockIsRunning());
  // The walk waits 0.25 and then spends 0.6 on a leg, so 0.55 after the hover the walker is
  // halfway from A to B, 0.5 * 40 = 20 points along. C lies further on and is still faded.
  now += 0.25 + 0.6 * 0.5;  // halfway along the first leg
  surface->tick();
  const Surface::MovingWalker& walker = surface->movingWalkers()[0];
  EXPECT_EQ(Surface::alpha(walker.view), 1);
  EXPECT_NEAR(walker.view->viewFrame().x(), 20, 1);  // half a state apart at 40 points per unit
  EXPECT_LT(Surface::alpha(surface->nodePainters().at("C")), 1);
  // Leaving lets the walk finish, then the clock stops.
  configure(walk, false);
  EXPECT_TRUE(surface->clockIsRunning());
  // Far more time than the rest of the two legs needs, so this single tick ends the walk.
  now += 5;
  surface->tick();
  EXPECT_FALSE(surface->clockIsRunning());
  EXPECT_TRUE(std::holds_alternative<Motion::Idle>(surface->motion()->phase));

  // Leaving the window mid-walk stops everything.
  configure(walk, true);
  EXPECT_TRUE(surface->clockIsRunning());
  // Unparenting takes the surface out of the window's ownership as well, hence the delete at the
  // end of the test.
  surface->setParent(nullptr);
  EXPECT_FALSE(surface->clockIsRunning());
  EXPECT_FALSE(surface->hovered());
  EXPECT_TRUE(std::holds_alternative<Motion::Idle>(surface->motion()->phase));
  delete surface;
}

// Cards that ask in one turn are laid out one per turn, in order, and each draws as one laid out
// alone does: a deleted card and a card resized while it waits are served too.
TEST(ChainDynamicsPreviewSurfaceTurns, LaysOutOneCardPerTurnAndEachAsAlone) {
  // Calls configure on the surfaces directly and not through the fixture, whose configure would
  // run the event loop after each card and so never let requests pile up.
  QWidget window;
  window.resize(660, 200);
  const NativeChainCanvasStyle style = NativeChainCanvasStyle::light();
  const ChainDynamicsPreviewLayoutContext context{QSizeF(200, 80), 2};
  Surface::Variant walk = line();
  walk.markers = cover({"A", "B", "C"}, 2);
  const auto now = [] { return 10.0; };
  std::vector<Surface*> cards;
  for (int i = 0; i < 6; ++i) {
    cards.push_back(new Surface(&window, now));
    // Three columns and two rows, 220 by 90 apart, so the cards of 200 by 80 do not overlap.
    cards.back()->setGeometry(220 * (i % 3), 90 * (i / 3), 200, 80);
  }
  window.show();
  for (Surface* card : cards) card->configure(walk, style, false, false, context);
  // Removes a card whose request is still waiting; five cards remain and the count below must
  // reach exactly five.
  delete cards[2];
  cards.erase(cards.begin() + 2);
  // After the erase, index 3 is the fifth card made. It ends at its old size, so its picture can
  // be compared with the others.
  cards[3]->resize(200, 81);
  cards[3]->resize(200, 80);

  const auto laidOut = [&] {
    return std::size_t(std::count_if(cards.begin(), cards.end(), [](Surface* card) { return card->paintedSize().has_value(); }));
  };
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(laidOut(), 1u);
  EXPECT_TRUE(cards[0]->paintedSize());
  // Each turn must add exactly one card: a count that jumps or stalls fails at that turn.
  for (std::size_t turn = 2; turn <= cards.size(); ++turn) {
    QCoreApplication::processEvents();
    EXPECT_EQ(laidOut(), turn);
  }

  QWidget aloneWindow;
  aloneWindow.resize(660, 200);
  auto* alone = new Surface(&aloneWindow, now);
  alone->setGeometry(0, 0, 200, 80);
  aloneWindow.show();
  alone->configure(walk, style, false, false, context);
  // Allows a few turns for the layout but stops as soon as it is done.
  for (int turn = 0; turn < 4 && !alone->paintedSize(); ++turn) QCoreApplication::processEvents();
  ASSERT_TRUE(alone->paintedSize());
  const QImage expected = alone->grab().toImage();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->findChildren<CanvasSceneView*>().size(), alone->findChildren<CanvasSceneView*>().size()) << i;
    EXPECT_EQ(cards[i]->grab(QRect(0, 0, 200, 80)).toImage(), expected) << i;
  }
}

TEST(WorkspaceCardMorphAnchorView, RegistersWhileInTheWindow) {
  QWidget window;
  window.resize(200, 200);
  WorkspaceCardMorphRegistry registry;
  registry.setRoot(&window);
  WorkspaceCardMorphEnvironment::setRegistry(&window, &registry);
  WorkspaceCardMorphEnvironment::setCardID(&window, "card");
  auto* card = new QWidget(&window);
  card->setGeometry(10, 10, 80, 60);
  // The registry and id were set on the window, and the card finds them through its parent; a
  // widget outside that window gets null and an empty id.
  EXPECT_EQ(WorkspaceCardMorphEnvironment::registry(card), &registry);
  EXPECT_EQ(WorkspaceCardMorphEnvironment::cardID(card), "card");
  QWidget outside;
  EXPECT_EQ(WorkspaceCardMorphEnvironment::registry(&outside), nullptr);
  EXPECT_EQ(WorkspaceCardMorphEnvironment::cardID(&outside), "");

  auto* anchor = new WorkspaceCardMorphAnchorView(card);
  anchor->setGeometry(card->rect());
  anchor->configure(WorkspaceCardMorphEnvironment::cardID(card), WorkspaceCardMorphEnvironment::registry(card), std::nullopt);
  window.show();
  // The rectangle is in the root's coordinates: the anchor is at (0, 0) in the card, and the card
  // at (10, 10) in the window.
  EXPECT_EQ(registry.cardRect("card"), QRectF(10, 10, 80, 60));
  delete anchor;
  EXPECT_FALSE(registry.cardRect("card"));
}

}  // namespace
}  // namespace chain_dynamics_preview_surface_tests
