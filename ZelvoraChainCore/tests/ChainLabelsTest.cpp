/*
 * Checks how edge labels are measured, placed and drawn on the canvas, by comparing results with
 * hand-computed numbers. The chain of calls runs from text lines to metrics, from a route to a
 * default placement, and from paths to crossings that steer the final placement. Two-way labels
 * add a second stage, in which the metrics and placement feed the curved arrow, backdrop and text
 * shapes. Most comparisons allow 1e-12, while rotations, ratios and the flat arrow points must
 * match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "CanvasTestGraphs.hpp"

namespace chain_labels_test {
namespace {

using CanvasTestGraphs::placed;
using Lines = std::vector<std::string>;

// The id doubles as the name, so edges and messages can refer to the node by one string.
ChainNode node(const std::string& id, double x, double y) {
  ChainNode n;
  n.id = n.name = id;
  n.x = x;
  n.y = y;
  return n;
}

TEST(ChainLabels, EstimatedMetrics) {
  struct Case {
    Lines lines;
    bool twoWay;
    std::optional<double> measured;
    double width, height;
    std::vector<double> lineYs;
    std::optional<double> arrowWidth;
  };
  // Three lines of 0.19 would stand 0.57 high, but the two-way form pulls its outer baselines in
  // from 0.19 to 0.1509765625. The height is their distance plus one line: 2 * 0.1509765625 + 0.19
  // = 0.491953125, which is what this difference gives.
  const double twoWayHeight = 0.57 - 0.07804687500000002;
  // The two-way flag alone does not produce an arrow: "0.50" with the flag set stays a plain
  // one-line label, while the three-line form with an empty middle line gets one. A measured text
  // width replaces the estimate, so 1.0 gives an arrow 1.284 wide and a label 0.07 wider than
  // that.
  const Case cases[] = {
      {{}, false, std::nullopt, 0, 0, {}, std::nullopt},
      {{"p"}, false, std::nullopt, 0.22, 0.19, {0}, std::nullopt},
      {{"0.50"}, true, std::nullopt, 0.438, 0.19, {0}, std::nullopt},
      {{"ab", "cd", "ef"}, false, std::nullopt, 0.254, 0.57, {-0.19, 0, 0.19}, std::nullopt},
      {{"0.5", "", "0.25"}, true, std::nullopt, 0.5256 + 0.07, twoWayHeight, {-0.1509765625, 0, 0.1509765625}, 0.5256},
      {{"0.5", "", "0.25"}, true, 1.0, 1.284 + 0.07, twoWayHeight, {-0.1509765625, 0, 0.1509765625}, 1.284},
  };
  for (const Case& c : cases) {
    const ChainLabels::Metrics m = ChainLabels::estimatedMetrics(c.lines, c.twoWay, c.measured);
    EXPECT_NEAR(m.width, c.width, 1e-12) << c.lines.size();
    EXPECT_NEAR(m.height, c.height, 1e-12) << c.lines.size();
    // Stops the test on a size mismatch, because the loop below indexes both vectors by the
    // expected length.
    ASSERT_EQ(m.lineYs.size(), c.lineYs.size());
    for (std::size_t i = 0; i < c.lineYs.size(); ++i) EXPECT_NEAR(m.lineYs[i], c.lineYs[i], 1e-12);
    EXPECT_EQ(m.arrowWidth.has_value(), c.arrowWidth.has_value());
    // The horizontal offsets are read only for rows that expect an arrow, since lineXs is optional
    // too. The third line sits a tenth of the arrow width off centre, for example 0.05256 for a
    // width of 0.5256.
    if (c.arrowWidth) {
      EXPECT_NEAR(*m.arrowWidth, *c.arrowWidth, 1e-12);
      EXPECT_NEAR((*m.lineXs)[2], *c.arrowWidth * 0.1, 1e-12);
    }
  }
}

TEST(ChainLabels, CandidateRatios) {
  // The order is part of the contract: start at the middle, then step outwards by 0.08, trying the
  // lower side before the higher, until 0.02 and 0.98. The comparison is exact, so a computed
  // ratio that differs in its last bit fails.
  EXPECT_EQ(ChainLabels::candidateRatios(),
            (std::vector<double>{0.5, 0.42, 0.58, 0.34, 0.66, 0.26, 0.74, 0.18, 0.82, 0.1, 0.9, 0.02, 0.98}));
}

TEST(ChainLabels, DefaultPlacements) {
  struct Case {
    ChainNode source, target;
    ChainRoute route;
    double x, y, rotation;
  };
  ChainRoute plain;
  // Cleared explicitly, so that the straight and curved rows carry no loop angle whatever value a
  // new route starts with.
  plain.loopAngle.reset();
  ChainRoute curved = plain;
  curved.side = 1;
  curved.sagitta = 0.3;
  const auto loopAt = [&](std::optional<double> angle) {
    ChainRoute r = plain;
    r.loopAngle = angle;
    return r;
  };
  const ChainNode a = node("A", 0, 0);
  // A leftward edge keeps rotation 0, so its text is not upside down, whereas vertical edges turn
  // by -90 or 90 depending on direction. A bow of 0.3 moves the midpoint from y 0 to y 0.3. Loops
  // put the label 0.9 from the node along the loop angle, and a missing angle acts like -90.
  const Case cases[] = {
      {a, node("B", 2, 0), plain, 1, 0, 0},
      {a, node("B", -2, 0), plain, -1, 0, 0},
      {a, node("B", 0, 2), plain, 0, 1, -90},
      {node("B", 0, 2), a, plain, 0, 1, 90},
      {a, node("B", 2, 0), curved, 1, 0.3, 0},
      {a, a, loopAt(std::nullopt), 0, -0.9, 0},
      {a, a, loopAt(0), 0.9, 0, -90},
      {a, a, loopAt(45), 0.9 / std::sqrt(2.0), 0.9 / std::sqrt(2.0), 45},
      {a, a, loopAt(-90), 0, -0.9, 0},
  };
  for (const Case& c : cases) {
    const ChainLabels::Placement p = ChainLabels::defaultPlacement(c.source, c.target, c.route);
    EXPECT_NEAR(p.x, c.x, 1e-12);
    EXPECT_NEAR(p.y, c.y, 1e-12);
    EXPECT_EQ(p.rotation, c.rotation);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs its own check to keep a
    // negative zero out of the rotation.
    if (c.rotation == 0) {
      EXPECT_FALSE(std::signbit(p.rotation));
    }
    EXPECT_EQ(p.pathRatio, 0.5);
  }
}

TEST(ChainLabels, CrossingsCutTheCandidateStretches) {
  const auto pathOf = [](double x0, double y0, double x1, double y1) {
    ChainEdgeGeometry g;
    g.kind = "line";
    g.start = {x0, y0};
    g.end = {x1, y1};
    return ChainLabels::path(g);
  };
  // Against this path from x 0 to 10, b and c cross at 7 in opposite directions and are reported
  // once, d touches the start and is dropped, and the path's own entry is skipped by its id. That
  // leaves 3 and 7.
  const ChainLabels::Path own = pathOf(0, 0, 10, 0);
  const std::vector<std::pair<std::string, ChainLabels::Path>> paths{
      {"own", own}, {"a", pathOf(3, -1, 3, 1)}, {"b", pathOf(7, -1, 7, 1)}, {"c", pathOf(7, 1, 7, -1)}, {"d", pathOf(0, -1, 0, 1)}};
  // A crossing at the very start, and two crossings at one place, count as described.
  EXPECT_EQ(ChainLabels::crossingDistances("own", own, paths), (std::vector<double>{3, 7}));

  // Placed labels avoid the crossings: a directed edge keeps its label before the first one.
  ChainGraph g = placed({"A 0 0", "B 6 0", "C 2 -2", "D 2 2", "E 4 -2", "F 4 2"}, {"ab A>B 1", "cd C>D 1", "ef E>F 1"});
  // The two vertical edges cross ab at x 2 and x 4, cutting its length of 6 into three stretches.
  // They have no lines here, so just ab receives a placement.
  const ChainLabels::LinesByEdgeID lines{{"ab", {"1.00"}}};
  const auto placements = ChainLabels::place(g, g.edges, {}, lines, {}, false, 0.33, 0.08, 0.1276);
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_LT(placements.at("ab").x, 2);
  // Undirected: the longest stretch comes first.
  g.mode = "undirected";
  const auto undirected = ChainLabels::place(g, g.edges, {}, lines, {}, false, 0.33, 0.08, 0.1276);
  EXPECT_GT(undirected.at("ab").x, 2);
  EXPECT_LT(undirected.at("ab").x, 4);
}

TEST(ChainLabels, PlacementFollowsTheScoring) {
  // A node beside the middle of the edge pushes the label along it.
  const ChainGraph g = placed({"A 0 0", "B 4 0", "C 2 0.2"}, {"ab A>B 1", "aa A>A 1"});
  const auto placements =
      ChainLabels::place(g, g.edges, {}, {{"ab", {"1.00"}}, {"aa", {"0.50"}}}, {}, true, 0.33, 0.08, 0.1276);
  ASSERT_EQ(placements.size(), 2u);
  // C stands 0.2 from the midpoint at x 2, so the label has to slide more than 0.5 to either side.
  // It moves along the edge and not away from it, which is why y stays exactly 0.
  EXPECT_GT(std::fabs(placements.at("ab").x - 2), 0.5);
  EXPECT_EQ(placements.at("ab").y, 0);
  // The hidden self-loop is still labelled, at its default place.
  EXPECT_EQ(placements.at("aa"), ChainLabels::defaultPlacement(g.nodes[0], g.nodes[0], [] {
              ChainRoute r;
              r.loopAngle.reset();
              return r;
            }()));
  // Nothing to show: nothing placed.
  EXPECT_TRUE(ChainLabels::place(g, g.edges, {}, {{"ab", {""}}}, {}, false, 0.33, 0.08, 0.1276).empty());
}

TEST(ChainLabels, TwoWayShapes) {
  const ChainNode a = node("A", 0, 0), b = node("B", 2, 0);
  EXPECT_EQ(ChainLabels::reciprocalLines("0.25", "0.75", a, b, 0), (Lines{"0.25", "", "0.75"}));
  // Swapping both the texts and the end nodes gives the same lines, so the label does not depend
  // on which direction is passed first. A loop has no opposite direction and collapses to a single
  // line.
  EXPECT_EQ(ChainLabels::reciprocalLines("0.75", "0.25", b, a, 0), (Lines{"0.25", "", "0.75"}));
  EXPECT_EQ(ChainLabels::reciprocalLines("0.5", "0.5", a, a, 0), Lines{"0.5"});

  const auto arrows = ChainLabels::arrowPolygons(0.5);
  // The outline spans half the width to each side of zero, and the head starts at x 0.175, where
  // the edge steps out from -0.0475 to -0.07. The first point is repeated at the end to close the
  // polygon.
  const std::vector<ChainPoint> first{{-0.25, -0.0475}, {0.175, -0.0475}, {0.175, -0.07},
                                      {0.25, -0.024999999999999998}, {-0.25, -0.024999999999999998}, {-0.25, -0.0475}};
  EXPECT_EQ(arrows[0], first);
  EXPECT_EQ(arrows[1].front(), arrows[1].back());

  ChainRoute bowed;
  bowed.side = 1;
  bowed.sagitta = 0.4;
  bowed.loopAngle.reset();
  const ChainLabels::Metrics m = ChainLabels::estimatedMetrics({"0.5", "", "0.25"}, true, std::nullopt);
  const ChainLabels::Placement p = ChainLabels::defaultPlacement(a, b, bowed);
  // Only the rotation varies between calls; the nodes, route, metrics and label position stay
  // fixed, so differences in the shapes come from the angle.
  const auto shapes = [&](double rotation) {
    return ChainLabels::curvedLabelPolylines(a, b, bowed, m, p.x, p.y, rotation, 0.5);
  };
  const ChainLabels::CurvedLabelShapes level = shapes(0);
  ASSERT_EQ(level.arrowPolygons.size(), 2u);
  EXPECT_EQ(level.arrowPolygons[0].size(), 25u + 2 + 25 + 1);
  EXPECT_EQ(level.backdropPolygons[0].size(), 51u);
  ASSERT_EQ(level.textPolylines.size(), 2u);
  // Near the apex the baselines lie about the line offsets above and below the label centre.
  EXPECT_NEAR(level.textPolylines[0][12].y, -0.151, 0.002);
  EXPECT_NEAR(level.textPolylines[1][12].y, 0.151, 0.002);
  // Steep labels read their second baseline backwards.
  for (const auto& [rotation, reversed] : std::vector<std::pair<double, bool>>{{59.9, false}, {60, true}, {-75, true}}) {
    const auto line = shapes(rotation).textPolylines[1];
    EXPECT_EQ(line.front().x > line.back().x, reversed) << rotation;
  }
}

}  // namespace
}  // namespace chain_labels_test
