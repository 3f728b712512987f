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

constexpr double margin = 14;
constexpr double tolerance = 1e-6;

struct Circle {
  ChainPoint point;
  double radius;
};

using Polyline = std::vector<ChainPoint>;
using Score = std::array<double, 6>;

struct Scene {
  ChainPoint anchor;
  double radius;
  bool nodeSelection;
  std::vector<Circle> neighbours, others;
  std::vector<Polyline> incident, otherLines;
  std::vector<ChainPoint> loopPoints;
};

// Smaller is better; numbers closer than the tolerance count as equal.
bool better(const Score& a, const Score& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) < tolerance) continue;
    return a[i] < b[i];
  }
  return false;
}

class Scorer {
 public:
  Scorer(const Scene& scene, double width, double height) : scene_(scene), width_(width), height_(height) {}

  Score score(double x, double y) const {
    const double x0 = x - margin, x1 = x + width_ + margin, y0 = y - margin, y1 = y + height_ + margin;
    const auto distance = [&](const ChainPoint& p) {
      return std::hypot(p.x - std::clamp(p.x, x0, x1), p.y - std::clamp(p.y, y0, y1));
    };
    const auto hits = [&](const std::vector<Circle>& circles) {
      double count = 0;
      for (const Circle& c : circles)
        if (c.radius > distance(c.point)) ++count;
      return count;
    };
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
    const double selectionHit = scene_.nodeSelection && distance(scene_.anchor) < scene_.radius ? 1 : 0;
    return {selectionHit,
            hits(scene_.neighbours),
            coverage(scene_.incident),
            hits(scene_.others),
            coverage(scene_.otherLines),
            std::hypot(x + width_ / 2 - scene_.anchor.x, y + height_ / 2 - scene_.anchor.y)};
  }

 private:
  const Scene& scene_;
  double width_, height_;
};

