/*
 * Sizes edge labels, flattens edge geometry into sampled paths, and finds a centre, rotation and
 * path ratio for the labels. Placement turns edges into polylines and paths, fixes self-loop
 * labels first, cuts the other labelled edges into stretches at their crossings, and hands it all
 * to ChainLabelSelection, whose candidate indices it decodes back into positions. One index ties
 * together the drawn edges, their polylines and their paths. The polylines and settings must be
 * complete before the edges are filed, and the filing must have ended before the selection runs.
 */
#include "Canvas/ChainLabels.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>

#include "Canvas/CanvasGraphIndex.hpp"
#include "Canvas/ChainParallelBatches.hpp"
#include "Canvas/ChainPathCrossings.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/LocaleCollation.hpp"
#include "Text/Utf8.hpp"
#include "Text/UnicodeText.hpp"

namespace ChainLabels {

namespace {

using std::numbers::pi;
// Distance between neighbouring lines of a label, in the same units as node coordinates.
constexpr double lineSpacing = 0.19;

// Turns by half circles into [-90, 90] so that text is not upside down: 135 becomes -45, while 90
// and -90 both stay. The angle must be finite, since taking 180 from infinity never ends the loop.
double folded(double degrees) {
  while (degrees > 90) degrees -= 180;
  while (degrees < -90) degrees += 180;
  // Turns -0.0 into 0.0; a level edge yields it, because callers pass a negated dy.
  return degrees == 0 ? 0.0 : degrees;
}

// Callers negate dy, because rotations count the opposite way to angles in node coordinates.
double degreesOf(double dy, double dx) { return std::atan2(dy, dx) * 180 / pi; }

// The route of an edge without one: straight, no loop angle.
ChainRoute neutralRoute() {
  ChainRoute route;
  route.loopAngle.reset();
  return route;
}

ChainRoute routeFor(const ChainRouteMap& routes, const std::string& id) {
  const auto found = routes.find(id);
  return found == routes.end() ? neutralRoute() : found->second;
}

// Both are needed: the bow is their product, so a zero in either leaves the edge straight.
bool isCurved(const ChainRoute& route) { return route.side != 0 && route.sagitta != 0; }

bool hasText(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); });
}

// Halves the piece until its control polygon is at most 1e-5 longer than its chord, or depth 12 is
// reached, which caps a curve at 4096 pieces. Only end points are added, so the caller supplies
// the start, and distances stay 0 until `path` sums them.
void flattenCubic(const ChainCubic& piece, double t0, double t1, int depth, std::vector<Sample>& out) {
  const auto d = [](const ChainPoint& a, const ChainPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); };
  const double excess = d(piece.start, piece.c1) + d(piece.c1, piece.c2) + d(piece.c2, piece.end) - d(piece.start, piece.end);
  if (depth <= 11 && excess > 1e-5) {
    const auto [first, second] = piece.split(0.5);
    const double mid = (t0 + t1) / 2;
    // The first half must go first: samples have to ascend in t.
    flattenCubic(first, t0, mid, depth + 1, out);
    flattenCubic(second, mid, t1, depth + 1, out);
    return;
  }
  out.push_back({piece.end.x, piece.end.y, t1, 0});
}

struct LabelledEdge {
  std::size_t edge;
  const ChainNode* source;
  const ChainNode* target;
  Metrics metrics;
  std::string key;
};

// An id without a node stands in for the name itself.
std::string trimmedName(const CanvasGraphIndex& index, const std::string& id) {
  const ChainNode* node = index.node(id);
  return trimmingWhitespaceAndNewlines(node != nullptr ? node->name : id);
}

// For undirected chains the two names are put in collation order, so an edge gets the same names
// in its key whichever way it is stored.
std::string sortKey(const ChainEdge& edge, const CanvasGraphIndex& index, bool directed) {
  std::string source = trimmedName(index, edge.from), target = trimmedName(index, edge.to);
  if (!directed && LocaleCollation::compareEnUS(source, target) > 0) std::swap(source, target);
  std::string key = source;
  for (const std::string& part : {target, edge.weight.value_or(""), edge.routing.value_or("")}) {
    // The separator keeps "ab" + "c" and "a" + "bc" from joining into the same key.
    key += '\0';
    key += part;
  }
  return key;
}

}  // namespace

