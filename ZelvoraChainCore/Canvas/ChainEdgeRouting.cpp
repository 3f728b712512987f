// The routing passes behind ChainRoutes::routes. Every candidate route is judged by a penalty
// built from the samples of all current routes; the passes run in a fixed order and each sees
// what the earlier ones stored.

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Canvas/CanvasGraphIndex.hpp"
#include "Canvas/ChainGridCells.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Canvas/ChainSelfLoop.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainRoutes {

namespace {

constexpr double obstructionDistance = 0.37;

struct SampledEdge {
  ChainRoute route;
  std::vector<ChainRouteSample> samples;
  // The box of the samples and the longest step between two of them.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double longestStep = 0;
};

// The first node other than the edge's ends lying within 0.37 of the open segment.
const ChainNode* obstructingNode(const CanvasGraphIndex& index, std::size_t edge) {
  const auto& ends = index.ends(edge);
  const ChainNode& a = *ends.source;
  const ChainNode& b = *ends.target;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  if (lengthSquared == 0) return nullptr;
  for (std::size_t i = 0; i < index.nodes().size(); ++i) {
    if (index.nodeKey(i) == ends.from || index.nodeKey(i) == ends.to) continue;
    const ChainNode& n = index.nodes()[i];
    const double t = ((n.x - a.x) * dx + (n.y - a.y) * dy) / lengthSquared;
    if (!(t > 0 && t < 1)) continue;
    if (std::hypot(n.x - (a.x + t * dx), n.y - (a.y + t * dy)) <= obstructionDistance) return &n;
  }
  return nullptr;
}

double segmentLength(const CanvasGraphIndex::EdgeEnds& ends) {
  if (!ends.hasNodes()) return 0;
  return std::hypot(ends.target->x - ends.source->x, ends.target->y - ends.source->y);
}

ChainRoute laneRoute(std::int64_t side, int lane, int lanesOnSide, bool twoNodes, double distance) {
  const double base = lanesOnSide > 1 && lane == 1 ? 0.18 : twoNodes ? 0.11 : 0.24;
  const double extra = static_cast<double>(std::max(lane - 1, 0));
  ChainRoute route;
  route.side = side;
  route.sagitta = distance > 0 ? distance * (base + 0.065 * extra) : 0.78 + 0.18 * extra;
  route.loopAngle.reset();
  return route;
}

bool isCanonically(const std::string& text, std::string_view value) { return UnicodeText::canonicallyEqual(text, value); }

// Whether routing may bow an edge along a polar grid's circle, the one place it reads the
// curve strength.
bool hasPolarArcs(const ChainGraph& graph) { return isCanonically(graph.grid, "polar") && graph.angularDivisions; }

// Index of the polar ray nearest to the position; 0 at the pole.
std::int64_t rayIndex(double x, double y, std::int64_t divisions, double offset) {
  if (std::hypot(x, y) < 1e-6) return 0;
  const double degrees = std::atan2(y, x) * 180 / std::numbers::pi;
  double turned = std::fmod(degrees - offset, 360.0);
  if (turned < 0) turned += 360;
  const double d = static_cast<double>(divisions);
  return static_cast<std::int64_t>(std::fmod(std::floor(turned / (360.0 / d) + 0.5), d));
}

std::optional<ChainRoute> polarRoute(const ChainGraph& graph, const ChainNode& a, const ChainNode& b, double strength) {
  if (!hasPolarArcs(graph)) return std::nullopt;
  const std::int64_t divisions = *graph.angularDivisions;
  if (divisions < 3 || divisions >= (std::int64_t{1} << 53)) return std::nullopt;
  const double ra = std::hypot(a.x, a.y), rb = std::hypot(b.x, b.y);
  if (!(ra >= 1e-9 && rb >= 1e-9 && std::fabs(ra - rb) <= 1e-6)) return std::nullopt;
  const double offset = isCanonically(graph.polarAxis, "up") ? 90 : 0;
  const std::int64_t u = std::abs(rayIndex(a.x, a.y, divisions, offset) - rayIndex(b.x, b.y, divisions, offset));
  if (std::min(u, divisions - u) != 1) return std::nullopt;

  const double phi = std::fabs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y));
  const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.55;
  const double sagitta = (ra + rb) / 2 * (1 - std::cos(phi / 2)) * s;
  const double w = std::hypot(b.x - a.x, b.y - a.y);
  if (!(sagitta > 1e-9 && w > 1e-9)) return std::nullopt;
  const double midX = (a.x + b.x) / 2, midY = (a.y + b.y) / 2;
  const double dirX = (b.x - a.x) / w, dirY = (b.y - a.y) / w;
  ChainRoute route;
  route.side = midY * dirX - midX * dirY < 0 ? -1 : 1;
  route.sagitta = sagitta;
  route.loopAngle.reset();
  return route;
}

