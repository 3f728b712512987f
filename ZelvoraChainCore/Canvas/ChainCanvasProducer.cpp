/*
 * Builds the complete drawable snapshot of a graph, and during a drag rebuilds only the parts one
 * moved node touches. Both paths derive the drawn edges and display choices, then the label texts,
 * and bundle them into an Assembly that refers to the caller's locals. The full path sizes all
 * labels, places them together and then builds each edge; the drag path skips placement and
 * rebuilds just the edges at the node. Edge work may run on several threads, so whatever the edge
 * builders share is only read, and each result goes into a slot of its own.
 */
#include "Canvas/ChainCanvasProducer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainParallelBatches.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Export/UniqueUnorderedPairs.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace ChainCanvasProducer {

namespace {

using NodesByID = std::unordered_map<std::string, ChainNode>;
using LabelWidths = std::optional<std::unordered_map<std::string, double>>;
using LineMaker = std::function<std::vector<std::string>(const ChainEdge& edge, double angle)>;

ChainGraphError invalidGraph() { return ChainGraphError("The Chain graph is invalid."); }

// Infinity would pass the second test alone; zero is accepted as a width.
bool usableWidth(double width) { return std::isfinite(width) && width >= 0; }

// False for a single empty line, which is what the line makers return when texts are hidden, so no
// label shapes are built then.
bool hasText(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return !line.empty(); });
}

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string wellFormedUTF8(const std::string& text) {
  // ASCII text is already well formed and skips the decoding.
  if (Utf8::isASCII(text)) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8::Scalar s = Utf8::decode(text, i);
    Utf8::append(out, s.value);
    i += s.length;
  }
  return out;
}

// Mostly references, so an Assembly must not outlive the call that fills it. It is filled by
// position in snapshot, movedNodeSnapshot and graphsSnapshot; a new or reordered field has to be
// carried into all three.
struct Assembly {
  const ChainGraph& graph;
  const std::vector<ChainEdge>& drawnEdges;
  const ChainRouteMap& routes;
  const NodesByID& nodesByID;
  std::string probabilityDisplay, selfLoopDisplay, graphJSON, text;
  bool twoWay;  // two-way labels switched on and the graph undirected
  bool reportsObstruction;
  const LabelWidths& labelWidths;
  const ChainLabelWidthMeasure& measureTextWidth;
  // Called from several threads at once by assemble, so it may only read what it captures.
  LineMaker lines;
  ChainLabelPlacementCache* placementCache;  // the placement of the last snapshot, when kept
};

// The pointer leads into the map and holds only while the map is left alone; an unknown id gives
// null.
const ChainNode* find(const NodesByID& nodes, const std::string& id) {
  const auto found = nodes.find(id);
  return found == nodes.end() ? nullptr : &found->second;
}

// A width listed for the edge settles the matter even when it is unusable: a NaN entry yields no
// width, and the measuring function is not asked.
std::optional<double> measuredWidth(const Assembly& a, const ChainEdge& edge, const std::vector<std::string>& lines) {
  if (a.labelWidths) {
    if (const auto found = a.labelWidths->find(edge.id); found != a.labelWidths->end())
      return usableWidth(found->second) ? std::optional<double>(found->second) : std::nullopt;
  }
  if (a.measureTextWidth) {
    const auto width = a.measureTextWidth(lines, edgeLabelFontSize);
    if (width && usableWidth(*width)) return width;
  }
  return std::nullopt;
}

