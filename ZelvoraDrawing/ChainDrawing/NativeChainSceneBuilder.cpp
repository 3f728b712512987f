// The scene builder: validation, the layers in drawing order, the edges with their arrow heads
// and reveals, the cut and the decorative curves.

#include <QCoreApplication>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>

#include "Canvas/CanvasRouteMetrics.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainPaintSupport.hpp"
#include "Drawing/CanvasPoolWork.hpp"
#include "Geometry/CanvasGridGeometry.hpp"
#include "Scene/SVGPath.hpp"

// Passes when no application object exists. edgePaint() does not call it, because edgePaints() may
// run that function on pool threads.
void NativeChainPaintSupport::assertMainThread() {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

namespace NativeChainGeometry {

using namespace NativeChainPaintSupport;

namespace {

// Multiplied with an annotation's opacity, not replaced by it.
constexpr double dimmedLoopOpacity = 0.35;
// In graph units; the cut's transform brings the scale.
constexpr double cutStrokeWidth = 0.075;

// Whether an edge touches a state: its source, or in an undirected chain either end.
bool touches(const ChainCanvasSnapshot::Edge& edge, const std::optional<std::string>& id, bool directed) {
  return id && (edge.from == *id || (!directed && edge.to == *id));
}

// References only, so it must not outlive the call that fills it. The runs of edgePaints() share
// one and just read it.
struct EdgeInputs {
  const ChainCanvasSnapshot& snapshot;
  const CanvasViewport& viewport;
  const NativeChainCanvasStyle& style;
  const NativeChainCanvasPresentation& presentation;
};

// Makes one group of line, arrow head and label, in that drawing order, or nothing for a hidden
// edge. The result depends on the inputs and the edge alone, which lets edges be made in any order
// and single ones be made again later.
std::optional<Paint> edgePaint(const EdgeInputs& in, const ChainCanvasSnapshot::Edge& edge) {
  const NativeChainCanvasPresentation& p = in.presentation;
  const NativeChainCanvasStyle& style = in.style;
  const bool directed = in.snapshot.isDirected();
  const bool loop = edge.from == edge.to;
  if (p.hiddenEdgeIDs.contains(edge.id) || (loop && in.snapshot.selfLoopDisplay == "hide")) return std::nullopt;
  const double s = in.viewport.scale();

  // The check outranks the selection: an edge touching both states takes the check's colour.
  const bool underCheck = touches(edge, p.checkerNodeID, directed);
  const bool touchesSelection = touches(edge, p.selectedNodeID, directed);
  CanvasColor base = style.edgeColor();
  if (underCheck) {
    base = p.checkerIsGood ? style.success : style.error;
  } else if (touchesSelection) {
    base = style.error;
  }
  // Labels follow the highlight but not an edge annotation, so this is settled before the
  // annotation changes the colour.
  const CanvasColor labelColour = underCheck || touchesSelection ? base : style.text;

  CanvasColor colour = base;
  double annotationOpacity = 1;
  if (const auto found = p.edgeAnnotations.find(edge.id); found != p.edgeAnnotations.end()) {
    const NativeChainEdgeAnnotation& annotation = found->second;
    if (!isUnit(annotation.intensity) || !isUnit(annotation.opacity)) invalid("edge transition intensity");
    // Intensity 1 gives the full transition colour, 0 the annotation's own colour or, without one,
    // the base.
    colour = mix(style.simulatorTransition, annotation.color.value_or(base), annotation.intensity);
    annotationOpacity = annotation.opacity;
  }

  LabelPaints label;
  // While a state is being moved, edges are drawn without labels and so also without the gaps
  // behind them.
  if (p.showLabels && !p.movingNodeID && in.snapshot.probabilityDisplay != "hide") label = labelPaints(edge.label, in.viewport, labelColour);

  Paint line = pathPaint(CanvasPathGeometry::svgPath(edge.geometry, in.viewport));
  std::optional<CanvasPathReveal> reveal;
  if (p.edgeRedrawAll || touches(edge, p.edgeRedrawNodeID, directed)) {
    // Measured in view points. An edge of length 0 gets no reveal, as there is nothing to draw
    // along.
    const double length = s * CanvasRouteMetrics(edge.geometry).totalLength();
    if (length > 0) {
      // An undirected edge is drawn outward from the chosen state, so it runs backwards when that
      // state is its far end: for an edge a to b redrawn from b this is true. Loops and directed
      // edges keep their own direction.
      const bool reverse = !directed && p.edgeRedrawNodeID && edge.to == *p.edgeRedrawNodeID && edge.from != *p.edgeRedrawNodeID;
      reveal = CanvasPathReveal{edge.id, CanvasPathReveal::Kind::stroke, length, reverse, 0, 0, 0, 0};
    }
  }
  line.stroke = colour.components();
  line.strokeWidth = lineWidth(edgeWidth, s);
  line.lineCap = "round";
  line.lineJoin = "round";
  // The clip applies to the line alone; arrow head and text stay whole. Only the backdrops are
  // moved out here, the label's paints are still needed below.
  if (!label.backdrops.empty()) line.clips = std::vector<Clip>{{"subtract", std::move(label.backdrops)}};
  line.reveal = reveal;

  std::vector<Paint> children{std::move(line)};
  if (directed) {
    // An edge's own marker goes before the shared one, and a directed chain must have one of the
    // two.
    const std::optional<ChainCanvasSnapshot::ArrowMarker>& marker = edge.arrowMarker ? edge.arrowMarker : in.snapshot.arrowMarker;
    if (!marker) invalid("shared arrow marker");
    // Has to come before the reveal below: it checks that viewBox has four entries with positive
    // width and height, and the reveal indexes and divides by them.
    Paint head = arrowMarkerPaint(edge.geometry, *marker, in.viewport, colour);
    if (reveal) {
      // The marker's width in points. The last reveal value is the tip's distance from the
      // marker's left side: with refX 9, a box 10 wide and m = 22 it is 19.8.
      const double m = marker->markerWidth * edgeWidth * s;
      head.reveal = CanvasPathReveal{edge.id,          CanvasPathReveal::Kind::marker, reveal->pathLength, false, marker->viewBox[2],
                                     marker->viewBox[3], m, marker->refX * m / marker->viewBox[2]};
    }
    children.push_back(std::move(head));
  }
  for (Paint& paint : label.paints) children.push_back(std::move(paint));

  // Any highlight or selection lifts the dimming, so a chosen loop shows at full strength.
  const bool dimmed = loop && in.snapshot.selfLoopDisplay == "dim" && !underCheck && !touchesSelection && p.selectedEdgeID != edge.id;
  Paint group{.kind = "group"};
  group.children = std::move(children);
  // An annotation of 0.5 on a dimmed loop gives 0.175.
  group.opacity = (dimmed ? dimmedLoopOpacity : 1) * annotationOpacity;
  return group;
}

// Every edge's paint, in the snapshot's order. A dense chain's edges (the complete digraph on 100
// states has 9,900, a drag's first step makes each anew) are made in runs on the canvas's pool; the
// error thrown is the first edge's in order, as one made after another throws it.
std::vector<std::optional<Paint>> edgePaints(const EdgeInputs& in) {
  const std::vector<ChainCanvasSnapshot::Edge>& edges = in.snapshot.edges;
  std::vector<std::optional<Paint>> paints(edges.size());
  constexpr std::size_t runLength = 256;
  // Rounded up: 9,900 edges make 39 runs, the last one shorter. Each run writes only its own
  // places in paints and errors, so no lock is needed.
  const std::size_t runs = (edges.size() + runLength - 1) / runLength;
  std::vector<std::exception_ptr> errors(runs);
  const auto run = [&](std::size_t r) {
    try {
      for (std::size_t k = r * runLength; k < std::min(edges.size(), (r + 1) * runLength); ++k) paints[k] = edgePaint(in, edges[k]);
    } catch (...) {
      // A run stops at its first failing edge, and runs cover ascending places, so the first
      // filled slot belongs to the earliest failing edge.
      errors[r] = std::current_exception();
    }
  };
  // A single run stays on the calling thread, and an empty chain starts none.
  if (runs > 1) {
    CanvasPoolWork::run(runs, run);
  } else if (runs == 1) {
    run(0);
  }
  // Read only after the pool call has returned; this relies on that call waiting for its runs.
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return paints;
}

std::optional<Paint> cutPaint(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                              const NativeChainCanvasPresentation& p) {
  // A path in the presentation replaces the snapshot's even when it is empty, so an empty one
  // there hides the cut.
  const std::optional<std::string>& path = p.cutPath ? p.cutPath : snapshot.cutPath;
  if (!path || path->empty()) return std::nullopt;
  CanvasColor fill = style.cutFillColor();
  fill.alpha *= p.cutFillOpacity;
  const double s = viewport.scale();
  const CanvasViewport::FitTransform fit = viewport.fitTransform();
  const ChainBounds& bounds = viewport.bounds();
  Paint cut = pathPaint(*path);
  cut.fill = fill.components();
  cut.stroke = style.cutStrokeColor().components();
  cut.strokeWidth = cutStrokeWidth;
  // Even-odd filling leaves a contour nested in another as a hole.
  cut.fillRule = "evenodd";
  // The cut path is in graph units with y negated.
  cut.transform = std::vector<double>{s, 0, 0, s, fit.offset.x - s * bounds.minX, fit.offset.y + s * bounds.maxY};
  if (p.cutStrokeProgress) {
    const double progress = *p.cutStrokeProgress;
    if (!isUnit(progress)) invalid("cut progress");
    const double length = pathLength(*path);
    // One dash and one gap, each as long as the whole path, shifted so that only the beginning
    // shows. For length 8 and progress 0.25 the offset is 6, leaving 2 units of dash before the
    // gap; progress 1 shows everything, 0 nothing. Path, dash and length are all in the units
    // before the transform.
    cut.dash = std::vector<double>{length, length};
    cut.dashOffset = (1 - progress) * length;
  }
  return cut;
}

void appendDecorativeCurve(std::vector<Paint>& items, const NativeChainDecorativeQuadratic& curve, const ChainCanvasSnapshot& snapshot,
                           const CanvasViewport& viewport) {
  const auto finite = [](ChainPoint q) { return std::isfinite(q.x) && std::isfinite(q.y); };
  if (!std::isfinite(curve.strokeWidth) || !(curve.strokeWidth > 0) || !finite(curve.start) || !finite(curve.control) ||
      !finite(curve.end)) {
    invalid("decorative quadratic");
  }
  Paint path = pathPaint("M " + point(viewport.viewPoint(curve.start)) + " Q " + point(viewport.viewPoint(curve.control)) + " " +
                         point(viewport.viewPoint(curve.end)));
  path.stroke = curve.color.components();
  // Used as given, without the view's scale, unlike the widths of edges.
  path.strokeWidth = curve.strokeWidth;
  items.push_back(std::move(path));

  // Only the shape of the shared marker is borrowed; its box and sizes are replaced below.
  if (!snapshot.arrowMarker) invalid("decorative shared marker");
  // A head four stroke widths long along the curve's end tangent.
  const double size = 4 * curve.strokeWidth / (edgeWidth * viewport.scale());
  // arrowMarkerPaint() multiplies by edgeWidth and the scale, and size has divided by them, so the
  // head keeps its size at any zoom: a stroke of 2 gives 0.8 points per box unit, 8 points for the
  // box of 10.
  const ChainCanvasSnapshot::ArrowMarker marker{{0, 0, 10, 10}, 9, 5, size, size, "auto", snapshot.arrowMarker->path};
  // A quadratic curve leaves along the line from its control point to its end, so that line stands
  // in for the curve when the head is turned.
  items.push_back(arrowMarkerPaint({.kind = "line", .start = curve.control, .end = curve.end}, marker, viewport, curve.color));
}

}  // namespace

// Places the marker's path so that its reference point lies on the edge's end and its x axis
// follows the edge's direction there.
Paint arrowMarkerPaint(const ChainEdgeGeometry& geometry, const ChainCanvasSnapshot::ArrowMarker& marker, const CanvasViewport& viewport,
                       const CanvasColor& color) {
  const std::vector<double>& box = marker.viewBox;
  const bool validBox = box.size() == 4 && std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) &&
                        std::isfinite(box[3]) && box[2] > 0 && box[3] > 0;
  // Both accepted orientations give the same head, since one is drawn only at the end of an edge.
  if (!validBox || !std::isfinite(marker.refX) || !std::isfinite(marker.refY) || !std::isfinite(marker.markerWidth) ||
      !(marker.markerWidth > 0) || !std::isfinite(marker.markerHeight) || !(marker.markerHeight > 0) || marker.path.empty() ||
      (marker.orient != "auto" && marker.orient != "auto-start-reverse")) {
    invalid("shared arrow marker");
  }
  const CanvasRoutePoint end = CanvasPathGeometry::point(geometry, 1);
  const ChainPoint tip = viewport.viewPoint(end.point);
  const double length = std::hypot(end.tangent.x, end.tangent.y);
  // A zero or NaN tangent has no direction and would put NaN into the transform.
  if (!(length > 0)) invalid("arrow tangent");
  // Unit direction in view space; y is negated because graph y points up.
  const double c = end.tangent.x / length, n = -end.tangent.y / length;
  // Marker sizes count in edge widths, and the smaller ratio keeps the shape's proportions. A
  // marker 4 by 4 on a 10 by 10 box at scale 100 gives 0.4 × 5.5 = 2.2 points per box unit.
  const double k = std::min(marker.markerWidth / box[2], marker.markerHeight / box[3]) * edgeWidth * viewport.scale();
  Paint head = pathPaint(marker.path);
  head.fill = color.components();
  // A turn and scale, then a shift that cancels the reference point: putting (refX, refY) through
  // the matrix yields exactly the tip.
  head.transform = std::vector<double>{c * k,
                                       n * k,
                                       -n * k,
                                       c * k,
                                       tip.x - marker.refX * c * k + marker.refY * n * k,
                                       tip.y - marker.refX * n * k - marker.refY * c * k};
  return head;
}

// Sums the straight pieces. A move sets a new start without adding the jump, and a curve is
// refused rather than estimated.
double pathLength(std::string_view pathData) {
  const QPainterPath path = SVGPath::painterPath(pathData);
  double total = 0;
  QPointF current;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    if (element.isMoveTo()) {
      current = element;
    } else if (element.isLineTo()) {
      total += std::hypot(element.x - current.x(), element.y - current.y());
      current = element;
    } else {
      invalid("cut contour");
    }
  }
  // cutPaint() uses the result as a dash length, which has to be positive and finite.
  if (!std::isfinite(total) || !(total > 0)) invalid("cut contour");
  return total;
}

