// The layout pass of the dynamics preview: the stored drawing split into painters, each a canvas
// scene view showing one piece of the chain, stacked in the order they are made.
#include <QGraphicsOpacityEffect>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/ChainDynamicsPreviewSurface.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Scene/CanvasSceneJSON.hpp"
#include "View/CanvasSceneView.hpp"

using zelvora::EngineJSON;

namespace {

constexpr double haloIntensity = 0.48;
constexpr double ringRadius = 0.43;
constexpr double targetRadius = 0.49;

// The first element of a scene's "items", its "children", when both are there.
const EngineJSON::Array* firstChildren(const EngineJSON& scene) {
  // Gives null when "items" is missing, not an array or empty, or when its first element has no
  // "children" array. An empty children array still comes back as a non-null pointer, so callers
  // that take an element must check for that. The result points into the scene, which has to
  // outlive it.
  const EngineJSON* items = scene.member("items");
  if (!items || !items->arrayPayload() || items->arrayPayload()->empty()) return nullptr;
  const EngineJSON* children = items->arrayPayload()->front().member("children");
  return children ? children->arrayPayload() : nullptr;
}

}  // namespace

// The fade effect and the callback are notified on each pass, even when rebuild() returns early
// and keeps the painters.
void ChainDynamicsPreviewSurface::layout() {
  rebuild();
  WorkspaceFadePictureEffect::changed(*this);
  if (onLayoutChanged_) onLayoutChanged_();
}

void ChainDynamicsPreviewSurface::rebuild() {
  // Until configure() has stored a drawing and the widget has an area there is nothing to fit, and
  // painters from an earlier pass stay as they are.
  if (!variant_ || !graph_ || !style_ || width() <= 0 || height() <= 0) return;
  const QSizeF bounds = size();
  if (!ChainDynamicsPreviewLayoutContext::needsPreparation(paintedSize_, bounds, layoutContext_)) return;
  // The surface is the parent of its painters, so this destroys them all, and the raw pointers
  // below must be cleared before anything reads them. Direct children only: deeper ones die with
  // their parents and would otherwise be deleted twice.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  nodePainters_.clear();
  staticWalkers_.clear();
  targets_.clear();
  arrowheads_.clear();
  movingWalkers_.clear();
  visitRings_ = nullptr;
  trajectory_ = nullptr;
  try {
    // Comes before any drawing, because paint(), drawn() and makeMovingWalker() all map states
    // through this viewport.
    viewport_ = CanvasViewport(variant_->snapshot.bounds, {bounds.width(), bounds.height()});
    if (!motion_) {
      makeStillDrawing();
      // Recorded only once the drawing is made, here and in the other branch, so a pass that
      // throws while drawing is tried again by the next layout at the same size.
      paintedSize_ = bounds;
    } else {
      makeLayeredDrawing();
      paintedSize_ = bounds;
      // New painters start at full opacity, so the current sample is applied at once. Otherwise
      // all walkers and arrowheads would show together until the next frame.
      applySample(mediaClock_());
      updateClock();
    }
  } catch (const std::exception& error) {
    qWarning("[Native Dynamics preview] %s", error.what());
  }
}

// Like drawn(), it dereferences the graph, viewport and style unchecked. rebuild() has them all in
// place before it makes a painter.
EngineJSON ChainDynamicsPreviewSurface::paint(const NativeChainCanvasPresentation& presentation) const {
  return NativeChainGeometry::sceneJSON(*graph_, *viewport_, *style_, presentation);
}

CanvasScene ChainDynamicsPreviewSurface::drawn(const NativeChainCanvasPresentation& presentation) const {
  return NativeChainGeometry::canvasScene(*graph_, *viewport_, *style_, presentation);
}

// Edits its own copy of the scene, then encodes and decodes it to get the typed form. The
// background is already nulled here when asked for, hence the false passed on.
CanvasSceneView* ChainDynamicsPreviewSurface::makePainter(EngineJSON scene, bool clearsBackground,
                                                          std::optional<EngineJSON::Array> items) {
  EngineJSON::Object* object = scene.objectPayload();
  if (!object) throw CanvasGeometryError::invalidGeometry("catalog paint");
  if (clearsBackground) (*object)["background"] = nullptr;
  if (items) (*object)["items"] = EngineJSON(std::move(*items));
  return makePainter(CanvasSceneJSON::decodeScene(scene.encode()), false);
}