// Gives nothing when either end is unknown, and the callers then drop the edge or keep the old
// one. It writes to no shared state, which is what allows assemble to run it in parallel.
std::optional<ChainCanvasSnapshot::Edge> buildEdge(const Assembly& a, const ChainEdge& edge,
                                                   const ChainLabels::PlacementsByEdgeID& placements, bool directed) {
  const ChainNode* source = find(a.nodesByID, edge.from);
  const ChainNode* target = find(a.nodesByID, edge.to);
  if (source == nullptr || target == nullptr) return std::nullopt;
  ChainRoute route;
  route.loopAngle.reset();
  if (const auto found = a.routes.find(edge.id); found != a.routes.end()) route = found->second;
  const auto placed = placements.find(edge.id);
  // The drag path passes an empty map, so its edges always take the default placement.
  const ChainLabels::Placement placement =
      placed != placements.end() ? placed->second : ChainLabels::defaultPlacement(*source, *target, route);

  ChainCanvasSnapshot::Label label;
  // The lines are made again here because a two-way label's lines depend on the final rotation,
  // which was not known when the labels were sized for placement.
  label.lines = a.lines(edge, placement.rotation);
  const std::optional<double> measured = measuredWidth(a, edge, label.lines);
  const bool loop = source->id == target->id;
  // A loop is sized by estimate even when a measured width exists.
  const ChainLabels::Metrics metrics =
      ChainLabels::estimatedMetrics(label.lines, a.twoWay, !loop && measured ? measured : std::nullopt);
  // A one-way label measured at 0.5 becomes 0.57 wide. A two-way label already had its measured
  // width taken into account in the metrics.
  label.width = !a.twoWay && !loop && measured ? *measured + 0.07 : metrics.width;
  label.height = metrics.height;

  if (hasText(label.lines)) {
    if (loop) {
      const ChainSelfLoop circle = ChainSelfLoop::make(*source, route, 0, nodeRadius);
      const double r = circle.radius;
      // Half the angle the text covers on the circle: a width of 0.6 on a radius of 0.3 gives 1
      // radian, so 2 in all. NaN is tested apart because std::max would hand it back.
      const double half = (std::isnan(label.width) ? 0 : std::max(label.width, 0.0)) / (2 * r);
      // In the loop's own axes, pi/2 points straight outward, and the text starts half its angle
      // past that.
      const double theta = std::numbers::pi / 2 + half;
      const double px = circle.center.x + r * (circle.perpX * std::cos(theta) + circle.outwardX * std::sin(theta));
      const double py = circle.center.y + r * (circle.perpY * std::cos(theta) + circle.outwardY * std::sin(theta));
      const double start = std::atan2(py - circle.center.y, px - circle.center.x);
      // The end is the start plus the span, not a second atan2, so it may pass pi but never wraps
      // round to before the start.
      label.arc = ChainCanvasSnapshot::LoopLabelArc{circle.center, r, start, start + 2 * half};
    } else if (a.twoWay) {
      // Only a route that really bows needs its text and arrows bent along the curve. A straight
      // one gets plain arrows, and its text is positioned by the line offsets below.
      if (route.side != 0 && route.sagitta != 0) {
        ChainLabels::Metrics sized = metrics;
        sized.width = label.width;
        ChainLabels::CurvedLabelShapes shapes = ChainLabels::curvedLabelPolylines(
            *source, *target, route, sized, placement.x, placement.y, placement.rotation, placement.pathRatio);
        label.arrowPolygons = std::move(shapes.arrowPolygons);
        label.textPolylines = std::move(shapes.textPolylines);
        // Without a measured width the backdrops stay absent, although the shapes were computed.
        if (measured) label.backdropPolygons = std::move(shapes.backdropPolygons);
      } else {
        label.arrowPolygons = ChainLabels::arrowPolygons(metrics.arrowWidth.value_or(0));
      }
    }
  }
  label.x = placement.x;
  label.y = placement.y;
  label.rotation = placement.rotation;
  label.fontSize = edgeLabelFontSize;
  // One zero per line when the metrics give no offsets, so the list still matches the lines in
  // length.
  label.lineXs = metrics.lineXs ? *metrics.lineXs : std::vector<double>(label.lines.size(), 0.0);
  label.lineYs = metrics.lineYs;

  ChainCanvasSnapshot::Edge built{edge.id,
                                  edge.from,
                                  edge.to,
                                  ChainRoutes::edgeGeometry(*source, *target, directed, route, {nodeRadius, directedEndInset}),
                                  std::move(label),
                                  std::nullopt,
                                  std::nullopt};
  // Left absent when not asked for, which keeps "not reported" distinct from "not obstructed".
  if (a.reportsObstruction) built.straightObstructed = route.straightObstructed == true;
  return built;
}