// Greatest common divisor of two whole doubles; nothing when either is not finite.
std::optional<double> wholeGCD(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  while (b != 0) {
    const double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

// Points of graph space filed by square cells, so that what lies near a point is found among the
// points of the cells around it. The cells are at least as wide as the nearness asked about.
class CellIndex {
 public:
  explicit CellIndex(double cell) : cell_(cell) {}

  std::uint64_t key(double x, double y) const {
    return ChainGridCells::key(ChainGridCells::cellOf(x, cell_), ChainGridCells::cellOf(y, cell_));
  }
  template <typename Visit>
  void forNeighbours(double x, double y, Visit&& visit) const {
    const std::int64_t cx = ChainGridCells::cellOf(x, cell_), cy = ChainGridCells::cellOf(y, cell_);
    for (std::int64_t dy = -1; dy <= 1; ++dy)
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        if (const auto found = cells_.find(ChainGridCells::key(cx + dx, cy + dy)); found != cells_.end())
          for (const Entry& entry : found->second) visit(entry);
  }
  // A filed point: where it is, whose it is (a node, or an edge's slot) and which of its points.
  struct Entry {
    double x, y;
    std::uint32_t owner;
    std::uint32_t point;
  };
  void add(Entry entry) { cells_[key(entry.x, entry.y)].push_back(entry); }
  void remove(double x, double y, std::uint32_t owner) {
    const auto found = cells_.find(key(x, y));
    if (found == cells_.end()) return;
    std::erase_if(found->second, [owner](const Entry& e) { return e.owner == owner; });
  }

 private:
  double cell_;
  std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
};

class RouteState {
 public:
  explicit RouteState(const ChainGraph& graph) : graph_(graph), index_(graph.nodes, graph.edges) {
    // Routes are kept by edge id, as the map they end in: edges that share an id share one.
    std::unordered_map<std::string, std::uint32_t> slotOfID;
    slot_.reserve(graph.edges.size());
    for (const ChainEdge& edge : graph.edges) {
      const auto [found, inserted] = slotOfID.try_emplace(edge.id, static_cast<std::uint32_t>(edgesOfSlot_.size()));
      if (inserted) edgesOfSlot_.emplace_back();
      slot_.push_back(found->second);
      edgesOfSlot_[found->second].push_back(slot_.size() - 1);
    }
    routes_.assign(edgesOfSlot_.size(), ChainRoute());
    sampled_.resize(edgesOfSlot_.size());
    filed_.resize(edgesOfSlot_.size());
    unfiled_.assign(edgesOfSlot_.size(), false);
    best_.resize(edgesOfSlot_.size());
    for (std::size_t i = 0; i < index_.nodes().size(); ++i) {
      const ChainNode& n = index_.nodes()[i];
      nodeCells_.add({n.x, n.y, static_cast<std::uint32_t>(i), 0});
    }
    for (std::size_t e = 0; e < graph.edges.size(); ++e) resample(e);
  }

  const ChainGraph& graph() const { return graph_; }
  const CanvasGraphIndex& index() const { return index_; }
  ChainRouteMap routes() const {
    ChainRouteMap map;
    for (std::size_t e = 0; e < graph_.edges.size(); ++e) map[graph_.edges[e].id] = routes_[slot_[e]];
    return map;
  }
  std::size_t edgeCount() const { return graph_.edges.size(); }

  ChainRoute route(std::size_t edge) const { return routes_[slot_[edge]]; }
  void store(std::size_t edge, ChainRoute route) {
    routes_[slot_[edge]] = std::move(route);
    resample(edge);
  }

  // Stores the route; a reciprocal pair stays reciprocal and keeps equal side numbers.
  void set(std::size_t edge, ChainRoute route) {
    const bool wasReciprocal = this->route(edge).reciprocal == true;
    if (wasReciprocal) route.reciprocal = true;
    const std::int64_t side = route.side;
    store(edge, std::move(route));
    if (!wasReciprocal) return;
    const auto reverse = index_.reverseEdge(edge);
    if (!reverse) return;
    ChainRoute reverseRoute = this->route(*reverse);
    if (reverseRoute.reciprocal == true) {
      reverseRoute.side = side;
      store(*reverse, reverseRoute);
    }
  }

  // The samples of the edge's current route (none without both end nodes).
  const SampledEdge& sampledEdge(std::size_t edge) const { return sampled_[slot_[edge]]; }

  // The penalty of drawing the edge along the candidate route, against the nodes and the current
  // routes of the other edges. Only what lies within the penalties' reach of the candidate's
  // samples is looked at: the nodes within 0.37 and the other routes' samples within 0.24 (the
  // widest clearance), found through the cell indexes; the penalties add up in node and edge
  // order, as a pass over all of them would add them.
  double cost(std::size_t edge, const ChainRoute& candidate) {
    const auto& ends = index_.ends(edge);
    const std::vector<ChainRouteSample> own = samples(*ends.source, *ends.target, candidate);
    double total = 0;
    fileSamples();

    nearNodes_.clear();
    for (const ChainRouteSample& s : own) nodeCells_.forNeighbours(s.x, s.y, [&](const CellIndex::Entry& entry) { nearNodes_.push_back(entry.owner); });
    std::sort(nearNodes_.begin(), nearNodes_.end());
    nearNodes_.erase(std::unique(nearNodes_.begin(), nearNodes_.end()), nearNodes_.end());
    for (const std::uint32_t i : nearNodes_) {
      if (index_.nodeKey(i) == ends.from || index_.nodeKey(i) == ends.to) continue;
      const ChainNode& n = index_.nodes()[i];
      double nearest = std::numeric_limits<double>::infinity();
      for (const ChainRouteSample& s : own) nearest = std::min(nearest, std::hypot(s.x - n.x, s.y - n.y));
      if (nearest < obstructionDistance) total += 100 + 100 * (obstructionDistance - nearest);
    }

    // The closest pair of interior samples with each route that comes within the widest
    // clearance; of pairs equally close the first in the order own sample, then other sample.
    ++generation_;
    touched_.clear();
    if (own.size() >= 7) {
      for (std::size_t i = 3; i + 3 < own.size(); ++i) {
        const ChainRouteSample& p = own[i];
        sampleCells_.forNeighbours(p.x, p.y, [&](const CellIndex::Entry& entry) {
          const double dx = p.x - entry.x, dy = p.y - entry.y;
          // Beyond the clearance by more than rounding: not a pair that counts.
          if (dx * dx + dy * dy >= widestClearanceSquared) return;
          const double d = std::hypot(dx, dy);
          if (d >= widestClearance) return;
          Closest& best = best_[entry.owner];
          if (best.generation != generation_) {
            best = {generation_, d, i, entry.point};
            touched_.push_back(entry.owner);
          } else if (d < best.distance || (d == best.distance && (i < best.own || (i == best.own && entry.point < best.other)))) {
            best.distance = d;
            best.own = i;
            best.other = entry.point;
          }
        });
      }
    }
    nearEdges_.clear();
    for (const std::uint32_t slot : touched_)
      for (const std::size_t f : edgesOfSlot_[slot]) nearEdges_.push_back(f);
    std::sort(nearEdges_.begin(), nearEdges_.end());
    for (const std::size_t f : nearEdges_) {
      const auto& other = index_.ends(f);
      if (other.id == ends.id) continue;
      if (other.selfLoop && (other.from == ends.from || other.from == ends.to)) continue;
      const double clearance = other.selfLoop ? 0.24 : 0.18;
      const Closest& best = best_[slot_[f]];
      if (best.distance >= clearance) continue;
      const ChainRouteSample& p = own[best.own];
      const ChainRouteSample& q = sampled_[slot_[f]].samples[best.other];
      const double lp = std::hypot(p.tangentX, p.tangentY), lq = std::hypot(q.tangentX, q.tangentY);
      const double alignment = lp == 0 || lq == 0 ? 1 : std::fabs(p.tangentX * q.tangentX + p.tangentY * q.tangentY) / (lp * lq);
      if (other.selfLoop) total += 40 + 80 * (clearance - best.distance);
      else if (alignment > 0.35) total += 1 + 10 * (clearance - best.distance);
    }
    return total;
  }

 private:
  static constexpr double widestClearance = 0.24;
  static constexpr double widestClearanceSquared = widestClearance * widestClearance * (1 + 1e-9);
  struct Closest {
    std::uint64_t generation = 0;
    double distance = 0;
    std::size_t own = 0;
    std::uint32_t other = 0;
  };

  // Samples the edge's current route again; its interior samples are filed when a cost is next
  // worked out.
  void resample(std::size_t edge) {
    const std::uint32_t slot = slot_[edge];
    SampledEdge& sampled = sampled_[slot];
    if (!unfiled_[slot]) {
      unfiled_[slot] = true;
      unfiledSlots_.push_back(slot);
    }
    const auto& ends = index_.ends(edge);
    sampled = {routes_[slot], ends.hasNodes() ? samples(*ends.source, *ends.target, routes_[slot]) : std::vector<ChainRouteSample>{}};
    for (std::size_t j = 0; j < sampled.samples.size(); ++j) {
      const ChainRouteSample& q = sampled.samples[j];
      sampled.minX = j == 0 ? q.x : std::min(sampled.minX, q.x);
      sampled.maxX = j == 0 ? q.x : std::max(sampled.maxX, q.x);
      sampled.minY = j == 0 ? q.y : std::min(sampled.minY, q.y);
      sampled.maxY = j == 0 ? q.y : std::max(sampled.maxY, q.y);
      if (j > 0) {
        const ChainRouteSample& r = sampled.samples[j - 1];
        sampled.longestStep = std::max(sampled.longestStep, std::hypot(q.x - r.x, q.y - r.y));
      }
    }
  }

  // Files the interior samples of the routes sampled again since the last cost, in place of those
  // filed for them before. Routes stored many times over between costs are filed once.
  void fileSamples() {
    for (const std::uint32_t slot : unfiledSlots_) {
      std::vector<ChainPoint>& filed = filed_[slot];
      for (const ChainPoint& p : filed) sampleCells_.remove(p.x, p.y, slot);
      filed.clear();
      const std::vector<ChainRouteSample>& samples = sampled_[slot].samples;
      for (std::size_t j = 3; j + 3 < samples.size(); ++j) {
        sampleCells_.add({samples[j].x, samples[j].y, slot, static_cast<std::uint32_t>(j)});
        filed.push_back({samples[j].x, samples[j].y});
      }
      unfiled_[slot] = false;
    }
    unfiledSlots_.clear();
  }

  const ChainGraph& graph_;
  CanvasGraphIndex index_;
  std::vector<std::uint32_t> slot_;
  std::vector<std::vector<std::size_t>> edgesOfSlot_;
  std::vector<ChainRoute> routes_;
  std::vector<SampledEdge> sampled_;
  CellIndex nodeCells_{obstructionDistance};
  CellIndex sampleCells_{widestClearance};
  // Where each route's interior samples are filed, and the routes sampled again since.
  std::vector<std::vector<ChainPoint>> filed_;
  std::vector<bool> unfiled_;
  std::vector<std::uint32_t> unfiledSlots_;
  std::vector<Closest> best_;
  std::uint64_t generation_ = 0;
  std::vector<std::uint32_t> touched_;
  std::vector<std::uint32_t> nearNodes_;
  std::vector<std::size_t> nearEdges_;
};

// Directions from a loop's node to its neighbours and to nearby parts of other edges, weighted by
// nearness; the loop turns away from them.
class LoopSurroundings {
 public:
  LoopSurroundings(RouteState& state, std::size_t loop) {
    const auto& ends = state.index().ends(loop);
    const ChainNode& n = *ends.source;
    for (std::size_t i = 0; i < state.index().nodes().size(); ++i) {
      const ChainNode& other = state.index().nodes()[i];
      if (state.index().nodeKey(i) == ends.from || (other.x == n.x && other.y == n.y)) continue;
      const double d = std::hypot(other.x - n.x, other.y - n.y);
      neighbours_.push_back({(other.x - n.x) / d, (other.y - n.y) / d, std::max(d, 0.5)});
    }
    for (std::size_t f = 0; f < state.edgeCount(); ++f) {
      if (state.index().ends(f).id == ends.id) continue;
      const SampledEdge& sampled = state.sampledEdge(f);
      // An edge whose samples all lie farther off than a pull reaches, and whose steps cannot
      // bring ink within the loop's reach, adds nothing.
      const double reachOfEdge = std::max(2.4, loopReach + inkClearance + sampled.longestStep) + 1e-6;
      if (sampled.samples.empty() || n.x < sampled.minX - reachOfEdge || n.x > sampled.maxX + reachOfEdge ||
          n.y < sampled.minY - reachOfEdge || n.y > sampled.maxY + reachOfEdge)
        continue;
      const std::vector<ChainRouteSample>& samples = sampled.samples;
      for (const ChainRouteSample& q : samples) {
        const double d = std::hypot(q.x - n.x, q.y - n.y);
        if (d > 0 && d <= 2.4) edgePoints_.push_back({(q.x - n.x) / d, (q.y - n.y) / d, 2.4 - d});
      }
      if (!state.index().ends(f).selfLoop) addNearbyInk(n, samples);
    }
  }

  // Whether the loop's circle runs over a stretch of another edge beyond the node's rim (where
  // the loop and the node's own edges all meet the node).
  bool crossesAnEdge(const ChainSelfLoop& loop) const {
    return std::any_of(nearbyInk_.begin(), nearbyInk_.end(), [&](const ChainPoint& p) {
      return std::hypot(p.x - loop.center.x, p.y - loop.center.y) < loop.radius + inkClearance;
    });
  }

  double directionCost(double degrees) const {
    const auto [cx, cy] = direction(degrees);
    double total = 0;
    for (const Pull& p : neighbours_) total += std::max(0.0, 1 + cx * p.ux + cy * p.uy) / p.weight;
    for (const Pull& p : edgePoints_) total += p.weight * std::max(0.0, 1 + cx * p.ux + cy * p.uy) / 2.4;
    return total;
  }

 private:
  struct Pull {
    double ux, uy, weight;
  };
  // Points every 0.02 along the stretches of an edge outside the node that a loop could reach.
  void addNearbyInk(const ChainNode& n, const std::vector<ChainRouteSample>& samples) {
    const double reach = loopReach + inkClearance;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      const ChainRouteSample &a = samples[i - 1], &b = samples[i];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (std::hypot(a.x - n.x, a.y - n.y) > reach + length) continue;
      const int pieces = std::max(1, static_cast<int>(std::ceil(length / 0.02)));
      for (int k = 0; k <= pieces; ++k) {
        const ChainPoint p{a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces};
        const double d = std::hypot(p.x - n.x, p.y - n.y);
        if (d >= referenceNodeRadius + rimClearance && d <= reach) nearbyInk_.push_back(p);
      }
    }
  }

  // How far a loop's far side lies from its node's centre, the room kept between a loop and an
  // edge (about a stroke's width), and the ring outside the node where they may meet.
  static constexpr double loopReach = 0.9;
  static constexpr double inkClearance = 0.02;
  static constexpr double rimClearance = 0.05;
  std::vector<Pull> neighbours_;
  std::vector<Pull> edgePoints_;
  std::vector<ChainPoint> nearbyInk_;
};

}  // namespace

