#include "ChainDrawing/CanvasSnapshotRenderer.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <cmath>
#include <utility>

#include "ChainDrawing/NativeChainGeometry.hpp"
#include "ChainDrawing/NativeChainPaintSupport.hpp"
#include "Drawing/CanvasPoolWork.hpp"
#include "Geometry/CanvasHitTesting.hpp"
#include "View/CanvasPerformanceRecording.hpp"
#include "View/CanvasSceneView.hpp"

namespace {

void count(CanvasPerformanceRecording* performance, const char* name) {
  if (performance) performance->count(name);
}

bool onMainThread() {
  return QCoreApplication::instance() == nullptr || QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Whether the view may keep the graph in retained layers and move them by a transform alone: no
// overflow and nothing in the presentation that follows the viewport differently.
bool retainsLayers(const NativeChainCanvasPresentation& p, bool allowsDrawingOverflow) {
  return !allowsDrawingOverflow && p.showGraph && !p.walkerOnly && p.nodeAnnotations.empty() && p.edgeAnnotations.empty() &&
         !p.currentStateID && !p.minigraphHighlightIDs && p.decorativeQuadratics.empty() && !p.walkerPoint &&
         !p.walkerHaloIntensity;
}

// The transform that shows the graph laid out for `prepared` at `viewport`, or nothing where the
// scene must be laid out anew. The layout holds view coordinates of `prepared`, each to about
// 2^-53 of its size, so after the move every point in view is off by about 2^-53 of its distance
// from where the layout's origin lands. Far from the view (a fit to a chain laid out 10^15 times
// smaller, or one laid out 10^16 points to the side), that error is larger than the discs, strokes
// and texts, which vanish or break up and leave the arrow heads alone; a scale more than 1024 times
// larger or smaller than the layout's is laid out anew as well. So is a change of scale where
// either scale is below the one at which the drawing's states and lines keep their least size
// (`leastSizeScale`): moved, they would keep the size of the layout's scale, and a fit from the
// usual scale to 10^-13 points a unit would shrink them to nothing.
std::optional<QTransform> retainedLayerMove(const CanvasViewport& prepared, const CanvasViewport& viewport, double leastSizeScale) {
  constexpr double largestRatio = 1024;
  constexpr double farthestOrigin = 4294967296.0;  // 2^32 points: an error below 2^-20 points
  // A pan keeps the scale but for the rounding of the bounds it is taken from.
  constexpr double sameScale = 1e-9;
  const double ratio = viewport.scale() / prepared.scale();
  const ChainPoint origin = viewport.viewPoint(prepared.graphPoint({0, 0}));
  if (!(ratio <= largestRatio && ratio >= 1 / largestRatio && std::abs(origin.x) <= farthestOrigin &&
        std::abs(origin.y) <= farthestOrigin) ||
      (std::abs(ratio - 1) > sameScale && !(std::min(prepared.scale(), viewport.scale()) >= leastSizeScale))) {
    return std::nullopt;
  }
  return QTransform(ratio, 0, 0, ratio, origin.x, origin.y);
}

// Whether the presentation shows a walk, which changes a few paints at a time: the view keeps
// its drawing as a raster and draws again only where those were and are.
bool showsWalk(const NativeChainCanvasPresentation& p) {
  return p.walkerPoint || p.currentStateID || p.walkerHaloIntensity || !p.edgeAnnotations.empty();
}

// Whether the view keeps its drawing as a raster where it keeps no layers. A walk changes a few
// paints at a time, and the view draws again only where those were and are. A chain of many states
// and edges is kept too: the panel around it fades, blurs and lays out over many frames while the
// chain stands still, and each of those frames paints the view again, where copying its pixels
// costs far less than drawing every paint anew. Not where the drawing reaches far past the view: a
// view drawn past its frame grows to the whole drawing, which a zoom makes larger than any screen.
bool retainsRaster(const NativeChainCanvasPresentation& p, const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport) {
  if (showsWalk(p)) return true;
  constexpr std::size_t manyPaints = 64;
  constexpr double largestDrawingPerView = 4;
  const double scale = viewport.scale();
  const double drawing = snapshot.bounds.width() * scale * snapshot.bounds.height() * scale;
  return snapshot.nodes.size() + snapshot.edges.size() >= manyPaints &&
         drawing <= largestDrawingPerView * viewport.size().width * viewport.size().height;
}

}  // namespace

void CanvasSnapshotRenderer::setStyle(std::optional<NativeChainCanvasStyle> style, NativeChainCanvasPresentation presentation,
                                      GraphValue graphValue) {
  style_ = std::move(style);
  presentation_ = std::move(presentation);
  graphValue_ = std::move(graphValue);
}

double CanvasSnapshotRenderer::edgeWidth() const { return NativeChainGeometry::hitTolerance; }

double CanvasSnapshotRenderer::leastSizeScale() const {
  return NativeChainPaintSupport::leastSizeScale(graph_ ? graph_->snapshot().nodeRadius : 0);
}

std::optional<NativeChainSnapshotChanges> CanvasSnapshotRenderer::changesBetween(const SharedChainCanvasSnapshot& before,
                                                                              const SharedChainCanvasSnapshot& after) const {
  // An equal revision is the same drawing.
  if (compared_ && compared_->from == before.revision() && compared_->to == after.revision()) return compared_->changes;
  return NativeChainSnapshotChanges::between(before, after);
}

void CanvasSnapshotRenderer::invalidateGraph() {
  graph_.reset();
  graphRevision_.reset();
  compared_.reset();
  walk_.reset();
  placed_.reset();
  hitMemo_.reset();
  paintKey_.reset();
  preparedPaintViewport_.reset();
  layerLayoutViewport_.reset();
  effects_.reset();
  handledEdgeRedrawRequest_.reset();
  offered_.reset();
  offeredGraphTaken_ = false;
  keptRetained_.reset();
  keptBeforeMove_.reset();
  unseen_.reset();
  dragScene_.reset();
  letGo(std::exchange(pressScene_, nullptr));
}

void CanvasSnapshotRenderer::setSnapshot(const SharedChainCanvasSnapshot& shared) {
  // Each pan and zoom frame sets the snapshot it set before.
  if (graph_ && graphRevision_ == shared.revision()) return;
  const ChainCanvasSnapshot& snapshot = *shared;
  if (offered_ && !offeredGraphTaken_) {
    if (offered_->graph().snapshot() == snapshot) {
      graph_ = offered_->takeGraph();
      graphRevision_ = shared.revision();
      offeredGraphTaken_ = true;
      hitMemo_.reset();
      return;
    }
    offered_.reset();
  }
  if (graph_) {
    const ChainCanvasSnapshot& held = graph_->snapshot();
    std::optional<NativeChainSnapshotChanges> compared = NativeChainSnapshotChanges::between(held, snapshot);
    // The graph holds the drawing of its revision (or one equal to it).
    if (graphRevision_) compared_ = Compared{*graphRevision_, shared.revision(), compared};
    // A drag step moves a node and its edges: only those are taken in.
    if (const std::optional<NativeChainSnapshotChanges>& changes = compared) {
      if (changes->nodes.empty() && changes->edges.empty() && held.bounds == snapshot.bounds && held.text == snapshot.text &&
          held.graphJSON == snapshot.graphJSON) {
        graphRevision_ = shared.revision();
        return;
      }
      offered_.reset();
      graph_->replacePlaces(snapshot, *changes);
      graphRevision_ = shared.revision();
      hitMemo_.reset();
      return;
    }
  }
  std::optional<zelvora::EngineJSON> value;
  if (graphValue_) value = graphValue_(snapshot.graphJSON);
  // Prepared aside, so that a failure keeps the old graph.
  NativeChainGraph prepared(snapshot, std::move(value));
  offered_.reset();
  graph_ = std::move(prepared);
  graphRevision_ = shared.revision();
  hitMemo_.reset();
}

std::optional<CanvasScenePreparation::Plan> CanvasSnapshotRenderer::scenePlan(const CanvasViewport& viewport,
                                                                              bool allowsDrawingOverflow) const {
  if (!style_) return std::nullopt;
  const NativeChainCanvasPresentation p = keyPresentation(std::nullopt, false);
  const bool retains = retainsLayers(p, allowsDrawingOverflow);
  const std::optional<QTransform> returns = returnMove(viewport, retains, false, p);
  return CanvasScenePreparation::Plan{returns ? *layerLayoutViewport_ : viewport, *style_,
                                      scenePresentation(p, Effects{presentation_.opacity, presentation_.blurRadius}, retains)};
}

void CanvasSnapshotRenderer::offerPreparation(std::shared_ptr<CanvasScenePreparation> preparation) {
  offered_ = std::move(preparation);
  offeredGraphTaken_ = false;
}

NativeChainCanvasPresentation CanvasSnapshotRenderer::keyPresentation(const std::optional<std::string>& movingNodeID, bool revealing) const {
  // Opacity and blur never enter the key: they are applied to the shown scene on their own.
  NativeChainCanvasPresentation p = presentation_;
  p.opacity = 1;
  p.blurRadius = 0;
  if (revealing) {
    // A drag during a reveal keeps redrawing the edges of the node whose reveal is playing.
    p.edgeRedrawNodeID = handledEdgeRedrawRequest_ ? std::optional(handledEdgeRedrawRequest_->nodeID) : std::nullopt;
  } else {
    const auto& request = presentation_.edgeRedrawRequest;
    p.edgeRedrawNodeID = request && presentation_.selectedNodeID && request->nodeID == *presentation_.selectedNodeID
                             ? std::optional(request->nodeID)
                             : std::nullopt;
  }
  if (movingNodeID) p.movingNodeID = movingNodeID;
  return p;
}

std::optional<QTransform> CanvasSnapshotRenderer::returnMove(const CanvasViewport& viewport, bool retainsLayers, bool keepsPathReveals,
                                                             const NativeChainCanvasPresentation& presentation) const {
  if (!retainsLayers || keepsPathReveals || presentation.edgeRedrawNodeID || preparedPaintViewport_ || !layerLayoutViewport_ ||
      *layerLayoutViewport_ == viewport || layerLayoutViewport_->size() != viewport.size()) {
    return std::nullopt;
  }
  return retainedLayerMove(*layerLayoutViewport_, viewport, leastSizeScale());
}

NativeChainCanvasPresentation CanvasSnapshotRenderer::scenePresentation(NativeChainCanvasPresentation presentation, const Effects& effects,
                                                                         bool retainsLayers) {
  presentation.opacity = effects.opacity;
  presentation.blurRadius = effects.blurRadius;
  // With retained layers the grid lives in the view's viewport scene.
  if (retainsLayers) presentation.showGrid = false;
  return presentation;
}

CanvasPreparedScene CanvasSnapshotRenderer::fullScene(const CanvasViewport& layout, const NativeChainCanvasPresentation& presentation,
                                              NativeChainGeometry::SceneParts& parts, CanvasPerformanceRecording* performance) {
  const std::shared_ptr<CanvasScenePreparation> offered = std::exchange(offered_, nullptr);
  if (offered && offeredGraphTaken_ && offered->plan().layout == layout && offered->plan().style == *style_ &&
      offered->plan().presentation == presentation) {
    ++preparedSceneCount_;
    count(performance, "canvasPreparedScenes");
    parts = offered->takeParts();
    return offered->takeScene();
  }
  // Asked for by an earlier paint of this snapshot at this plan (awaitsUnseenScene; one laid out
  // for another plan is not taken): where preparing it failed, it is built here, which throws.
  if (const std::shared_ptr<Unseen> unseen = std::exchange(unseen_, nullptr);
      unseen && unseen->ready && unseen->preparation && unseen->plan == CanvasScenePreparation::Plan{layout, *style_, presentation}) {
    ++unseenSceneCount_;
    count(performance, "canvasUnseenScenes");
    parts = unseen->preparation->takeParts();
    CanvasPreparedScene scene = unseen->preparation->takeScene();
    // Its own copy of the graph, which the renderer holds already, goes on the pool.
    CanvasPoolWork::release(std::move(unseen->preparation));
    return scene;
  }
  return CanvasPreparedScene(NativeChainGeometry::canvasScene(*graph_, layout, *style_, presentation, &parts));
}

std::optional<CanvasHit> CanvasSnapshotRenderer::hitTest(const ChainCanvasSnapshot&, const CanvasViewport& viewport, ChainPoint point,
                                                         double tolerance) {
  if (!graph_ || !presentation_.showGraph || presentation_.walkerOnly) return std::nullopt;
  NativeChainCanvasPresentation asked = presentation_;
  asked.opacity = 1;
  asked.blurRadius = 0;
  if (hitMemo_ && hitMemo_->viewport == viewport && hitMemo_->point == point && hitMemo_->tolerance == tolerance &&
      hitMemo_->presentation == asked) {
    return hitMemo_->hit;
  }
  hitMemo_.reset();
  std::optional<CanvasHit> hit = CanvasHitTesting::hitTest(graph_->snapshot(), viewport, presentation_.hiddenNodeIDs,
                                                           presentation_.hiddenEdgeIDs, presentation_, point, edgeWidth(), tolerance);
  hitMemo_ = HitMemo{viewport, point, tolerance, std::move(asked), hit};
  return hit;
}

std::vector<ChainCanvasSnapshot::Node> CanvasSnapshotRenderer::accessibleNodes(const ChainCanvasSnapshot& snapshot) const {
  Q_ASSERT(onMainThread());
  std::vector<ChainCanvasSnapshot::Node> nodes;
  if (!presentation_.showGraph) return nodes;
  for (const auto& node : snapshot.nodes) {
    if (presentation_.hiddenNodeIDs.contains(node.id)) continue;
    const auto annotation = presentation_.nodeAnnotations.find(node.id);
    if (annotation != presentation_.nodeAnnotations.end() && annotation->second.isInert) continue;
    nodes.push_back(node);
  }
  return nodes;
}

bool CanvasSnapshotRenderer::awaitsUnseenScene(const SharedChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                               const NativeChainCanvasPresentation& presentation, const Effects& effects,
                                               bool retainsLayers, bool keepsPathReveals, CanvasSceneView& canvas) {
  // Only where nothing of the scene shows and nothing plays on it, and someone paints again once
  // it is ready.
  // A scene in retained layers only as the first this renderer lays out (a canvas made hidden, as
  // the simulator's stage is): after that, layers moved, kept or placed anew cost less.
  const bool firstRetained = !preparedPaintViewport_ && !layerLayoutViewport_ && !keptRetained_;
  const bool unseen = effects.opacity == 0 && (!retainsLayers || firstRetained) && !keepsPathReveals &&
                      !presentation.edgeRedrawNodeID && handledEdgeRedrawRequest_ == presentation_.edgeRedrawRequest &&
                      !(offered_ && offeredGraphTaken_) && onUnseenSceneReady_ && QCoreApplication::instance() != nullptr;
  if (!unseen) {
    unseen_.reset();
    return false;
  }
  CanvasScenePreparation::Plan plan{viewport, *style_, scenePresentation(presentation, effects, retainsLayers)};
  if (unseen_ && unseen_->snapshot == snapshot) {
    if (unseen_->plan == plan) return !unseen_->ready;
    // A walk that moves on while its scene is on its way (a simulator's stage hidden while it
    // plays) waits for that scene, and the paint it asks for then asks for the walk's latest frame:
    // one scene at a time is laid out, not one for each of the walk's frames.
    if (!unseen_->ready && unseen_->plan.layout == plan.layout && unseen_->plan.style == plan.style &&
        NativeChainGeometry::differsInWalkOnly(unseen_->plan.presentation, plan.presentation)) {
      unseen_->onReady = onUnseenSceneReady_;
      return true;
    }
  }

  // Another scene: the one on its way, if any, is let go of.
  std::shared_ptr<Unseen> next = prepareOnPool(snapshot, std::move(plan));
  // What the scene shows at opacity 0: its frame and background. Should that fail, the next paint
  // asks again.
  canvas.updateScene(NativeChainGeometry::toCanvasScene(NativeChainGeometry::sceneShell(viewport, *style_, next->plan.presentation)),
                     false, false);
  unseen_ = std::move(next);
  return true;
}

std::shared_ptr<CanvasSnapshotRenderer::Unseen> CanvasSnapshotRenderer::prepareOnPool(const SharedChainCanvasSnapshot& snapshot,
                                                                                    CanvasScenePreparation::Plan plan) const {
  auto next = std::make_shared<Unseen>(Unseen{snapshot, plan, onUnseenSceneReady_, false, nullptr});
  CanvasPoolWork::pool().start([waiting = std::weak_ptr<Unseen>(next), snapshot, plan = std::move(plan)] {
    std::shared_ptr<CanvasScenePreparation> preparation;
    try {
      preparation = std::make_shared<CanvasScenePreparation>(*snapshot, plan);
    } catch (...) {
      // The paint that takes it builds the scene itself and reports the error.
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [waiting, preparation = std::move(preparation)]() mutable {
          const std::shared_ptr<Unseen> ready = waiting.lock();
          // Let go of meanwhile (a press that became no drag): its thousands of layers are freed on
          // the pool, not in this turn.
          if (!ready) {
            if (preparation) CanvasPoolWork::release(std::move(preparation));
            return;
          }
          ready->preparation = preparation;
          ready->ready = true;
          if (ready->onReady) ready->onReady();
        },
        Qt::QueuedConnection);
  });
  return next;
}

void CanvasSnapshotRenderer::letGo(std::shared_ptr<Unseen> scene) {
  if (scene && scene.use_count() == 1 && scene->preparation) CanvasPoolWork::release(std::move(scene->preparation));
}

bool CanvasSnapshotRenderer::servesPlan(const CanvasScenePreparation::Plan& made, const CanvasScenePreparation::Plan& wanted) {
  if (!(made.layout == wanted.layout) || !(made.style == wanted.style)) return false;
  NativeChainCanvasPresentation checked = made.presentation;
  checked.checkerNodeID = wanted.presentation.checkerNodeID;
  checked.checkerIsGood = wanted.presentation.checkerIsGood;
  checked.selectedNodeID = wanted.presentation.selectedNodeID;
  return checked == wanted.presentation;
}

void CanvasSnapshotRenderer::anticipateNodeDrag(const std::optional<std::string>& nodeID, CanvasSceneView& canvas) {
  Q_ASSERT(onMainThread());
  letGo(std::exchange(pressScene_, nullptr));
  // As the drag's first step finds it: the scene shown in retained layers and drawn ahead, laid out
  // in full at the viewport painted last, with no state moving yet.
  if (!nodeID || !graph_ || !style_ || !paintKey_ || paintKey_->presentation.movingNodeID || !preparedPaintViewport_ ||
      !showsPlaced(canvas) || !canvas.retainsVectorLayers() || !canvas.drawsWholeAhead() || canvas.pathRevealElapsed() ||
      !onUnseenSceneReady_ || QCoreApplication::instance() == nullptr) {
    return;
  }
  const NativeChainCanvasPresentation p = keyPresentation(nodeID, false);
  if (!retainsLayers(p, false)) return;
  const Effects effects{presentation_.opacity, presentation_.blurRadius};
  pressScene_ = prepareOnPool(paintKey_->snapshot, CanvasScenePreparation::Plan{paintKey_->viewport, *style_, scenePresentation(p, effects, true)});
}

bool CanvasSnapshotRenderer::showsPlaced(const CanvasSceneView& canvas) const {
  return placed_ && placed_->canvas == &canvas && canvas.scene() && canvas.scene()->items &&
         canvas.scene()->items->size() == placed_->items;
}

bool CanvasSnapshotRenderer::drewSame(bool sameSnapshot, const NativeChainCanvasPresentation& presentation) const {
  return sameSnapshot && paintKey_->style == *style_ && paintKey_->presentation == presentation;
}

void CanvasSnapshotRenderer::paint(const SharedChainCanvasSnapshot& shared, const CanvasViewport& viewport,
                                   const std::optional<std::string>& movingNodeID, bool allowsDrawingOverflow, bool reducedMotion,
                                   CanvasSceneView& canvas, CanvasPerformanceRecording* performance) {
  if (!graph_ || !style_) return;

  const bool keepsPathReveals = movingNodeID && canvas.pathRevealElapsed();
  NativeChainCanvasPresentation p = keyPresentation(movingNodeID, keepsPathReveals);
  const Effects effects{presentation_.opacity, presentation_.blurRadius};

  // Compared once, and by revision alone where the key holds the same one: a snapshot holds every
  // node's and edge's drawing, and each event of a pan or a zoom paints.
  const ChainCanvasSnapshot& snapshot = *shared;
  const bool sameSnapshot = paintKey_ && paintKey_->snapshot == shared;
  if (drewSame(sameSnapshot, p) && paintKey_->viewport == viewport) {
    if (effects_ != effects) {
      updateEffects(effects, viewport, canvas, performance);
      effects_ = effects;
    }
  } else {
    const bool retains = retainsLayers(p, allowsDrawingOverflow);
    if (!retains && canvas.retainsVectorLayers()) keepRetained(canvas);
    canvas.setRetainsVectorLayers(retains);
    canvas.setRetainsRaster(!retains && retainsRaster(p, snapshot, viewport));
    std::optional<NativeChainSnapshotChanges> placed;
    bool awaits = false, awaitsDrag = false;
    const int unseenTaken = unseenSceneCount_;
    const auto update = [&] {
      awaits = awaitsUnseenScene(shared, viewport, p, effects, retains, keepsPathReveals, canvas);
      if (!awaits) {
        placed = updateScene(shared, sameSnapshot, viewport, p, retains, keepsPathReveals, effects, canvas, performance, awaitsDrag);
      }
    };
    if (performance) {
      performance->measure(CanvasPerformanceWork::scenePreparation, update);
    } else {
      update();
    }
    // The last picture stays, and what describes it, until the drag's first scene has come.
    if (awaitsDrag) return;
    if (awaits) {
      // The view shows the frame alone: nothing of this paint is kept, so that each paint until the
      // scene has come asks for it again.
      walk_.reset();
      placed_.reset();
      preparedPaintViewport_.reset();
      paintKey_.reset();
      effects_.reset();
      return;
    }
    // A retained scene came: the view no longer keeps the one before.
    if (retains) keptRetained_.reset();
    // The scene prepared unseen is shown once the panel it is in fades in: its raster at full
    // opacity is begun meanwhile.
    if (unseenSceneCount_ != unseenTaken) canvas.beginOpaqueRetainedRaster();
    if (sameSnapshot || placed) {
      // The snapshot the key holds equals this one, or differs from it only where the drag's
      // changes were placed: the key shares this one.
      paintKey_->snapshot = shared;
      paintKey_->viewport = viewport;
      paintKey_->style = *style_;
      paintKey_->presentation = std::move(p);
    } else {
      paintKey_ = PaintKey{shared, viewport, *style_, std::move(p)};
    }
    effects_ = effects;
    // A preparation not taken by the paint after its graph is left unused.
    if (offeredGraphTaken_) offered_.reset();
  }

  // A new redraw request plays once, whatever the number of repaints that show it.
  if (handledEdgeRedrawRequest_ != presentation_.edgeRedrawRequest) {
    handledEdgeRedrawRequest_ = presentation_.edgeRedrawRequest;
    canvas.cancelPathReveals();
    if (!reducedMotion && presentation_.showGraph && handledEdgeRedrawRequest_ &&
        handledEdgeRedrawRequest_->nodeID == presentation_.selectedNodeID) {
      canvas.startPathReveals(edgeRedrawDuration);
    }
  }
}

std::optional<NativeChainSnapshotChanges> CanvasSnapshotRenderer::updateScene(const SharedChainCanvasSnapshot& shared, bool sameSnapshot,
                                                                             const CanvasViewport& viewport,
                                                                             const NativeChainCanvasPresentation& presentation, bool retainsLayers,
                                                                             bool keepsPathReveals, const Effects& effects, CanvasSceneView& canvas,
                                                                             CanvasPerformanceRecording* performance, bool& awaitsDrag) {
  const ChainCanvasSnapshot& snapshot = *shared;
  // Asked for by an earlier paint: let go of by any update but the one that waits for it or takes it.
  std::shared_ptr<Unseen> dragScene = std::exchange(dragScene_, nullptr);
  const std::optional<QTransform> move = retainsLayers && preparedPaintViewport_ && drewSame(sameSnapshot, presentation)
                                             ? retainedLayerMove(*preparedPaintViewport_, viewport, leastSizeScale())
                                             : std::nullopt;
  if (move) {
    // Only the viewport moved: the retained graph layers are placed by one transform relative to
    // the viewport they were built for, and the grid is drawn anew, moved with them.
    walk_.reset();
    canvas.moveViewportScene(NativeChainGeometry::gridScene(*graph_, viewport, *style_, presentation), *move);
    count(performance, "canvasViewportUpdates");
    if (effects_ != effects) updateEffects(effects, viewport, canvas, performance);
    return std::nullopt;
  }

  // The checker's highlight moving on (or coming or going), or another state selected, recolours a
  // few states and their edges: only their paints are made anew, laid out at the viewport the retained layers were laid out
  // for, and given to the view in their places.
  const bool showsPlacedPaints = showsPlaced(canvas);
  if (retainsLayers && showsPlacedPaints && !keepsPathReveals && !presentation.edgeRedrawNodeID && preparedPaintViewport_ && paintKey_ &&
      paintKey_->viewport == viewport && paintKey_->style == *style_ && effects_ == effects && sameSnapshot) {
    NativeChainCanvasPresentation before = paintKey_->presentation, after = presentation;
    before.showGrid = after.showGrid = false;
    if (auto placed = NativeChainGeometry::checkerPaints(placed_->parts, snapshot, *preparedPaintViewport_, *style_, before, after)) {
      walk_.reset();
      canvas.updateSceneItems(std::move(*placed));
      count(performance, "canvasPlaceUpdates");
      return std::nullopt;
    }
  }

  // Only the presentation changed (a highlight, a selection) while the retained layers stand moved
  // from the viewport they were laid out for: laid out at that viewport again, the scene keeps its
  // move and its grid, so that only the few paints the change touches are prepared and drawn anew
  // (at the new viewport every paint would be). A drag's start is not such a change, though the
  // state has not moved yet: it keeps the scene shown for the drop, below, where a dense chain's
  // scene laid out here at its start and at its drop held the window for 150 ms each.
  const bool startsDrag = presentation.movingNodeID && paintKey_ && !paintKey_->presentation.movingNodeID;
  const bool keepsMove = retainsLayers && !keepsPathReveals && !presentation.edgeRedrawNodeID && !startsDrag && preparedPaintViewport_ &&
                         paintKey_ && paintKey_->viewport == viewport && *preparedPaintViewport_ != viewport &&
                         preparedPaintViewport_->size() == viewport.size() && paintKey_->style == *style_ &&
                         sameSnapshot && paintKey_->presentation.showGrid == presentation.showGrid &&
                         retainedLayerMove(*preparedPaintViewport_, viewport, leastSizeScale());
  if (keepsMove) {
    walk_.reset();
    keptBeforeMove_.reset();
    NativeChainCanvasPresentation full = presentation;
    full.opacity = effects.opacity;
    full.blurRadius = effects.blurRadius;
    full.showGrid = false;
    placed_.reset();
    NativeChainGeometry::SceneParts parts;
    const CanvasScene built = NativeChainGeometry::canvasScene(*graph_, *preparedPaintViewport_, *style_, full, &parts);
    canvas.updateScene(built, false, true);
    placed_ = Placed{std::move(parts), &canvas, built.items ? built.items->size() : 0};
    count(performance, "canvasFullSceneUpdates");
    return std::nullopt;
  }

  // The grid follows the viewport, the style, the presentation and the kind of grid alone: a state
  // dragged over it keeps it. The view's grid and its move are those of the viewport painted last,
  // which a pan or a fit may have moved away from where the layers were laid out.
  const bool keepsViewport = retainsLayers && preparedPaintViewport_ && *preparedPaintViewport_ == viewport && paintKey_ &&
                             paintKey_->viewport == viewport &&
                             paintKey_->style == *style_ && paintKey_->presentation == presentation &&
                             paintKey_->snapshot->grid == snapshot.grid && paintKey_->snapshot->angularDivisions == snapshot.angularDivisions &&
                             paintKey_->snapshot->polarAxis == snapshot.polarAxis;
  NativeChainCanvasPresentation full = scenePresentation(presentation, effects, false);

  // A walk changes the walker and a few lit edges from frame to frame: the scene shown is brought
  // to the new frame by making only those anew.
  const bool walks = !retainsLayers && !keepsPathReveals && walk_ && paintKey_ && paintKey_->viewport == viewport &&
                     paintKey_->style == *style_ && effects_ == effects && !walk_->parts.edgesGrouped &&
                     NativeChainGeometry::differsInWalkOnly(walk_->presentation, full) && sameSnapshot;
  if (walks) {
    // The view is told which places changed, so a scene it did not take is not walked on.
    std::vector<std::size_t> changed;
    try {
      NativeChainGeometry::updateWalk(walk_->scene, walk_->parts, graph_->snapshot(), viewport, *style_, walk_->presentation, full,
                                      &changed);
      canvas.updateScenePaints(walk_->scene, changed, false, false);
    } catch (...) {
      walk_.reset();
      throw;
    }
    walk_->presentation = std::move(full);
    placed_.reset();
    count(performance, "canvasWalkUpdates");
    return std::nullopt;
  }
  walk_.reset();

  full = scenePresentation(std::move(full), effects, retainsLayers);

  // A drag moves a state and its edges over a still chain: only their paints are made anew and
  // given to the view in their places, as moving while the state is dragged.
  if (showsPlacedPaints && keepsViewport && !keepsPathReveals && paintKey_->viewport == viewport && effects_ == effects) {
    if (const std::optional<NativeChainSnapshotChanges> changes = changesBetween(paintKey_->snapshot, shared)) {
      if (auto placed = NativeChainGeometry::placedPaints(placed_->parts, snapshot, viewport, *style_, full, *changes)) {
        canvas.updateSceneItems(std::move(*placed), presentation.movingNodeID.has_value());
        count(performance, "canvasPlaceUpdates");
        return changes;
      }
    }
  }
  if (retainsLayers && !keepsPathReveals) {
    if (std::optional<NativeChainSnapshotChanges> changes =
            restoreBeforeMove(snapshot, viewport, presentation, full, keepsViewport, canvas, performance)) {
      return changes;
    }
  }
  // A drag's first step: the scene shown, laid out at this viewport, is kept for the drop.
  std::optional<KeptRetained> beforeMove;
  if (retainsLayers && !keepsPathReveals && presentation.movingNodeID && showsPlacedPaints && paintKey_ &&
      !paintKey_->presentation.movingNodeID && paintKey_->viewport == viewport && preparedPaintViewport_) {
    beforeMove = KeptRetained{paintKey_->snapshot, *preparedPaintViewport_, paintKey_->style, paintKey_->presentation, *placed_};
  }
  // Over a drawing made ahead, that first step's scene is laid out and prepared on the pool while
  // the last picture stays (its drawing would be made ahead, behind that picture, anyway): the
  // window goes on taking the drag's events meanwhile.
  if (beforeMove && canvas.drawsWholeAhead() && onUnseenSceneReady_ &&
      QCoreApplication::instance() != nullptr) {
    CanvasScenePreparation::Plan plan{viewport, *style_, full};
    std::shared_ptr<Unseen> pressed = std::exchange(pressScene_, nullptr);
    if (!dragScene && pressed && servesPlan(pressed->plan, plan)) {
      dragScene = std::move(pressed);
      ++anticipatedDragSceneCount_;
      count(performance, "canvasAnticipatedDragScenes");
    }
    letGo(std::move(pressed));
    if (!dragScene || !servesPlan(dragScene->plan, plan)) dragScene = prepareOnPool(shared, std::move(plan));
    if (!dragScene->ready) {
      dragScene_ = std::move(dragScene);
      awaitsDrag = true;
      return std::nullopt;
    }
    if (std::optional<NativeChainSnapshotChanges> changes = takeDragScene(std::move(dragScene), shared, viewport, presentation, full,
                                                                          std::move(*beforeMove), canvas, performance)) {
      return changes;
    }
    beforeMove.reset();
  }
  keptBeforeMove_.reset();
  placed_.reset();

  // The graph retained again after scenes that were not (hidden beneath a tool panel's pull): laid
  // out at the viewport its layers were last laid out for and moved from there, its paints are
  // those the view kept of it, and only what changed meanwhile is prepared again.
  const std::optional<QTransform> returns = returnMove(viewport, retainsLayers, keepsPathReveals, presentation);
  const CanvasViewport layout = returns ? *layerLayoutViewport_ : viewport;
  // Until this update has succeeded no later one may be taken relative to the old viewport.
  preparedPaintViewport_.reset();
  if (retainsLayers && !keepsPathReveals && returnsToKept(snapshot, layout, presentation, canvas)) {
    // Shown again as it was before it was hidden: the view has its paints, commands and layers.
    canvas.restoreLastRetainedScene(NativeChainGeometry::toCanvasScene(NativeChainGeometry::sceneShell(layout, *style_, full)), false,
                                    keepsViewport);
    placed_ = std::move(keptRetained_->placed);
    keptRetained_.reset();
    if (!keepsViewport) {
      canvas.updateViewportScene(NativeChainGeometry::gridScene(*graph_, viewport, *style_, presentation), returns.value_or(QTransform()),
                                 false);
    }
    preparedPaintViewport_ = layerLayoutViewport_ = layout;
    ++keptSceneCount_;
    count(performance, "canvasKeptSceneUpdates");
    return std::nullopt;
  }
  if (beforeMove) canvas.keepShownRetainedScene();
  NativeChainGeometry::SceneParts parts;
  CanvasPreparedScene built = fullScene(layout, full, parts, performance);
  const std::size_t items = built.scene().items ? built.scene().items->size() : 0;
  // The view keeps the scene itself, but for a walk, whose frames start from a copy kept here: the
  // view takes the scene with whatever of it was prepared on the pool.
  if (!retainsLayers && !keepsPathReveals && showsWalk(full)) {
    CanvasScene walked = built.scene();
    canvas.updateScene(std::move(built), keepsPathReveals, keepsViewport);
    walk_ = Walk{std::move(walked), std::move(parts), std::move(full)};
  } else {
    canvas.updateScene(std::move(built), keepsPathReveals, keepsViewport);
  }
  // What the view left of a prepared scene (its layers, where it draws none) goes on the pool.
  if (built.isPrepared()) CanvasPoolWork::release(std::move(built));
  if (retainsLayers && !keepsPathReveals) placed_ = Placed{std::move(parts), &canvas, items};
  if (retainsLayers && !keepsViewport) {
    canvas.updateViewportScene(NativeChainGeometry::gridScene(*graph_, viewport, *style_, presentation), returns.value_or(QTransform()),
                               keepsPathReveals);
  }
  if (retainsLayers) preparedPaintViewport_ = layerLayoutViewport_ = layout;
  if (beforeMove && canvas.keepsShownRetainedScene()) keptBeforeMove_ = std::move(beforeMove);
  if (retainsLayers && !keepsPathReveals && presentation.movingNodeID) markMoving(snapshot, *presentation.movingNodeID, canvas);
  count(performance, "canvasFullSceneUpdates");
  return std::nullopt;
}

void CanvasSnapshotRenderer::markMoving(const ChainCanvasSnapshot& snapshot, const std::string& id, CanvasSceneView& canvas) {
  // Over a drawing made ahead, the dragged state and its edges move over the drawing of the rest
  // from the drag's first step on, as at every later one. Else the whole drawing is begun first,
  // only to be stopped by the next step, and the last picture stays up the longer.
  if (!placed_ || !canvas.drawsWholeAhead() || !canvas.scene() || !canvas.scene()->items) return;
  const std::vector<CanvasPaint>& items = *canvas.scene()->items;
  std::vector<std::pair<std::size_t, CanvasPaint>> moving;
  const auto add = [&](const std::optional<std::size_t>& item) {
    if (item && *item < items.size()) moving.emplace_back(*item, items[*item]);
  };
  for (std::size_t i = 0; i < snapshot.nodes.size() && i < placed_->parts.nodeItems.size(); ++i)
    if (snapshot.nodes[i].id == id) add(placed_->parts.nodeItems[i]);
  for (std::size_t k = 0; k < snapshot.edges.size() && k < placed_->parts.edgeItems.size(); ++k)
    if (snapshot.edges[k].from == id || snapshot.edges[k].to == id) add(placed_->parts.edgeItems[k]);
  if (!moving.empty()) canvas.updateSceneItems(std::move(moving), true);
}

std::optional<NativeChainSnapshotChanges> CanvasSnapshotRenderer::takeDragScene(std::shared_ptr<Unseen> ready,
                                                                               const SharedChainCanvasSnapshot& shared,
                                                                               const CanvasViewport& viewport,
                                                                               const NativeChainCanvasPresentation& presentation,
                                                                               const NativeChainCanvasPresentation& full, KeptRetained beforeMove,
                                                                               CanvasSceneView& canvas, CanvasPerformanceRecording* performance) {
  // Where preparing it failed, or the snapshot changed since in more than the dragged state's
  // places, the scene is built here.
  if (!ready->preparation) return std::nullopt;
  const ChainCanvasSnapshot& prepared = *ready->snapshot;
  std::optional<NativeChainSnapshotChanges> changes = NativeChainSnapshotChanges::between(prepared, *shared);
  if (!changes) return std::nullopt;
  keptBeforeMove_.reset();
  placed_.reset();
  preparedPaintViewport_.reset();
  NativeChainGeometry::SceneParts parts = ready->preparation->takeParts();
  CanvasPreparedScene built = ready->preparation->takeScene();
  const std::size_t items = built.scene().items ? built.scene().items->size() : 0;
  canvas.keepShownRetainedScene();
  canvas.updateScene(std::move(built), false, false);
  if (built.isPrepared()) CanvasPoolWork::release(std::move(built));
  // Its own copy of the graph, which the renderer holds already, goes on the pool.
  CanvasPoolWork::release(std::move(ready->preparation));
  placed_ = Placed{std::move(parts), &canvas, items};
  canvas.updateViewportScene(NativeChainGeometry::gridScene(*graph_, viewport, *style_, presentation), QTransform(), false);
  preparedPaintViewport_ = layerLayoutViewport_ = viewport;
  if (canvas.keepsShownRetainedScene()) keptBeforeMove_ = std::move(beforeMove);
  markMoving(prepared, *presentation.movingNodeID, canvas);
  count(performance, "canvasFullSceneUpdates");
  // The steps since it was asked for, and the selection the drag's start let go of where the scene
  // was begun at the press.
  const NativeChainCanvasPresentation& made = ready->plan.presentation;
  if (!changes->nodes.empty() || !changes->edges.empty() || !(made == full)) {
    auto placed = made == full ? NativeChainGeometry::placedPaints(placed_->parts, *shared, viewport, *style_, full, *changes)
                               : NativeChainGeometry::checkerPaints(placed_->parts, *shared, viewport, *style_, made, full, &*changes);
    if (!placed) {
      // The places the steps changed cannot be brought along: laid out anew by the next paint.
      placed_.reset();
      preparedPaintViewport_.reset();
      return std::nullopt;
    }
    canvas.updateSceneItems(std::move(*placed), true);
  }
  return changes;
}

std::optional<NativeChainSnapshotChanges> CanvasSnapshotRenderer::restoreBeforeMove(const ChainCanvasSnapshot& snapshot,
                                                                                   const CanvasViewport& viewport,
                                                                                   const NativeChainCanvasPresentation& presentation,
                                                                                   const NativeChainCanvasPresentation& full,
                                                                                   bool keepsViewport, CanvasSceneView& canvas,
                                                                                   CanvasPerformanceRecording* performance) {
  if (!keptBeforeMove_ || presentation.movingNodeID || presentation.edgeRedrawNodeID || keptBeforeMove_->placed.canvas != &canvas ||
      !canvas.keepsShownRetainedScene() || keptBeforeMove_->style != *style_ || keptBeforeMove_->layout.size() != viewport.size()) {
    return std::nullopt;
  }
  // The kept scene stands laid out where the layers were before the drag (a pan or a fit may have
  // moved them since): it is moved from there, as the graph shown again after a panel is.
  const CanvasViewport layout = keptBeforeMove_->layout;
  const std::optional<QTransform> move = layout == viewport ? std::optional(QTransform()) : retainedLayerMove(layout, viewport, leastSizeScale());
  if (!move) return std::nullopt;
  std::optional<NativeChainSnapshotChanges> changes = NativeChainSnapshotChanges::between(*keptBeforeMove_->snapshot, snapshot);
  if (!changes) return std::nullopt;
  NativeChainCanvasPresentation before = keptBeforeMove_->presentation, after = presentation;
  before.showGrid = after.showGrid = false;
  auto placed = NativeChainGeometry::checkerPaints(keptBeforeMove_->placed.parts, snapshot, layout, *style_, before, after, &*changes);
  if (!placed) return std::nullopt;
  KeptRetained kept = std::move(*keptBeforeMove_);
  keptBeforeMove_.reset();
  // Until this update has succeeded the view's scene is not the one the parts describe.
  placed_.reset();
  preparedPaintViewport_.reset();
  const bool keepsGrid = keepsViewport && layout == viewport;
  canvas.restoreShownRetainedScene(NativeChainGeometry::toCanvasScene(NativeChainGeometry::sceneShell(layout, *style_, full)), keepsGrid);
  canvas.updateSceneItems(std::move(*placed));
  if (!keepsGrid) canvas.updateViewportScene(NativeChainGeometry::gridScene(*graph_, viewport, *style_, presentation), *move, false);
  placed_ = std::move(kept.placed);
  preparedPaintViewport_ = layerLayoutViewport_ = layout;
  ++keptSceneCount_;
  count(performance, "canvasKeptSceneUpdates");
  return changes;
}

void CanvasSnapshotRenderer::keepRetained(const CanvasSceneView& canvas) {
  keptRetained_.reset();
  if (!showsPlaced(canvas) || !paintKey_ || !preparedPaintViewport_) return;
  keptRetained_ = KeptRetained{paintKey_->snapshot, *preparedPaintViewport_, paintKey_->style, paintKey_->presentation, *placed_};
}

bool CanvasSnapshotRenderer::returnsToKept(const ChainCanvasSnapshot& snapshot, const CanvasViewport& layout,
                                           const NativeChainCanvasPresentation& presentation, const CanvasSceneView& canvas) const {
  return keptRetained_ && keptRetained_->placed.canvas == &canvas && canvas.keepsLastRetainedScene() && !presentation.edgeRedrawNodeID &&
         keptRetained_->layout == layout && keptRetained_->style == *style_ && keptRetained_->presentation == presentation &&
         keptRetained_->snapshot == snapshot;
}

void CanvasSnapshotRenderer::drawViewportAhead(const CanvasViewport& viewport, CanvasSceneView& canvas, bool next) {
  // Only where a paint at `viewport` would move the retained layers: the canvas draws the same
  // layers under the move and the grid laid out for that viewport.
  if (!graph_ || !style_ || !paintKey_ || !preparedPaintViewport_ || !canvas.retainsVectorLayers()) return;
  const std::optional<QTransform> move = retainedLayerMove(*preparedPaintViewport_, viewport, leastSizeScale());
  if (!move) return;
  canvas.drawViewportAhead(NativeChainGeometry::gridScene(*graph_, viewport, *style_, paintKey_->presentation), *move, next);
}

void CanvasSnapshotRenderer::updateEffects(const Effects& effects, const CanvasViewport& viewport, CanvasSceneView& canvas,
                                           CanvasPerformanceRecording* performance) {
  // A scene without items: the view keeps its paints and changes only frame, background,
  // visibility, opacity and blur.
  CanvasScene scene;
  scene.frame = {0, 0, viewport.size().width, viewport.size().height};
  scene.visible = true;
  if (!presentation_.walkerOnly) scene.background = style_->background.components();
  scene.opacity = effects.opacity;
  scene.blurRadius = effects.blurRadius;
  canvas.updateScene(scene, false, false);
  count(performance, "canvasEffectUpdates");
}

void CanvasSnapshotRenderer::paintEdgeDragPreview(const std::string& sourceNodeID, ChainPoint point, const ChainCanvasSnapshot& snapshot,
                                                  const CanvasViewport& viewport, CanvasSceneView& preview) {
  Q_ASSERT(onMainThread());
  const ChainCanvasSnapshot::Node* source = nullptr;
  for (const auto& node : snapshot.nodes) {
    if (node.id == sourceNodeID) {
      source = &node;
      break;
    }
  }
  const double r = snapshot.nodeRadius;
  const double d = source ? std::hypot(point.x - source->x, point.y - source->y) : 0;
  if (!style_ || !source || d <= r) {
    preview.setHidden(true);
    return;
  }

  ChainCanvasSnapshot::Node target{.id = sourceNodeID + std::string(1, '\0') + "canvas-edge-drag-target",
                                   .name = "",
                                   .x = point.x,
                                   .y = point.y,
                                   .uniform = false,
                                   .fontSize = 0.27};
  const ChainPoint rim{source->x + (point.x - source->x) * r / d, source->y + (point.y - source->y) * r / d};
  ChainCanvasSnapshot::Edge edge{.id = "canvas-edge-drag-preview",
                                 .from = sourceNodeID,
                                 .to = target.id,
                                 .geometry = {.kind = "line", .start = rim, .end = point},
                                 .label = {.lines = {""}, .x = 0, .y = 0, .rotation = 0, .fontSize = 0.15, .lineXs = {0}, .lineYs = {0}}};
  ChainCanvasSnapshot drag;
  drag.graphJSON = snapshot.graphJSON;
  drag.text = snapshot.text;
  drag.probabilityDisplay = "hide";
  drag.selfLoopDisplay = "show";
  drag.mode = snapshot.mode;
  drag.grid = snapshot.grid;
  drag.angularDivisions = snapshot.angularDivisions;
  drag.polarAxis = snapshot.polarAxis;
  drag.nodes = {*source, target};
  drag.edges = {std::move(edge)};
  drag.bounds = snapshot.bounds;
  drag.nodeRadius = snapshot.nodeRadius;
  drag.maxNodeLabelFontSize = snapshot.maxNodeLabelFontSize;
  drag.arrowMarker = snapshot.arrowMarker;

  // Only the edge, with the snapshot's arrowhead, is drawn, on a clear background: the canvas
  // under the preview stays in sight.
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  presentation.showLabels = false;
  presentation.showCuts = false;
  presentation.hiddenNodeIDs = {drag.nodes[0].id, drag.nodes[1].id};
  const NativeChainGraph graph(std::move(drag));
  preview.updateScene(NativeChainGeometry::canvasScene(graph, viewport, style_->withTransparentBackground(), presentation), false, false);
  preview.setHidden(false);
}