namespace {

// The walker's paints, last of a scene's items.
void appendWalker(std::vector<Paint>& items, const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& p) {
  // The walker is drawn with the graph or alone, but not when the graph is hidden in an ordinary
  // scene.
  if (!p.showGraph && !p.walkerOnly) return;
  std::optional<ChainPoint> walker = p.walkerPoint;
  // An explicit point wins over the current state. A state id that is not in the snapshot draws no
  // walker.
  if (!walker && p.currentStateID) {
    for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
      if (node.id == *p.currentStateID) {
        walker = ChainPoint{node.x, node.y};
        break;
      }
    }
  }
  if (!walker) return;
  for (Paint& paint : walkerPaints(viewport.viewPoint(*walker), viewport.scale(), p.walkerHaloIntensity, p.walkerScale,
                                   p.walkerBrightness, style)) {
    items.push_back(std::move(paint));
  }
}

} // namespace

// Builds the layers from back to front: grid, edges, cut, states, preview marks, decorative
// curves, walker. When asked, it notes in parts which item each edge and state became, for
// updateWalk(), placedPaints() and checkerPaints() to replace single items later. The edge and
// state entries are written only when the graph is drawn.
Scene scene(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
            const NativeChainCanvasPresentation& p, SceneParts* parts) {
  if (!std::isfinite(p.opacity) || !std::isfinite(p.blurRadius) || !isUnit(p.edgeOpacity) || !isUnit(p.cutFillOpacity)) {
    invalid("presentation");
  }
  const bool drawsGraph = p.showGraph && !p.walkerOnly;
  std::vector<Paint> items;
  if (p.showGrid && !p.walkerOnly) items = gridPaints(snapshot, viewport, style);

  std::optional<std::size_t> edgeLayer;
  if (drawsGraph) {
    const EdgeInputs inputs{snapshot, viewport, style, p};
    std::vector<std::optional<Paint>> made = edgePaints(inputs);
    std::vector<Paint> edges;
    std::vector<std::optional<std::size_t>> edgeItems(snapshot.edges.size());
    for (std::size_t k = 0; k < made.size(); ++k) {
      if (made[k]) {
        // The place the edge will have once the edges are appended behind the present items: after
        // 12 grid paints the second drawn edge gets 13. A hidden edge keeps an empty entry.
        edgeItems[k] = items.size() + edges.size();
        edges.push_back(std::move(*made[k]));
      }
    }
    // Grouped edges fade as one layer and can be clipped together, but then they are a single
    // item, so no places are recorded for them.
    const bool grouped = p.edgeOpacity != 1 || (p.minigraphHighlightIDs && !p.minigraphHighlightIDs->empty());
    if (parts) {
      parts->edgesGrouped = grouped;
      parts->edgeItems = grouped ? std::vector<std::optional<std::size_t>>{} : std::move(edgeItems);
    }
    if (grouped && !edges.empty()) {
      Paint layer{.kind = "group"};
      layer.opacity = p.edgeOpacity;
      layer.children = std::move(edges);
      edgeLayer = items.size();
      items.push_back(std::move(layer));
    } else {
      for (Paint& edge : edges) items.push_back(std::move(edge));
    }

    if (p.showCuts) {
      if (std::optional<Paint> cut = cutPaint(snapshot, viewport, style, p)) items.push_back(std::move(*cut));
    }

    // statePaint() may add discs here; they are collected over all states first and then cut from
    // the edge layer in one clip.
    std::vector<Paint> discs;
    std::vector<std::optional<std::size_t>> nodeItems(snapshot.nodes.size());
    for (std::size_t i = 0; i < snapshot.nodes.size(); ++i) {
      if (std::optional<Paint> state = statePaint(snapshot, snapshot.nodes[i], viewport, style, p, discs)) {
        nodeItems[i] = items.size();
        items.push_back(std::move(*state));
      }
    }
    if (parts) parts->nodeItems = std::move(nodeItems);
    // No part of an edge is drawn inside a state's disc.
    if (edgeLayer && !discs.empty()) items[*edgeLayer].clips = std::vector<Clip>{{"subtract", std::move(discs)}};

    for (Paint& mark : previewMarkPaints(snapshot, viewport, style, p)) items.push_back(std::move(mark));
    for (const NativeChainDecorativeQuadratic& curve : p.decorativeQuadratics) appendDecorativeCurve(items, curve, snapshot, viewport);
  }

  // Recorded before the walker is added and even when there is none, so updateWalk() can cut the
  // list at this point.
  if (parts) parts->walkerItem = items.size();
  appendWalker(items, snapshot, viewport, style, p);

  Scene result = sceneShell(viewport, style, p);
  result.items = std::move(items);
  return result;
}