double roundedToSixDecimals(double value) {
  const auto read = CLocaleNumber::parseDouble(toFixedString(value, 6));
  return read ? *read : value;
}

Metrics estimatedMetrics(const std::vector<std::string>& lines, bool twoWay, std::optional<double> measuredTextWidth) {
  Metrics m;
  if (lines.empty()) return m;
  const std::size_t n = lines.size();
  double textWidth = 0.22;
  // Width grows with UTF-16 units and has a floor of 0.22: "0.50" gives 4 × 0.092 + 0.07 = 0.438.
  for (const std::string& line : lines) textWidth = std::max(textWidth, 0.092 * static_cast<double>(Utf8::utf16Length(line)) + 0.07);
  m.width = roundedToSixDecimals(textWidth);
  m.height = roundedToSixDecimals(lineSpacing * static_cast<double>(n - 1) + 0.15 + 0.04);
  // Lines are centred on 0: three of them lie at -0.19, 0 and 0.19.
  for (std::size_t i = 0; i < n; ++i)
    m.lineYs.push_back(roundedToSixDecimals((static_cast<double>(i) - static_cast<double>(n - 1) / 2) * lineSpacing));
  if (n == 1 || !twoWay) return m;

  // A two-way label has the three lines of reciprocalLines. The outer two move in by 0.0390234375
  // each, and the height shrinks by twice that, from 0.57 to 0.491953125.
  m.lineYs = {-0.1509765625, 0, 0.1509765625};
  m.height -= 0.07804687500000002;
  const double w = measuredTextWidth ? *measuredTextWidth + 0.07 : m.width;
  // This inner call is for one line and not two-way, so it returns early and the recursion ends
  // there.
  const double reference = estimatedMetrics({"0.50"}, false, std::nullopt).width;
  // The arrow is a fifth wider than the text, but at least 0.6 × 0.438 = 0.2628, so short texts
  // still get a visible shaft.
  const double arrowWidth = std::max(1.2 * w, reference * 1.2 * 0.5);
  const double shift = arrowWidth * 0.1;
  m.arrowWidth = arrowWidth;
  m.lineXs = std::vector<double>{-shift, 0, shift};
  // The box must hold the arrow and both shifted texts. For w = 0.438 the arrow is 0.5256 and the
  // shift 0.05256; the texts need 0.368 + 0.10512 = 0.47312, so the arrow decides and the width is
  // 0.5956.
  m.width = std::max(arrowWidth, w - 0.07 + 2 * shift) + 0.07;
  return m;
}

// The middle first, then pairs moving outwards: 0.5, 0.42, 0.58, 0.34, 0.66 and so on to 0.02 and
// 0.98, 13 in all. The selection's indices refer to this order.
const std::vector<double>& candidateRatios() {
  static const std::vector<double> ratios = [] {
    std::vector<double> list{0.5};
    for (int k = 1;; ++k) {
      const double a = roundedToSixDecimals(k * 0.08);
      const double low = roundedToSixDecimals(0.5 - a);
      if (low < 0.02) break;
      list.push_back(low);
      list.push_back(roundedToSixDecimals(a + 0.5));
    }
    return list;
  }();
  return ratios;
}

Placement defaultPlacement(const ChainNode& source, const ChainNode& target, const ChainRoute& route) {
  if (UnicodeText::canonicallyEqual(source.id, target.id)) {
    const ChainSelfLoop loop = ChainSelfLoop::make(source, route, 0, ChainRoutes::referenceNodeRadius);
    // A loop angle of 90 gives -180, folded to a level 0. The finite check also keeps `folded`
    // from looping forever.
    const double rotation = route.loopAngle && std::isfinite(*route.loopAngle) ? folded(-(*route.loopAngle + 90)) : 0.0;
    return {loop.center.x + loop.radius * loop.outwardX, loop.center.y + loop.radius * loop.outwardY, rotation, 0.5};
  }
  const double dx = target.x - source.x, dy = target.y - source.y;
  double ox = 0, oy = 0;
  if (route.side != 0) {
    double length = std::hypot(dx, dy);
    // Nodes at the same spot have no normal; length 1 avoids dividing zero by zero and leaves the
    // offset at 0.
    if (length == 0) length = 1;
    const double bow = route.sagitta * static_cast<double>(route.side);
    ox = -dy / length * bow;
    oy = dx / length * bow;
  }
  return {(source.x + target.x) / 2 + ox, (source.y + target.y) / 2 + oy, folded(degreesOf(-dy, dx)), 0.5};
}