CanvasSceneView* ChainDynamicsPreviewSurface::makePainter(CanvasScene scene, bool clearsBackground) {
  if (clearsBackground) scene.background.reset();
  // Each painter covers the whole surface from (0, 0), so pieces painted separately line up
  // without any offsets.
  auto painter = std::make_unique<CanvasSceneView>(QRectF(QPointF(0, 0), QSizeF(size())));
  painter->updateScene(scene, false, false);
  // Setting the parent hides a widget, so show() has to follow it. raise() then puts the painter
  // above the earlier ones, which makes the order of creation the stacking order.
  painter->setParent(this);
  painter->show();
  painter->raise();
  // From here the Qt parent owns the painter. The unique_ptr covers only the steps before, in case
  // updateScene() throws.
  return painter.release();
}

NativeChainCanvasPresentation ChainDynamicsPreviewSurface::walkerPresentation(const ChainCanvasSnapshot::Node& state) const {
  NativeChainCanvasPresentation presentation;
  presentation.walkerOnly = true;
  presentation.walkerPoint = ChainPoint{state.x, state.y};
  presentation.walkerHaloIntensity = haloIntensity;
  return presentation;
}

std::optional<ChainDynamicsPreviewSurface::MovingWalker> ChainDynamicsPreviewSurface::makeMovingWalker(const std::string& name) {
  const auto& states = variant_->snapshot.nodes;
  const auto state = std::find_if(states.begin(), states.end(), [&](const auto& node) { return node.name == name; });
  if (state == states.end()) return std::nullopt;
  CanvasSceneView* view = makePainter(drawn(walkerPresentation(*state)), true);
  // Remembers where the marker sits inside its full-size painter. applySample() shifts the painter
  // by the difference: a marker painted at (40, 30) that should appear at (70, 50) gets its frame
  // moved to (30, 20).
  const ChainPoint origin = viewport_->viewPoint({state->x, state->y});
  return MovingWalker{view, QPointF(origin.x, origin.y)};
}

std::vector<NativeChainDecorativeQuadratic> ChainDynamicsPreviewSurface::trajectoryCurves() const {
  std::vector<NativeChainDecorativeQuadratic> curves;
  if (!variant_->markers || !variant_->markers->trajectoryGeometry) return curves;
  for (const auto& curve : *variant_->markers->trajectoryGeometry)
    curves.push_back({curve.start, curve.control, curve.end, style_->accent, 2});
  return curves;
}

void ChainDynamicsPreviewSurface::makeStillDrawing() {
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  presentation.showLabels = false;
  const auto& markers = variant_->markers;
  for (const auto& state : variant_->snapshot.nodes) {
    NativeChainNodeAnnotation annotation;
    annotation.targetRingRadius = ringRadius;
    if (markers) {
      const std::string& name = state.name;
      if (ChainDynamicsPreviewSurface::names(markers->walkers, name)) {
        annotation.showStartMarker = true;
        annotation.startMarkerHaloIntensity = haloIntensity;
      }
      // Probabilities win over targets: a state with both gets no target ring.
      // makeLayeredDrawing() tests them in the same order, and the two must agree.
      if (markers->probabilities && markers->probabilities->contains(name)) {
        annotation.probability = markers->probabilities->at(name);
        if (markers->probabilityStartAngles && markers->probabilityStartAngles->contains(name))
          annotation.probabilityStartDegrees = markers->probabilityStartAngles->at(name);
      } else if (ChainDynamicsPreviewSurface::names(markers->targets, name)) {
        annotation.targetRingOpacity = 1;
        annotation.targetRingRadius = targetRadius;
      }
      // With a trajectory, each state without a walker is marked as visited or not visited. Walker
      // states keep the annotation's default.
      if (markers->trajectory && !ChainDynamicsPreviewSurface::names(markers->walkers, name)) annotation.previewVisited = ChainDynamicsPreviewSurface::names(markers->visited, name);
    }
    // Annotations are keyed by state id, while the markers refer to states by name.
    presentation.nodeAnnotations[state.id] = annotation;
  }
  presentation.decorativeQuadratics = trajectoryCurves();
  makePainter(drawn(presentation), false);
}