std::optional<double> strengthRead(const ChainGraph& graph, std::optional<double> strength) {
  if (!hasPolarArcs(graph)) return std::nullopt;
  return !strength || !std::isfinite(*strength) ? 0.55 : std::max(std::min(*strength, 1.0), 0.0);
}

ChainRouteMap routes(const ChainGraph& graph, std::optional<double> strength) {
  RouteState state(graph);
  const CanvasGraphIndex& index = state.index();
  const std::size_t edgeCount = graph.edges.size();
  const double s = strengthRead(graph, strength).value_or(0.55);
  const bool undirected = isCanonically(graph.mode, "undirected");

  // Straight preferences, with the node (if any) lying across each straight segment.
  std::vector<std::optional<const ChainNode*>> straightStatus(edgeCount);
  for (std::size_t e = 0; e < edgeCount; ++e) {
    const auto& ends = index.ends(e);
    if (ends.selfLoop) continue;
    const auto wantsStraight = [](const ChainEdge& edge) {
      return edge.routing && UnicodeText::canonicallyEqual(*edge.routing, "straight");
    };
    bool prefersStraight = wantsStraight(graph.edges[e]);
    if (!prefersStraight && undirected)
      for (std::size_t r = 0; r < edgeCount && !prefersStraight; ++r)
        prefersStraight = index.ends(r).from == ends.to && index.ends(r).to == ends.from && wantsStraight(graph.edges[r]);
    if (prefersStraight && ends.hasNodes()) straightStatus[e] = obstructingNode(index, e);
  }
  const auto straightAndClear = [&](std::size_t e) { return straightStatus[e] && *straightStatus[e] == nullptr; };

  // Arcs along the rings of a polar grid.
  std::vector<bool> polarRouted(edgeCount, false);
  if (s > 0) {
    for (std::size_t e = 0; e < edgeCount; ++e) {
      const auto& ends = index.ends(e);
      if (ends.selfLoop || straightStatus[e] || !ends.hasNodes() || obstructingNode(index, e) != nullptr) continue;
      if (auto route = polarRoute(graph, *ends.source, *ends.target, s)) {
        state.store(e, *route);
        polarRouted[e] = true;
      }
    }
  }

  // Reciprocal pairs bow apart: side +1 on each edge's own direction.
  const bool twoNodes = graph.nodes.size() == 2;
  for (std::size_t e = 0; e < edgeCount; ++e) {
    if (index.ends(e).selfLoop || straightAndClear(e) || !index.reverseEdge(e)) continue;
    ChainRoute route = laneRoute(1, 1, 1, twoNodes, segmentLength(index.ends(e)));
    route.reciprocal = true;
    state.store(e, route);
  }

  // Lanes of edges leaving one node in the same direction.
  {
    using RayKey = std::tuple<std::string, double, double>;
    struct RayEdge {
      std::size_t edge;
      double distance;
    };
    std::map<RayKey, std::size_t> groupOfKey;
    std::vector<std::vector<RayEdge>> groups;
    for (std::size_t e = 0; e < edgeCount; ++e) {
      const auto& ends = index.ends(e);
      if (ends.selfLoop || straightAndClear(e) || !ends.hasNodes()) continue;
      const double dx = ends.target->x - ends.source->x, dy = ends.target->y - ends.source->y;
      const auto g = wholeGCD(std::floor(std::fabs(dx) + 0.5), std::floor(std::fabs(dy) + 0.5));
      if (!g || *g == 0) continue;
      const auto [found, inserted] = groupOfKey.try_emplace(RayKey{ends.from, dx / *g, dy / *g}, groups.size());
      if (inserted) groups.emplace_back();
      groups[found->second].push_back({e, std::hypot(dx, dy)});
    }
    for (std::vector<RayEdge>& group : groups) {
      if (group.size() < 2) continue;
      std::stable_sort(group.begin(), group.end(), [](const RayEdge& a, const RayEdge& b) { return a.distance < b.distance; });
      struct Lane {
        std::size_t edge;
        double distance;
        int lane;
        std::int64_t side;
      };
      std::vector<Lane> lanes;
      int plusLanes = 0, minusLanes = 0;
      for (std::size_t k = 0; k < group.size(); ++k) {
        if (k == 0 && state.route(group[k].edge).side == 0) continue;
        const std::int64_t side = k == 0 || k % 2 == 1 ? 1 : -1;
        int& count = side > 0 ? plusLanes : minusLanes;
        lanes.push_back({group[k].edge, group[k].distance, ++count, side});
      }
      for (const Lane& lane : lanes)
        state.set(lane.edge, laneRoute(lane.side, lane.lane, lane.side > 0 ? plusLanes : minusLanes, false, lane.distance));
    }
  }

  // Sides: flip a curve when the other side costs strictly less; detour straight edges around
  // nodes in their way.
  for (std::size_t e = 0; e < edgeCount; ++e) {
    const auto& ends = index.ends(e);
    if (ends.selfLoop || straightAndClear(e) || !ends.hasNodes() || polarRouted[e]) continue;
    const ChainRoute current = state.route(e);
    if (current.side != 0) {
      ChainRoute flipped = current;
      flipped.side = -current.side;
      // A reciprocal pair bows apart: the flip that would part it is not weighed at all.
      if (flipped.reciprocal == true) {
        if (const auto reverse = index.reverseEdge(e)) {
          const ChainRoute reverseRoute = state.route(*reverse);
          if (reverseRoute.reciprocal == true && reverseRoute.side != flipped.side) continue;
        }
      }
      if (!(state.cost(e, flipped) < state.cost(e, current))) continue;
      state.store(e, flipped);
    } else if (obstructingNode(index, e) != nullptr) {
      const double d = segmentLength(ends);
      const ChainRoute plus = laneRoute(1, 1, 1, false, d), minus = laneRoute(-1, 1, 1, false, d);
      state.store(e, state.cost(e, minus) <= state.cost(e, plus) ? minus : plus);
    }
  }

  // Self-loops leave their node where nothing else is, and never across an edge while some
  // direction keeps them clear of every edge.
  for (std::size_t e = 0; e < edgeCount; ++e) {
    const auto& ends = index.ends(e);
    if (!ends.selfLoop || ends.source == nullptr) continue;
    const LoopSurroundings surroundings(state, e);
    std::optional<ChainRoute> best;
    double bestScore = std::numeric_limits<double>::infinity();
    bool bestClear = false;
    int i = 0;
    for (int degrees = 0; degrees < 360; degrees += 10) {
      if (degrees == 270) continue;
      ChainRoute candidate;
      candidate.loopAngle = degrees;
      const double score = 1000 * surroundings.directionCost(degrees) + state.cost(e, candidate) + 0.001 * i++;
      const bool clear = !surroundings.crossesAnEdge(ChainSelfLoop::make(*ends.source, candidate, 0, referenceNodeRadius));
      if (!best || (clear && !bestClear) || (clear == bestClear && score < bestScore)) {
        best = candidate;
        bestScore = score;
        bestClear = clear;
      }
    }
    state.store(e, *best);
  }

  // Straight flags.
  for (std::size_t e = 0; e < edgeCount; ++e) {
    if (!straightStatus[e]) continue;
    ChainRoute route = state.route(e);
    const ChainNode* obstruction = *straightStatus[e];
    route.straightPreference = true;
    route.straightObstructed = obstruction != nullptr;
    route.obstructingNodeID = obstruction ? std::optional<std::string>(obstruction->id) : std::nullopt;
    state.store(e, std::move(route));
  }
  return state.routes();
}

}  // namespace ChainRoutes
