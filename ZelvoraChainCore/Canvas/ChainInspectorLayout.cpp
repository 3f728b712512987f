/*
 * Finds the menu's top-left corner by sorting the graph into a scene of circles and sampled lines,
 * all in menu space, and then scoring menu positions against it. place resolves the selection,
 * maps nodes and edge routes through the transform and hands the finished scene to choosePosition.
 * That function scores six positions around the anchor and, if the best is not clear enough, a
 * grid of positions that line up with obstacles. Scores compare part by part, smaller first, so a
 * later part matters only when the earlier ones tie.
 */
#include "Canvas/ChainInspectorLayout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "Canvas/CanvasGraphIndex.hpp"
#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Export/UniqueUnorderedPairs.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainInspectorLayout {

namespace {

// Gap in menu space, used twice: candidates stand this far off an obstacle, and scoring grows the
// menu by the same amount on each side. Changing it in only one of these places would make
// positions meant to just clear an obstacle count as hits, or leave needless space.
constexpr double margin = 14;
constexpr double tolerance = 1e-6;

struct Circle {
  ChainPoint point;
  double radius;
};

using Polyline = std::vector<ChainPoint>;

// Everything here is in menu space. The anchor is the selected node's centre, or the default label
// position of the selected edge.
struct Scene {
  ChainPoint anchor;
  double radius;
  bool edgeSelection = false;
  // The selected node, or the selected edge's end nodes.
  std::vector<Circle> selection;
  std::vector<Circle> neighbours, others;
  // The edges at the selected node, or the selected edge itself.
  std::vector<Polyline> incident, otherLines;
  // Samples of the self-loops at the selected node; they push the left-hand candidates further
  // out.
  std::vector<ChainPoint> loopPoints;
};

// Keeps references to the scene and the controls, so both must outlive it and every Score that
// points to it.
class Scorer {
 public:
  static constexpr std::size_t parts = 7;

  Scorer(const Scene& scene, const std::vector<ChainBounds>& controls, double width, double height)
      : scene_(scene), controls_(controls), width_(width), height_(height) {}

  // One part of the score of the menu at (x, y).
  double part(std::size_t index, double x, double y) const {
    const double x0 = x - margin, x1 = x + width_ + margin, y0 = y - margin, y1 = y + height_ + margin;
    // Distance from a point to the nearest point of the grown menu rectangle, 0 when the point is
    // inside.
    const auto distance = [&](const ChainPoint& p) {
      return std::hypot(p.x - std::clamp(p.x, x0, x1), p.y - std::clamp(p.y, y0, y1));
    };
    // The comparison is strict, so a circle of radius 20 whose centre is exactly 20 away only
    // touches and is not a hit.
    const auto hits = [&](const std::vector<Circle>& circles) {
      double count = 0;
      for (const Circle& c : circles)
        if (c.radius > distance(c.point)) ++count;
      return count;
    };
    // Adds up, line by line, the share of sample points inside the grown rectangle: 5 of 20
    // samples inside adds 0.25. Dividing by the sample count keeps a densely sampled line from
    // outweighing a sparse one.
    const auto coverage = [&](const std::vector<Polyline>& lines) {
      double sum = 0;
      for (const Polyline& line : lines) {
        if (line.empty()) continue;
        double inside = 0;
        for (const ChainPoint& p : line)
          if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) ++inside;
        sum += inside / static_cast<double>(line.size());
      }
      return sum;
    };
    switch (index) {
      case 0: return hits(scene_.selection);
      case 1: {
        double controlHits = 0;
        for (const ChainBounds& c : controls_)
          if (c.minX < x1 && x0 < c.maxX && c.minY < y1 && y0 < c.maxY) ++controlHits;
        return controlHits;
      }
      case 2: return hits(scene_.neighbours);
      case 3: return coverage(scene_.incident);
      case 4: return hits(scene_.others);
      case 5: return coverage(scene_.otherLines);
      // The last tie-breaker measures from the centre of the menu itself, without the margin, to
      // the anchor.
      default: return std::hypot(x + width_ / 2 - scene_.anchor.x, y + height_ / 2 - scene_.anchor.y);
    }
  }