// Placement needs the lines and sizes of all labels at once, so it sits between two passes that
// treat edges singly. The edges come out in the order of drawnEdges.
ChainCanvasSnapshot assemble(const Assembly& a) {
  // The labels' lines and estimated sizes are made apart from one another, on several threads for
  // a couple of thousand edges, and filed by edge id in the edges' order.
  const std::size_t count = a.drawnEdges.size();
  // Sized up front so that each batch writes only its own indexes and needs no lock. The maps are
  // filled afterwards on one thread, since inserting concurrently would not be allowed.
  std::vector<std::vector<std::string>> lines(count);
  std::vector<ChainLabels::Metrics> metrics(count);
  ChainParallelBatches::run(count, 64, 2048, [&] {
    return [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        // Angle 0 stands in because no rotation exists yet; buildEdge asks again with the real
        // one.
        lines[i] = a.lines(a.drawnEdges[i], 0);
        metrics[i] = ChainLabels::estimatedMetrics(lines[i], a.twoWay, std::nullopt);
      }
    };
  });
  ChainLabels::LinesByEdgeID linesByEdgeID;
  ChainLabels::MetricsByEdgeID metricsByEdgeID;
  // If an id occurs twice, the later edge's entry stays; snapshot rules this out before it gets
  // here.
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& id = a.drawnEdges[i].id;
    metricsByEdgeID[id] = std::move(metrics[i]);
    linesByEdgeID[id] = std::move(lines[i]);
  }
  const bool hidesSelfLoops = a.selfLoopDisplay == "hide";
  // The lines are a parameter because the cached branch moves linesByEdgeID away; the sizes are
  // captured and must stay unchanged until placement is done.
  const auto place = [&](const ChainLabels::LinesByEdgeID& placedLines) {
    return ChainLabels::place(a.graph, a.drawnEdges, a.routes, placedLines, metricsByEdgeID, hidesSelfLoops, nodeRadius,
                              directedEndInset, arrowShaftInset);
  };
  // Declared outside the conditional so that a fresh result lives as long as the reference that
  // the edge builders read.
  ChainLabels::PlacementsByEdgeID placedHere;
  const ChainLabels::PlacementsByEdgeID& placements =
      a.placementCache ? a.placementCache->placements(a.graphJSON, a.routes, std::move(linesByEdgeID), {hidesSelfLoops, a.twoWay}, place)
                       : (placedHere = place(linesByEdgeID));

  ChainCanvasSnapshot snapshot;
  const bool directed = !UnicodeText::canonicallyEqual(a.graph.mode, "undirected");
  // Edges are built apart from one another, on several threads for a couple of thousand edges;
  // a width measure given by the caller is called from its thread only.
  std::vector<std::optional<ChainCanvasSnapshot::Edge>> built(a.drawnEdges.size());
  ChainParallelBatches::run(a.drawnEdges.size(), 64, a.measureTextWidth ? std::numeric_limits<std::size_t>::max() : 2048, [&] {
    return [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) built[i] = buildEdge(a, a.drawnEdges[i], placements, directed);
    };
  });
  snapshot.edges.reserve(built.size());
  // Edges with an unknown end were left empty and are dropped here, after the parallel part, so
  // the order is kept.
  for (std::optional<ChainCanvasSnapshot::Edge>& edge : built)
    if (edge) snapshot.edges.push_back(std::move(*edge));
  for (const ChainNode& n : a.graph.nodes) snapshot.nodes.push_back({n.id, n.name, n.x, n.y, n.uniform, nodeFontSize(n.name)});
  snapshot.bounds = ChainCanvasBounds::bounds(a.graph.nodes, a.drawnEdges, a.routes);
  snapshot.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(1);
  snapshot.graphJSON = a.graphJSON;
  snapshot.text = a.text;
  snapshot.probabilityDisplay = a.probabilityDisplay;
  snapshot.selfLoopDisplay = a.selfLoopDisplay;
  snapshot.mode = a.graph.mode;
  snapshot.grid = a.graph.grid;
  snapshot.angularDivisions = a.graph.angularDivisions;
  snapshot.polarAxis = a.graph.polarAxis;
  snapshot.nodeRadius = nodeRadius;
  snapshot.maxNodeLabelFontSize = maxNodeLabelFontSize;
  return snapshot;
}