// The scene without its items. A walker drawn alone gets no background, so that it can lie over
// another picture.
Scene sceneShell(const CanvasViewport& viewport, const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& p) {
  Scene result;
  result.frame = {0, 0, viewport.size().width, viewport.size().height};
  result.visible = true;
  if (!p.walkerOnly) result.background = style.background;
  result.opacity = p.opacity;
  result.blurRadius = p.blurRadius;
  return result;
}

bool differsInWalkOnly(const NativeChainCanvasPresentation& before, const NativeChainCanvasPresentation& after) {
  // Takes the walk's fields from the later presentation and compares the whole: a difference in
  // any other field, including one added in future, makes the answer false. Equal presentations
  // give true.
  NativeChainCanvasPresentation walked = before;
  walked.walkerPoint = after.walkerPoint;
  walked.currentStateID = after.currentStateID;
  walked.walkerHaloIntensity = after.walkerHaloIntensity;
  walked.walkerScale = after.walkerScale;
  walked.walkerBrightness = after.walkerBrightness;
  walked.edgeAnnotations = after.edgeAnnotations;
  return walked == after;
}

// Changes a built scene in place for a step of the walk. The parts must come from that same scene,
// and the two presentations must differ only as differsInWalkOnly() allows, since nothing else is
// painted again.
void updateWalk(CanvasScene& scene, const SceneParts& parts, const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& before,
                const NativeChainCanvasPresentation& after, std::vector<std::size_t>* changed) {
  assertMainThread();
  if (!scene.items) scene.items.emplace();
  std::vector<Paint>& items = *scene.items;
  const EdgeInputs inputs{snapshot, viewport, style, after};
  const auto annotation = [](const NativeChainCanvasPresentation& p, const std::string& id) {
    const auto found = p.edgeAnnotations.find(id);
    return found != p.edgeAnnotations.end() ? std::optional(found->second) : std::nullopt;
  };
  // Bounded by both lists, because a grouped scene has no edge places and then no edge is touched.
  for (std::size_t k = 0; k < snapshot.edges.size() && k < parts.edgeItems.size(); ++k) {
    const ChainCanvasSnapshot::Edge& edge = snapshot.edges[k];
    // An annotation that appears or disappears counts as a change, as does one with new values.
    if (!parts.edgeItems[k] || annotation(before, edge.id) == annotation(after, edge.id)) continue;
    if (std::optional<Paint> paint = edgePaint(inputs, edge)) {
      items[*parts.edgeItems[k]] = std::move(*paint);
      if (changed) changed->push_back(*parts.edgeItems[k]);
    }
  }
  // Drops the old walker's paints; the new one may have a different number of them, or none.
  items.resize(parts.walkerItem);
  appendWalker(items, snapshot, viewport, style, after);
  if (changed) {
    // Lists the new walker's items only; a walker that vanished shows in the shorter item list.
    for (std::size_t i = parts.walkerItem; i < items.size(); ++i) changed->push_back(i);
  }
}