ChainPoint choosePosition(const Scene& scene, const Geometry& geometry, bool lenient) {
  const ChainBounds& w = geometry.workspace;
  const double loX = w.minX <= 0 ? -w.minX : 0, loY = w.minY <= 0 ? -w.minY : 0;
  const double hiX = std::min(w.maxX - w.minX, geometry.viewportWidth - w.minX);
  const double hiY = std::min(w.maxY - w.minY, geometry.viewportHeight - w.minY);
  const double width = std::min(geometry.menuWidth == 0 ? 260 : geometry.menuWidth, std::max(hiX - loX, 0.0));
  const double height = std::min(geometry.menuHeight == 0 ? 220 : geometry.menuHeight, std::max(hiY - loY, 0.0));
  const double xMax = std::max(hiX - width, loX), yMax = std::max(hiY - height, loY);
  const auto clampX = [&](double v) { return std::min(std::max(v, loX), xMax); };
  const auto clampY = [&](double v) { return std::min(std::max(v, loY), yMax); };

  const double r = std::max(scene.radius, 0.0), reach = r + margin;
  double leftmost = scene.anchor.x - r;
  if (!scene.loopPoints.empty()) {
    leftmost = scene.loopPoints.front().x;
    for (const ChainPoint& p : scene.loopPoints) leftmost = std::min(leftmost, p.x);
  }
  const double leftReach = std::max(reach, scene.anchor.x - leftmost + margin);
  const double right = clampX(scene.anchor.x + reach), left = clampX(scene.anchor.x - leftReach - width);
  const double middle = clampY(scene.anchor.y - height / 2), above = clampY(scene.anchor.y - reach - height),
               below = clampY(scene.anchor.y + reach);
  const std::array<ChainPoint, 6> candidates{
      {{right, middle}, {left, middle}, {right, above}, {left, above}, {right, below}, {left, below}}};

  const Scorer scorer(scene, width, height);
  ChainPoint best = candidates[0];
  Score bestScore = scorer.score(best.x, best.y);
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const Score s = scorer.score(candidates[i].x, candidates[i].y);
    if (better(s, bestScore)) {
      best = candidates[i];
      bestScore = s;
    }
  }
  if (bestScore[0] == 0 && (lenient || (bestScore[1] == 0 && bestScore[3] == 0))) return best;

  std::vector<double> columns, rows;
  const auto add = [](std::vector<double>& list, double v) {
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
  };
  add(columns, loX);
  add(columns, xMax);
  for (const ChainPoint& c : candidates) add(columns, c.x);
  add(rows, loY);
  add(rows, yMax);
  for (const ChainPoint& c : candidates) add(rows, c.y);
  std::vector<Circle> circles;
  if (scene.nodeSelection) circles.push_back({scene.anchor, scene.radius});
  circles.insert(circles.end(), scene.neighbours.begin(), scene.neighbours.end());
  circles.insert(circles.end(), scene.others.begin(), scene.others.end());
  for (const Circle& c : circles) {
    const double g = std::max(c.radius, 0.0) + margin;
    add(columns, clampX(c.point.x - g - width));
    add(columns, clampX(c.point.x + g));
    add(rows, clampY(c.point.y - g - height));
    add(rows, clampY(c.point.y + g));
  }
  for (double x : columns)
    for (double y : rows) {
      const Score s = scorer.score(x, y);
      if (better(s, bestScore)) {
        best = {x, y};
        bestScore = s;
      }
    }
  return best;
}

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

  if (selected != nullptr) {
    const std::string selectedKey = UnicodeText::nfc(selected->id);
    Scene scene;
    scene.nodeSelection = true;
    scene.anchor = transform.apply(selected->x, selected->y);
    const ChainPoint rim = transform.apply(selected->x + 0.33, selected->y);
    scene.radius = std::hypot(rim.x - scene.anchor.x, rim.y - scene.anchor.y);

    std::unordered_set<std::string> neighbours;
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
      const auto& ends = graphIndex.ends(e);
      if (ends.from == selectedKey && ends.to != selectedKey) neighbours.insert(ends.to);
      if (ends.to == selectedKey && ends.from != selectedKey) neighbours.insert(ends.from);
    }
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
      if (graphIndex.nodeKey(i) == selectedKey) continue;
      const Circle circle{transform.apply(graph.nodes[i].x, graph.nodes[i].y), scene.radius};
      (neighbours.contains(graphIndex.nodeKey(i)) ? scene.neighbours : scene.others).push_back(circle);
    }

    std::vector<ChainEdge> list = edges ? *edges : graph.edges;
    if (!edges && UnicodeText::canonicallyEqual(graph.mode, "undirected")) {
      std::unordered_set<std::string> seen;
      list = uniqueUnorderedPairs(graph.edges, seen);
    }
    const CanvasGraphIndex listIndex(graph.nodes, list);
    const bool hidesLoops = selfLoopDisplay == "hide";
    for (std::size_t e = 0; e < list.size(); ++e) {
      const auto& ends = listIndex.ends(e);
      if ((hidesLoops && ends.selfLoop) || !ends.hasNodes()) continue;
      Polyline line;
      for (const ChainRouteSample& s : ChainRoutes::samples(*ends.source, *ends.target, routeFor(routes, list[e].id)))
        line.push_back(transform.apply(s.x, s.y));
      if (ends.from == selectedKey && ends.to == selectedKey) scene.loopPoints.insert(scene.loopPoints.end(), line.begin(), line.end());
      (ends.from == selectedKey || ends.to == selectedKey ? scene.incident : scene.otherLines).push_back(std::move(line));
    }
    return choosePosition(scene, geometry, lenient);
  }

  if (!selectedEdgeID) return std::nullopt;
  const ChainEdge* edge = graph.edge(*selectedEdgeID);
  if (edge == nullptr) return std::nullopt;
  const ChainNode* source = graphIndex.node(edge->from);
  const ChainNode* target = graphIndex.node(edge->to);
  if (source == nullptr || target == nullptr) return std::nullopt;
  const ChainLabels::Placement p = ChainLabels::defaultPlacement(*source, *target, routeFor(routes, edge->id));
  Scene scene;
  scene.nodeSelection = false;
  scene.anchor = transform.apply(p.x, p.y);
  scene.radius = 0;
  return choosePosition(scene, geometry, false);
}

}  // namespace ChainInspectorLayout
