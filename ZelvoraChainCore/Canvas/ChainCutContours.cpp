/*
 * Builds a scalar field over a grid, positive inside the wanted region, and traces its zero line
 * into closed polygons. contours sorts the graph into chosen and other nodes, turns the edges
 * between chosen nodes into short segments, and makes a hull for each connected group with no
 * other node inside it. These shapes are sampled into a Grid, on which fillPockets must run before
 * marchingSquares reads the signs. chainSegments then joins the loose segments into loops, and
 * filterHoles drops the holes that serve no purpose. svgPath is separate and smooths the polygons
 * only when they are written out.
 */
#include "Canvas/ChainCutContours.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <unordered_map>

#include "Canvas/CanvasGraphIndex.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Export/UniqueUnorderedPairs.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainCutContours {

namespace {

using Polygon = std::vector<ChainPoint>;

constexpr double nodeDiscRadius = 0.72;
constexpr double bandHalfWidth = 0.5;
// Has to stay larger than nodeDiscRadius and bandHalfWidth: the outermost samples are then
// negative (at most 0.72 - 0.84 = -0.12), so each outline closes within the grid instead of
// running off its edge.
constexpr double areaMargin = 0.84;
constexpr double maximumCells = 200000;
constexpr double narrowestHole = 0.075;

struct Segment {
  ChainPoint a, b;
};

// One connected group of chosen nodes: the convex hull of their centres and the pieces of the
// edges running inside the group. fillPockets needs both, to tell whether a pocket lies between
// the hull and its own edges.
struct Hull {
  Polygon points;
  std::vector<Segment> segments;
};

double distance(const ChainPoint& p, const ChainPoint& q) { return std::hypot(p.x - q.x, p.y - q.y); }

// Projects p on the line through a and b and clamps the foot to the segment. For p = (5, 4), a =
// (0, 0), b = (2, 0), t is 2.5, clamped to 1, so the distance is taken to b and is 5.
double distanceToSegment(const ChainPoint& p, const ChainPoint& a, const ChainPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, lengthSquared = dx * dx + dy * dy;
  // Coinciding ends leave no direction to project on, and the division below would be by zero.
  if (lengthSquared == 0) return distance(p, a);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

// Even-odd rule.
bool inside(const Polygon& polygon, const ChainPoint& p) {
  bool in = false;
  // j trails i by one, starting at the last point, so the closing edge is tested too. An empty
  // polygon skips the loop and counts as outside.
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const ChainPoint& pi = polygon[i];
    const ChainPoint& pj = polygon[j];
    // The first test passes only when the edge's ends lie on different sides of p's height, so the
    // division never meets equal y values. Using > for both ends also counts a vertex at exactly
    // that height once rather than twice where the outline passes through it.
    if ((pi.y > p.y) != (pj.y > p.y) && p.x < pi.x + (p.y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y)) in = !in;
  }
  return in;
}

// Distance to the boundary, positive inside.
double signedDistance(const Polygon& polygon, const ChainPoint& p) {
  // Minus infinity loses to any other value in a maximum, so an empty hull adds nothing to the
  // field.
  if (polygon.empty()) return -std::numeric_limits<double>::infinity();
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < polygon.size(); ++i)
    nearest = std::min(nearest, distanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
  return inside(polygon, p) ? nearest : -nearest;
}

// Positive when b lies left of the direction from o to a (with y upwards), zero when the three are
// on one line. Divided by the length of oa it is the signed distance of b from that line, which
// filterHoles relies on.
double cross(const ChainPoint& o, const ChainPoint& a, const ChainPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Monotone chain; empty for fewer than three points not on one line.
Polygon convexHull(Polygon points) {
  if (points.size() < 3) return {};
  std::sort(points.begin(), points.end(), [](const ChainPoint& a, const ChainPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Keeps only left turns; the <= also removes points in the middle of a straight run. Run over
  // the sorted points it gives the lower half, and run over them backwards the upper half.
  const auto chain = [](const auto& first, const auto& last) {
    Polygon result;
    for (auto it = first; it != last; ++it) {
      while (result.size() >= 2 && cross(result[result.size() - 2], result.back(), *it) <= 0) result.pop_back();
      result.push_back(*it);
    }
    return result;
  };
  Polygon lower = chain(points.begin(), points.end());
  Polygon upper = chain(points.rbegin(), points.rend());
  // Each half ends at the point where the other begins, so both last points go before the halves
  // are joined.
  lower.pop_back();
  upper.pop_back();
  lower.insert(lower.end(), upper.begin(), upper.end());
  // Points on one line leave two points in each half and one after the pop, two in all, which
  // encloses no area.
  if (lower.size() <= 2) return {};
  return lower;
}

// Two passes of corner cutting.
Polygon smoothed(const Polygon& polygon) {
  // Each pass replaces every corner by two points, at a quarter and three quarters of each side: a
  // side from (0, 0) to (4, 0) gives (1, 0) and (3, 0). After two passes the closed polygon has
  // four times as many points.
  Polygon current = polygon;
  for (int pass = 0; pass < 2; ++pass) {
    Polygon next;
    next.reserve(current.size() * 2);
    for (std::size_t i = 0; i < current.size(); ++i) {
      const ChainPoint& p = current[i];
      const ChainPoint& q = current[(i + 1) % current.size()];
      next.push_back({0.75 * p.x + 0.25 * q.x, 0.75 * p.y + 0.25 * q.y});
      next.push_back({0.25 * p.x + 0.75 * q.x, 0.25 * p.y + 0.75 * q.y});
    }
    current = std::move(next);
  }
  return current;
}

// Field samples at the corners of nx by ny cells, so there is one more sample than cells in each
// direction. values is stored row by row, and index and the k % columns, k / columns arithmetic in
// fillPockets must agree on that layout.
class Grid {
 public:
  Grid(double x0, double y0, double width, double height) : x0(x0), y0(y0) {
    sx = std::max(width * 0x1p-10, 0.06);
    sy = std::max(height * 0x1p-10, 0.06);
    count(width, height);
    // Coarsens both steps by the same factor until the cell count fits. An area of 30 by 30 starts
    // with about 500 by 500 cells, 250000 in all; f is then about 1.12, which leaves fewer than
    // 450 a side. The extra 1.001 makes up for the rounding up in count, and the loop repeats if
    // that was not enough.
    while (static_cast<double>(nx) * static_cast<double>(ny) > maximumCells) {
      const double f = std::sqrt(static_cast<double>(nx) * static_cast<double>(ny) / maximumCells) * 1.001;
      sx *= f;
      sy *= f;
      count(width, height);
    }
    values.assign((nx + 1) * (ny + 1), 0);
  }

  std::size_t index(std::size_t i, std::size_t j) const { return j * (nx + 1) + i; }
  ChainPoint point(std::size_t i, std::size_t j) const { return {x0 + sx * static_cast<double>(i), y0 + sy * static_cast<double>(j)}; }

  double x0, y0, sx = 0, sy = 0;
  std::size_t nx = 0, ny = 0;
  std::vector<double> values;

 private:
  void count(double width, double height) {
    nx = static_cast<std::size_t>(std::ceil(width / sx));
    ny = static_cast<std::size_t>(std::ceil(height / sy));
  }
};

// Negative pockets enclosed by region that a hull of chosen nodes reaches into become region.
void fillPockets(Grid& grid, const std::vector<Hull>& hulls, const std::vector<const ChainNode*>& others) {
  const std::size_t columns = grid.nx + 1, rows = grid.ny + 1;
  std::vector<bool> blocked(grid.values.size(), false);
  for (const ChainNode* o : others) {
    // Adding 0.5 before truncating picks the nearest sample: a node 2.3 steps from x0 gives 2.8
    // and so column 2.
    const double column = (o->x - grid.x0) / grid.sx + 0.5, row = (o->y - grid.y0) / grid.sy + 0.5;
    // Written as a negated conjunction so that NaN coordinates are skipped as well, before any
    // conversion to an index.
    if (!(column > -1 && row > -1 && column < static_cast<double>(columns) && row < static_cast<double>(rows))) continue;
    const auto i = static_cast<std::size_t>(std::trunc(column) < 0 ? columns : std::trunc(column));
    const auto j = static_cast<std::size_t>(std::trunc(row) < 0 ? rows : std::trunc(row));
    if (i < columns && j < rows) blocked[grid.index(i, j)] = true;
  }

  // A pocket qualifies for a hull when its rim comes within the band width of the hull and also
  // within the band width of one of that hull's edges. Different rim samples may meet the two
  // conditions, but both must hold for the same hull.
  const auto accepts = [&](const Hull& hull, const std::vector<std::size_t>& rim) {
    bool reached = false, nearSegment = false;
    for (std::size_t k : rim) {
      const ChainPoint p = grid.point(k % columns, k / columns);
      if (!reached && signedDistance(hull.points, p) + bandHalfWidth >= 0) reached = true;
      if (!nearSegment)
        for (const Segment& s : hull.segments)
          if (distanceToSegment(p, s.a, s.b) <= bandHalfWidth) {
            nearSegment = true;
            break;
          }
      if (reached && nearSegment) return true;
    }
    return false;
  };

  std::vector<bool> visited(grid.values.size(), false), onRim(grid.values.size(), false);
  // Flood fill over the samples that are not positive, through the four direct neighbours. Each
  // pocket is collected whole, even once it is known to be unfit, so that all its samples are
  // marked visited and none starts a second search.
  for (std::size_t start = 0; start < grid.values.size(); ++start) {
    if (grid.values[start] > 0 || visited[start]) continue;
    std::vector<std::size_t> pocket, rim;
    bool touchesBorder = false, isBlocked = false;
    std::deque<std::size_t> queue{start};
    visited[start] = true;
    while (!queue.empty()) {
      const std::size_t k = queue.front();
      queue.pop_front();
      pocket.push_back(k);
      const std::size_t i = k % columns, j = k / columns;
      if (i == 0 || j == 0 || i + 1 == columns || j + 1 == rows) touchesBorder = true;
      if (blocked[k]) isBlocked = true;
      const auto visit = [&](std::size_t n) {
        if (grid.values[n] > 0) {
          if (!onRim[n]) {
            onRim[n] = true;
            rim.push_back(n);
          }
        } else if (!visited[n]) {
          visited[n] = true;
          queue.push_back(n);
        }
      };
      if (j > 0) visit(k - columns);
      if (j + 1 < rows) visit(k + columns);
      if (i > 0) visit(k - 1);
      if (i + 1 < columns) visit(k + 1);
    }
    // Cleared for the next pocket, since one positive sample can lie on the rim of two pockets.
    // Only this rim is reset, which avoids wiping the whole grid each time.
    for (std::size_t n : rim) onRim[n] = false;
    // A pocket reaching the border is the outside of the region, and one holding another node must
    // stay open to keep that node out.
    if (touchesBorder || isBlocked) continue;
    if (std::any_of(hulls.begin(), hulls.end(), [&](const Hull& hull) { return accepts(hull, rim); }))
      for (std::size_t k : pocket) grid.values[k] = std::min(grid.sx, grid.sy);
  }
}

// Looks at each cell by itself and emits up to two segments where the zero line passes through it.
// Corner k sets bit k of the code, and side k runs from corner k to the next one. With corners 0
// and 1 inside, the code is 1 + 2 = 3 and the segment goes from side 3 to side 1.
std::vector<Segment> marchingSquares(const Grid& grid) {
  std::vector<Segment> segments;
  // Segments of each case as (from side, to side); cases 5 and 10 depend on the centre.
  static constexpr int table[16][2][2] = {
      {{-1, -1}, {-1, -1}}, {{3, 0}, {-1, -1}}, {{0, 1}, {-1, -1}}, {{3, 1}, {-1, -1}},
      {{1, 2}, {-1, -1}},   {{0, 1}, {2, 3}},   {{0, 2}, {-1, -1}}, {{3, 2}, {-1, -1}},
      {{2, 3}, {-1, -1}},   {{0, 2}, {-1, -1}}, {{3, 0}, {1, 2}},   {{1, 2}, {-1, -1}},
      {{1, 3}, {-1, -1}},   {{0, 1}, {-1, -1}}, {{3, 0}, {-1, -1}}, {{-1, -1}, {-1, -1}}};
  for (std::size_t j = 0; j < grid.ny; ++j) {
    for (std::size_t i = 0; i < grid.nx; ++i) {
      const ChainPoint corners[4] = {grid.point(i, j), grid.point(i + 1, j), grid.point(i + 1, j + 1), grid.point(i, j + 1)};
      const double f[4] = {grid.values[grid.index(i, j)], grid.values[grid.index(i + 1, j)],
                           grid.values[grid.index(i + 1, j + 1)], grid.values[grid.index(i, j + 1)]};
      int code = 0;
      for (int k = 0; k < 4; ++k)
        if (f[k] > 0) code |= 1 << k;
      if (code == 0 || code == 15) continue;
      const auto crossing = [&](int side) {
        const int a = side, b = (side + 1) % 4;
        // Linear interpolation to the zero between two corners: values 0.3 and -0.1 put the
        // crossing 0.75 of the way along. Nearly equal values would make the quotient unstable, so
        // the middle is used.
        const double t = std::fabs(f[a] - f[b]) < 1e-12 ? 0.5 : f[a] / (f[a] - f[b]);
        return ChainPoint{corners[a].x + (corners[b].x - corners[a].x) * t, corners[a].y + (corners[b].y - corners[a].y) * t};
      };
      const bool centreInside = f[0] + f[1] + f[2] + f[3] > 0;
      int pairs[2][2];
      std::copy(&table[code][0][0], &table[code][0][0] + 4, &pairs[0][0]);
      // With two opposite corners inside, the table joins them through the middle of the cell.
      // When the corner sum says the centre is outside, each of the two is cut off on its own
      // instead.
      if (code == 5 && !centreInside) pairs[0][0] = 3, pairs[0][1] = 0, pairs[1][0] = 1, pairs[1][1] = 2;
      if (code == 10 && !centreInside) pairs[0][0] = 0, pairs[0][1] = 1, pairs[1][0] = 2, pairs[1][1] = 3;
      for (const auto& pair : pairs)
        if (pair[0] >= 0) segments.push_back({crossing(pair[0]), crossing(pair[1])});
    }
  }
  return segments;
}

// Neighbouring cells work out a shared crossing from opposite ends of the side, so the results can
// differ in the last digits. Rounded text gives both the same key, where comparing the doubles
// exactly could fail.
std::string pointKey(const ChainPoint& p) { return toFixedString(p.x, 6) + "," + toFixedString(p.y, 6); }

// Files each segment under both of its end points, then walks from one unused segment to the next
// until it is back at the starting key. Segments carry no consistent direction, so the walk checks
// which end matches and continues from the other.
std::vector<Polygon> chainSegments(const std::vector<Segment>& segments) {
  std::vector<std::string> keyA, keyB;
  std::unordered_map<std::string, std::vector<std::size_t>> byKey;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    keyA.push_back(pointKey(segments[s].a));
    keyB.push_back(pointKey(segments[s].b));
    byKey[keyA.back()].push_back(s);
    byKey[keyB.back()].push_back(s);
  }
  std::vector<bool> used(segments.size(), false);
  std::vector<Polygon> polygons;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (used[s]) continue;
    used[s] = true;
    Polygon loop{segments[s].a, segments[s].b};
    const std::string& start = keyA[s];
    std::string current = keyB[s];
    while (current != start) {
      std::optional<std::size_t> next;
      for (std::size_t candidate : byKey[current])
        if (!used[candidate]) {
          next = candidate;
          break;
        }
      // The line breaks off here; the unfinished loop fails the test below and is dropped, and its
      // segments stay used.
      if (!next) break;
      used[*next] = true;
      const bool fromA = keyA[*next] == current;
      loop.push_back(fromA ? segments[*next].b : segments[*next].a);
      current = fromA ? keyB[*next] : keyA[*next];
    }
    // The loop still repeats its start at the end, so six entries mean five distinct points. A
    // loop of four segments has five entries and is discarded as a speck.
    if (current == start && loop.size() >= 6) {
      loop.pop_back();
      polygons.push_back(std::move(loop));
    }
  }
  return polygons;
}

// Holes stay when a node or another outline lies in them, or when they are wider than 0.075 in
// every direction.
std::vector<Polygon> filterHoles(const std::vector<Polygon>& polygons, const std::vector<const ChainNode*>& others) {
  std::vector<Polygon> kept;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const Polygon& p = polygons[i];
    int containing = 0;
    for (std::size_t j = 0; j < polygons.size(); ++j)
      if (j != i && inside(polygons[j], p.front())) ++containing;
    if (containing % 2 == 0) {
      kept.push_back(p);
      continue;
    }
    const Polygon smooth = smoothed(p);
    bool keep = std::any_of(others.begin(), others.end(), [&](const ChainNode* o) {
      return inside(p, {o->x, o->y}) || inside(smooth, {o->x, o->y});
    });
    for (std::size_t j = 0; j < polygons.size() && !keep; ++j)
      if (j != i && inside(p, polygons[j].front())) keep = true;
    if (!keep) {
      // Measured on the smoothed shape because that is what svgPath draws. A convex shape is
      // narrowest across one of its sides, so checking the extent perpendicular to each hull side
      // is enough: a hull 2 long and 0.07 wide fails at its long side.
      const Polygon hull = convexHull(smooth);
      keep = !hull.empty();
      for (std::size_t k = 0; k < hull.size() && keep; ++k) {
        const ChainPoint& a = hull[k];
        const ChainPoint& b = hull[(k + 1) % hull.size()];
        const double length = distance(a, b);
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (const ChainPoint& q : hull) {
          const double d = cross(a, b, q) / length;
          lowest = std::min(lowest, d);
          highest = std::max(highest, d);
        }
        if (highest - lowest <= narrowestHole) keep = false;
      }
    }
    if (keep) kept.push_back(p);
  }
  return kept;
}

}  // namespace