// " Fraction" with stray spaces or capitals still reads as "fraction", while an unknown word such
// as "percent" falls back to "decimal".
std::string normalizedProbabilityDisplay(const std::string& requested) {
  const std::string display = UnicodeText::lowercased(trimmingWhitespaceAndNewlines(requested));
  return display == "decimal" || display == "fraction" || display == "hide" ? display : "decimal";
}

// Matched exactly, unlike the probability display: "Hide" with a capital becomes "show".
std::string normalizedSelfLoopDisplay(const std::string& requested) {
  return requested == "show" || requested == "dim" || requested == "hide" ? requested : "show";
}

}  // namespace

// Two units give 0.48 / 1.24, about 0.39, before the cap. Length is counted in UTF-16 units, so a
// character outside the basic plane counts twice; an empty name counts as one, which avoids
// dividing by zero.
double nodeFontSize(const std::string& name) {
  const double n = static_cast<double>(std::max<std::size_t>(Utf8::utf16Length(name), 1));
  return std::min(0.48 / (0.62 * n), maxNodeLabelFontSize);
}

namespace {

// What the edges of a graph's snapshot are built from: the drawn edges, the normalised display
// choices, the nodes by id, and the probability texts of the edges asked for.
struct Inputs {
  std::vector<ChainEdge> drawnEdges;
  std::string probabilityDisplay, selfLoopDisplay;
  bool undirected = false;
  bool hidesTexts = false;
  NodesByID nodesByID;
  // Keyed by edge id; an edge without an entry reads as empty text.
  std::unordered_map<std::string, std::string> labelTexts;
  // The reverse of an undirected edge is the first edge of the whole list running the other way.
  std::unordered_map<std::string, std::string> firstEdgeByEnds;
};

// The drawn edges and the display choices.
Inputs drawnInputs(const ChainGraph& graph, const ChainCanvasDisplayOptions& options) {
  Inputs in;
  in.undirected = UnicodeText::canonicallyEqual(graph.mode, "undirected");
  in.drawnEdges = graph.edges;
  // Only the drawn list is reduced. The texts and reverse lookups are still taken from all the
  // graph's edges, so a label can show the probability of an edge that is not drawn itself.
  if (in.undirected) {
    std::unordered_set<std::string> seen;
    in.drawnEdges = uniqueUnorderedPairs(graph.edges, seen);
  }
  in.probabilityDisplay = normalizedProbabilityDisplay(options.probabilityDisplay);
  in.selfLoopDisplay = normalizedSelfLoopDisplay(options.selfLoopDisplay);
  return in;
}

// The nodes and the texts; `labelled`: the edges whose texts are written (all when absent), an
// edge's reverse among them whenever the edge is.
void addLabelInputs(Inputs& in, const ChainGraph& graph, const ChainCanvasDisplayOptions& options,
                    const std::function<bool(const ChainEdge&)>& labelled = nullptr) {
  // emplace keeps the first node of a repeated id.
  for (const ChainNode& n : graph.nodes) in.nodesByID.emplace(n.id, n);
  in.hidesTexts = in.probabilityDisplay == "hide" || options.suppressesProbabilityLabels;
  if (!in.hidesTexts) {
    // One third comes out as "0.33" unless fractions were chosen.
    const auto text = [&](const ExactRational& p) { return in.probabilityDisplay == "fraction" ? p.description() : toFixedString(p.doubleValue(), 2); };
    if (!labelled) {
      // Every edge's: a uniform source's edges are counted once, not again for each edge.
      const std::vector<std::optional<ExactRational>> probabilities = graph.edgeProbabilities();
      // The probabilities line up with graph.edges by index; an edge without one gets an empty
      // text.
      for (std::size_t i = 0; i < graph.edges.size(); ++i)
        in.labelTexts[graph.edges[i].id] = probabilities[i] ? text(*probabilities[i]) : std::string();
    } else {
      for (const ChainEdge& edge : graph.edges) {
        if (!labelled(edge)) continue;
        std::string label;
        // An edge whose probability cannot be computed gets an empty text instead of failing the
        // snapshot, as an absent value does in the other branch.
        try {
          label = text(graph.edgeProbability(edge));
        } catch (const ChainGraphError&) {
        }
        in.labelTexts[edge.id] = std::move(label);
      }
    }
  }
  // The zero character between the ends keeps "a" to "bc" apart from "ab" to "c". Normalising lets
  // differently composed spellings of one id meet, and try_emplace keeps the first edge.
  if (in.undirected)
    for (const ChainEdge& e : graph.edges)
      if (!labelled || labelled(e)) in.firstEdgeByEnds.try_emplace(UnicodeText::nfc(e.from) + '\0' + UnicodeText::nfc(e.to), e.id);
}

// The function holds a reference to the inputs, so they must outlive it and be complete before it
// is first called.
LineMaker lineMaker(const Inputs& in) {
  return [&in](const ChainEdge& edge, double angle) -> std::vector<std::string> {
    // One empty line, not an empty list, means hidden text; an empty list is returned below for an
    // edge with an unknown end.
    if (in.hidesTexts) return {""};
    const auto textOf = [&](const std::string& id) {
      const auto found = in.labelTexts.find(id);
      return found == in.labelTexts.end() ? std::string() : found->second;
    };
    const std::string own = textOf(edge.id);
    if (!in.undirected) return {own};
    // Looks up the pair with its ends swapped. Without an edge running back, the edge serves as
    // its own reverse, and its text is used for both directions.
    const auto reverse = in.firstEdgeByEnds.find(UnicodeText::nfc(edge.to) + '\0' + UnicodeText::nfc(edge.from));
    const std::string& reverseID = reverse == in.firstEdgeByEnds.end() ? edge.id : reverse->second;
    const ChainNode* source = find(in.nodesByID, edge.from);
    const ChainNode* target = find(in.nodesByID, edge.to);
    if (source == nullptr || target == nullptr) return {};
    return ChainLabels::reciprocalLines(own, textOf(reverseID), *source, *target, angle);
  };
}

}  // namespace