 private:
  const Scene& scene_;
  const std::vector<ChainBounds>& controls_;
  double width_, height_;
};

// Selection hits, control hits, neighbour hits, incident coverage, other-node hits, other
// coverage, distance, compared in that order. A part is worked out only when the parts before it
// tie: on a dense chain the coverage of every other edge is rarely needed and dearest.
class Score {
 public:
  Score(const Scorer& scorer, ChainPoint at) : scorer_(&scorer), at_(at) {}

  ChainPoint at() const { return at_; }
  double operator[](std::size_t index) {
    // Parts are filled strictly in order and known_ counts the valid ones, so asking for a part
    // also works out those before it. Each is computed once per score.
    while (known_ <= index) {
      parts_[known_] = scorer_->part(known_, at_.x, at_.y);
      ++known_;
    }
    return parts_[index];
  }

  // Smaller is better; numbers closer than the tolerance count as equal.
  bool betterThan(Score& other) {
    for (std::size_t i = 0; i < Scorer::parts; ++i) {
      const double mine = (*this)[i], theirs = other[i];
      if (std::fabs(mine - theirs) < tolerance) continue;
      return mine < theirs;
    }
    // A full tie is not better, so the position tried earlier is kept.
    return false;
  }

 private:
  const Scorer* scorer_;
  ChainPoint at_;
  std::array<double, Scorer::parts> parts_{};
  std::size_t known_ = 0;
};

ChainPoint choosePosition(const Scene& scene, const Geometry& geometry, bool lenient) {
  const ChainBounds& w = geometry.workspace;
  // Bounds of the visible workspace in menu space. A workspace from -100 to 900 in a viewport 800
  // wide gives loX 100 and hiX min(1000, 900) = 900.
  const double loX = w.minX <= 0 ? -w.minX : 0, loY = w.minY <= 0 ? -w.minY : 0;
  const double hiX = std::min(w.maxX - w.minX, geometry.viewportWidth - w.minX);
  const double hiY = std::min(w.maxY - w.minY, geometry.viewportHeight - w.minY);
  // A size of 0 takes the default, and the menu shrinks to the visible span when that is smaller.
  // The inner max keeps the size from going negative when nothing is visible.
  const double width = std::min(geometry.menuWidth == 0 ? 260 : geometry.menuWidth, std::max(hiX - loX, 0.0));
  const double height = std::min(geometry.menuHeight == 0 ? 220 : geometry.menuHeight, std::max(hiY - loY, 0.0));
  // The furthest corner at which the menu still fits. It is never below loX or loY, so the clamps
  // below have a valid range.
  const double xMax = std::max(hiX - width, loX), yMax = std::max(hiY - height, loY);
  const auto clampX = [&](double v) { return std::min(std::max(v, loX), xMax); };
  const auto clampY = [&](double v) { return std::min(std::max(v, loY), yMax); };

  const double r = std::max(scene.radius, 0.0), reach = r + margin;
  double leftmost = scene.anchor.x - r;
  if (!scene.loopPoints.empty()) {
    leftmost = scene.loopPoints.front().x;
    for (const ChainPoint& p : scene.loopPoints) leftmost = std::min(leftmost, p.x);
  }
  // With no loop this equals reach. With radius 20 and a loop extending 60 left of the anchor it
  // becomes max(34, 74) = 74, so the menu's right edge stays clear of the loop.
  const double leftReach = std::max(reach, scene.anchor.x - leftmost + margin);
  const double right = clampX(scene.anchor.x + reach), left = clampX(scene.anchor.x - leftReach - width);
  const double middle = clampY(scene.anchor.y - height / 2), above = clampY(scene.anchor.y - reach - height),
               below = clampY(scene.anchor.y + reach);
  // The order sets the preference on ties: right before left, and level with the anchor before
  // above or below.
  const std::array<ChainPoint, 6> candidates{
      {{right, middle}, {left, middle}, {right, above}, {left, above}, {right, below}, {left, below}}};

  const Scorer scorer(scene, geometry.controls, width, height);
  Score best(scorer, candidates[0]);
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    Score s(scorer, candidates[i]);
    if (s.betterThan(best)) best = s;
  }
  // An edge counts as covered when the menu hides any part of it.
  const bool selectionClear = best[0] == 0 && (!scene.edgeSelection || best[3] == 0);
  // For a selected node, covered edges alone don't start the grid search; for a selected edge, its
  // own coverage does. The lenient flag drops only the conditions on neighbours and other nodes.
  if (selectionClear && best[1] == 0 && (lenient || (best[2] == 0 && best[4] == 0))) return best.at();

  std::vector<double> columns, rows;
  // Clamping sends many positions to the same border value, and skipping exact repeats avoids
  // scoring whole rows or columns again.
  const auto add = [](std::vector<double>& list, double v) {
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
  };
  add(columns, loX);
  add(columns, xMax);
  for (const ChainPoint& c : candidates) add(columns, c.x);
  add(rows, loY);
  add(rows, yMax);
  for (const ChainPoint& c : candidates) add(rows, c.y);
  std::vector<Circle> circles = scene.selection;
  circles.insert(circles.end(), scene.neighbours.begin(), scene.neighbours.end());
  circles.insert(circles.end(), scene.others.begin(), scene.others.end());
  for (const Circle& c : circles) {
    // The two columns and two rows where the grown menu just touches this circle. At x 300 with
    // radius 20 and a menu 260 wide, the columns are 300 - 34 - 260 = 6 and 334, before clamping.
    const double g = std::max(c.radius, 0.0) + margin;
    add(columns, clampX(c.point.x - g - width));
    add(columns, clampX(c.point.x + g));
    add(rows, clampY(c.point.y - g - height));
    add(rows, clampY(c.point.y + g));
  }
  for (const ChainBounds& c : geometry.controls) {
    add(columns, clampX(c.minX - margin - width));
    add(columns, clampX(c.maxX + margin));
    add(rows, clampY(c.minY - margin - height));
    add(rows, clampY(c.maxY + margin));
  }
  // The number of positions grows with the square of the obstacle count: 10 nodes and no controls
  // give up to 24 columns by 25 rows, or 600 scores. This is why the costly parts are worked out
  // lazily.
  for (double x : columns)
    for (double y : rows) {
      Score s(scorer, {x, y});
      if (s.betterThan(best)) best = s;
    }
  return best.at();
}

