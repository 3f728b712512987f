#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Canvas/ChainLabelSelection.hpp"

namespace chain_label_selection_test {
namespace {

namespace S = ChainLabelSelection;

// A straight label record from (x0, y0) to (x1, y1) with null sections.
S::CompactRecord straight(const std::string& id, double x0, double y0, double x1, double y1, int sections = 1) {
  S::CompactRecord r;
  r.id = id;
  r.from = {x0, y0};
  r.to = {x1, y1};
  r.metrics = {0.4, 0.2};
  r.geometry.kind = "line";
  r.geometry.start = {x0, y0};
  r.geometry.end = {x1, y1};
  r.shaftEnd = {x1, y1};
  r.sections.resize(sections);
  return r;
}

S::Edge edge(const std::string& id, std::vector<ChainPoint> points) {
  ChainBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const ChainPoint& p : points) b = {std::min(b.minX, p.x), std::min(b.minY, p.y), std::max(b.maxX, p.x), std::max(b.maxY, p.y)};
  return {id, std::move(points), b};
}

S::Input input(std::vector<double> ratios) {
  S::Input in;
  in.nodeRadius = 0.33;
  in.clearance = 0.0275;
  in.ratios = std::move(ratios);
  return in;
}

TEST(ChainLabelSelection, CandidatesAndTieBreaks) {
  struct Case {
    const char* name;
    std::vector<double> ratios;
    std::vector<ChainPoint> nodes;
    std::vector<S::Edge> edges;
    int sections;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"no sections", {0.5}, {}, {}, 0, -1},
      {"free middle", {0.5, 0.3}, {}, {}, 1, 0},
      {"equal scores keep the first", {0.5, 0.3}, {{2, 0}, {1.2, 0}}, {}, 1, 0},
      {"a node on the middle", {0.5, 0.25}, {{2, 0}}, {}, 1, 1},
      {"the second section", {0.5}, {{2, 0}}, {}, 2, 0},
      {"the own edge costs nothing", {0.5, 0.25}, {}, {edge("own", {{0, 0}, {4, 0}})}, 1, 0},
      {"a crossing edge", {0.5, 0.25}, {}, {edge("other", {{2, -1}, {2, 0}, {2, 1}})}, 1, 1},
  };
  for (const Case& c : cases) {
    S::Input in = input(c.ratios);
    in.nodes = c.nodes;
    in.edges = c.edges;
    in.records = {straight("own", 0, 0, 4, 0, c.sections)};
    EXPECT_EQ(S::select(in), std::vector<std::int64_t>{c.expected}) << c.name;
  }
  EXPECT_TRUE(S::select(input({0.5})).empty());
}

TEST(ChainLabelSelection, PlacedLabelsRepelLaterOnes) {
  S::Input in = input({0.5, 0.2});
  in.records = {straight("a", 0, 0, 4, 0), straight("b", 0, 0, 4, 0)};
  EXPECT_EQ(S::select(in), (std::vector<std::int64_t>{0, 1}));
  // An initial box that is not a true rotation is still tested against every candidate.
  S::Input skewed = input({0.5, 0.2});
  skewed.initialBoxes = {{2, 0, 1, 0, 0.5, 1, 0.3, 0.3}};
  skewed.records = {straight("a", 0, 0, 4, 0)};
  EXPECT_EQ(S::select(skewed), std::vector<std::int64_t>{1});
}

TEST(ChainLabelSelection, WideLabelsAndBackwardEdges) {
  // A label wider than 64 grid cells is checked against every segment and still sees the edge.
  S::Input wide = input({0.5, 0.1});
  wide.edges = {edge("other", {{50, -1}, {50, 1}})};
  wide.records = {straight("own", 0, 0, 100, 0)};
  wide.records[0].metrics = {70, 0.2};
  EXPECT_EQ(S::select(wide), std::vector<std::int64_t>{1});
  // An edge running right to left, or straight down, reads within [-90, 90] degrees; only the
  // box's axes show it, so place a crossing edge that the turned box must meet.
  for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{-4, 0}, {0, -4}}) {
    S::Input turned = input({0.5, 0.25});
    turned.edges = {edge("other", {{dx / 2 - dy / 8, dy / 2 - dx / 8}, {dx / 2 + dy / 8, dy / 2 + dx / 8}})};
    turned.records = {straight("own", 0, 0, dx, dy)};
    EXPECT_EQ(S::select(turned), std::vector<std::int64_t>{1}) << dx << " " << dy;
  }
}