// All checks come before any routing or label work, so an invalid graph throws without a partial
// result. Routes given by the caller are used as they are, and the curve strength option then has
// no effect on them.
ChainCanvasSnapshot snapshot(const ChainGraph& graph, const ChainCanvasDisplayOptions& options,
                             const std::optional<std::string>& graphJSON, const std::optional<std::string>& text,
                             bool reportsObstruction, const std::optional<std::unordered_map<std::string, double>>& labelWidths,
                             const ChainLabelWidthMeasure& measureTextWidth, const std::optional<ChainRouteMap>& routes,
                             ChainLabelPlacementCache* placementCache) {
  // Ids are compared in normalised form: an accented letter and the same letter with a combining
  // accent count as one id.
  std::unordered_set<std::string> ids;
  for (const ChainNode& n : graph.nodes)
    if (!ids.insert(UnicodeText::nfc(n.id)).second) throw invalidGraph();
  Inputs in = drawnInputs(graph, options);
  // The set is reused, and clearing it lets an edge share an id with a node.
  ids.clear();
  for (const ChainEdge& e : in.drawnEdges)
    if (!ids.insert(UnicodeText::nfc(e.id)).second) throw invalidGraph();
  for (const ChainNode& n : graph.nodes)
    if (!std::isfinite(n.x) || !std::isfinite(n.y)) throw invalidGraph();

  ChainRouteMap routed;
  if (!routes) {
    // Routed on a copy holding only the drawn edges, so a dropped reverse edge gets no route of
    // its own.
    ChainGraph drawn = graph;
    drawn.edges = in.drawnEdges;
    routed = ChainRoutes::routes(drawn, options.polarEdgeCurveStrength);
  }
  addLabelInputs(in, graph, options);
  // The placement cache is handed the JSON text with each request and is used only when the caller
  // supplied that text; otherwise the labels are placed afresh. Supplied JSON is taken unchanged,
  // while JSON made here has ill-formed sequences replaced.
  const Assembly assembly{graph,
                          in.drawnEdges,
                          routes ? *routes : routed,
                          in.nodesByID,
                          in.probabilityDisplay,
                          in.selfLoopDisplay,
                          graphJSON ? *graphJSON : wellFormedUTF8(graph.jsonText()),
                          text ? *text : graph.chainText(),
                          in.undirected,
                          reportsObstruction,
                          labelWidths,
                          measureTextWidth,
                          lineMaker(in),
                          graphJSON ? placementCache : nullptr};
  return assemble(assembly);
}

