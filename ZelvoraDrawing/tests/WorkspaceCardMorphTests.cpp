/*
 * Exercises the animation that turns a catalog card into a panel and back. The registry gathers
 * the card's rectangle and preview nodes, a random mapping pairs those nodes with graph states,
 * and the view flies and reveals them while the controller steps through its phases. Tests drive
 * time by hand: pauses wait in a manual scheduler, animations are set to chosen moments, and event
 * loop turns are run one at a time. The order of these steps matters, because the controller
 * advances only when previews, layout, pauses and the graph's paint have each reported.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QWidget>

#include <deque>

#include "Canvas/CanvasGeometryError.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "View/CanvasSceneView.hpp"
#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "CardTransitions/WorkspaceCardMorphController.hpp"
#include "CardTransitions/WorkspaceCardMorphEdges.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "CardTransitions/WorkspaceCardMorphView.hpp"
#include "CardTransitions/WorkspaceCardPanelTransform.hpp"
#include "CardTransitions/WorkspaceCardTransitionMapping.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainGraph.hpp"
#include "Environment/WorkspaceCanvasOpacity.hpp"
#include "Environment/WorkspaceEnvironment.hpp"

namespace workspace_card_morph_tests {
namespace {

using Mapping = WorkspaceCardTransitionMapping;
using Controller = WorkspaceCardMorphController;

// A source that gives the same number at each draw makes the shuffle predictable. For the short
// lists here 0.999 picks each position itself and so keeps the order, while 0 rotates the list by
// one.
Mapping::RandomSource constant(double value) {
  return [value] { return value; };
}

TEST(WorkspaceCardTransitionMapping, ShufflesAndPairs) {
  // Always 0: each position swaps with the first, so [0, 1, 2, 3] becomes [1, 2, 3, 0].
  Mapping zero = Mapping::make(4, {}, constant(0));
  // The swaps run from the back: [0, 1, 2, 3] becomes [3, 1, 2, 0], then [2, 1, 3, 0], then [1, 2,
  // 3, 0].
  EXPECT_EQ(zero.fadingCardIndices, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(Mapping::make(4, {}, constant(0.999)).fadingCardIndices, (std::vector<int>{0, 1, 2, 3}));
  // Out-of-range draws stay inside the list: 1.5 counts as just below 1, infinity as 0.
  EXPECT_EQ(Mapping::make(4, {}, constant(1.5)).fadingCardIndices, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Mapping::make(4, {}, constant(INFINITY)).fadingCardIndices, (std::vector<int>{1, 2, 3, 0}));
  // NaN must also count as 0, since it cannot be turned into an index.
  EXPECT_EQ(Mapping::make(4, {}, constant(NAN)).fadingCardIndices, (std::vector<int>{1, 2, 3, 0}));

  const Mapping five = Mapping::make(5, {"a", "b", "c"}, constant(0.999));
  // With more cards than ids, the first three shuffled cards take the ids in order and the cards
  // left over fade.
  EXPECT_EQ(five.matches, (std::vector<Mapping::Match>{{0, "a"}, {1, "b"}, {2, "c"}}));
  EXPECT_EQ(five.fadingCardIndices, (std::vector<int>{3, 4}));
  EXPECT_TRUE(five.enteringNodeIDs.empty());

  // The empty id is removed before pairing. Of "a", "b" and "c" the two cards take the first two,
  // so "c" has to enter without a card.
  const Mapping dropped = Mapping::make(2, {"a", "", "b", "c"}, constant(0.999));
  EXPECT_EQ(dropped.matches.size(), 2u);
  EXPECT_EQ(dropped.enteringNodeIDs, std::vector<std::string>{"c"});
  EXPECT_EQ(Mapping::make(0, {"a", "b"}, constant(0)).enteringNodeIDs.size(), 2u);

  // The card list draws first (n − 1 draws), then the ids.
  std::vector<double> draws = {0.999, 0.999, 0, 0};
  // The two draws of 0.999 leave the cards as they are, and the two zeros rotate x, y, z to y, z,
  // x. A fifth draw would throw from at().
  std::size_t next = 0;
  const Mapping ordered = Mapping::make(3, {"x", "y", "z"}, [&] { return draws.at(next++); });
  EXPECT_EQ(next, 4u);
  EXPECT_EQ(ordered.matches, (std::vector<Mapping::Match>{{0, "y"}, {1, "z"}, {2, "x"}}));

  // The system source covers every index once.
  const Mapping random = Mapping::make(5, {"a", "b", "c"});
  // Matched and fading cards together must form the full set, whatever the random order, so the
  // indices are sorted before comparing.
  std::vector<int> seen = random.fadingCardIndices;
  for (const auto& match : random.matches) seen.push_back(match.cardIndex);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkspaceCardPanelTransform, GrowsFromTheCard) {
  WorkspaceCardPanelTransform transform{QRectF(10, 20, 100, 50), QRectF(200, 100, 400, 300), 0};
  // At progress 0 the panel has the card's size and place: 100 / 400 = 0.25 across, 50 / 300 = 1/6
  // down, moved by 10 - 200 = -190 and 20 - 100 = -80.
  EXPECT_DOUBLE_EQ(transform.scaleX(), 0.25);
  EXPECT_DOUBLE_EQ(transform.scaleY(), 1.0 / 6);
  EXPECT_DOUBLE_EQ(transform.offsetX(), -190);
  EXPECT_DOUBLE_EQ(transform.offsetY(), -80);
  // A panel laid out at `to` covers exactly `from`.
  EXPECT_EQ(transform.transform().mapRect(QRectF(0, 0, 400, 300)).translated(200, 100), QRectF(10, 20, 100, 50));
  // Halfway, each value has gone half the distance to rest: 0.25 moves towards 1 as far as 0.625,
  // and -190 moves towards 0 as far as -95.
  transform.progress = 0.5;
  EXPECT_DOUBLE_EQ(transform.scaleX(), 0.625);
  EXPECT_DOUBLE_EQ(transform.scaleY(), 7.0 / 12);
  EXPECT_DOUBLE_EQ(transform.offsetX(), -95);
  EXPECT_DOUBLE_EQ(transform.offsetY(), -40);
  // The scale divides by the size of `to`, so an empty width has to give the identity instead of
  // an infinite scale.
  transform.to = QRectF(0, 0, 0, 10);
  EXPECT_TRUE(transform.transform().isIdentity());
  EXPECT_TRUE(WorkspaceCardPanelTransform{}.transform().isIdentity());
}

// A node for tests that look only at ids and at how many nodes there are.
WorkspaceCardMorphNode node(std::string id) {
  return {std::move(id), QRectF(0, 0, 10, 10), zelvora::EngineJSON(), nullptr};
}

// A shown window with a root and card widgets inside.
struct Stage {
  // Declared first because the members below are created as its children. It also owns them, so
  // destroying the stage deletes the whole tree.
  QWidget window;
  QWidget* root = new QWidget(&window);
  QWidget* card = new QWidget(&window);
  QWidget* preview0 = new QWidget(card);
  QWidget* preview1 = new QWidget(card);
  Stage() {
    window.resize(400, 300);
    root->setGeometry(0, 0, 400, 300);
    card->setGeometry(30, 40, 100, 80);
    preview0->setGeometry(0, 0, 50, 40);
    preview1->setGeometry(50, 0, 50, 40);
    // Children made before this call appear together with the window. A widget added to the window
    // later needs its own show().
    window.show();
  }
};

TEST(WorkspaceCardMorphRegistry, CoalescesNotificationsAndCollectsPreviews) {
  WorkspaceCardMorphRegistry registry;
  int calls = 0;
  // The first callback asks for another notification while it runs, and std::exchange clears the
  // flag so that this happens once.
  bool again = true;
  registry.setOnGeometryChange([&] {
    ++calls;
    if (std::exchange(again, false)) registry.layoutChanged();
  });
  for (int i = 0; i < 10; ++i) registry.layoutChanged();
  QCoreApplication::processEvents();
  // Ten requests merge into one call. The request made inside that call must wait for a later
  // turn, or the callback would call itself again at once.
  EXPECT_EQ(calls, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 2);
  // Removing a card that was never registered changes no geometry and so must not notify.
  registry.unregisterCard("never", nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 2);

  Stage stage;
  // Rectangles are given in the root's coordinates. The root sits at the window's origin, so they
  // equal the widgets' own geometry here.
  registry.setRoot(stage.root);
  registry.registerCard("card", stage.card, 3);
  EXPECT_EQ(registry.cardRect("card"), QRectF(30, 40, 100, 80));
  registry.registerPreview("card", 1, stage.preview1, [](QWidget*) { return std::vector{node("c")}; });
  // Only one of the three expected nodes has been offered, so there is no source yet.
  EXPECT_FALSE(registry.source("card"));
  registry.registerPreview("card", 0, stage.preview0, [](QWidget*) { return std::vector{node("a"), node("b")}; });
  const auto source = registry.source("card");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->cardRect, QRectF(30, 40, 100, 80));
  ASSERT_EQ(source->nodes.size(), 3u);
  // Preview 1 was registered before preview 0, yet the nodes come in index order.
  EXPECT_EQ(source->nodes[0].id + source->nodes[1].id + source->nodes[2].id, "abc");

  // A preview without height gives way to an older one under the same index.
  auto* flat = new QWidget(stage.card);
  flat->setGeometry(0, 50, 50, 0);
  registry.registerPreview("card", 1, flat, [](QWidget*) { return std::vector<WorkspaceCardMorphNode>{}; });
  // The flat preview offers no nodes. Had it been chosen over the older one, only two of the three
  // expected nodes would be there and the source would be missing.
  EXPECT_TRUE(registry.source("card"));

  // Without an expected count and previews the source is the card alone; the last card wins.
  auto* other = new QWidget(&stage.window);
  other->setGeometry(200, 10, 20, 30);
  other->show();
  registry.registerCard("plain", stage.card, std::nullopt);
  registry.registerCard("plain", other, std::nullopt);
  EXPECT_EQ(registry.source("plain")->cardRect, QRectF(200, 10, 20, 30));
  EXPECT_TRUE(registry.source("plain")->nodes.empty());
  // Removal names the widget as well as the id, so both cards registered as "plain" have to go
  // before its rectangle does.
  registry.unregisterCard("plain", other);
  registry.unregisterCard("plain", stage.card);
  EXPECT_FALSE(registry.cardRect("plain"));

  // A card in another window is never chosen.
  QWidget elsewhere;
  elsewhere.resize(50, 50);
  elsewhere.show();
  registry.registerCard("away", &elsewhere, std::nullopt);
  EXPECT_FALSE(registry.cardRect("away"));

  // A failing provider fails the source.
  registry.registerPreview("card", 2, stage.preview1, [](QWidget*) -> std::vector<WorkspaceCardMorphNode> {
    throw CanvasGeometryError::invalidGeometry("x");
  });
  // The exception must reach the caller and not be taken for a source that is merely not ready
  // yet.
  EXPECT_THROW(registry.source("card"), CanvasGeometryError);
}

// Pauses that run only when the test says so.
struct ManualScheduler : WorkspaceCardMorphScheduler {
  // Jobs run in the order they were added, whatever their delay. The delay is kept only so that
  // runNext can return it for checking.
  std::deque<std::pair<double, std::function<void()>>> jobs;
  void after(double seconds, QObject*, std::function<void()> job) override { jobs.emplace_back(seconds, std::move(job)); }
  double runNext() {
    if (jobs.empty()) throw std::logic_error("no job");
    auto [seconds, job] = std::move(jobs.front());
    // The job leaves the queue before it runs, because it may schedule the next pause itself.
    jobs.pop_front();
    job();
    return seconds;
  }
};

// Four states on the corners of a square two units wide, without edges. The bounds leave one unit
// of margin on each side.
ChainCanvasSnapshot square() {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[{"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"}],"edges":[]})";
  s.mode = "directed";
  s.grid = "cartesian";
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  s.nodes = {{"a", "A", 0, 0, false, 0.3}, {"b", "B", 2, 0, false, 0.3}, {"c", "C", 0, 2, false, 0.3}, {"d", "D", 2, 2, false, 0.3}};
  s.bounds = {-1, -1, 3, 3};
  return s;
}

// Members are built in this order: the stage's window must exist before the view becomes its
// child, and the scheduler before the controller that shares it. The window owns the view, so the
// fixture does not delete it.
struct MorphFixture : ::testing::Test {
  Stage stage;
  std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
  // Drawing 0.999 keeps lists in order, so card node 0 pairs with the first id, node 1 with the
  // second, and so on.
  Controller controller{scheduler, constant(0.999)};
  WorkspaceCardMorphView* view = new WorkspaceCardMorphView(QRect(0, 0, 400, 300), Qt::white, Qt::black, &stage.window);
  NativeChainGraph graph{square()};
  NativeChainCanvasStyle style = NativeChainCanvasStyle::light();
  NativeChainCanvasPresentation base;

  MorphFixture() {
    view->show();
    base.showGrid = false;
    base.showLabels = false;
  }

  // Card nodes of the first `count` states in a small card circle.
  std::vector<WorkspaceCardMorphNode> cardNodes(int count) {
    // The circles are 12 wide and stand 20 apart. The first spans x from 40 to 52, so its centre
    // is at 46.
    std::vector<WorkspaceCardMorphNode> nodes;
    for (int i = 0; i < count; ++i)
      nodes.push_back(graph.morphDestination(graph.snapshot().nodes[i].id, style, base, QRectF(40 + 20 * i, 50, 12, 12)));
    return nodes;
  }
  WorkspaceCardMorphDestination destination() {
    // The states are handed over as separate nodes below, so they are hidden in the edge scene.
    // Otherwise each would be drawn twice, once in flight and once in place.
    NativeChainCanvasPresentation edgesOnly = base;
    for (const auto& state : graph.snapshot().nodes) edgesOnly.hiddenNodeIDs.insert(state.id);
    // The canvas lies 10 pixels inside the panel on each side, and its 160 by 160 size matches the
    // viewport the scene is drawn for.
    WorkspaceCardMorphDestination d{QRectF(200, 100, 180, 180), {},
                                    NativeChainGeometry::canvasScene(graph, CanvasViewport({-1, -1, 3, 3}, {160, 160}), style, edgesOnly),
                                    QRectF(210, 110, 160, 160)};
    for (int i = 0; i < 4; ++i)
      d.nodes.push_back(graph.morphDestination(graph.snapshot().nodes[i].id, style, base, QRectF(220 + 40 * i, 150, 30, 30)));
    return d;
  }
};

// A dense graph's edges (thousands of paints) are drawn once and kept, not revealed one by one:
// the reveal draws every edge again at each repaint of the morph.
TEST_F(MorphFixture, ADenseGraphsEdgesAreDrawnOnceInsteadOfRevealedOneByOne) {
  // Without cards all four ids enter on their own, so the reveal can be tested without a flight
  // before it.
  const Mapping mapping = Mapping::make(0, {"a", "b", "c", "d"}, constant(0.999));
  for (const bool dense : {false, true}) {
    SCOPED_TRACE(dense ? "dense" : "sparse");
    WorkspaceCardMorphDestination target = destination();
    if (dense) {
      const CanvasPaint line{.kind = "path", .path = "M 0 0 L 9 9", .stroke = std::vector<double>{0, 0, 0, 1}, .strokeWidth = 1};
      // One item above the limit is the smallest scene that must count as dense by this total.
      target.edges.items = std::vector<CanvasPaint>(WorkspaceCardMorphView::denseRevealItems + 1, line);
    }
    view->revealDestination(target, mapping.matches, mapping.enteringNodeIDs);
    ASSERT_EQ(view->targetPainters().size(), 1u);
    const CanvasSceneView& edges = *view->targetPainters().front();
    EXPECT_EQ(edges.retainsRaster(), dense);
    if (dense) {
      // Nothing is left to reveal stroke by stroke, so the edges are complete from the start.
      EXPECT_EQ(edges.pathRevealCompletionTime(), 0);
    }
    // Both rounds share the view, and the second must find only its own painter in the list.
    view->clearMorph();
  }
}

// A dense graph's edges made on the pool, while the click is answered and the states fly, are shown
// at the reveal as the same scene given whole would be; taken by the reveal before they came, they
// are waited for. A morph cleared before its reveal leaves no painter behind.
TEST_F(MorphFixture, EdgesMadeOnThePoolShowAsTheSceneGivenWhole) {
  const WorkspaceCardMorphRegistry::Source source{QRectF(30, 40, 100, 80), cardNodes(2)};
  const Mapping mapping = Mapping::make(2, {"a", "b", "c", "d"}, constant(0.999));
  WorkspaceCardMorphDestination whole = destination();
  const CanvasPaint line{.kind = "path", .path = "M 0 0 L 9 9", .stroke = std::vector<double>{0, 0, 0, 1}, .strokeWidth = 1};
  // The added lines push the scene over the dense limit, so it is kept as a raster that can be
  // compared as an image.
  whole.edges.items->insert(whole.edges.items->end(), WorkspaceCardMorphView::denseRevealItems + 1, line);
  // The morph's edge painters, beside the views the fixture put there.
  const QList<CanvasSceneView*> others = view->findChildren<CanvasSceneView*>(Qt::FindDirectChildrenOnly);
  // Searching the view's children also finds a painter that has been made but not yet revealed.
  // Those present from the start are left out by comparison.
  const auto painters = [&] {
    QList<CanvasSceneView*> found = view->findChildren<CanvasSceneView*>(Qt::FindDirectChildrenOnly);
    found.removeIf([&](CanvasSceneView* painter) { return others.contains(painter); });
    return found;
  };
  // The painters go by deleteLater, which a loop run by hand does not carry out.
  const auto settle = [] {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  view->flyNodes(source, whole, mapping, false);
  view->revealDestination(whole, mapping.matches, mapping.enteringNodeIDs);
  // The picture of the scene given whole is the reference for both rounds below.
  const QImage expected = view->targetPainters().front()->rasterSnapshot(1).image;
  ASSERT_FALSE(expected.isNull());
  view->clearMorph();
  settle();
  ASSERT_TRUE(painters().empty());

  for (const bool flown : {true, false}) {
    SCOPED_TRACE(flown ? "made while the states fly" : "taken before it came");
    WorkspaceCardMorphDestination target = destination();
    // The direct edges are emptied, so a correct picture can come only from the prepared ones.
    target.edges = {};
    target.preparedEdges = std::make_shared<WorkspaceCardMorphEdges>([scene = whole.edges] { return scene; });
    CanvasSceneView* ahead = nullptr;
    if (flown) {
      view->flyNodes(source, target, mapping, false);
      // The finished scene reaches the view through the event loop, so turns are run until a
      // painter appears. The deadline turns a scene that never comes into a failure instead of a
      // hang.
      for (QDeadlineTimer deadline(10'000); painters().empty() && !deadline.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      ASSERT_EQ(painters().size(), 1u);
      ahead = painters().front();
      // Made during the flight, the painter has to stay out of sight until the reveal.
      EXPECT_TRUE(ahead->isHidden());
    }
    // In the second round no event has been processed since the edges were requested, so the
    // reveal itself has to wait for them.
    view->revealDestination(target, mapping.matches, mapping.enteringNodeIDs);
    ASSERT_EQ(view->targetPainters().size(), 1u);
    CanvasSceneView& edges = *view->targetPainters().front();
    if (ahead != nullptr) {
      // The reveal must take over the painter made ahead and not build a second one.
      EXPECT_EQ(&edges, ahead);
    }
    EXPECT_TRUE(edges.retainsRaster());
    EXPECT_FALSE(edges.isHidden());
    EXPECT_EQ(edges.rasterSnapshot(1).image, expected);
    view->clearMorph();
    settle();
    EXPECT_TRUE(painters().empty());
  }

  // The last case stops between flight and reveal, when a painter exists that the reveal has not
  // yet taken.
  WorkspaceCardMorphDestination dropped = destination();
  dropped.preparedEdges = std::make_shared<WorkspaceCardMorphEdges>([scene = whole.edges] { return scene; });
  view->flyNodes(source, dropped, mapping, false);
  for (QDeadlineTimer deadline(10'000); painters().empty() && !deadline.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(painters().size(), 1u);
  view->clearMorph();
  settle();
  EXPECT_TRUE(painters().empty());
}

TEST_F(MorphFixture, RevealsMatchedNodesFasterAndNamesUnknownNodes) {
  const WorkspaceCardMorphRegistry::Source source{QRectF(30, 40, 100, 80), cardNodes(2)};
  const WorkspaceCardMorphDestination target = destination();
  const Mapping mapping = Mapping::make(2, {"a", "b", "c", "d"}, constant(0.999));
  view->flyNodes(source, target, mapping, false);
  // One flying image for each of the two card nodes. The states "c" and "d" have no card and
  // appear only at the reveal.
  ASSERT_EQ(view->proxies().size(), 2u);
  const double duration = view->revealDestination(target, mapping.matches, mapping.enteringNodeIDs);
  // The result is in seconds and must cover the longest reveal below, 420 ms.
  EXPECT_GE(duration, 0.42);
  std::vector<int> durations;
  for (const auto& layer : view->targetNodes()) durations.push_back(layer->animation("node-reveal")->duration());
  // The matched states "a" and "b" come first and take 220 ms, while the entering "c" and "d" take
  // 420 ms.
  EXPECT_EQ(durations, (std::vector<int>{220, 220, 420, 420}));
  // The landed images fade out.
  EXPECT_EQ(view->proxies()[0]->opacity(), 0);
  // The opacity already holds its final value 0 while the animation still fades the shown image
  // towards it.
  EXPECT_NE(view->proxies()[0]->animation("landed-fade"), nullptr);
  view->clearMorph();
  // Clearing again with nothing left must be allowed.
  view->clearMorph();
  EXPECT_TRUE(view->proxies().empty() && view->targetNodes().empty() && view->targetPainters().empty());

  try {
    // The graph holds only "a" to "d", so looking up "z" must throw an error that names the
    // transition node.
    chainDynamicsCardMorphNodes(graph, {{"z", "Z", 0, 0, false, 0.3}}, CanvasViewport({-1, -1, 3, 3}, {100, 100}), view, nullptr, style,
                                base, 5);
    FAIL();
  } catch (const CanvasGeometryError& error) {
    EXPECT_EQ(error.message(), "The Chain drawing geometry is invalid for Dynamics transition node.");
  }
}

TEST_F(MorphFixture, FlightShowsImagesBetweenCardAndPanel) {
  const WorkspaceCardMorphRegistry::Source source{QRectF(30, 40, 100, 80), cardNodes(3)};
  const Mapping mapping = Mapping::make(3, {"a"}, constant(0.999));  // card node 0 flies to "a"
  // One id for three cards: node 0 flies, and nodes 1 and 2 fade.
  view->flyNodes(source, destination(), mapping, false);
  const auto& flown = view->proxies()[0];
  const auto& fading = view->proxies()[1];
  // Rendered once at the wider graph circle, starting scaled down to the card circle.
  EXPECT_EQ(flown->size(), QSizeF(30, 30));
  // The animations are set to 310 ms by hand, half of the 0.62 s the controller waits for a
  // flight, so the test does not depend on the clock.
  for (const auto& [key, animation] : flown->animations()) animation->setCurrentTime(310);
  for (const auto& [key, animation] : fading->animations()) animation->setCurrentTime(310);
  const QPointF middle = flown->shownPosition();
  // The centre travels from x = 46 on the card to x = 235 in the panel. Staying 10 pixels clear of
  // both ends shows that it is really under way.
  EXPECT_GT(middle.x(), 46 + 10);
  EXPECT_LT(middle.x(), 235 - 10);
  EXPECT_DOUBLE_EQ(flown->shownOpacity(), 1);
  EXPECT_LT(fading->shownOpacity(), 1);
  // An image without a partner shrinks towards 72 % while it fades, so halfway its scale lies
  // strictly between the two.
  EXPECT_GT(fading->shownScale(), 0.72);
  EXPECT_LT(fading->shownScale(), 1);
  // The frame shows the image where it is in flight, at full strength.
  const QImage frame = view->grab().toImage();
  // The grabbed image is in device pixels, so the position is multiplied by the pixel ratio before
  // reading.
  const QPoint pixel = (middle * frame.devicePixelRatio()).toPoint();
  EXPECT_GT(qAlpha(frame.pixel(pixel)), 200);
  EXPECT_EQ(qAlpha(frame.pixel(QPoint(235, 165) * 2)), 0);

  // Reversed, unmatched images grow back from 72 % while fading in.
  view->flyNodes(source, destination(), mapping, true);
  EXPECT_DOUBLE_EQ(view->proxies()[1]->animation("flight-scale")->startValue().toDouble(), 0.72);
  EXPECT_DOUBLE_EQ(view->proxies()[1]->animation("flight-opacity")->startValue().toDouble(), 0);
}

TEST_F(MorphFixture, OpensAndCancels) {
  controller.attach(view);
  // Reduced motion selects at once.
  int selects = 0;
  // No event is processed before the checks, so the selection and the final values must be in
  // place when open returns. No destination is needed without a flight.
  controller.open("card", true, [&] { ++selects; }, nullptr, nullptr);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(*controller.phase(), Controller::Phase::selected);
  EXPECT_EQ(*controller.catalogOpacity(), 0);
  EXPECT_EQ(*controller.panelProgress(), 1);
  int completions = 0;
  // Closing with reduced motion is immediate too: both callbacks have run by the time the call
  // returns.
  controller.close(true, nullptr, [&] { --selects; }, [&] { ++completions; }, nullptr);
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(*controller.phase(), Controller::Phase::menu);

  // The card expects 3 nodes: nothing is selected until both previews report.
  controller.registry().registerCard("card", stage.card, 3);
  controller.registry().registerPreview("card", 0, stage.preview0, [&](QWidget*) { return cardNodes(2); });
  int destinations = 0;
  std::vector<std::exception_ptr> errors;
  controller.open(
      "card", false, [&] { ++selects; },
      [&](WorkspaceCardMorphView*) -> std::optional<WorkspaceCardMorphDestination> {
        // The first request finds no destination, as when the panel has no layout yet. The
        // controller has to stay in preparation and ask again.
        if (++destinations < 2) return std::nullopt;
        return destination();
      },
      [&](std::exception_ptr error) { errors.push_back(error); });
  QCoreApplication::processEvents();
  // Two of the three expected nodes are there, so the opening waits and the selection is held
  // back.
  EXPECT_EQ(*controller.phase(), Controller::Phase::preparing);
  EXPECT_EQ(selects, 0);
  // Registering the missing preview notifies the controller by itself, with no call to
  // layoutChanged.
  controller.registry().registerPreview("card", 1, stage.preview1, [&](QWidget*) { return std::vector{cardNodes(3)[2]}; });
  QCoreApplication::processEvents();
  EXPECT_EQ(selects, 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(*controller.toRect());  // the panel is not laid out yet
  // A layout change is what makes the controller ask for the destination a second time.
  controller.registry().layoutChanged();
  QCoreApplication::processEvents();
  EXPECT_EQ(controller.toRect().value(), QRectF(200, 100, 180, 180));
  // The flight begins as the destination is known, in the same turn.
  EXPECT_EQ(*controller.phase(), Controller::Phase::opening);
  // The only pause waiting is the one that ends the flight.
  ASSERT_EQ(scheduler->jobs.size(), 1u);
  EXPECT_EQ(controller.lastAnimation(controller.panelProgress()), Controller::Animation::curve);
  EXPECT_EQ(view->proxies().size(), 3u);

  controller.cancel();
  // The cancelled flight's pause is still queued and now runs late. It must change nothing: the
  // phase stays at menu and the values stay at rest.
  EXPECT_EQ(scheduler->runNext(), 0.62);
  EXPECT_EQ(*controller.phase(), Controller::Phase::menu);
  for (const auto* value : {&controller.panelProgress(), &controller.panelContentOpacity(), &controller.graphOpacity(),
                            &controller.catalogOpacity(), &controller.siblingOpacity()})
    EXPECT_EQ(**value, 1);
  EXPECT_TRUE(view->proxies().empty() && view->targetNodes().empty());
  // Cancelling is not a failure, so the error callback stays silent.
  EXPECT_TRUE(errors.empty());
}

TEST_F(MorphFixture, AnOpeningWhoseOverlayWentStillOpens) {
  controller.attach(view);
  controller.registry().registerCard("card", stage.card, 1);
  controller.registry().registerPreview("card", 0, stage.preview0, [&](QWidget*) { return cardNodes(1); });
  // The overlay goes once the destination is measured, before the flight.
  controller.open(
      "card", false, nullptr,
      [&](WorkspaceCardMorphView*) {
        std::optional<WorkspaceCardMorphDestination> found = destination();
        // The overlay is deleted inside the controller's own request, so the controller must
        // notice that it is gone before starting the flight. Clearing the pointer keeps the
        // fixture from using it later.
        delete view;
        view = nullptr;
        return found;
      },
      nullptr);
  // The number of turns is limited, so an opening that gets stuck fails the check below instead of
  // looping forever.
  for (int turn = 0; turn < 4 && *controller.phase() == Controller::Phase::preparing; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(*controller.phase(), Controller::Phase::opening);
}

TEST_F(MorphFixture, RevealsThenHandsOverOnTheCurrentToken) {
  controller.attach(view);
  // No node count is expected here, so the opening does not wait for further previews.
  controller.registry().registerCard("card", stage.card, std::nullopt);
  controller.registry().registerPreview("card", 0, stage.preview0, [&](QWidget*) { return cardNodes(2); });
  controller.open("card", false, nullptr, [&](WorkspaceCardMorphView*) { return std::optional(destination()); }, nullptr);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(*controller.phase(), Controller::Phase::opening);
  // The token belongs to this opening, and the graph reports its finished paint with it.
  const QUuid token = controller.paintHandoffToken();
  EXPECT_EQ(scheduler->runNext(), 0.62);
  EXPECT_EQ(*controller.phase(), Controller::Phase::revealing);
  controller.graphPaintApplied(token);  // before the reveal has ended
  // A report that comes during the reveal must not end it, even with the right token.
  EXPECT_EQ(*controller.phase(), Controller::Phase::revealing);
  EXPECT_GE(scheduler->runNext(), 0.42);
  // Once the reveal's pause is over, only the graph's own paint is missing before the overlay can
  // go.
  EXPECT_TRUE(*controller.waitingForGraphPaint());
  // A token from elsewhere stands for a different paint and must not complete this opening.
  controller.graphPaintApplied(QUuid::createUuid());
  EXPECT_EQ(*controller.phase(), Controller::Phase::revealing);
  controller.graphPaintApplied(token);
  EXPECT_EQ(*controller.phase(), Controller::Phase::selected);
  // The handover clears the overlay's nodes, because the graph now draws the states itself.
  EXPECT_TRUE(view->targetNodes().empty());

  // Another opening from `selected` captures the card afresh.
  int selects = 0;
  controller.open("card", false, [&] { ++selects; }, [&](WorkspaceCardMorphView*) { return std::optional(destination()); }, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(selects, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(*controller.phase(), Controller::Phase::opening);
  controller.cancel();
  // Cancelling leaves the flight's pause in the queue, so it is dropped here.
  scheduler->jobs.clear();
  // Puts the controller back into the selected phase without a flight, so that closing has a state
  // to start from.
  controller.showSelectedImmediately("card");
  EXPECT_EQ(*controller.phase(), Controller::Phase::selected);

  // A failing destination on the way back reports once, after everything is back at rest.
  std::vector<double> seenProgress;
  controller.close(false, [](WorkspaceCardMorphView*) -> std::optional<WorkspaceCardMorphDestination> {
    throw CanvasGeometryError::invalidViewport();
  }, nullptr, nullptr, [&](std::exception_ptr) { seenProgress.push_back(*controller.panelProgress()); });
  // Closing only starts the preparation. The destination is requested in a later turn, so the
  // error cannot have been reported yet.
  EXPECT_EQ(*controller.phase(), Controller::Phase::preparingReturn);
  QCoreApplication::processEvents();
  // One entry shows that the error came once, and its value 1 shows that the panel's progress was
  // already at rest when it did.
  EXPECT_EQ(seenProgress, std::vector<double>{1});
  EXPECT_EQ(*controller.phase(), Controller::Phase::menu);
}

TEST(WorkspaceCanvasOpacity, ReachesReadersAtEveryStep) {
  QWidget outer;
  auto* inner = new QWidget(&outer);
  auto* canvas = new QWidget(inner);
  // Without a value on the widgets above it, a canvas is fully opaque.
  EXPECT_EQ(WorkspaceCanvasOpacity::canvasOpacity(canvas), 1.0);
  WorkspaceCanvasOpacity::setCanvasOpacity(&outer, 0.5);
  EXPECT_EQ(WorkspaceCanvasOpacity::canvasOpacity(canvas), 0.5);
  auto* modifier = new WorkspaceCanvasOpacity(inner, 0);
  EXPECT_EQ(WorkspaceCanvasOpacity::canvasOpacity(canvas), 0.0);  // the innermost wins

  // Notes the opacity a reader would see at the moment the change event arrives. Returning false
  // lets the event continue to the canvas.
  struct Reader : QObject {
    QWidget* canvas;
    std::vector<double> seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == WorkspaceEnvironment::Change::type()) seen.push_back(WorkspaceCanvasOpacity::canvasOpacity(canvas));
      return false;
    }
  } reader;
  reader.canvas = canvas;
  canvas->installEventFilter(&reader);
  // A linear run from 0 to 1 over 0.4 s gives 100 / 400 = 0.25, 300 / 400 = 0.75 and finally 1.
  modifier->animateOpacity(1, 0.4, QEasingCurve(QEasingCurve::Linear));
  modifier->animation()->setCurrentTime(100);
  modifier->animation()->setCurrentTime(300);
  modifier->animation()->setCurrentTime(400);
  // Starting the animation may send an event of its own, so the three steps are read from the end
  // of the list.
  ASSERT_GE(reader.seen.size(), 3u);
  EXPECT_DOUBLE_EQ(reader.seen[reader.seen.size() - 3], 0.25);
  EXPECT_DOUBLE_EQ(reader.seen[reader.seen.size() - 2], 0.75);
  EXPECT_DOUBLE_EQ(reader.seen.back(), 1);
  // The outer value does not reach the inner subtree.
  reader.seen.clear();
  WorkspaceCanvasOpacity::setCanvasOpacity(&outer, 0.2);
  // The canvas takes its value from `inner`, so a change further out must not even send it an
  // event.
  EXPECT_TRUE(reader.seen.empty());
}

}  // namespace
}  // namespace workspace_card_morph_tests