// Makes the changed edges and states again and pairs each paint with the item it replaces. An
// empty result means single replacements will not do and the whole scene must be built; an empty
// list means nothing needs replacing.
std::optional<std::vector<std::pair<std::size_t, Paint>>> placedPaints(const SceneParts& parts, const ChainCanvasSnapshot& snapshot,
                                                                       const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                                                                       const NativeChainCanvasPresentation& p,
                                                                       const NativeChainSnapshotChanges& changes) {
  assertMainThread();
  // Grouped edges share one item, so none can be exchanged alone.
  if (parts.edgesGrouped || (p.minigraphHighlightIDs && !p.minigraphHighlightIDs->empty())) return std::nullopt;
  std::vector<std::pair<std::size_t, Paint>> placed;
  const EdgeInputs inputs{snapshot, viewport, style, p};
  for (const std::size_t k : changes.edges) {
    if (k >= snapshot.edges.size() || k >= parts.edgeItems.size()) return std::nullopt;
    std::optional<Paint> paint = edgePaint(inputs, snapshot.edges[k]);
    // Whether an edge is drawn does not follow its shape; a scene where it does is made anew.
    if (paint.has_value() != parts.edgeItems[k].has_value()) return std::nullopt;
    if (paint) placed.emplace_back(*parts.edgeItems[k], std::move(*paint));
  }
  std::vector<Paint> discs;
  for (const std::size_t i : changes.nodes) {
    if (i >= snapshot.nodes.size() || i >= parts.nodeItems.size()) return std::nullopt;
    const ChainCanvasSnapshot::Node& node = snapshot.nodes[i];
    const auto annotation = p.nodeAnnotations.find(node.id);
    // The walker and the preview marks are items of their own, and replacing the state's item
    // would leave them where they were.
    if (p.currentStateID == node.id || (annotation != p.nodeAnnotations.end() && annotation->second.previewVisited)) return std::nullopt;
    std::optional<Paint> paint = statePaint(snapshot, node, viewport, style, p, discs);
    // A disc would have to be cut from the edge layer, which lies outside the state's own item.
    if (paint.has_value() != parts.nodeItems[i].has_value() || !discs.empty()) return std::nullopt;
    if (paint) placed.emplace_back(*parts.nodeItems[i], std::move(*paint));
  }
  return placed;
}

