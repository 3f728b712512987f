/*
 * Checks the full path from a chain snapshot, a viewport, a style and a presentation to paint
 * lists, exported JSON and hit tests. Most tests build a three-state triangle, change a few
 * presentation fields and look at paints by position, so they depend on the layer order: edges
 * first, then the cut, the states, and decorative curves or preview marks. Fading or highlighting
 * the edges folds them into one group, which moves the states forward in the list. Expected
 * coordinates come from one shared viewport of 100 points per unit, with the y axis turned over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Canvas/CanvasPathGeometry.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "Text/CanvasTextMetrics.hpp"

namespace native_chain_scene_tests {
namespace {

using NativeChainGeometry::Paint;

// Sizes are in chain units. At the shared scale of 100, a font size of 0.2 becomes 20 points and a
// width of 0.3 becomes 30, the numbers used in the label tests.
ChainCanvasSnapshot::Label label(std::vector<std::string> lines, double x, double y) {
  return {.lines = std::move(lines), .x = x, .y = y, .fontSize = 0.2, .width = 0.3, .height = 0.25};
}

// Places a "1/2" label at the midpoint of the line, so every edge made here has visible text
// unless a test replaces it.
ChainCanvasSnapshot::Edge lineEdge(std::string id, std::string from, std::string to, ChainPoint a, ChainPoint b) {
  return {.id = std::move(id), .from = std::move(from), .to = std::move(to), .geometry = {.kind = "line", .start = a, .end = b},
          .label = label({"1/2"}, (a.x + b.x) / 2, (a.y + b.y) / 2)};
}

// a → b → c → a, directed, at a scale of 100 points per unit.
ChainCanvasSnapshot triangle(std::string mode = "directed") {
  ChainCanvasSnapshot s;
  s.graphJSON = R"({"nodes":[],"edges":[]})";
  s.mode = std::move(mode);
  s.probabilityDisplay = "fraction";
  s.selfLoopDisplay = "show";
  s.grid = "cartesian";
  s.nodeRadius = 0.33;
  s.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  s.nodes = {{"a", "A", 0, 0, false, 0.3}, {"b", "B", 2, 0, false, 0.3}, {"c", "C", 1, 1.5, false, 0.3}};
  s.edges = {lineEdge("e1", "a", "b", {0.33, 0}, {1.67, 0}), lineEdge("e2", "b", "c", {1.8, 0.3}, {1.2, 1.2}),
             lineEdge("e3", "c", "a", {0.8, 1.2}, {0.2, 0.3})};
  return s;
}

// Four by three units in 400 by 300 points gives a scale of 100. The top edge is y = 2, so (x, y)
// lands at (100(x + 1), 100(2 - y)): the origin goes to (100, 200) and node "b" to (300, 200).
const CanvasViewport view({-1, -1, 3, 2}, {400, 300});

// Leaves the grid out so that item 0 is the first edge. Tests that read items by index rely on
// this.
NativeChainCanvasPresentation graphOnly() {
  NativeChainCanvasPresentation p;
  p.showGrid = false;
  return p;
}

NativeChainGeometry::Scene build(const ChainCanvasSnapshot& s, const NativeChainCanvasPresentation& p,
                                 const CanvasViewport& viewport = view) {
  return NativeChainGeometry::scene(s, viewport, NativeChainCanvasStyle::light(), p);
}

// Gives the geometry message, or an empty string when the scene builds. The scene itself is
// dropped.
std::string failure(const ChainCanvasSnapshot& s, const NativeChainCanvasPresentation& p) {
  try {
    build(s, p);
  } catch (const CanvasGeometryError& error) {
    return error.message();
  }
  return "";
}

std::vector<double> rgba(const CanvasColor& c) { return c.components(); }

TEST(NativeChainGridPaints, CartesianLinesSpanTheVisibleRectangle) {
  const CanvasViewport visible({-2.5, -1.2, 3.2, 0.7}, {570, 190});
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  const std::vector<Paint> lines = NativeChainGeometry::gridPaints(triangle(), visible, style);
  // The range is rounded outwards to whole units. From x = -2.5 to 3.2 that gives -3 to 4, eight
  // vertical lines, and from y = -1.2 to 0.7 it gives -2 to 1, four horizontal ones. The verticals
  // come first, so x = 0 is index 3 and y = 0 is index 8 + 2 = 10, the two major lines.
  ASSERT_EQ(lines.size(), 12u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool major = i == 3 || i == 10;
    EXPECT_EQ(lines[i].stroke, rgba(major ? style.majorGrid : style.grid)) << i;
    EXPECT_DOUBLE_EQ(*lines[i].strokeWidth, major ? 2.6 : 1.8) << i;
  }
  // The outermost verticals fall outside the view: (-3 + 2.5) × 100 = -50 and (4 + 2.5) × 100 =
  // 650. The horizontals run from one view edge to the other, 0 to 570.
  EXPECT_EQ(lines[0].path->substr(0, 8), "M -50.0 ");
  EXPECT_EQ(lines[7].path->substr(0, 8), "M 650.0 ");
  EXPECT_EQ(lines[8].path->substr(0, 6), "M 0.0 ");
  EXPECT_NE(lines[8].path->find(" L 570.0 "), std::string::npos);
}

TEST(NativeChainGridPaints, PolarRingsAndRays) {
  ChainCanvasSnapshot s = triangle();
  s.grid = "polar";
  s.angularDivisions = 8;
  s.polarAxis = "right";
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  // Farthest corner (3.4, 2.6) lies 4.3 from the origin: five rings, rays of length 5.
  const CanvasViewport visible({-1, -1, 3.4, 2.6}, {440, 360});
  const std::vector<Paint> paints = NativeChainGeometry::gridPaints(s, visible, style);
  // Five rings come first and eight rays after them, so ray i is at index 5 + i. With 45 degree
  // steps the major rays are those at quarter turns.
  ASSERT_EQ(paints.size(), 13u);
  for (int ring = 0; ring < 5; ++ring) EXPECT_EQ(paints[ring].stroke, rgba(ring % 2 == 1 ? style.majorGrid : style.grid)) << ring;
  const ChainPoint origin = visible.viewPoint({0, 0});
  for (int i = 0; i < 8; ++i) {
    const Paint& ray = paints[5 + i];
    EXPECT_EQ(ray.stroke, rgba(i % 2 == 0 ? style.majorGrid : style.grid)) << i;
    const double angle = i * std::numbers::pi / 4;
    const ChainPoint end = visible.viewPoint({5 * std::cos(angle), 5 * std::sin(angle)});
    EXPECT_EQ(*ray.path, "M " + CanvasPathGeometry::numberText(origin.x) + " " + CanvasPathGeometry::numberText(origin.y) + " L " +
                             CanvasPathGeometry::numberText(end.x) + " " + CanvasPathGeometry::numberText(end.y));
  }

  s.angularDivisions = 3;
  s.polarAxis = "up";
  const std::vector<Paint> three = NativeChainGeometry::gridPaints(s, visible, style);
  // Five rings and three rays. The last ray is plain although its index is even, so an even index
  // is not what makes a ray major.
  ASSERT_EQ(three.size(), 8u);
  EXPECT_EQ(three[5].stroke, rgba(style.majorGrid));
  EXPECT_EQ(three[6].stroke, rgba(style.grid));
  EXPECT_EQ(three[7].stroke, rgba(style.grid));

  // Two divisions are too few for a polar grid, and the result is the same as the cartesian grid.
  s.angularDivisions = 2;
  EXPECT_EQ(NativeChainGeometry::gridPaints(s, visible, style), NativeChainGeometry::gridPaints(triangle(), visible, style));
}

TEST(NativeChainGridPaints, FarApartViewsDrawABoundedGrid) {
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  // Nodes up to 2^53 apart: one line per unit would be quadrillions of paints; only the axes stay.
  const CanvasViewport huge({-9007199254740991, -9007199254740991, 9007199254740991, 9007199254740991}, {800, 800});
  EXPECT_EQ(NativeChainGeometry::gridPaints(triangle(), huge, style).size(), 2u);
  // Beyond the 64-bit range, far from the axes: nothing to count, nothing drawn.
  const CanvasViewport far({1e300, 1e300, 2e300, 2e300}, {800, 800});
  EXPECT_TRUE(NativeChainGeometry::gridPaints(triangle(), far, style).empty());

  ChainCanvasSnapshot polar = triangle();
  polar.grid = "polar";
  polar.angularDivisions = 1'000'000'000;
  const std::vector<Paint> rays = NativeChainGeometry::gridPaints(polar, huge, style);
  // The view reaches so far that no rings are drawn, and a billion divisions come down to four
  // rays. The paint count must stay bounded by the view, not by the numbers in the snapshot.
  EXPECT_EQ(rays.size(), 4u);
  // Zoomed in far from the origin, only the rings that cross the view are drawn.
  polar.angularDivisions = 4;
  const CanvasViewport away({1e6, -1, 1e6 + 4, 3}, {400, 400});
  // The nearest point is at distance 1,000,000 and the farthest corner just over 1,000,004, which
  // rounds up to 1,000,005. The rings from 1,000,000 to 1,000,005 are six, and the four rays are
  // added to them.
  EXPECT_EQ(NativeChainGeometry::gridPaints(polar, away, style).size(), 6u + 4u);
}

// Turning the grid off empties the items but leaves the background, so the scene still covers what
// lies below it. The walker-only mode drops the background as well, which lets that scene lie over
// another.
TEST(NativeChainGridPaints, GridSceneKeepsTheBackground) {
  NativeChainCanvasPresentation p;
  p.showGrid = false;
  const CanvasScene scene = NativeChainGeometry::gridScene(triangle(), view, NativeChainCanvasStyle::light(), p);
  EXPECT_EQ(scene.background, (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(scene.items, std::vector<CanvasPaint>{});
  EXPECT_EQ(scene.opacity, 1);
  p.walkerOnly = true;
  EXPECT_FALSE(NativeChainGeometry::gridScene(triangle(), view, NativeChainCanvasStyle::light(), p).background);
}

TEST(NativeChainSceneBuilder, RefusesPresentationsOutOfRange) {
  const std::string refused = "The Chain drawing geometry is invalid for presentation.";
  NativeChainCanvasPresentation p;
  p.edgeOpacity = 1.5;
  EXPECT_EQ(failure(triangle(), p), refused);
  // The presentation is reset before each value because these refusals share one message, and a
  // bad value left over would hide whether the next one is caught.
  p = {};
  p.cutFillOpacity = NAN;
  EXPECT_EQ(failure(triangle(), p), refused);
  p = {};
  p.opacity = INFINITY;
  EXPECT_EQ(failure(triangle(), p), refused);
  p = {};
  // The overall opacity and the blur are not held to a range as the edge opacity is: 2 and -1
  // pass, while an infinite opacity was refused above.
  p.opacity = 2;
  p.blurRadius = -1;
  EXPECT_EQ(failure(triangle(), p), "");

  // Each change breaks one rule, and the name beside it is the part of the message that tells
  // which. Some depend on two fields: a target ring opacity needs a radius with it, and stroke
  // progress is refused on a curved cut though the same curve is accepted without progress. The
  // walker cases set a point first, so that there is a walker to check.
  const std::pair<std::function<void(NativeChainCanvasPresentation&)>, const char*> cases[] = {
      {[](auto& q) { q.edgeAnnotations["e1"] = {std::nullopt, 1.2, 1}; }, "edge transition intensity"},
      {[](auto& q) { q.nodeAnnotations["a"].opacity = -0.1; }, "node opacity"},
      {[](auto& q) { q.nodeAnnotations["a"].targetRingOpacity = 0.5; }, "target ring"},
      {[](auto& q) { q.nodeAnnotations["a"].probability = 1.1; }, "probability ring"},
      {[](auto& q) { q.walkerPoint = ChainPoint{0, 0}, q.walkerScale = 0; }, "walker presentation"},
      {[](auto& q) { q.walkerPoint = ChainPoint{0, 0}, q.walkerBrightness = -1; }, "walker presentation"},
      {[](auto& q) { q.walkerPoint = ChainPoint{0, 0}, q.walkerHaloIntensity = 2; }, "walker halo intensity"},
      {[](auto& q) { q.cutPath = "M 0 0 L 1 0 L 1 1 Z", q.cutStrokeProgress = NAN; }, "cut progress"},
      {[](auto& q) { q.cutPath = "M 0 0 Q 1 0 1 1 Z", q.cutStrokeProgress = 0.5; }, "cut contour"},
      {[](auto& q) { q.decorativeQuadratics.push_back({{0, 0}, {1, 1}, {2, 0}, {0, 0, 0, 1}, 0}); }, "decorative quadratic"},
  };
  for (const auto& [change, name] : cases) {
    NativeChainCanvasPresentation q;
    change(q);
    EXPECT_EQ(failure(triangle(), q), std::string("The Chain drawing geometry is invalid for ") + name + ".") << name;
  }

  NativeChainCanvasPresentation curve;
  curve.decorativeQuadratics.push_back({{0, 0}, {1, 1}, {2, 0}, {0, 0, 0, 1}, 2});
  // An undirected chain draws no arrow heads on its edges, so it builds without a marker. The
  // decorative curve does need one, which makes it the sole cause of this refusal.
  ChainCanvasSnapshot bare = triangle("undirected");
  bare.arrowMarker.reset();
  EXPECT_EQ(failure(bare, curve), "The Chain drawing geometry is invalid for decorative shared marker.");
  ChainCanvasSnapshot odd = triangle();
  odd.arrowMarker->orient = "auto-start";
  EXPECT_EQ(failure(odd, {}), "The Chain drawing geometry is invalid for shared arrow marker.");
}

TEST(NativeChainSceneBuilder, EdgeLayerIsGroupedOnlyWhenFaded) {
  NativeChainCanvasPresentation p = graphOnly();
  const NativeChainGeometry::Scene plain = build(triangle(), p);
  // Three edges and then three states, each edge being an item of its own with its parts as
  // children.
  ASSERT_EQ(plain.items.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plain.items[i].children->size(), 3u) << "line, head, label";

  p.edgeOpacity = 0.5;
  const NativeChainGeometry::Scene faded = build(triangle(), p);
  // The edges now share one group, so the list is that group and three states. Fading the group as
  // a whole, not each part, keeps overlapping lines, heads and labels from showing through one
  // another.
  ASSERT_EQ(faded.items.size(), 4u);
  EXPECT_EQ(faded.items[0].kind, "group");
  EXPECT_EQ(faded.items[0].opacity, 0.5);
  EXPECT_EQ(faded.items[0].children->size(), 3u);
  EXPECT_FALSE(faded.items[0].clips);

  p.edgeOpacity = 1;
  // This makes a set that is present but empty, which must act like no highlight: the edges stay
  // ungrouped.
  p.minigraphHighlightIDs.emplace();
  EXPECT_EQ(build(triangle(), p).items.size(), 6u);
  // A highlight groups the edges and clips them out of every state disc.
  p.minigraphHighlightIDs->insert("a");
  const NativeChainGeometry::Scene highlighted = build(triangle(), p);
  ASSERT_EQ(highlighted.items.size(), 4u);
  ASSERT_TRUE(highlighted.items[0].clips);
  EXPECT_EQ((*highlighted.items[0].clips)[0].operation, "subtract");
  EXPECT_EQ((*highlighted.items[0].clips)[0].paths.size(), 3u);
  // With the edges grouped at index 0, the states start at index 1. The state that is not
  // highlighted also carries a filter, but a disabled one.
  const Paint& circleA = highlighted.items[1].children->at(0);
  ASSERT_TRUE(circleA.filter);
  EXPECT_TRUE(circleA.filter->enabled);
  EXPECT_EQ(circleA.filter->cacheID, "minigraph-node:a");
  EXPECT_FALSE(highlighted.items[2].children->at(0).filter->enabled);
  EXPECT_EQ(circleA.filter->stages[1].flood[3], 0.7);

  NativeChainCanvasStyle twoStages = NativeChainCanvasStyle::light();
  twoStages.minigraphHaloOpacities = {0.92, 0.7};
  // A list of two halo opacities is refused when the halo is drawn. With the halo off the list is
  // not consulted and the same style builds.
  EXPECT_THROW(NativeChainGeometry::scene(triangle(), view, twoStages, p), CanvasGeometryError);
  p.minigraphHighlightUsesHalo = false;
  EXPECT_NO_THROW(NativeChainGeometry::scene(triangle(), view, twoStages, p));
}

TEST(NativeChainSceneBuilder, EdgeColoursLoopsRevealsAndLabels) {
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  ChainCanvasSnapshot s = triangle("undirected");
  NativeChainCanvasPresentation p = graphOnly();
  p.selectedNodeID = "a";
  NativeChainGeometry::Scene scene = build(s, p);
  // Undirected: both edges at a take the error colour, and so do their labels.
  EXPECT_EQ(scene.items[0].children->at(0).stroke, rgba(style.error));
  EXPECT_EQ(scene.items[1].children->at(0).stroke, rgba(style.graph));
  EXPECT_EQ(scene.items[2].children->at(0).stroke, rgba(style.error));
  EXPECT_EQ(scene.items[2].children->at(1).fill, rgba(style.error));
  EXPECT_EQ(scene.items[1].children->size(), 2u) << "no arrow head";
  // Directed: only the outgoing edge.
  scene = build(triangle(), p);
  EXPECT_EQ(scene.items[2].children->at(0).stroke, rgba(style.graph));

  // A revealed undirected edge from its `to` state runs backwards; the label cuts a gap.
  p = graphOnly();
  // Edge "e3" runs from "c" to "a", so drawing it out of "a" means going backwards, while "e1"
  // starts at "a" and goes forwards. Edge "e2" does not touch "a" and gets no reveal. The length
  // is in points: the route spans 0.6 by 0.9 units at a scale of 100.
  p.edgeRedrawNodeID = "a";
  scene = build(s, p);
  const Paint& back = scene.items[2].children->at(0);
  ASSERT_TRUE(back.reveal);
  EXPECT_TRUE(back.reveal->reverse);
  EXPECT_NEAR(back.reveal->pathLength, 100 * std::hypot(0.6, 0.9), 1e-9);
  EXPECT_FALSE(scene.items[0].children->at(0).reveal->reverse);
  EXPECT_FALSE(scene.items[1].children->at(0).reveal);
  EXPECT_TRUE(back.clips);

  p.edgeRedrawAll = true;
  // A route whose ends coincide has no length to reveal, so the line is drawn without one even
  // when every edge is being redrawn.
  s.edges[0].geometry.end = s.edges[0].geometry.start;
  EXPECT_FALSE(build(s, p).items[0].children->at(0).reveal) << "a route of length 0";

  // Directed reveals put a marker reveal on the head.
  p = graphOnly();
  p.edgeRedrawAll = true;
  // The paint is copied, not referenced, because the scene it comes from is a temporary that is
  // gone at the end of this statement. The marker length works out as 4 × 0.055 × 0.055 × 100 =
  // 1.21 points.
  const Paint head = build(triangle(), p).items[0].children->at(1);
  ASSERT_TRUE(head.reveal);
  EXPECT_EQ(head.reveal->kind, CanvasPathReveal::Kind::marker);
  EXPECT_DOUBLE_EQ(head.reveal->markerLength, 4 * 0.055 * 0.055 * 100);

  // Moving: no labels and no gaps.
  p = graphOnly();
  p.movingNodeID = "b";
  scene = build(triangle(), p);
  EXPECT_EQ(scene.items[0].children->size(), 2u);
  EXPECT_FALSE(scene.items[0].children->at(0).clips);

  // Loops: hidden, dimmed, or exempt when selected.
  s = triangle();
  ChainEdgeGeometry arc;
  arc.kind = "arc";
  arc.start = {2.2, 0.3};
  arc.end = {1.8, 0.3};
  arc.center = ChainPoint{2, 0.5};
  arc.radius = 0.3;
  arc.startAngle = -0.8;
  arc.sweepAngle = 4.7;
  // The loop is appended last, so it becomes item 3 and pushes the states back by one. When loops
  // are hidden it leaves no empty item behind, and the count is again three edges and three
  // states.
  s.edges.push_back({.id = "loop", .from = "b", .to = "b", .geometry = arc, .label = label({""}, 2, 0.9)});
  s.selfLoopDisplay = "hide";
  EXPECT_EQ(build(s, graphOnly()).items.size(), 6u);
  s.selfLoopDisplay = "dim";
  EXPECT_EQ(build(s, graphOnly()).items[3].opacity, 0.35);
  EXPECT_EQ(build(s, graphOnly()).items[3].children->size(), 2u) << "an empty label draws nothing";
  p = graphOnly();
  // Selecting the loop overrides the dimming, so its opacity goes from 0.35 back to 1.
  p.selectedEdgeID = "loop";
  EXPECT_EQ(build(s, p).items[3].opacity, 1);

  // An edge annotation mixes towards the transition colour and fades the edge.
  p = graphOnly();
  // The expected stroke is blue moved a quarter of the way to white: red and green go from 0 to
  // 0.25 and blue stays at 1. The third value is the opacity and goes to the edge as a whole, not
  // into the stroke's alpha.
  p.edgeAnnotations["e1"] = {CanvasColor{0, 0, 1, 1}, 0.25, 0.5};
  scene = build(triangle(), p);
  EXPECT_EQ(scene.items[0].children->at(0).stroke, (std::vector<double>{0.25, 0.25, 1, 1}));
  EXPECT_EQ(scene.items[0].opacity, 0.5);
}

TEST(NativeChainSceneBuilder, ArrowHeadLandsOnTheRouteEnd) {
  const ChainCanvasSnapshot::ArrowMarker marker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(0.055);
  const ChainEdgeGeometry down{.kind = "line", .start = {0, 1}, .end = {0, 0}};
  const Paint head = NativeChainGeometry::arrowMarkerPaint(down, marker, view, {0, 0, 0, 1});
  // The six numbers map (x, y) to (t0·x + t2·y + t4, t1·x + t3·y + t5). The marker must be turned,
  // scaled by k and then shifted so that its reference point, not its own origin, lands on the end
  // of the route.
  const std::vector<double>& t = *head.transform;
  const double k = std::min(marker.markerWidth / 10, marker.markerHeight / 10) * 0.055 * 100;
  // The route points down the screen: the marker's x axis maps to (0, 1).
  EXPECT_NEAR(t[0], 0, 1e-12);
  EXPECT_NEAR(t[1], k, 1e-12);
  const ChainPoint tip = view.viewPoint({0, 0});
  EXPECT_NEAR(t[0] * marker.refX + t[2] * marker.refY + t[4], tip.x, 1e-9);
  EXPECT_NEAR(t[1] * marker.refX + t[3] * marker.refY + t[5], tip.y, 1e-9);
  // A route that starts and ends at one point has no direction to turn the marker to, so it is
  // refused.
  EXPECT_THROW(NativeChainGeometry::arrowMarkerPaint({.kind = "line", .start = {1, 1}, .end = {1, 1}}, marker, view, {}), CanvasGeometryError);
}

TEST(NativeChainSceneBuilder, CutAndDecorativeCurves) {
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  ChainCanvasSnapshot s = triangle();
  // The sides are 3, 4 and 5 units long, 12 in all, and this total is the dash length. With a
  // quarter of the outline drawn, the dash offset is 12 × (1 - 0.25) = 9, which leaves 3 units
  // visible.
  s.cutPath = "M 0 0 L 3 0 L 3 -4 Z";
  NativeChainCanvasPresentation p = graphOnly();
  p.cutFillOpacity = 0.5;
  p.cutStrokeProgress = 0.25;
  const Paint cut = build(s, p).items[3];
  EXPECT_EQ(cut.fillRule, "evenodd");
  EXPECT_EQ(cut.strokeWidth, 0.075);
  EXPECT_EQ(cut.fill, (std::vector<double>{209.0 / 255, 31.0 / 255, 31.0 / 255, 0.065}));
  EXPECT_EQ(cut.stroke, rgba(*style.cutStroke));
  EXPECT_EQ(cut.dash, (std::vector<double>{12, 12}));
  EXPECT_EQ(cut.dashOffset, 9);
  const CanvasViewport::FitTransform fit = view.fitTransform();
  // The path keeps its own units and the transform scales it, so the stroke width and dashes above
  // are in units too. The fourth number is positive because y in the cut's path text already grows
  // downwards: the point (3, -4) lies above the origin on screen.
  EXPECT_EQ(cut.transform, (std::vector<double>{100, 0, 0, 100, fit.offset.x + 100, fit.offset.y + 200}));

  // A path in the presentation takes the place of the snapshot's, and an empty one removes the
  // cut, leaving three edges and three states.
  p.cutPath = "";
  EXPECT_EQ(build(s, p).items.size(), 6u);
  p.cutPath = "M 0 0 Q 1 0 1 1 Z";
  p.cutStrokeProgress.reset();
  EXPECT_FALSE(build(s, p).items[3].dash) << "a curved cut draws without progress";

  p = graphOnly();
  p.decorativeQuadratics.push_back({{0, 0}, {1, 1}, {2, 0}, {0, 0.5, 1, 1}, 2});
  const NativeChainGeometry::Scene scene = build(triangle(), p);
  // The curve and its arrow head come after the three edges and three states, so they are painted
  // on top. The control points go through the viewport, but the width of 2 is already in points
  // and is not scaled.
  ASSERT_EQ(scene.items.size(), 8u);
  EXPECT_EQ(*scene.items[6].path, "M 100.0 200.0 Q 200.0 100.0 300.0 200.0");
  EXPECT_EQ(scene.items[6].strokeWidth, 2);
  const std::vector<double>& t = *scene.items[7].transform;
  // Four stroke widths long: ten marker units scale to 8 points.
  EXPECT_NEAR(std::hypot(t[0], t[1]) * 10, 8, 1e-9);
}

TEST(NativeChainStatePaints, ColoursRingsAndMarkers) {
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  NativeChainCanvasPresentation p = graphOnly();
  const NativeChainGeometry::Scene plain = build(triangle(), p);
  const Paint& a = plain.items[3];
  EXPECT_EQ(a.opacity, 1);
  ASSERT_EQ(a.children->size(), 2u);
  // The centre is (100, 200) and the radius 0.33 × 100 = 33, so the path runs from x = 67 to 133
  // and back in two half circles.
  EXPECT_EQ(*a.children->at(0).path, "M 67.0 200.0 A 33.0 33.0 0 1 0 133.0 200.0 A 33.0 33.0 0 1 0 67.0 200.0 Z");
  EXPECT_EQ(a.children->at(0).fill, rgba(style.background));
  EXPECT_EQ(a.children->at(1).fontWeight, "700");
  EXPECT_EQ(a.children->at(1).glyphs->size(), 1u);

  // Several marks compete for state "a". The role wins over both the checker and the annotation's
  // own text colour, for the circle as well as the name.
  p.checkerNodeID = "a";
  p.nodeAnnotations["a"].role = NativeChainNodeAnnotation::Role::splittingSetA;
  p.nodeAnnotations["a"].textColor = CanvasColor{0, 1, 0, 1};
  p.movingNodeID = "b";
  p.selectedNodeID = "c";
  NativeChainGeometry::Scene scene = build(triangle(), p);
  const auto circleOf = [&scene](int i) { return scene.items[static_cast<std::size_t>(i)].children->at(0); };
  const auto nameOf = [&scene](int i) { return scene.items[static_cast<std::size_t>(i)].children->at(1); };
  EXPECT_EQ(circleOf(3).stroke, rgba(style.splittingSetA));
  EXPECT_EQ(nameOf(3).fill, rgba(style.splittingSetA));
  // A moving state is tinted, 12 percent of the way from white to the error colour, and its name
  // takes the full error colour. Selection changes the circle's stroke and leaves the name in the
  // normal text colour.
  EXPECT_EQ(circleOf(4).fill, rgba(CanvasColor{1, 1, 1, 1}.mixed(style.error, 0.12)));
  EXPECT_EQ(nameOf(4).fill, rgba(style.error));
  EXPECT_EQ(circleOf(5).stroke, rgba(style.accent));
  EXPECT_EQ(nameOf(5).fill, rgba(style.text));

  p = graphOnly();
  // The reference points into the presentation's map, so the later changes of probability reach
  // the scenes built below. It holds until the presentation is assigned anew.
  NativeChainNodeAnnotation& ring = p.nodeAnnotations["a"];
  ring.probability = 0.75;
  ring.probabilityStartDegrees = 90;
  ring.targetRingOpacity = 0.5;
  ring.targetRingRadius = 0.43;
  ring.isInert = true;
  ring.opacity = 0;
  ring.showStartMarker = true;
  scene = build(triangle(), p);
  const Paint& annotated = scene.items[3];
  // An inert state with opacity 0 still comes out at 0.35, so it stays faintly visible. Its
  // children are, in order, the circle, the name, the dashed target ring, the probability track,
  // the probability arc and the start marker.
  EXPECT_EQ(annotated.opacity, 0.35);
  ASSERT_EQ(annotated.children->size(), 6u);
  EXPECT_EQ(annotated.children->at(2).dash, (std::vector<double>{3, 3}));
  EXPECT_EQ(annotated.children->at(3).opacity, 0.2);
  // From 90 degrees the arc starts at the right of the ring and takes the large way round.
  EXPECT_EQ(annotated.children->at(4).path->substr(0, 32), "M 149.0 200.0 A 49.0 49.0 0 1 1 ");
  EXPECT_EQ(annotated.children->at(5).strokeWidth, 2.5);

  // One arc can't draw a full turn, since an SVG arc whose ends coincide is left out, so a
  // probability of 1 is drawn as two half turns. The start angle shows the convention: 0 degrees
  // is the top, which is -π/2 on screen, and 90 degrees is the right.
  ring.probability = 1;
  EXPECT_EQ(*build(triangle(), p).items[3].children->at(4).path,
            NativeChainGeometry::arcPath({100, 200}, 49, -std::numbers::pi / 2 + std::numbers::pi / 2, 2 * std::numbers::pi));
  EXPECT_EQ(NativeChainGeometry::arcPath({0, 0}, 1, 0, 2 * std::numbers::pi), "M 1.0 0.0 A 1.0 1.0 0 1 1 -1.0 0.0 A 1.0 1.0 0 1 1 1.0 0.0");
  ring.probability = 0;
  EXPECT_EQ(build(triangle(), p).items[3].children->size(), 5u) << "probability 0 draws the track only";

  p = graphOnly();
  p.nodeAnnotations["a"].outlined = true;
  // The highlight groups the edges, which is why state "a" is read at index 1 here and not at 3.
  // The outline and the halo filter apply together.
  p.minigraphHighlightIDs = std::set<std::string>{"a"};
  const Paint outlined = build(triangle(), p).items[1].children->at(0);
  EXPECT_EQ(outlined.stroke, (std::vector<double>{1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(*outlined.strokeWidth, 8);
  EXPECT_TRUE(outlined.filter->enabled);
}

TEST(NativeChainStatePaints, WalkerAndPreviewMarks) {
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::light();
  // With a halo the list is the halo and then the walker itself; with none the walker is the first
  // paint. Brightness changes the colour and not the alpha: 2 takes red up to its limit of 1, and
  // 0 gives opaque black.
  const std::vector<Paint> bright = NativeChainGeometry::walkerPaints({10, 20}, 100, 0.5, 1, 2, style);
  ASSERT_EQ(bright.size(), 2u);
  EXPECT_EQ(bright[1].stroke, (std::vector<double>{1, 62.0 / 255, 62.0 / 255, 1}));
  EXPECT_EQ(bright[0].gradientStops->size(), 6u);
  EXPECT_EQ(bright[0].gradientStops->at(2).color[3], 0.72);
  EXPECT_DOUBLE_EQ(*bright[0].gradientRadius, 58);
  EXPECT_EQ(NativeChainGeometry::walkerPaints({0, 0}, 1, {}, 1, 0, style)[0].stroke, (std::vector<double>{0, 0, 0, 1}));

  NativeChainCanvasPresentation p;
  p.walkerOnly = true;
  p.currentStateID = "b";
  // Hiding a state does not hide the walker on it. Node "b" is at (300, 200), so a path that
  // starts at 259.5 has a radius of 40.5. A current state that names no node draws nothing and is
  // not an error.
  p.hiddenNodeIDs = {"b"};
  NativeChainGeometry::Scene scene = build(triangle(), p);
  EXPECT_FALSE(scene.background);
  ASSERT_EQ(scene.items.size(), 1u);
  EXPECT_EQ(scene.items[0].path->substr(0, 15), "M 259.5 200.0 A");
  p.currentStateID = "z";
  EXPECT_TRUE(build(triangle(), p).items.empty());

  p = graphOnly();
  p.showGraph = false;
  p.showGrid = true;
  // The walker belongs to the graph layer, so with the graph off its point is ignored and the grid
  // is all that is left.
  p.walkerPoint = ChainPoint{0, 0};
  scene = build(triangle(), p);
  EXPECT_EQ(scene.items, NativeChainGeometry::gridPaints(triangle(), view, style)) << "grid paints only";

  p = graphOnly();
  p.hiddenNodeIDs = {"c"};
  p.nodeAnnotations["c"].previewVisited = false;
  p.nodeAnnotations["a"].previewVisited = true;
  scene = build(triangle(), p);
  // Three edges, the two states still shown and two preview marks. The hidden state "c" keeps its
  // mark: a visited state gets a solid one, and an unvisited one is dashed and faint.
  ASSERT_EQ(scene.items.size(), 3u + 2u + 2u);
  EXPECT_EQ(scene.items[5].opacity, 1);
  EXPECT_FALSE(scene.items[5].dash);
  EXPECT_EQ(scene.items[6].dash, (std::vector<double>{3, 3}));
  EXPECT_EQ(scene.items[6].opacity, 0.35);
}

TEST(NativeChainLabelPaints, LinesPolylinesArcsAndBackdrops) {
  const CanvasColor ink{0, 0, 0, 1};
  ChainCanvasSnapshot::Label three = label({"one", "two", "three"}, 1, 0.5);
  three.rotation = 75;
  NativeChainGeometry::LabelPaints paints = NativeChainGeometry::labelPaints(three, view, ink);
  ASSERT_EQ(paints.paints.size(), 3u);
  EXPECT_EQ(paints.paints[0].glyphs->at(0).rotation, 75);
  EXPECT_EQ(paints.paints[1].glyphs->at(0).rotation, 75);
  // The last of three lines is turned half a circle further than the others, 75 + 180 = 255
  // degrees. All the lines share a single backdrop.
  EXPECT_EQ(paints.paints[2].glyphs->at(0).rotation, 255);
  ASSERT_EQ(paints.backdrops.size(), 1u);

  // The rectangle is 0.07 wider than the widest line; with arrow polygons exactly the label's width.
  three.rotation = 0;
  const double widest = CanvasTextMetrics::metrics("three", false, 20).width;
  // The text is measured at 0.2 × 100 = 20 points and the extra 0.07 becomes 7. The path starts at
  // the left edge, half the total width from the anchor. With arrow polygons the label's own width
  // of 0.3 counts instead, 30 points, so the edge is 15 from the anchor.
  const std::string rectangle = *NativeChainGeometry::labelPaints(three, view, ink).backdrops[0].path;
  const ChainPoint anchor = view.viewPoint({1, 0.5});
  EXPECT_EQ(rectangle.substr(0, 2 + CanvasPathGeometry::numberText(anchor.x - (widest + 7) / 2).size()),
            "M " + CanvasPathGeometry::numberText(anchor.x - (widest + 7) / 2));
  three.arrowPolygons = {{{0, 0}, {0.1, 0}, {0, 0.1}}};
  paints = NativeChainGeometry::labelPaints(three, view, ink);
  // The polygon is painted before the three lines of text and in the same ink.
  EXPECT_EQ(paints.paints.size(), 4u);
  EXPECT_EQ(paints.paints[0].fill, ink.components());
  EXPECT_EQ(paints.backdrops[0].path->substr(0, 2 + CanvasPathGeometry::numberText(anchor.x - 15).size()),
            "M " + CanvasPathGeometry::numberText(anchor.x - 15));

  // One polyline: lines 1 and 2 follow it, line 3 stands straight.
  three.arrowPolygons.clear();
  three.textPolylines = {{{-0.5, 0}, {0.5, 0}}};
  // The list is present but empty on purpose. It must give the same rectangle as no list at all,
  // not a label without a backdrop.
  three.backdropPolygons = std::vector<std::vector<ChainPoint>>{};
  paints = NativeChainGeometry::labelPaints(three, view, ink);
  const std::vector<CanvasPaint::Glyph>& first = *paints.paints[0].glyphs;
  EXPECT_EQ(first.size(), 3u);
  EXPECT_DOUBLE_EQ(first[0].y, first[2].y);
  EXPECT_EQ(first[0].rotation, 0);
  EXPECT_LT(first[0].x, first[2].x);
  EXPECT_EQ(paints.backdrops.size(), 1u) << "an empty backdrop list gives the rectangle";
  // A polyline with one point has no direction for text to follow, so it is refused.
  three.textPolylines = {{{0, 0}}};
  EXPECT_THROW(NativeChainGeometry::labelPaints(three, view, ink), CanvasGeometryError);

  // A self-loop label: the first line along the arc, a stroked arc as its backdrop.
  ChainCanvasSnapshot::Label loop = label({"1/3", "ignored"}, 2, 1);
  loop.arc = ChainCanvasSnapshot::LoopLabelArc{{2, 0.5}, 0.4, std::numbers::pi * 0.75, std::numbers::pi * 0.25};
  paints = NativeChainGeometry::labelPaints(loop, view, ink);
  // An arc carries one line of text, so the second line is dropped. The three glyphs are the
  // characters of "1/3".
  ASSERT_EQ(paints.paints.size(), 1u);
  EXPECT_EQ(paints.paints[0].glyphs->size(), 3u);
  EXPECT_EQ(paints.backdrops[0].lineCap, "butt");
  EXPECT_DOUBLE_EQ(*paints.backdrops[0].strokeWidth, 24);
  // Read left to right over the top of the loop: upright glyphs.
  EXPECT_LT(paints.paints[0].glyphs->at(0).x, paints.paints[0].glyphs->at(2).x);
  // On a loop at the side of its node the text turns with the loop, but a lone character stands
  // upright, centred on the loop's far point.
  ChainCanvasSnapshot::Label side = label({"1/3"}, 2.9, 0);
  side.rotation = -90;
  side.arc = ChainCanvasSnapshot::LoopLabelArc{{2.48, 0}, 0.42, -0.3, 0.3};
  paints = NativeChainGeometry::labelPaints(side, view, ink);
  ASSERT_EQ(paints.paints[0].glyphs->size(), 3u);
  // The middle character sits at the loop's far point, where the arc runs straight up or down. The
  // absolute value accepts either reading direction.
  EXPECT_NEAR(std::abs(paints.paints[0].glyphs->at(1).rotation), 90, 1e-6);
  side.lines = {"1"};
  paints = NativeChainGeometry::labelPaints(side, view, ink);
  ASSERT_EQ(paints.paints[0].glyphs->size(), 1u);
  const CanvasPaint::Glyph& one = paints.paints[0].glyphs->at(0);
  EXPECT_EQ(one.rotation, 0);
  // The far point is the centre plus the radius, 2.48 + 0.42 = 2.9. A glyph's x is its left edge,
  // so half its width is added before comparing.
  const ChainPoint far = view.viewPoint({2.9, 0});
  const double oneWidth = CanvasTextMetrics::metrics("1", false, side.fontSize * view.scale()).width;
  EXPECT_NEAR(one.x + oneWidth / 2, far.x, 1e-6);

  // Lines with no text leave no paints. The expected path texts below are exact down to the
  // doubled space for a single point, and no points give an empty text.
  EXPECT_TRUE(NativeChainGeometry::labelPaints(label({"", ""}, 0, 0), view, ink).paints.empty());
  EXPECT_EQ(NativeChainGeometry::polygonPath({{1, 2}}), "M 1.0 2.0  Z");
  EXPECT_EQ(NativeChainGeometry::polygonPath({{1, 2}, {3, 4}, {5, 6}}), "M 1.0 2.0 L 3.0 4.0 L 5.0 6.0 Z");
  EXPECT_EQ(NativeChainGeometry::polygonPath({}), "");
}

TEST(NativeChainLabelPaints, GlyphRunsGoCharacterByCharacter) {
  const CanvasTextMetrics::Metrics x = CanvasTextMetrics::metrics("x", false, 20);
  const std::vector<CanvasPaint::Glyph> one = NativeChainGeometry::glyphRun("x", x, {50, 50}, 90);
  ASSERT_EQ(one.size(), 1u);
  // Turned a quarter clockwise, the run starts half its width above the anchor.
  EXPECT_NEAR(one[0].x, 50 - x.baselineOffset, 1e-9);
  EXPECT_NEAR(one[0].y, 50 - x.width / 2, 1e-9);

  // Characters of several UTF-16 units keep the offset of their first unit.
  const std::string text = "a\xF0\x9D\x9B\x91" "b";  // a, MATHEMATICAL ITALIC SMALL PI (two units), b
  const CanvasTextMetrics::Metrics m = CanvasTextMetrics::metrics(text, false, 20);
  const std::vector<CanvasPaint::Glyph> run = NativeChainGeometry::glyphRun(text, m, {0, 0}, 0);
  ASSERT_EQ(run.size(), 3u);
  EXPECT_EQ(run[1].text, "\xF0\x9D\x9B\x91");
  // Offsets are looked up by UTF-16 index. The middle character takes two units, so the indexes
  // are 0, 1 and 3 for three glyphs. Half the width is taken off because the run is centred on its
  // anchor.
  EXPECT_NEAR(run[1].x, m.line->offsetForIndex(1) - m.width / 2, 1e-9);
  EXPECT_NEAR(run[2].x, m.line->offsetForIndex(3) - m.width / 2, 1e-9);
  EXPECT_LT(run[1].x, run[2].x);
  EXPECT_TRUE(NativeChainGeometry::glyphRun("", m, {0, 0}, 0).empty());
}

TEST(NativeChainGeometryForms, TheThreeFormsCarryOneDocument) {
  NativeChainCanvasPresentation p;
  p.nodeAnnotations["a"].probability = 0.3;
  p.walkerPoint = ChainPoint{1, 1};
  p.walkerHaloIntensity = 0.4;
  p.minigraphHighlightIDs = std::set<std::string>{"b"};
  const NativeChainCanvasStyle& style = NativeChainCanvasStyle::dark();
  const CanvasScene canvas = NativeChainGeometry::canvasScene(triangle(), view, style, p);
  const zelvora::EngineJSON json = NativeChainGeometry::sceneJSON(triangle(), view, style, p);
  // Encoding the JSON form and decoding it as a scene must give back the directly built scene, so
  // a new paint field has to be handled in all the forms. The export must also be the same on
  // every call and leave out absent fields instead of writing null.
  EXPECT_EQ(CanvasSceneJSON::decodeScene(json.encode()), canvas);
  const std::string bytes = NativeChainGeometry::exportSceneData(triangle(), view, style, p);
  EXPECT_EQ(bytes, NativeChainGeometry::exportSceneData(triangle(), view, style, p));
  EXPECT_EQ(zelvora::EngineJSON::decode(bytes), json);
  EXPECT_EQ(bytes.find("null"), std::string::npos);
  EXPECT_FALSE(canvas.clips);
  EXPECT_EQ(canvas.blurRadius, 0);
  EXPECT_EQ(canvas.opacity, 1);

  NativeChainCanvasPresentation empty = graphOnly();
  empty.showGraph = false;
  const std::string nothing = NativeChainGeometry::exportSceneData(triangle(), view, style, empty);
  // Pins the exact bytes: the order of the keys, no spaces, and whole numbers without a decimal
  // point. The dark background's channels are 18/255.
  EXPECT_EQ(nothing, R"({"frame":{"x":0,"y":0,"width":400,"height":300},"background":[0.07058823529411765,0.07058823529411765,)"
                     R"(0.07058823529411765,1],"visible":true,"blurRadius":0,"opacity":1,"items":[]})");

  NativeChainCanvasPresentation infinite;
  infinite.walkerPoint = ChainPoint{INFINITY, 0};
  infinite.walkerHaloIntensity = 1;
  // JSON can't express infinity, so the export throws and gives no text at all.
  EXPECT_THROW(NativeChainGeometry::exportSceneData(triangle(), view, style, infinite), std::domain_error);
}

TEST(NativeChainGeometryForms, HitTestAndLabelWidths) {
  const ChainCanvasSnapshot s = triangle();
  NativeChainCanvasPresentation p;
  const ChainPoint a = view.viewPoint({0, 0});
  EXPECT_EQ(NativeChainGeometry::hitTest(s, view, p, a.x, a.y, 4), CanvasHit::node("a"));
  // The point (200, 200) is the middle of edge "e1", and (200, 150) lies inside the triangle,
  // farther than the 4 point tolerance from any line. Nothing can be hit when the graph is hidden
  // or just the walker is shown, since a hit must match what is drawn.
  EXPECT_EQ(NativeChainGeometry::hitTest(s, view, p, 200, 200, 4), CanvasHit::edge("e1"));
  EXPECT_EQ(NativeChainGeometry::hitTest(s, view, p, 200, 150, 4), std::nullopt);
  p.showGraph = false;
  EXPECT_EQ(NativeChainGeometry::hitTest(s, view, p, a.x, a.y, 4), std::nullopt);
  p.showGraph = true;
  p.walkerOnly = true;
  EXPECT_EQ(NativeChainGeometry::hitTest(s, view, p, a.x, a.y, 4), std::nullopt);

  EXPECT_TRUE(NativeChainGeometry::labelWidths(ChainCanvasSnapshot{}).empty());
  const std::unordered_map<std::string, double> widths = NativeChainGeometry::labelWidths(s);
  EXPECT_EQ(widths.size(), 3u);
  // Widths are keyed by edge id and measured at the label's own font size in chain units, so they
  // do not depend on a viewport.
  EXPECT_EQ(widths.at("e1"), CanvasTextMetrics::maximumWidth({"1/2"}, 0.2));
}

}  // namespace
}  // namespace native_chain_scene_tests