// Samples the geometry, then measures it. A cubic or arc that lacks one of its optional values is
// treated as a straight line from start to end.
Path path(const ChainEdgeGeometry& g) {
  Path p{g, {{g.start.x, g.start.y, 0, 0}}, 0, {}};
  if (g.kind == "cubic" && g.c1 && g.c2) {
    flattenCubic({g.start, *g.c1, *g.c2, g.end}, 0, 1, 0, p.samples);
  } else if (g.kind == "arc" && g.center && g.radius && g.startAngle && g.sweepAngle) {
    // Enough steps to keep each one within about 0.0491 radians: a sweep of 1 radian takes
    // ceil(20.37) = 21.
    const double steps = std::ceil(std::fabs(*g.sweepAngle) / 0.04908738521234052);
    // Converting a non-finite double to an integer is undefined, so such a sweep gets no steps.
    const auto m = std::isfinite(steps) ? static_cast<std::size_t>(steps) : 0;
    for (std::size_t j = 1; j <= m; ++j) {
      const double u = static_cast<double>(j) / static_cast<double>(m);
      const double angle = *g.startAngle + *g.sweepAngle * u;
      p.samples.push_back({g.center->x + *g.radius * std::cos(angle), g.center->y + *g.radius * std::sin(angle), u, 0});
    }
  } else {
    p.samples.push_back({g.end.x, g.end.y, 1, 0});
  }
  // Second pass: distances are sums of straight pieces between samples, so the length and bounds
  // are those of the polyline, not of the exact curve.
  std::vector<ChainPoint> points{{p.samples[0].x, p.samples[0].y}};
  for (std::size_t i = 1; i < p.samples.size(); ++i) {
    Sample& s = p.samples[i];
    const Sample& previous = p.samples[i - 1];
    s.distance = previous.distance + std::hypot(s.x - previous.x, s.y - previous.y);
    points.push_back({s.x, s.y});
  }
  p.length = p.samples.back().distance;
  p.bounds = pointBounds(points);
  return p;
}