std::optional<std::vector<std::pair<std::size_t, Paint>>> checkerPaints(const SceneParts& parts, const ChainCanvasSnapshot& snapshot,
                                                                        const CanvasViewport& viewport, const NativeChainCanvasStyle& style,
                                                                        const NativeChainCanvasPresentation& before,
                                                                        const NativeChainCanvasPresentation& after,
                                                                        const NativeChainSnapshotChanges* moved) {
  // The same comparison as in differsInWalkOnly(), here for the check and the selection: any other
  // difference is refused.
  NativeChainCanvasPresentation checked = before;
  checked.checkerNodeID = after.checkerNodeID;
  checked.checkerIsGood = after.checkerIsGood;
  checked.selectedNodeID = after.selectedNodeID;
  if (!(checked == after)) return std::nullopt;
  // The highlight and the selection colour a state's ring and the edges that touch it.
  const auto named = [](const std::optional<std::string>& state, const std::string& id) { return state && *state == id; };
  // Looks at both presentations, since a state that loses its highlight must be painted plain
  // again. When the check goes from a to b, both are listed.
  const auto highlighted = [&](const std::string& id) {
    return named(before.checkerNodeID, id) || named(after.checkerNodeID, id) || named(before.selectedNodeID, id) ||
           named(after.selectedNodeID, id);
  };
  // The places in ascending order, each once, as placedPaints takes them.
  const auto listed = [](const std::vector<std::size_t>& places, std::size_t& next, std::size_t i) {
    while (next < places.size() && places[next] < i) ++next;
    return next < places.size() && places[next] == i;
  };
  static const std::vector<std::size_t> none;
  const std::vector<std::size_t>& movedNodes = moved ? moved->nodes : none;
  const std::vector<std::size_t>& movedEdges = moved ? moved->edges : none;
  NativeChainSnapshotChanges changes;
  // These cursors only move forward, which suits ascending places and rising indexes. A place
  // skipped because its element was highlighted is passed over at the next call: with places 2 and
  // 5, asking for 3 moves on to 5 and answers no.
  std::size_t nextNode = 0, nextEdge = 0;
  for (std::size_t i = 0; i < snapshot.nodes.size(); ++i)
    if (highlighted(snapshot.nodes[i].id) || listed(movedNodes, nextNode, i)) changes.nodes.push_back(i);
  // Takes edges at either end, also in a directed chain where only the source colours them; the
  // others merely get the same paint again.
  for (std::size_t k = 0; k < snapshot.edges.size(); ++k)
    if (highlighted(snapshot.edges[k].from) || highlighted(snapshot.edges[k].to) || listed(movedEdges, nextEdge, k)) changes.edges.push_back(k);
  return placedPaints(parts, snapshot, viewport, style, after, changes);
}

ChainPoint snap(const ChainCanvasSnapshot& snapshot, ChainPoint point) { return CanvasGridGeometry::snap(snapshot, point); }

std::optional<ChainPoint> placementPoint(const ChainCanvasSnapshot& snapshot, ChainPoint point) {
  return CanvasGridGeometry::placementPoint(snapshot, point);
}

std::optional<ChainPoint> moveTarget(const ChainCanvasSnapshot& snapshot, const std::string& nodeID, ChainPoint point) {
  return CanvasGridGeometry::moveTarget(snapshot, nodeID, point);
}

void checkEdgePath(const ChainEdgeGeometry& geometry, const CanvasViewport& viewport) {
  // The parsed path is discarded: the call matters only for the exceptions that writing or parsing
  // the path may raise.
  SVGPath::painterPath(CanvasPathGeometry::svgPath(geometry, viewport));
}

}  // namespace NativeChainGeometry