void ChainDynamicsPreviewSurface::makeLayeredDrawing() {
  const auto& snapshot = variant_->snapshot;
  std::set<std::string> ids;
  std::set<std::string> edgeIDs;
  for (const auto& state : snapshot.nodes) ids.insert(state.id);
  for (const auto& edge : snapshot.edges) edgeIDs.insert(edge.id);
  NativeChainCanvasPresentation base;
  base.showGrid = false;
  base.showLabels = false;
  // Hiding every state leaves a base with just the edges. The other painters start from it and add
  // back what they show.
  base.hiddenNodeIDs = ids;
  // One state with all edges hidden, so that its painter can fade without taking anything else
  // along.
  const auto alone = [&](const std::string& id) {
    NativeChainCanvasPresentation presentation = base;
    presentation.hiddenNodeIDs.erase(id);
    presentation.hiddenEdgeIDs = edgeIDs;
    return presentation;
  };

  makePainter(drawn(base), false);
  // Keyed by name, since the motion's samples give node opacities by name.
  for (const auto& state : snapshot.nodes) nodePainters_[state.name] = makePainter(drawn(alone(state.id)), true);
  const auto& markers = variant_->markers;
  if (markers && markers->walkers) {
    for (const std::string& name : *markers->walkers) {
      const auto state = std::find_if(snapshot.nodes.begin(), snapshot.nodes.end(), [&](const auto& node) { return node.name == name; });
      if (state != snapshot.nodes.end()) staticWalkers_.push_back(makePainter(drawn(walkerPresentation(*state)), true));
    }
  }
  if (std::holds_alternative<Motion::Coalescence>(motion_->kind)) {
    // Both names exist, because chooseMotion() picks this motion only for a drawing with the
    // states A to E. applySample() matches these walkers to the sample's by index, so A must stay
    // first.
    for (const char* name : {"A", "B"}) {
      if (auto walker = makeMovingWalker(name)) movingWalkers_.push_back(*walker);
    }
  }
  if (!markers) return;

  // A second pass over the states, so that probability and target rings lie above all states and
  // walkers.
  for (const auto& state : snapshot.nodes) {
    const std::string& name = state.name;
    NativeChainNodeAnnotation annotation;
    annotation.targetRingRadius = ringRadius;
    if (markers->probabilities && markers->probabilities->contains(name)) {
      annotation.probability = markers->probabilities->at(name);
      if (markers->probabilityStartAngles && markers->probabilityStartAngles->contains(name))
        annotation.probabilityStartDegrees = markers->probabilityStartAngles->at(name);
      NativeChainCanvasPresentation presentation = alone(state.id);
      presentation.nodeAnnotations[state.id] = annotation;
      const EngineJSON scene = paint(presentation);
      const EngineJSON::Array* children = firstChildren(scene);
      if (!children) continue;
      // Leaves out the first two children, which nodePainters_ already shows: of five children the
      // last three remain, and of two or fewer none. This painter is kept in no list, so
      // applySample() never changes its opacity.
      EngineJSON::Array rings(children->size() > 2 ? children->begin() + 2 : children->end(), children->end());
      makePainter(scene, true, std::move(rings));
    } else if (ChainDynamicsPreviewSurface::names(markers->targets, name)) {
      annotation.targetRingOpacity = 1;
      annotation.targetRingRadius = targetRadius;
      NativeChainCanvasPresentation presentation = alone(state.id);
      presentation.nodeAnnotations[state.id] = annotation;
      const EngineJSON scene = paint(presentation);
      const EngineJSON::Array* children = firstChildren(scene);
      if (!children || children->empty()) continue;
      // Only the last child is taken, so the target ring fades apart from its state, which has its
      // own painter.
      targets_.push_back(makePainter(scene, true, EngineJSON::Array{children->back()}));
    }
  }

  if (!markers->trajectory) return;
  // These rings share one painter because the sample has a single opacity for them all.
  NativeChainCanvasPresentation rings = base;
  rings.hiddenEdgeIDs = edgeIDs;
  for (const auto& state : snapshot.nodes) {
    if (ChainDynamicsPreviewSurface::names(markers->walkers, state.name)) continue;
    NativeChainNodeAnnotation annotation;
    annotation.previewVisited = ChainDynamicsPreviewSurface::names(markers->visited, state.name);
    annotation.targetRingRadius = ringRadius;
    rings.nodeAnnotations[state.id] = annotation;
  }
  visitRings_ = makePainter(drawn(rings), true);

  NativeChainCanvasPresentation curves = base;
  curves.hiddenEdgeIDs = edgeIDs;
  curves.decorativeQuadratics = trajectoryCurves();
  trajectory_ = makePainter(drawn(curves), true);
  // One painter per curve, holding only the last item of its scene, so arrowheads can appear one
  // by one. applySample() pairs them with the sample's arrowhead opacities by index, so they must
  // stay in curve order.
  for (const NativeChainDecorativeQuadratic& curve : trajectoryCurves()) {
    NativeChainCanvasPresentation one = base;
    one.hiddenEdgeIDs = edgeIDs;
    one.decorativeQuadratics = {curve};
    const EngineJSON scene = paint(one);
    const EngineJSON* items = scene.member("items");
    if (!items || !items->arrayPayload() || items->arrayPayload()->empty()) continue;
    arrowheads_.push_back(makePainter(scene, true, EngineJSON::Array{items->arrayPayload()->back()}));
  }
  if (!markers->trajectory->empty()) {
    if (auto walker = makeMovingWalker(markers->trajectory->front())) movingWalkers_.push_back(*walker);
  }
}
