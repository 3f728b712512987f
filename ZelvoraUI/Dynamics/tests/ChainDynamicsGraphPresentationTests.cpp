// The calculator graph's presentation: role markers, inert states, animation phases and contours.
#include <cmath>

#include "ChainDynamicsControllerFixture.hpp"

namespace zelvora::chain_dynamics_graph_presentation_tests {
namespace {

using testing::idOf;

using Selection = ChainDynamicsController::Selection;
using Role = NativeChainNodeAnnotation::Role;

// Times given to the presentation are absolute media times. Tests use at() for a moment after the
// controller's origin and pass a bare 0 for a moment before it.
class ChainDynamicsGraphPresentationTests : public testing::ChainDynamicsControllerFixture {
protected:
  // Builds a whole presentation per call and looks the state up by name in the current graph; at()
  // on the map throws if the state has no annotation, which fails the test.
  NativeChainNodeAnnotation annotation(double time, std::string_view name) {
    return controller->graphPresentation(time).nodeAnnotations.at(idOf(graph, name));
  }
  // Media time `seconds` after the controller was made.
  double at(double seconds) const { return controller->clockOrigin() + seconds; }
};

// The curve is solved by bisection and so only approximate, hence the tolerance. Inputs outside 0
// to 1 take the nearer end, and NaN counts as 0.
TEST(ChainDynamicsEase, BisectedCurveMeetsItsEndsAndMiddle) {
  EXPECT_NEAR(ChainDynamicsController::easeInOut(-1), 0, 1e-8);
  EXPECT_NEAR(ChainDynamicsController::easeInOut(std::nan("")), 0, 1e-8);
  EXPECT_NEAR(ChainDynamicsController::easeInOut(0), 0, 1e-8);
  EXPECT_NEAR(ChainDynamicsController::easeInOut(0.5), 0.5, 1e-8);
  EXPECT_NEAR(ChainDynamicsController::easeInOut(1), 1, 1e-8);
  EXPECT_NEAR(ChainDynamicsController::easeInOut(2), 1, 1e-8);
  // Tells the curve from a straight line, which would pass all the checks above but give exactly
  // 0.25 here.
  EXPECT_LT(ChainDynamicsController::easeInOut(0.25), 0.25);
}

TEST_F(ChainDynamicsGraphPresentationTests, NoGraphOrNoCardGivesPlainStates) {
  NativeChainCanvasPresentation empty = controller->graphPresentation(at(1));
  EXPECT_FALSE(empty.showGrid);
  EXPECT_FALSE(empty.showLabels);
  EXPECT_TRUE(empty.nodeAnnotations.empty());
  EXPECT_EQ(empty.cutPath, std::nullopt);
  EXPECT_EQ(empty.edgeOpacity, 1);

  // Supplies a graph while no card is selected: each state still gets an annotation, but one
  // without markers.
  graph = testing::snapshotOf(testing::cardText("hitting-time"));
  controller->updateGraph(graph, std::nullopt);
  NativeChainNodeAnnotation plain;
  // The ring radius is the one field that differs from a default annotation, even though no ring
  // is shown.
  plain.targetRingRadius = 0.43;
  const NativeChainCanvasPresentation presentation = controller->graphPresentation(at(1));
  EXPECT_EQ(presentation.nodeAnnotations.size(), graph.nodes.size());
  for (const auto& [id, annotation] : presentation.nodeAnnotations) EXPECT_EQ(annotation, plain) << id;
}

TEST_F(ChainDynamicsGraphPresentationTests, HittingTimeBreathesTheStartAndBlinksTargetsWhilePicked) {
  show("hitting-time");
  controller->setStartState(idOf(graph, "s"));
  controller->applyDraft(Selection::target, {idOf(graph, "C")});

  // A still picture before the clock's origin: the resting halo and a lit ring.
  EXPECT_EQ(annotation(0, "s").startMarkerHaloIntensity, std::optional<double>(0.18));
  EXPECT_TRUE(annotation(0, "s").showStartMarker);
  // Halfway up the breath at 0.9 s, at the top at 1.8 s.
  EXPECT_NEAR(*annotation(at(0.9), "s").startMarkerHaloIntensity, 0.30, 1e-6);
  // The halo runs from 0.18 to 0.42, so halfway is 0.30. The next check is one full breath of 3.6
  // s later and must find the same value.
  EXPECT_NEAR(*annotation(at(1.8), "s").startMarkerHaloIntensity, 0.42, 1e-6);
  EXPECT_NEAR(*annotation(at(3.6 + 0.9), "s").startMarkerHaloIntensity, 0.30, 1e-6);

  // Outside picking the ring is steady. At this same 1.0 s it is dark once the target role is
  // open, so the blinking depends on the role and not on the time alone.
  EXPECT_EQ(annotation(at(1.0), "C").targetRingOpacity, std::optional<double>(1.0));
  controller->beginSelection(Selection::target);
  EXPECT_EQ(annotation(at(0.5), "C").targetRingOpacity, std::optional<double>(1.0));
  EXPECT_EQ(annotation(at(1.0), "C").targetRingOpacity, std::optional<double>(0.0));
  EXPECT_EQ(annotation(0, "C").targetRingOpacity, std::optional<double>(1.0));
  // The start cannot also be a target, so it is inert while targets are picked. Opening the start
  // role next switches directly and turns the restriction round.
  EXPECT_TRUE(annotation(at(1), "s").isInert);
  controller->beginSelection(Selection::start);
  EXPECT_TRUE(annotation(at(1), "C").isInert);
  EXPECT_FALSE(annotation(at(1), "s").isInert);
  // Picking the start of another card dims the edges only for n-step and return time.
  EXPECT_EQ(controller->graphPresentation(at(1)).edgeOpacity, 1);
}

TEST_F(ChainDynamicsGraphPresentationTests, SplittingShowsRolesAndWhatCannotBePicked) {
  show("splitting");
  const std::string a = idOf(graph, "A");
  const std::string b = idOf(graph, "B");
  const std::string c = idOf(graph, "C");
  // The sets overlap on purpose: A is start and in set A, B is in both sets. The roles expected
  // below show the order of precedence: start, then set A, then set B.
  controller->setStartState(a);
  controller->applyDraft(Selection::setA, {a, b});
  controller->applyDraft(Selection::setB, {b, c});
  EXPECT_EQ(annotation(at(1), "A").role, std::optional<Role>(Role::splittingStart));
  EXPECT_EQ(annotation(at(1), "B").role, std::optional<Role>(Role::splittingSetA));
  EXPECT_EQ(annotation(at(1), "C").role, std::optional<Role>(Role::splittingSetB));
  // Splitting marks its start through the role, so the ordinary start marker stays off.
  EXPECT_FALSE(annotation(at(1), "A").showStartMarker);
  controller->beginSelection(Selection::setB);
  EXPECT_TRUE(annotation(at(1), "A").isInert);
  EXPECT_FALSE(annotation(at(1), "D").isInert);
  // Names come out in graph order, with the repeated C merged and the unknown identifier dropped.
  EXPECT_EQ(controller->stateNamesText({c, a, c, "nowhere"}), "A, C");
  EXPECT_EQ(controller->stateNamesText({"nowhere"}), "");
}

TEST_F(ChainDynamicsGraphPresentationTests, EscapeSetContoursFollowTheDraftAndAreCached) {
  show("escape-time");
  controller->beginSelection(Selection::escapeSet);
  controller->selectState(idOf(graph, "A"));
  controller->selectState(idOf(graph, "B"));
  const NativeChainCanvasPresentation picked = controller->graphPresentation(at(1));
  ASSERT_TRUE(picked.cutPath.has_value());
  EXPECT_FALSE(picked.cutPath->empty());
  // The key joins the graph's JSON and the drafted identifiers with a zero character between them.
  // It is built with std::string(1, '\0') because a "\0" literal would append nothing.
  const std::string key = graph.graphJSON + "\n" + idOf(graph, "A") + std::string(1, '\0') + idOf(graph, "B");
  ASSERT_TRUE(controller->contours().contains(key));
  EXPECT_EQ(controller->contours().at(key), *picked.cutPath);
  const std::size_t cached = controller->contours().size();
  // A later time gives the same path and no new entry, as the contour depends on the chain and the
  // set but not on the animation.
  EXPECT_EQ(controller->graphPresentation(at(2)).cutPath, picked.cutPath);
  EXPECT_EQ(controller->contours().size(), cached);

  // An empty list draws none though the cache holds entries; another chain empties the cache.
  controller->finishSelection();
  // The picking has to be finished first so that the set is stored; clearing then empties it.
  controller->clearSelectedInputs();
  EXPECT_EQ(controller->graphPresentation(at(1)).cutPath, std::nullopt);
  controller->updateGraph(testing::snapshotOf(testing::cardText("kemeny")), std::nullopt);
  EXPECT_TRUE(controller->contours().empty());

  show("n-step");
  // The dimming comes with picking the start on this card, whereas hitting-time keeps full edge
  // opacity in the same role.
  controller->beginSelection(Selection::start);
  EXPECT_EQ(controller->graphPresentation(at(1)).edgeOpacity, 0.25);
}

} // namespace
} // namespace zelvora::chain_dynamics_graph_presentation_tests