namespace {

// The fixed parts of a drag's snapshots for `graph` (as movedNodeSnapshot keeps them), made anew
// where those given are not of this graph and node.
void keepFixedParts(const ChainGraph& graph, const std::string& nodeID, const std::vector<ChainEdge>& drawnEdges, const ChainRouteMap& routes,
                    std::optional<ChainCanvasBounds::FixedPart>* fixedBounds, std::optional<ChainMovedNodeTexts>* fixedTexts) {
  // The node the move changes: the first whose id is the moved one's.
  const auto movedIndex = [&]() -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < graph.nodes.size(); ++i)
      if (UnicodeText::canonicallyEqual(graph.nodes[i].id, nodeID)) return i;
    return std::nullopt;
  };
  // A null pointer means the caller keeps nothing, an empty optional means not made yet, and a
  // filled one is reused only if it still holds.
  if (fixedTexts && !(*fixedTexts && (*fixedTexts)->holds(graph, nodeID))) {
    // Emptied first, so an unknown node leaves nothing behind rather than the parts of an earlier
    // one.
    fixedTexts->reset();
    if (const std::optional<std::size_t> i = movedIndex()) fixedTexts->emplace(graph, *i);
  }
  if (fixedBounds) {
    const std::optional<ChainCanvasBounds::FixedPart>& fixed = *fixedBounds;
    // Compares counts and the node's id, not the other nodes' positions or the routes, so a new
    // drag has to start from an empty optional. The range check must come before the indexing.
    const bool holds = fixed && fixed->nodeCount == graph.nodes.size() && fixed->edgeCount == drawnEdges.size() &&
                       fixed->node < graph.nodes.size() && graph.nodes[fixed->node].id == nodeID;
    if (!holds) {
      fixedBounds->reset();
      if (const std::optional<std::size_t> i = movedIndex()) *fixedBounds = ChainCanvasBounds::fixedPart(graph.nodes, drawnEdges, routes, *i);
    }
  }
}

}  // namespace

// Does the first step's one-time work ahead of the drag: movedNodeSnapshot, given the same two
// optionals, finds them filled and reuses them. The drawn edges come from the same derivation
// there, so the edge counts agree.
void prepareMovedNode(const ChainGraph& graph, const std::string& nodeID, const ChainCanvasDisplayOptions& options, const ChainRouteMap& routes,
                      std::optional<ChainCanvasBounds::FixedPart>& fixedBounds, std::optional<ChainMovedNodeTexts>& fixedTexts) {
  keepFixedParts(graph, nodeID, drawnInputs(graph, options).drawnEdges, routes, &fixedBounds, &fixedTexts);
}