// An edge with no stored route gets a default-constructed one.
ChainRoute routeFor(const ChainRouteMap& routes, const std::string& id) {
  const auto found = routes.find(id);
  return found == routes.end() ? ChainRoute() : found->second;
}

}  // namespace

std::optional<ChainPoint> place(const ChainGraph& graph, const std::optional<std::string>& selectedNodeID,
                                const std::optional<std::string>& selectedEdgeID, const ChainRouteMap& routes,
                                const std::string& selfLoopDisplay, const Transform& transform, const Geometry& geometry,
                                bool lenient, const std::optional<std::vector<ChainEdge>>& edges) {
  const CanvasGraphIndex graphIndex(graph.nodes, graph.edges);
  const ChainNode* selected = selectedNodeID ? graphIndex.node(*selectedNodeID) : nullptr;
  const ChainEdge* selectedEdge = nullptr;
  const ChainNode* source = nullptr;
  const ChainNode* target = nullptr;
  // A node that exists wins over a selected edge. A node id that matches nothing falls through to
  // the edge, and an edge lacking either end node yields no position.
  if (selected == nullptr) {
    if (!selectedEdgeID) return std::nullopt;
    selectedEdge = graph.edge(*selectedEdgeID);
    if (selectedEdge == nullptr) return std::nullopt;
    source = graphIndex.node(selectedEdge->from);
    target = graphIndex.node(selectedEdge->to);
    if (source == nullptr || target == nullptr) return std::nullopt;
  }
  // The node radius in menu space.
  const ChainNode& measured = selected != nullptr ? *selected : *source;
  const ChainPoint centre = transform.apply(measured.x, measured.y);
  // Measures a 0.33 canvas-unit offset after the transform, so translation cancels out: a scale of
  // 100 gives a radius of 33. This one radius serves all the nodes.
  const ChainPoint rim = transform.apply(measured.x + 0.33, measured.y);
  const double radius = std::hypot(rim.x - centre.x, rim.y - centre.y);

  Scene scene;
  scene.radius = radius;
  std::unordered_set<std::string> selectedKeys, neighbours;
  if (selected != nullptr) {
    const std::string selectedKey = UnicodeText::nfc(selected->id);
    selectedKeys.insert(selectedKey);
    scene.anchor = centre;
    // Neighbours count in both edge directions, and a self-loop adds none. For a selected edge the
    // set stays empty, so nodes other than its ends go to the others.
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
      const auto& ends = graphIndex.ends(e);
      if (ends.from == selectedKey && ends.to != selectedKey) neighbours.insert(ends.to);
      if (ends.to == selectedKey && ends.from != selectedKey) neighbours.insert(ends.from);
    }
  } else {
    scene.edgeSelection = true;
    const ChainLabels::Placement p = ChainLabels::defaultPlacement(*source, *target, routeFor(routes, selectedEdge->id));
    scene.anchor = transform.apply(p.x, p.y);
    selectedKeys.insert(UnicodeText::nfc(source->id));
    selectedKeys.insert(UnicodeText::nfc(target->id));
  }
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const Circle circle{transform.apply(graph.nodes[i].x, graph.nodes[i].y), radius};
    const std::string& key = graphIndex.nodeKey(i);
    (selectedKeys.contains(key) ? scene.selection : neighbours.contains(key) ? scene.neighbours : scene.others).push_back(circle);
  }

  std::vector<ChainEdge> list = edges ? *edges : graph.edges;
  // Pairs are merged only in the graph's own list; a list passed in by the caller is used as it
  // is.
  if (!edges && UnicodeText::canonicallyEqual(graph.mode, "undirected")) {
    std::unordered_set<std::string> seen;
    list = uniqueUnorderedPairs(graph.edges, seen);
  }
  // ends(e) goes by position in the list the index was built from, so the possibly shorter list
  // needs an index of its own.
  const CanvasGraphIndex listIndex(graph.nodes, list);
  const bool hidesLoops = selfLoopDisplay == "hide";
  // With a node selected the set holds exactly one key, so its first element is that node's key.
  const std::string selectedKey = selected != nullptr ? *selectedKeys.begin() : std::string();
  const auto polyline = [&](const ChainNode& from, const ChainNode& to, const std::string& id) {
    Polyline line;
    for (const ChainRouteSample& s : ChainRoutes::samples(from, to, routeFor(routes, id))) line.push_back(transform.apply(s.x, s.y));
    return line;
  };
  bool selectedEdgeListed = false;
  for (std::size_t e = 0; e < list.size(); ++e) {
    const auto& ends = listIndex.ends(e);
    const bool isSelected = selectedEdge != nullptr && list[e].id == selectedEdge->id;
    // A selected self-loop is kept even when loops are hidden, so that the menu still avoids it.
    // Edges without both end nodes have no line to sample.
    if ((hidesLoops && ends.selfLoop && !isSelected) || !ends.hasNodes()) continue;
    Polyline line = polyline(*ends.source, *ends.target, list[e].id);
    selectedEdgeListed = selectedEdgeListed || isSelected;
    const bool incident = selected != nullptr ? ends.from == selectedKey || ends.to == selectedKey : isSelected;
    if (selected != nullptr && ends.from == selectedKey && ends.to == selectedKey)
      scene.loopPoints.insert(scene.loopPoints.end(), line.begin(), line.end());
    (incident ? scene.incident : scene.otherLines).push_back(std::move(line));
  }
  // An undirected pair is listed by its first edge; the selected one may be its second.
  if (selectedEdge != nullptr && !selectedEdgeListed) scene.incident.push_back(polyline(*source, *target, selectedEdge->id));
  return choosePosition(scene, geometry, lenient);
}

}  // namespace ChainInspectorLayout