TEST(ChainLabelSelection, ArrowHeadsOfOtherEdgesRepelLabels) {
  // Another edge runs up the y axis into a state at its end. A small label beside it, 0.12 to its
  // right and halfway up the last 0.6: clear of the edge's stroke by more than the clearance, yet
  // under the head drawn there when the graph is directed (about as wide to each side as the shaft
  // inset). The second candidate, farther right, is free.
  struct Case {
    const char* name;
    bool directed;
    std::vector<ChainPoint> other;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"beside the head", true, {{0, -2}, {0, 0}}, 1},
      {"undirected: no head", false, {{0, -2}, {0, 0}}, 0},
      {"beside the tail", true, {{0, 0}, {0, -2}}, 0},
  };
  for (const Case& c : cases) {
    S::Input in = input({0, 1});
    in.arrowShaftInset = 0.1276;
    in.directed = c.directed;
    in.nodes = {{0, 0}, {0, -2}};
    in.edges = {edge("other", c.other)};
    in.records = {straight("own", 0.17, -0.5, 0.9, -0.5)};
    in.records[0].metrics = {0.1, 0.1};
    EXPECT_EQ(S::select(in), std::vector<std::int64_t>{c.expected}) << c.name;
  }
}

// A chain as the selection sees it: states on a grid two apart, an edge and a label record for
// each pair (a pair whose reverse is there too is bowed to its side as a cubic; the others are
// straight, in `sections` stretches of their length), and a box over each self-loop. Labels are
// 0.4 wide and `height` high.
S::Input drawing(int columns, int rows, const std::vector<std::pair<int, int>>& pairs, bool directed, int sections, double height) {
  S::Input in = input({0.5, 0.42, 0.58, 0.34, 0.66, 0.26, 0.74, 0.18, 0.82, 0.1, 0.9});
  in.directed = directed;
  in.arrowShaftInset = 0.1276;
  const auto at = [&](int n) { return ChainPoint{2.0 * (n % columns), 2.0 * (n / columns)}; };
  for (int n = 0; n < columns * rows; ++n) in.nodes.push_back(at(n));
  for (const auto& [from, to] : pairs) {
    const ChainPoint a = at(from), b = at(to);
    const std::string id = std::to_string(from) + ">" + std::to_string(to);
    if (from == to) {
      in.initialBoxes.push_back({a.x, a.y - 0.6, 1, 0, 0, 1, 0.2, 0.1});
      continue;
    }
    const bool twoWay = std::find(pairs.begin(), pairs.end(), std::pair{to, from}) != pairs.end();
    S::CompactRecord r = straight(id, a.x, a.y, b.x, b.y, twoWay ? 1 : sections);
    r.metrics = {0.4, height};
    std::vector<ChainPoint> points{a, b};
    if (twoWay) {
      const double nx = -(b.y - a.y) * 0.15, ny = (b.x - a.x) * 0.15;
      r.curve = ChainCubic{a, {a.x + (b.x - a.x) / 3 + nx, a.y + (b.y - a.y) / 3 + ny},
                           {a.x + 2 * (b.x - a.x) / 3 + nx, a.y + 2 * (b.y - a.y) / 3 + ny}, b};
      points.clear();
      for (int i = 0; i <= 16; ++i) points.push_back(S::curvePoint(*r.curve, i / 16.0));
    } else if (sections > 1) {
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      r.path = S::Path{r.geometry, {{a.x, a.y, 0, 0}, {b.x, b.y, 1, length}}, length};
      for (int i = 0; i < sections; ++i) r.sections[i] = std::vector<double>{length * i / sections, length * (i + 1) / sections};
    }
    in.edges.push_back(edge(id, points));
    in.records.push_back(std::move(r));
  }
  return in;
}