// Starts from a copy of the unmoved snapshot, so whatever is not replaced below, display choices
// included, stays as it was. The graph may therefore differ from the one behind that snapshot only
// in the moved node's place, and the options should be the same.
ChainCanvasSnapshot movedNodeSnapshot(const ChainCanvasSnapshot& unmoved, const ChainGraph& graph, const std::string& nodeID,
                                      const ChainCanvasDisplayOptions& options, const ChainRouteMap& routes, bool reportsObstruction,
                                      const ChainLabelWidthMeasure& measureTextWidth,
                                      std::optional<ChainCanvasBounds::FixedPart>* fixedBounds,
                                      std::optional<ChainMovedNodeTexts>* fixedTexts) {
  // Symmetric in the two ends, so an edge's reverse is selected along with it, as addLabelInputs
  // requires.
  const auto incident = [&](const ChainEdge& edge) { return edge.from == nodeID || edge.to == nodeID; };
  Inputs in = drawnInputs(graph, options);
  // Has to run before the texts are written, since they read the kept parts it may have just
  // renewed.
  keepFixedParts(graph, nodeID, in.drawnEdges, routes, fixedBounds, fixedTexts);
  const bool keepsTexts = fixedTexts && *fixedTexts;
  std::string graphJSON = wellFormedUTF8(keepsTexts ? (*fixedTexts)->jsonText(graph) : graph.jsonText());
  std::string text = keepsTexts ? (*fixedTexts)->chainText(graph) : graph.chainText();

  addLabelInputs(in, graph, options, incident);
  // A named local, because the Assembly stores only a reference to it.
  const LabelWidths noWidths;
  // The edges are built without the texts, which the snapshot takes below.
  const Assembly assembly{graph,
                          in.drawnEdges,
                          routes,
                          in.nodesByID,
                          in.probabilityDisplay,
                          in.selfLoopDisplay,
                          std::string(),
                          std::string(),
                          in.undirected,
                          reportsObstruction,
                          noWidths,
                          measureTextWidth,
                          lineMaker(in),
                          nullptr};
  ChainCanvasSnapshot moved = unmoved;
  if (const ChainNode* node = find(in.nodesByID, nodeID)) {
    for (ChainCanvasSnapshot::Node& drawn : moved.nodes) {
      if (drawn.id != nodeID) continue;
      drawn.x = node->x;
      drawn.y = node->y;
    }
  }
  // The pointers lead into in.drawnEdges, which must stay unchanged until the loop below is done.
  std::unordered_map<std::string, const ChainEdge*> rebuilt;
  for (const ChainEdge& edge : in.drawnEdges)
    if (incident(edge)) rebuilt.try_emplace(edge.id, &edge);
  // Left empty on purpose: buildEdge then uses default placements, and the costlier placement over
  // all labels is skipped. Edges away from the node keep the labels they had.
  const ChainLabels::PlacementsByEdgeID defaultPlacements;
  const bool directed = !UnicodeText::canonicallyEqual(graph.mode, "undirected");
  for (ChainCanvasSnapshot::Edge& edge : moved.edges) {
    const auto found = rebuilt.find(edge.id);
    if (found == rebuilt.end()) continue;
    // If an end cannot be found, the edge from the unmoved snapshot stays.
    if (std::optional<ChainCanvasSnapshot::Edge> built = buildEdge(assembly, *found->second, defaultPlacements, directed))
      edge = std::move(*built);
  }
  // The kept part measures only the moved node and its edges; without it the whole graph is
  // measured again.
  moved.bounds = fixedBounds && *fixedBounds ? ChainCanvasBounds::bounds(**fixedBounds, graph.nodes, in.drawnEdges, routes)
                                             : ChainCanvasBounds::bounds(graph.nodes, in.drawnEdges, routes);
  moved.graphJSON = std::move(graphJSON);
  moved.text = std::move(text);
  return moved;
}

}  // namespace ChainCanvasProducer

// Runs the same assembly on parts the caller has prepared, without the checks for repeated ids or
// finite coordinates that ChainCanvasProducer::snapshot makes, and without a placement cache.
ChainCanvasSnapshot ChainCanvasSnapshot::graphsSnapshot(
    const ChainGraph& graph, const std::vector<ChainEdge>& drawnEdges, const std::unordered_map<std::string, ChainRoute>& routes,
    const std::unordered_map<std::string, ChainNode>& nodesByID, const std::string& probabilityDisplay,
    const std::string& selfLoopDisplay, const std::string& graphJSON, const std::string& text, bool twoWayLabels,
    bool reportsObstruction, const std::optional<std::unordered_map<std::string, double>>& labelWidths,
    const std::function<std::optional<double>(const std::vector<std::string>&, double)>& measureTextWidth,
    bool hidesEdgeLabels, const std::unordered_map<std::string, std::string>& edgeLabels) {
  const auto lines = [&](const ChainEdge& edge, double) -> std::vector<std::string> {
    if (hidesEdgeLabels) return {""};
    const auto found = edgeLabels.find(edge.id);
    // An edge missing from the given labels shows "1".
    return {found == edgeLabels.end() ? std::string("1") : found->second};
  };
  const bool undirected = UnicodeText::canonicallyEqual(graph.mode, "undirected");
  // Two-way labels need an undirected graph as well as the switch; on a directed graph the switch
  // has no effect.
  const ChainCanvasProducer::Assembly assembly{graph,        drawnEdges,         routes,         nodesByID,
                                               probabilityDisplay, selfLoopDisplay, graphJSON,   text,
                                               twoWayLabels && undirected, reportsObstruction, labelWidths, measureTextWidth,
                                               lines,        nullptr};
  return ChainCanvasProducer::assemble(assembly);
}