std::vector<Polygon> contours(const ChainGraph& graph, const std::unordered_set<std::string>& nodeIDs,
                              const std::optional<ChainRouteMap>& routes) {
  std::unordered_set<std::string> chosenKeys;
  // Ids are compared in NFC form throughout, so that two spellings of the same character select
  // the same node.
  for (const std::string& id : nodeIDs) chosenKeys.insert(UnicodeText::nfc(id));
  std::vector<const ChainNode*> chosen, others;
  std::vector<std::string> chosenNodeKeys;
  // Walking the graph's nodes rather than the id set keeps the order of groups independent of
  // hashing, and ids unknown to the graph simply select nothing.
  for (const ChainNode& n : graph.nodes) {
    std::string key = UnicodeText::nfc(n.id);
    if (chosenKeys.contains(key)) {
      chosen.push_back(&n);
      chosenNodeKeys.push_back(std::move(key));
    } else {
      others.push_back(&n);
    }
  }
  if (chosen.empty()) return {};

  ChainGraph routed = graph;
  if (UnicodeText::canonicallyEqual(graph.mode, "undirected")) {
    std::unordered_set<std::string> seen;
    routed.edges = uniqueUnorderedPairs(graph.edges, seen);
  }
  const ChainRouteMap edgeRoutes = routes ? *routes : ChainRoutes::routes(routed, std::nullopt);
  const CanvasGraphIndex index(routed.nodes, routed.edges);

  // Inner edges, their polylines and segments.
  std::vector<std::size_t> inner;
  for (std::size_t e = 0; e < routed.edges.size(); ++e) {
    const auto& ends = index.ends(e);
    if (!ends.selfLoop && chosenKeys.contains(ends.from) && chosenKeys.contains(ends.to)) inner.push_back(e);
  }
  // Runs parallel to inner: entry k holds the pieces of edge inner[k]. An edge without both nodes
  // still adds an empty entry, or the later lookups by k would shift.
  std::vector<std::vector<Segment>> edgeSegments;
  std::vector<ChainPoint> sampled;
  for (const ChainNode* n : chosen) sampled.push_back({n->x, n->y});
  for (std::size_t e : inner) {
    const auto& ends = index.ends(e);
    Polygon line;
    if (ends.hasNodes()) {
      const auto found = edgeRoutes.find(routed.edges[e].id);
      const ChainRoute route = found == edgeRoutes.end() ? ChainRoute() : found->second;
      line.push_back({ends.source->x, ends.source->y});
      for (const ChainRouteSample& s : ChainRoutes::samples(*ends.source, *ends.target, route)) line.push_back({s.x, s.y});
      line.push_back({ends.target->x, ends.target->y});
    }
    std::vector<Segment> pieces;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) pieces.push_back({line[k], line[k + 1]});
    // Bowed edges can swing outside the box of the node centres, so their points count towards the
    // sampled area too.
    sampled.insert(sampled.end(), line.begin(), line.end());
    edgeSegments.push_back(std::move(pieces));
  }

  // Connected groups of chosen nodes, breadth first from each chosen node in order.
  std::unordered_map<std::string, std::vector<std::string>> adjacency;
  for (const std::string& key : chosenNodeKeys) adjacency.try_emplace(key);
  for (std::size_t e : inner) {
    const auto& ends = index.ends(e);
    auto& fromList = adjacency[ends.from];
    if (std::find(fromList.begin(), fromList.end(), ends.to) == fromList.end()) fromList.push_back(ends.to);
    auto& toList = adjacency[ends.to];
    if (std::find(toList.begin(), toList.end(), ends.from) == toList.end()) toList.push_back(ends.from);
  }
  std::unordered_set<std::string> visited;
  std::vector<Hull> hulls;
  for (const std::string& startKey : chosenNodeKeys) {
    if (!visited.insert(startKey).second) continue;
    std::unordered_set<std::string> members;
    Polygon centres;
    std::deque<std::string> queue{startKey};
    while (!queue.empty()) {
      const std::string key = queue.front();
      queue.pop_front();
      if (const ChainNode* n = index.nodeByKey(key)) {
        centres.push_back({n->x, n->y});
        members.insert(key);
      }
      for (const std::string& next : adjacency[key])
        if (visited.insert(next).second) queue.push_back(next);
    }
    Polygon hull = convexHull(centres);
    // Groups of one or two nodes, or with all centres on one line, have no space between them to
    // fill; their discs and bands are enough.
    if (hull.empty()) continue;
    // A hull with another node inside is given up entirely, leaving that group only its discs and
    // bands.
    if (std::any_of(others.begin(), others.end(), [&](const ChainNode* o) { return inside(hull, {o->x, o->y}); })) continue;
    Hull h{std::move(hull), {}};
    for (std::size_t k = 0; k < inner.size(); ++k) {
      const auto& ends = index.ends(inner[k]);
      if (members.contains(ends.from) && members.contains(ends.to))
        h.segments.insert(h.segments.end(), edgeSegments[k].begin(), edgeSegments[k].end());
    }
    hulls.push_back(std::move(h));
  }

  // The field: discs around chosen nodes, bands along inner edges, grown hulls, minus discs
  // around every other node.
  double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  for (const ChainPoint& p : sampled) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  const double x0 = minX - areaMargin, y0 = minY - areaMargin;
  const double areaWidth = maxX + areaMargin - x0, areaHeight = maxY + areaMargin - y0;
  // Must come before the Grid is built: infinite or NaN extents cannot be turned into cell counts.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(areaWidth) || !std::isfinite(areaHeight)) return {};
  Grid grid(x0, y0, areaWidth, areaHeight);
  for (std::size_t j = 0; j <= grid.ny; ++j) {
    for (std::size_t i = 0; i <= grid.nx; ++i) {
      const ChainPoint p = grid.point(i, j);
      double v = -std::numeric_limits<double>::infinity();
      for (const ChainNode* c : chosen) v = std::max(v, nodeDiscRadius - distance(p, {c->x, c->y}));
      for (const auto& pieces : edgeSegments)
        for (const Segment& s : pieces) v = std::max(v, bandHalfWidth - distanceToSegment(p, s.a, s.b));
      for (const Hull& h : hulls) v = std::max(v, signedDistance(h.points, p) + bandHalfWidth);
      // Taking maxima unites the shapes, and this minimum cuts the other nodes out. It has to come
      // last, so that a node not chosen stays clear even where it overlaps a chosen node's disc.
      for (const ChainNode* o : others) v = std::min(v, distance(p, {o->x, o->y}) - bandHalfWidth);
      grid.values[grid.index(i, j)] = v;
    }
  }
  if (!hulls.empty()) fillPockets(grid, hulls, others);

  return filterHoles(chainSegments(marchingSquares(grid)), others);
}

std::string svgPath(const std::vector<Polygon>& polygons, bool flip) {
  std::string path;
  for (const Polygon& polygon : polygons) {
    if (!path.empty()) path += ' ';
    const Polygon smooth = smoothed(polygon);
    for (std::size_t i = 0; i < smooth.size(); ++i) {
      path += i == 0 ? "M " : " L ";
      path += ChainValue::numberText(smooth[i].x);
      path += ' ';
      // SVG's y axis points down, so flip turns a drawing with y upwards the right way round.
      path += ChainValue::numberText(flip ? -smooth[i].y : smooth[i].y);
    }
    path += " Z";
  }
  return path;
}

}  // namespace ChainCutContours