TEST(ChainLabelSelection, ScoresWorkedOutAheadChooseAsScoresMadeInTurn) {
  // The fixed parts of the scores (node discs, other strokes and heads) worked out first on
  // several threads from the strokes and heads gathered once near each record's candidates, then
  // added to the overlaps: the same choices as every candidate scored in full in turn from the
  // cells, on a complete digraph, a grid walk with self-loops, and an undirected chain whose
  // straight edges offer three stretches each.
  std::vector<std::pair<int, int>> complete, grid, undirected;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      if (a != b) complete.emplace_back(a, b);
  for (int n = 0; n < 25; ++n) {
    grid.emplace_back(n, n);
    for (int m : {n - 5, n + 5, n % 5 > 0 ? n - 1 : -1, n % 5 < 4 ? n + 1 : -1})
      if (m >= 0 && m < 25) grid.emplace_back(n, m);
  }
  for (int a = 0; a < 16; ++a) {
    if (a % 4 == 0) undirected.emplace_back(a, a);
    for (int b = a + 1; b < 16; b += 3) undirected.emplace_back(a, b);
  }
  const struct {
    const char* name;
    S::Input in;
  } cases[] = {{"complete", drawing(4, 3, complete, true, 1, 0.2)},
               {"grid", drawing(5, 5, grid, true, 1, 0.6)},
               {"undirected", drawing(4, 4, undirected, false, 3, 0.2)}};
  for (const auto& c : cases) {
    const std::vector<std::int64_t> inTurn = S::select(c.in);
    EXPECT_EQ(S::select(c.in, 0), inTurn) << c.name;
    // The edges' cells worked out on several threads, a batch of edges at a time, file them as
    // one thread does.
    EXPECT_EQ(S::select(c.in, S::FiledEdges(c.in, 0)), inTurn) << c.name;
    // The chains make the search work: most labels leave the first candidate.
    EXPECT_GT(std::count_if(inTurn.begin(), inTurn.end(), [](std::int64_t k) { return k > 0; }), static_cast<long>(inTurn.size() / 3))
        << c.name;
  }
}

TEST(ChainLabelSelection, BoxGeometry) {
  const S::Box a{0, 0, 1, 0, 0, 1, 1, 1};
  EXPECT_EQ(S::Box::overlapDepth(a, {2, 0, 1, 0, 0, 1, 1, 1}), 0);  // touching
  EXPECT_DOUBLE_EQ(S::Box::overlapDepth(a, {1.5, 0, 1, 0, 0, 1, 1, 1}), 0.5);
  EXPECT_TRUE(a.intersectsSegment({-3, 0.5}, {3, 0.5}, 0));
  EXPECT_FALSE(a.intersectsSegment({-3, 1.2}, {3, 1.2}, 0));
  EXPECT_TRUE(a.intersectsSegment({-3, 1.2}, {3, 1.2}, 0.25));
  EXPECT_FALSE(a.intersectsSegment({1.5, -3}, {3, 3}, 0));
}

TEST(ChainLabelSelection, TextForm) {
  const std::string base =
      R"({"nodeRadius":0.33,"clearance":CLEAR,"arrowShaftInset":0.1276,"directed":true,"ratios":RATIOS,"nodes":[[1,2,3]],)"
      R"("edges":[{"id":"e","points":[[0,0],[4,0]],"bounds":[0,0,4,0]}],"initialBoxes":[],"records":[{"id":"e",)"
      R"("from":{"x":0,"y":0},"to":{"x":4,"y":0},"metrics":{"width":0.4,"height":0.2},)"
      R"("geometry":{"kind":"line","start":{"x":0,"y":0},"end":{"x":4,"y":0}},"curve":null,"sections":[null],)"
      R"("startT":0,"endT":1,"shaftEnd":{"x":4,"y":0}}]})";
  const auto with = [&](const std::string& clearance, const std::string& ratios) {
    std::string text = base;
    text.replace(text.find("CLEAR"), 5, clearance);
    text.replace(text.find("RATIOS"), 6, ratios);
    return text;
  };
  EXPECT_EQ(S::selectJSON(with("0.0275", "[0.5]")), R"({"candidateIndices":[0]})");
  EXPECT_EQ(S::selectJSON(with("-0", "[0.5]")), R"({"candidateIndices":[0]})");
  EXPECT_THROW(S::selectJSON(with("-0.1", "[0.5]")), S::InvalidInput);
  EXPECT_THROW(S::selectJSON(with("0.0275", "[]")), S::InvalidInput);
  EXPECT_THROW(S::selectJSON(with("0.0275", "[1.5]")), S::InvalidInput);
  EXPECT_THROW(S::selectJSON(with("0.0275", "0.5")), ChainJSONDecodingError);
}

}  // namespace
}  // namespace chain_label_selection_test