// Without points the box stays inverted, its minima at +infinity and its maxima at -infinity.
ChainBounds pointBounds(const std::vector<ChainPoint>& points) {
  const double inf = std::numeric_limits<double>::infinity();
  ChainBounds b{inf, inf, -inf, -inf};
  for (const ChainPoint& p : points) {
    b.minX = std::min(b.minX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxX = std::max(b.maxX, p.x);
    b.maxY = std::max(b.maxY, p.y);
  }
  return b;
}

ChainLabelSelection::PathPoint pointAtDistance(const Path& path, double distance) {
  return ChainLabelSelection::pointAt(path.geometry, path.samples, path.length, distance);
}

// Builds the crossing lookup for a single question; `place` builds it once and asks it for every
// label.
std::vector<double> crossingDistances(const std::string& edgeID, const Path& path,
                                      const std::vector<std::pair<std::string, Path>>& paths) {
  return ChainPathCrossings(paths).distances(edgeID, path);
}

// Results are keyed by edge id, and an edge without text or without both nodes gets no entry of
// its own. Labels other than those of self-loops are chosen in the order of their sort keys, so
// the outcome does not hang on thread timing.
PlacementsByEdgeID place(const ChainGraph& graph, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes,
                         const LinesByEdgeID& lines, const MetricsByEdgeID& metrics, bool hidesSelfLoops, double nodeRadius,
                         double directedEndInset, double arrowShaftInset) {
  const auto linesOf = [&](const std::string& id) -> const std::vector<std::string>* {
    const auto found = lines.find(id);
    return found == lines.end() ? nullptr : &found->second;
  };
  if (std::none_of(edges.begin(), edges.end(), [&](const ChainEdge& e) {
        const auto* l = linesOf(e.id);
        return l != nullptr && hasText(*l);
      }))
    return {};

  // Any mode other than "undirected" counts as directed.
  const bool directed = !UnicodeText::canonicallyEqual(graph.mode, "undirected");
  const CanvasGraphIndex index(graph.nodes, edges);
  const ChainGeometryOptions options{nodeRadius, directedEndInset};

  // Drawn paths (found by edge id at the place of the last one of that id) and the polylines the
  // labels must keep clear of.
  std::unordered_map<std::string, std::size_t> pathTable;
  std::vector<std::pair<std::string, Path>> pathList;
  ChainLabelSelection::Input input;
  std::vector<std::size_t> drawn;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const auto& ends = index.ends(e);
    if (!ends.hasNodes() || (hidesSelfLoops && ends.selfLoop)) continue;
    // The position in `drawn` is also the position in input.edges and pathList. With a repeated id
    // the last edge wins.
    pathTable[edges[e].id] = drawn.size();
    drawn.push_back(e);
  }
  // The polylines first: the edges are filed for the selection from them while the drawn paths
  // are made.
  input.edges.resize(drawn.size());
  // The list is sized beforehand and each worker writes only the slots of its own range, so no
  // lock is needed.
  ChainParallelBatches::run(drawn.size(), 32, 2048, [&] {
    return [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        const std::size_t e = drawn[i];
        const auto& ends = index.ends(e);
        ChainLabelSelection::Edge& selectionEdge = input.edges[i];
        // The polyline runs from node centre to node centre, unlike the drawn path, which follows
        // edgeGeometry with the given radius and insets.
        selectionEdge = {edges[e].id, {{ends.source->x, ends.source->y}}, {}};
        for (const ChainRouteSample& s : ChainRoutes::samples(*ends.source, *ends.target, routeFor(routes, edges[e].id)))
          selectionEdge.points.push_back({s.x, s.y});
        selectionEdge.points.push_back({ends.target->x, ends.target->y});
        selectionEdge.bounds = pointBounds(selectionEdge.points);
      }
    };
  });

  // The selection works with this fixed radius, as do the exit parameters below; the nodeRadius
  // argument only goes into the geometry options.
  input.nodeRadius = 0.33;
  input.clearance = 0.0275;
  input.arrowShaftInset = arrowShaftInset;
  input.directed = directed;
  // For a couple of thousand edges and more, the edges are filed for the selection on another
  // thread while the paths and records are made; it reads the edges and settings, which stay as
  // they are.
  std::optional<ChainLabelSelection::FiledEdges> filed;
  // Declared after `filed` and `input`, so it is destroyed first: on an early exit by exception
  // its destructor joins the thread before the data it uses goes away.
  std::optional<std::jthread> filing;
  if (drawn.size() >= 2048) {
    try {
      // If no thread can be started, `filed` stays empty and the edges are filed on this thread
      // before the selection. Until the join, nothing here may change input.edges or the settings
      // above.
      filing.emplace([&] { filed.emplace(input); });
    } catch (const std::system_error&) {
    }
  }

  pathList.resize(drawn.size());
  ChainParallelBatches::run(drawn.size(), 32, 2048, [&] {
    return [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        const std::size_t e = drawn[i];
        const auto& ends = index.ends(e);
        pathList[i] = {edges[e].id, path(ChainRoutes::edgeGeometry(*ends.source, *ends.target, directed, routeFor(routes, edges[e].id), options))};
      }
    };
  });

  // Self-loop labels are fixed at once; the others wait for the selection.
  PlacementsByEdgeID result;
  std::vector<LabelledEdge> labelled;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const auto& ends = index.ends(e);
    const auto* labelLines = linesOf(edges[e].id);
    if (!ends.hasNodes() || labelLines == nullptr || !hasText(*labelLines)) continue;
    const auto given = metrics.find(edges[e].id);
    // Metrics passed in win; the estimate takes the lines as plain, one-way text.
    Metrics m = given != metrics.end() ? given->second : estimatedMetrics(*labelLines, false, std::nullopt);
    if (ends.selfLoop) {
      const Placement p = defaultPlacement(*ends.source, *ends.target, routeFor(routes, edges[e].id));
      result[edges[e].id] = p;
      // The box's axes are in node coordinates, where the angle counts the other way, hence the
      // minus. Its sizes are half extents.
      const double a = -p.rotation * pi / 180;
      input.initialBoxes.push_back({p.x, p.y, std::cos(a), std::sin(a), -std::sin(a), std::cos(a), m.width * 0.5, m.height * 0.5});
      continue;
    }
    labelled.push_back({e, ends.source, ends.target, std::move(m), sortKey(edges[e], index, directed)});
  }
  // The order matters, because each chosen label becomes an obstacle for the ones after it.
  // Stability keeps edges with equal keys in their given order.
  std::stable_sort(labelled.begin(), labelled.end(), [](const LabelledEdge& a, const LabelledEdge& b) {
    return LocaleCollation::compareEnUS(a.key, b.key) < 0;
  });

  // One record per label: the stretches of its edge before, between and after crossings.
  // Records are made apart from one another, on several threads for a couple of thousand labels.
  const ChainPathCrossings crossingsOfPaths(pathList);
  input.records.resize(labelled.size());
  // Reads shared data and changes only `marks` and its own record, which is what lets several
  // threads run it at once.
  const auto makeRecord = [&](const LabelledEdge& l, ChainPathCrossings::Marks& marks) {
    const ChainEdge& edge = edges[l.edge];
    const ChainRoute route = routeFor(routes, edge.id);
    const auto pathEntry = pathTable.find(edge.id);
    const Path* p = pathEntry == pathTable.end() ? nullptr : &pathList[pathEntry->second].second;
    ChainLabelSelection::CompactRecord record;
    record.id = edge.id;
    record.from = {l.source->x, l.source->y};
    record.to = {l.target->x, l.target->y};
    record.metrics = {l.metrics.width, l.metrics.height};

    // A directed label keeps to its edge's first stretch: only the first crossing matters.
    const std::optional<double> first = p && directed ? crossingsOfPaths.firstDistance(edge.id, *p, marks) : std::nullopt;
    const std::vector<double> crossings = p && !directed ? crossingsOfPaths.distances(edge.id, *p, marks) : std::vector<double>{};
    if (p == nullptr || (directed ? !first : crossings.empty())) {
      // No crossing to keep clear of: the empty section offers the whole shaft or curve.
      record.sections.emplace_back();
    } else if (directed) {
      record.sections.emplace_back(std::vector<double>{0, *first});
    } else {
      // Crossings at 1 and 2.5 on a path of length 4 give [0, 1], [1, 2.5] and [2.5, 4].
      std::vector<double> boundaries{0};
      boundaries.insert(boundaries.end(), crossings.begin(), crossings.end());
      boundaries.push_back(p->length);
      std::vector<std::vector<double>> sections;
      for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) sections.push_back({boundaries[i], boundaries[i + 1]});
      const bool sourceFirst = LocaleCollation::compareEnUS(trimmingWhitespaceAndNewlines(l.source->name),
                                                            trimmingWhitespaceAndNewlines(l.target->name)) <= 0;
      // Longest first; ties go to the stretch nearer the end whose node name sorts first, so the
      // preference does not depend on the stored direction. In the example above the order is [1,
      // 2.5], [2.5, 4], [0, 1] with the source first, and the first two swap otherwise. Equality
      // within 1e-8 is not transitive, so std::sort could not take this comparison.
      const auto before = [&](const std::vector<double>& a, const std::vector<double>& b) {
        const double la = a[1] - a[0], lb = b[1] - b[0];
        if (la > lb + 1e-8) return true;
        if (lb > la + 1e-8) return false;
        return sourceFirst ? a[0] < b[0] : a[1] > b[1];
      };
      // Insertion sort keeps equal sections in their order along the edge.
      for (std::size_t i = 1; i < sections.size(); ++i)
        for (std::size_t j = i; j > 0 && before(sections[j], sections[j - 1]); --j) std::swap(sections[j], sections[j - 1]);
      for (auto& section : sections) record.sections.emplace_back(std::move(section));
    }

    if (isCurved(route)) {
      record.curve = ChainCubic::forRoute(*l.source, *l.target, route);
      // The drawn geometry is only part of the full curve; startT and endT are the full curve's
      // parameters at its two ends, used later to convert back.
      record.startT = record.curve->exitParameter(l.source->x, l.source->y, 0.33, 0, 1);
      record.endT = record.curve->exitParameter(l.target->x, l.target->y, directed ? 0.33 + directedEndInset : 0.33, 1, -1);
    }
    record.geometry = p ? p->geometry : ChainRoutes::edgeGeometry(*l.source, *l.target, directed, route, options);
    const double cx = l.target->x - l.source->x, cy = l.target->y - l.source->y;
    double chord = std::hypot(cx, cy);
    if (chord == 0) chord = 1;
    const double shaftInset = directed ? arrowShaftInset : 0;
    // Pulls the end back along the chord by the arrowhead's inset: an end at (3, 0) on a level
    // edge with inset 0.2 becomes (2.8, 0).
    record.shaftEnd = {record.geometry.end.x - cx / chord * shaftInset, record.geometry.end.y - cy / chord * shaftInset};
    if (p) record.path = ChainLabelSelection::Path{p->geometry, p->samples, p->length};
    return record;
  };
  ChainParallelBatches::run(labelled.size(), 32, 2048, [&] {
    // Each call of the outer lambda makes a worker with marks of its own, as makeRecord writes to
    // them; hence also `mutable`.
    return [&, marks = crossingsOfPaths.marks()](std::size_t begin, std::size_t end) mutable {
      for (std::size_t i = begin; i < end; ++i) input.records[i] = makeRecord(labelled[i], marks);
    };
  });

  input.ratios = candidateRatios();
  for (const ChainNode& n : graph.nodes) input.nodes.push_back({n.x, n.y});
  // `filed` may be read only after this join.
  if (filing) filing->join();
  if (!filed) filed.emplace(input);
  const std::vector<std::int64_t> chosen = ChainLabelSelection::select(input, *filed);

  const std::size_t ratioCount = input.ratios.size();
  for (std::size_t i = 0; i < input.records.size(); ++i) {
    // No candidate was chosen, so the id gets no placement here.
    if (chosen[i] < 0) continue;
    const ChainLabelSelection::CompactRecord& record = input.records[i];
    const auto k = static_cast<std::size_t>(chosen[i]);
    // With 13 ratios, index 17 means section 17 / 13 = 1 and ratio index 17 % 13 = 4, which is
    // 0.66.
    const auto& section = record.sections[k / ratioCount];
    const double r = input.ratios[k % ratioCount];
    Placement placement;
    const auto pathEntry = pathTable.find(record.id);
    if (section && pathEntry != pathTable.end()) {
      const Path& p = pathList[pathEntry->second].second;
      // Ratio 0.66 in the section [1, 2.5] lies at 1 + 0.66 × 1.5 = 1.99.
      const double d = (*section)[0] + r * ((*section)[1] - (*section)[0]);
      const ChainLabelSelection::PathPoint at = pointAtDistance(p, d);
      placement = {at.point.x, at.point.y, folded(degreesOf(-at.tangentY, at.tangentX)), 0};
      if (p.geometry.kind == "cubic") {
        // Converts the drawn part's parameter to the full curve's, which curvedLabelPolylines
        // expects: from 0.2 to 0.8, t 0.25 gives 0.35.
        placement.pathRatio = record.startT + at.t * (record.endT - record.startT);
      } else {
        // For other kinds the ratio is taken over the length without the arrowhead; the floor of
        // 1e-8 avoids dividing by zero.
        const double effective = directed ? p.length - arrowShaftInset : p.length;
        placement.pathRatio = d / std::max(effective, 1e-8);
      }
    } else if (record.curve) {
      // Without a section the ratio is itself the full curve's parameter.
      const ChainPoint at = ChainLabelSelection::curvePoint(*record.curve, r);
      const auto [dx, dy] = record.curve->derivative(r);
      placement = {at.x, at.y, folded(degreesOf(-dy, dx)), r};
    } else {
      const ChainPoint& start = record.geometry.start;
      // On a straight edge the ratio runs from the drawn start to the shaft's end, while the
      // rotation comes from the node centres.
      placement = {start.x + r * (record.shaftEnd.x - start.x), start.y + r * (record.shaftEnd.y - start.y),
                   folded(degreesOf(-(record.to.y - record.from.y), record.to.x - record.from.x)), r};
    }
    result[record.id] = placement;
  }
  return result;
}

}  // namespace ChainLabels
