#include "View/CanvasSceneView.hpp"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ChainDrawing/NativeChainPaintSupport.hpp"
#include "Drawing/CanvasBandedDrawing.hpp"
#include "Drawing/CanvasPoolWork.hpp"
#include "Drawing/CanvasTransparencyLayer.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Scene/CanvasColorComponents.hpp"
#include "Scene/CanvasRectUnion.hpp"
#include "Scene/CanvasSceneError.hpp"
#include "Scene/CanvasSceneJSON.hpp"

using NativeChainPaintSupport::assertMainThread;

namespace {

bool isFiniteFrame(const CanvasScene::Frame& f) {
  return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) && std::isfinite(f.height) && f.width >= 0 &&
         f.height >= 0;
}

bool isFiniteRect(const QRectF& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

std::optional<QRectF> mapped(const QTransform& transform, const std::optional<QRectF>& rect) {
  if (!rect) return std::nullopt;
  return transform.mapRect(*rect);
}

}  // namespace

CanvasSceneView::CanvasSceneView(QWidget* parent) : CanvasPlatformView(parent) {}

CanvasSceneView::CanvasSceneView(const QRectF& frame, QWidget* parent) : CanvasPlatformView(parent) { setViewFrame(frame); }

CanvasSceneView::~CanvasSceneView() {
  // A dense drawing's paints, commands and layers are hundreds of thousands of small blocks (tens of
  // milliseconds to free as a calculator's card closes its morph): they go on the pool. The view's
  // own parts are kept in their order of destruction.
  constexpr std::size_t manyCommands = 1024;
  if (commands_.size() + vectorLayerCache_.size() + keptVectorLayers_.size() + (shownKept_ ? shownKept_->paints.commands.size() : 0) <
      manyCommands) {
    return;
  }
  struct Held {
    std::optional<CanvasScene> scene;
    std::vector<CanvasCommand> commands;
    std::vector<std::optional<QRectF>> commandBounds;
    std::vector<std::shared_ptr<CanvasLayer>> readyItemLayers;
    CanvasPreparationCache::Entries commandCache;
    std::vector<CanvasPaint> heldPaints;
    std::optional<RetainedPaints> lastRetained;
    std::optional<ShownKept> shownKept;
    std::shared_ptr<CanvasLayer> vectorRoot;
    std::shared_ptr<CanvasLayer> vectorGraph;
    VectorLayerCache vectorLayerCache;
    VectorLayerCache keptVectorLayers;
  };
  CanvasPoolWork::release(Held{std::move(scene_), std::move(commands_), std::move(commandBounds_), std::move(readyItemLayers_),
                               std::move(commandCache_), std::move(heldPaints_), std::move(lastRetained_), std::move(shownKept_), std::move(vectorRoot_),
                               std::move(vectorGraph_), std::move(vectorLayerCache_), std::move(keptVectorLayers_)});
}

// MARK: Full update

void CanvasSceneView::updateScene(const CanvasScene& scene, bool keepsPathReveals, bool keepsViewport) {
  applyScene(scene, keepsPathReveals, keepsViewport, nullptr);
}

void CanvasSceneView::updateScene(CanvasScene&& scene, bool keepsPathReveals, bool keepsViewport) {
  applyScene(scene, keepsPathReveals, keepsViewport, nullptr, &scene);
}

void CanvasSceneView::updateScene(CanvasPreparedScene&& scene, bool keepsPathReveals, bool keepsViewport) {
  applyScene(scene.scene_, keepsPathReveals, keepsViewport, nullptr, &scene.scene_, &scene);
}

void CanvasSceneView::restoreLastRetainedScene(CanvasScene scene, bool keepsPathReveals, bool keepsViewport) {
  Q_ASSERT(keepsLastRetainedScene());
  scene.items = std::move(lastRetained_->paints);
  try {
    applyScene(scene, keepsPathReveals, keepsViewport, nullptr, &scene, nullptr, true);
  } catch (...) {
    // Kept for the next retained scene, unless the update took them before it failed.
    if (lastRetained_ && scene.items && lastRetained_->paints.empty()) lastRetained_->paints = std::move(*scene.items);
    throw;
  }
}

void CanvasSceneView::keepShownRetainedScene() {
  if (shownKept_) CanvasPoolWork::release(*std::exchange(shownKept_, std::nullopt));
  keepingShown_ = true;
}

void CanvasSceneView::restoreShownRetainedScene(CanvasScene scene, bool keepsViewport) {
  Q_ASSERT(keepsShownRetainedScene());
  ShownKept kept = std::move(*shownKept_);
  shownKept_.reset();
  // Taken as the last retained scene's: its commands in their places, its layers by command.
  VectorLayerCache layers;
  if (kept.layers.size() == kept.paints.commands.size()) {
    for (std::size_t i = 0; i < kept.layers.size(); ++i) {
      if (kept.layers[i]) layers.emplace(kept.paints.commands[i], std::move(kept.layers[i]));
    }
  }
  lastRetained_ = std::move(kept.paints);
  keptVectorLayers_ = std::move(layers);
  keptVectorLayerFrame_ = kept.frame;
  restoreLastRetainedScene(std::move(scene), false, keepsViewport);
}

void CanvasSceneView::updateScenePaints(const CanvasScene& scene, const std::vector<std::size_t>& places, bool keepsPathReveals,
                                        bool keepsViewport) {
  const std::size_t count = sourcePaints().size();
  const bool inPlace = scene_ && scene_->items && scene_->items->size() == count && scene.items && scene.items->size() == count &&
                       commands_.size() == count && commandBounds_.size() == count && sourceClips_ == scene.clips &&
                       !keepsLastRetained_ && !(retainsVectorLayers_ && lastRetained_);
  if (!inPlace) return applyScene(scene, keepsPathReveals, keepsViewport, nullptr);
  std::vector<std::size_t> sorted;
  sorted.reserve(places.size());
  for (const std::size_t i : places) {
    if (i < count) sorted.push_back(i);
  }
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<PlacedPaint> placed;
  placed.reserve(sorted.size());
  for (const std::size_t i : sorted) placed.emplace_back(i, &(*scene.items)[i]);
  applyScene(scene, keepsPathReveals, keepsViewport, &placed);
}

void CanvasSceneView::applyScene(const CanvasScene& scene, bool keepsPathReveals, bool keepsViewport,
                                 const std::vector<PlacedPaint>* placed, CanvasScene* movable, CanvasPreparedScene* ready,
                                 bool restoresLastRetained) {
  assertMainThread();
  if (!isFiniteFrame(scene.frame) || (scene.opacity && !std::isfinite(*scene.opacity)) ||
      (scene.blurRadius && !std::isfinite(*scene.blurRadius))) {
    throw CanvasSceneError::invalidGeometry();
  }
  if (!scene.items && !scene_) throw CanvasSceneError::missingGeometry();
  if (!placed) endMovingPaints();

  // The cache takes the previous entries; a failure below hands them back untouched. Given the
  // placed paints, `prepared` holds the commands of the changed places alone, in the order of
  // `changed`, and `changedPaints` their paints.
  std::optional<CanvasPreparationCache> cache;
  std::vector<CanvasPreparedCommand> prepared;
  std::vector<std::size_t> changed;
  std::vector<const CanvasPaint*> changedPaints;
  std::optional<std::vector<CanvasClip>> preparedClips;
  // Retained again after scenes that were not: compared with the last retained one.
  const bool comparesLastRetained = !placed && scene.items && retainsVectorLayers_ && lastRetained_;
  restoresLastRetained = restoresLastRetained && comparesLastRetained && lastRetained_->commands.size() == scene.items->size() &&
                         lastRetained_->bounds.size() == scene.items->size();
  // Prepared ahead: every command is new, and nothing is compared with the shown scene.
  const bool takesReady = ready && ready->isPrepared() && !placed && scene.items && !comparesLastRetained;
  if (!takesReady) ready = nullptr;
  try {
    if (takesReady) {
      cache.emplace(std::move(ready->cache_));
      prepared = std::move(ready->commands_);
    } else if (placed) {
      cache.emplace(std::move(commandCache_));
      for (const auto& [i, paint] : *placed) {
        if (*paint == sourcePaints()[i]) continue;
        prepared.push_back(cache->prepare(*paint));
        changed.push_back(i);
        changedPaints.push_back(paint);
      }
      // The cache keeps the entries of the paints left in place, and lets go of those replaced.
      for (const std::size_t i : changed) cache->forgetPrevious(sourcePaints()[i]);
    } else if (restoresLastRetained) {
      // Every paint in its place, as a comparison of equal paints finds them: no lookup, and no
      // entry kept.
      cache.emplace(std::move(commandCache_));
      prepared.reserve(lastRetained_->commands.size());
      for (std::size_t i = 0; i < lastRetained_->commands.size(); ++i) {
        prepared.push_back({lastRetained_->commands[i], lastRetained_->bounds[i]});
      }
      reusedCommandCount_ += static_cast<int>(prepared.size());
    } else if (scene.items) {
      cache.emplace(std::move(commandCache_));
      const CanvasPreparationCache::Placed previous =
          comparesLastRetained ? CanvasPreparationCache::Placed{lastRetained_->paints, lastRetained_->commands, lastRetained_->bounds}
                               : CanvasPreparationCache::Placed{sourcePaints(), commands_, commandBounds_};
      prepared = cache->prepareItems(*scene.items, previous, changed);
    }
    if (sourceClips_ != scene.clips) {
      preparedClips.emplace();
      if (scene.clips) {
        for (const CanvasPaint::Clip& clip : *scene.clips) preparedClips->emplace_back(clip);
      }
    }
  } catch (...) {
    // A cache that came prepared never held the view's entries.
    if (cache && !takesReady) commandCache_ = cache->takePrevious();
    throw;
  }

  const std::optional<CanvasScene>& old = scene_;
  const bool geometryChanged = cache || preparedClips || !old || old->background != scene.background ||
                               old->frame.width != scene.frame.width || old->frame.height != scene.frame.height;
  const bool opacityChanged = (old ? old->opacity.value_or(1) : 1) != scene.opacity.value_or(1);
  const bool fadesRaster = !geometryChanged && retained_ && !retained_->layers && rasterFadesWhole();
  const bool redraw = geometryChanged || (opacityChanged && !fadesRaster);
  // The layers drawn ahead unseen while the scene waited at no opacity are its drawing at full
  // opacity: where nothing changed since but the opacity, that drawing is the one to show.
  const bool unseenAheadHolds = !geometryChanged && old && old->opacity.value_or(1) <= 0 && scene.opacity.value_or(1) == 1 &&
                                viewportAhead_ && viewportAhead_->unseenRevision == rasterRevision_;
  const bool visibilityChanged = !old || old->visible != scene.visible;
  // The same paints in the same places but a few, over the same viewport scene: the retained
  // raster is patched where those few were and are.
  const bool samePlaces = cache && !takesReady && !comparesLastRetained && (placed || scene.items->size() == sourcePaints().size());
  const bool patches = retained_ && cache && !takesReady && !comparesLastRetained && !preparedClips && old &&
                       (placed || scene.items->size() == sourcePaints().size()) &&
                       old->background == scene.background && old->frame.width == scene.frame.width &&
                       old->frame.height == scene.frame.height && old->opacity.value_or(1) == scene.opacity.value_or(1) &&
                       (keepsViewport || (!viewportScene_ && viewportCommands_.empty() && viewportTransform_.isIdentity()));

  // The paints the shown scene was prepared from, where the new one replaces them and they are
  // kept as the last retained ones.
  std::optional<std::vector<CanvasPaint>> replacedPaints;
  if (!placed && cache && keepsLastRetained_) replacedPaints = old && old->items ? std::move(*scene_->items) : std::move(heldPaints_);
  // The shown scene kept aside (keepShownRetainedScene) with its layers, or the one kept before let
  // go of: a full update of the items replaces what was kept of it.
  std::optional<ShownKept> shownKept;
  if (!placed && cache) {
    if (keepingShown_ && retainsVectorLayers_ && !keepsLastRetained_ && !comparesLastRetained && old && old->items) {
      shownKept = ShownKept{RetainedPaints{std::move(*scene_->items), {}, {}}, vectorGraph_ ? vectorGraph_->sublayers() : std::vector<std::shared_ptr<CanvasLayer>>{},
                            vectorLayerFrame_};
    }
    keepingShown_ = false;
    if (shownKept_) CanvasPoolWork::release(*std::exchange(shownKept_, std::nullopt));
  }
  if (!placed && !scene.items && old && old->items) heldPaints_ = std::move(*scene_->items);
  if (placed) {
    // Everything but the items, which change at their places below.
    std::optional<std::vector<CanvasPaint>> items = std::move(scene_->items);
    scene_ = CanvasScene{scene.frame, scene.background, scene.visible, scene.clips, scene.blurRadius, scene.opacity, std::nullopt};
    scene_->items = std::move(items);
  } else if (movable) {
    scene_ = std::move(*movable);
  } else {
    scene_ = scene;
  }
  if (scene_->items) heldPaints_ = {};
  // From here on the scene is read where the view keeps it: a movable one is gone from `scene`.

  // Patched: the areas the changed paints marked and mark, none when none marks anything.
  bool patched = false;
  std::vector<QRectF> damage;
  if (cache) {
    readyItemLayers_.clear();
    if (!keepsPathReveals) cancelPathReveals();
    // In place, the reveals are gathered again only when a paint that goes or comes has one.
    bool revealsChanged = !placed;
    std::vector<std::optional<QRectF>> oldBounds;
    if (placed) {
      if (patches) oldBounds = commandBounds_;
      for (std::size_t k = 0; k < changed.size(); ++k) {
        const std::size_t i = changed[k];
        const CanvasPaint& item = *changedPaints[k];
        revealsChanged = revealsChanged || !sourcePaints()[i].pathReveals().empty() || !item.pathReveals().empty();
        commands_[i] = std::move(prepared[k].command);
        commandBounds_[i] = prepared[k].bounds;
        (*scene_->items)[i] = item;
      }
      reusedCommandCount_ += static_cast<int>(sourcePaints().size() - changed.size());
    } else {
      oldBounds = std::move(commandBounds_);
      if (keepsLastRetained_) {
        lastRetained_ = RetainedPaints{std::move(*replacedPaints), std::move(commands_), oldBounds};
        keepsLastRetained_ = false;
      } else if (shownKept) {
        shownKept->paints.commands = std::move(commands_);
        shownKept->paints.bounds = oldBounds;
        shownKept_ = std::move(shownKept);
      }
      commands_.clear();
      commandBounds_.clear();
      commands_.reserve(prepared.size());
      commandBounds_.reserve(prepared.size());
      for (CanvasPreparedCommand& command : prepared) {
        commands_.push_back(std::move(command.command));
        commandBounds_.push_back(command.bounds);
      }
      // Made for the scene's frame and bounded by the same bounds as the commands.
      if (takesReady && !retainsVectorLayers_ && ready->layers_.size() == commands_.size()) {
        readyItemLayers_ = std::move(ready->layers_);
        readyItemLayersFrame_ = QSizeF(scene_->frame.width, scene_->frame.height);
      }
    }
    if (patches) {
      patched = true;
      damage = placedDamage(changed, oldBounds);
    }
    if (retainsVectorLayers_ && !placed) {
      if (comparesLastRetained) takeKeptVectorLayers();
      lastRetained_.reset();
    }
    preparedCommandCount_ += cache->preparedCount();
    if (takesReady) ++takenPreparedSceneCount_;
    reusedCommandCount_ += cache->reusedCount();
    // The entries of the paints a new scene replaced, as many as a whole chain's, are freed on the
    // pool: those the cache held as the previous ones, or, for a scene prepared ahead, the view's.
    CanvasPreparationCache::Entries replaced;
    if (!placed) replaced = takesReady ? std::exchange(commandCache_, {}) : cache->takePrevious();
    commandCache_ = placed ? cache->takeEntriesWithPrevious() : cache->takeEntries();
    if (!replaced.empty()) CanvasPoolWork::release(std::move(replaced));
    if (!keepsViewport) {
      viewportScene_.reset();
      viewportCommands_.clear();
      viewportTransform_ = QTransform();
    }
    preparedCommandsChanged(revealsChanged, !filterCache_.entries().empty() && (!placed || !changed.empty()));
  }
  if (preparedClips) {
    sceneClips_ = std::move(*preparedClips);
    sourceClips_ = scene_->clips;
  }

  const double newBlur = std::max(scene_->blurRadius.value_or(0), 0.0);
  const double oldBlur = blurRadius_;
  blurRadius_ = newBlur;

  if (redraw) {
    std::optional<RetainedRaster> kept = std::move(retained_);
    // A raster begun as at full opacity still holds where only the opacity changed.
    std::optional<BegunRaster> opaque = geometryChanged ? std::nullopt : std::move(begunRetained_);
    invalidateRaster(geometryChanged);
    begunRetained_ = std::move(opaque);
    if (patched && kept) {
      retained_ = std::move(kept);
      addRasterDamage(damage);
    } else {
      keepShownPicture(kept);
    }
  } else if (newBlur != oldBlur) {
    blurredImage_ = QImage();
  }
  if (!scene_->visible || newBlur == 0) {
    pendingMetal_.reset();
    hideMetalLayer();
    ++presentationEpoch_;
  }
  setSceneHidden(!scene_->visible);
  const bool patchesRaster = patched && retained_ && !visibilityChanged && newBlur == oldBlur;
  // The same commands in the same frame over the same background (the opacity alone changed): the
  // layers stand as they are.
  const bool layersStand = !geometryChanged && vectorRoot_ && vectorGraph_ && usesVectorLayers();
  if (!layersStand) updateVectorLayers(!patchesRaster, samePlaces ? &changed : nullptr, ready);

  if (newBlur == oldBlur) {
    if (patchesRaster) {
      markForDisplay(damage);
    } else if (redraw || visibilityChanged || opacityChanged) {
      markForDisplay();
    }
  } else if (!redraw && !visibilityChanged && scene_->visible && newBlur > 0 && metalLayer_ && hasWindow()) {
    // Only the blur changed: the raster still holds, the render queue blurs it anew.
    presentMetalRaster(*scene_);
  } else {
    markForDisplay();
  }
  if (unseenAheadHolds && viewportAhead_ && vectorRoot_) viewportAhead_->unseenRevision = rasterRevision_;
  if (redraw) scheduleUnseenAhead();
}

void CanvasSceneView::preparedCommandsChanged(bool revealsChanged, bool filtersChanged) {
  if (revealsChanged) {
    preparedPathReveals_.clear();
    for (const CanvasPaint& item : sourcePaints()) {
      const std::vector<CanvasPathReveal> reveals = item.pathReveals();
      preparedPathReveals_.insert(preparedPathReveals_.end(), reveals.begin(), reveals.end());
    }
  }
  if (filtersChanged) filterCache_.prune(sourcePaints());
  preparedDrawingBounds_.reset();
  for (const std::optional<QRectF>& bounds : commandBounds_) uniteRect(preparedDrawingBounds_, bounds);
  drawingBounds_ = viewportDrawingBounds(viewportTransform_, viewportCommands_);
  ++geometryPreparationCount_;
  updateDrawingExtent();
}

// MARK: Update in place

void CanvasSceneView::updateSceneItems(std::vector<std::pair<std::size_t, CanvasPaint>> paints, bool moving) {
  assertMainThread();
  if (!scene_ || !scene_->items) throw CanvasSceneError::missingGeometry();
  const std::size_t count = std::min({scene_->items->size(), sourcePaints().size(), commands_.size(), commandBounds_.size()});
  std::sort(paints.begin(), paints.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < paints.size(); ++k) {
    if (paints[k].first >= count || (k > 0 && paints[k].first == paints[k - 1].first)) throw CanvasSceneError::invalidGeometry();
  }
  if (moving) {
    std::vector<std::size_t> places;
    places.reserve(movingPlaces_.size() + paints.size());
    std::vector<std::size_t> given;
    given.reserve(paints.size());
    for (const auto& [place, paint] : paints) given.push_back(place);
    std::set_union(movingPlaces_.begin(), movingPlaces_.end(), given.begin(), given.end(), std::back_inserter(places));
    movingPlaces_ = std::move(places);
  } else {
    endMovingPaints();
  }
  std::vector<PlacedPaint> placed;
  placed.reserve(paints.size());
  for (const auto& [place, paint] : paints) placed.emplace_back(place, &paint);
  // The shown scene but for its items, which the placed paints change.
  const CanvasScene& shown = *scene_;
  const CanvasScene rest{shown.frame, shown.background, shown.visible, shown.clips, shown.blurRadius, shown.opacity, std::nullopt};
  applyScene(rest, false, true, &placed);
}

void CanvasSceneView::updateSceneData(std::string_view json, bool keepsPathReveals) {
  updateScene(CanvasSceneJSON::decodeScene(json), keepsPathReveals, false);
}

void CanvasSceneView::updateSceneJSON(const zelvora::EngineJSON& scene, bool keepsPathReveals) {
  updateSceneData(scene.encode(), keepsPathReveals);
}

// MARK: Viewport-only update

void CanvasSceneView::updateViewportScene(const CanvasScene& scene, const QTransform& transform, bool keepsPathReveals) {
  setViewportScene(scene, transform, keepsPathReveals, false);
}

void CanvasSceneView::moveViewportScene(const CanvasScene& scene, const QTransform& transform) {
  setViewportScene(scene, transform, false, true);
}

void CanvasSceneView::setViewportScene(const CanvasScene& scene, const QTransform& t, bool keepsPathReveals, bool moves) {
  assertMainThread();
  const bool finiteTransform = std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
                               std::isfinite(t.dx()) && std::isfinite(t.dy());
  const bool uniformScale = t.m11() > 0 && t.m11() == t.m22() && t.m12() == 0 && t.m21() == 0 && t.m13() == 0 && t.m23() == 0 &&
                            t.m33() == 1;
  if (!scene_ || !isFiniteFrame(scene.frame) || !scene.items || !finiteTransform || !uniformScale) {
    throw CanvasSceneError::invalidGeometry();
  }
  endMovingPaints();
  std::vector<CanvasCommand> converted;
  converted.reserve(scene.items->size());
  for (const CanvasPaint& item : *scene.items) converted.push_back(CanvasCommand::make(item, nullptr));

  // The same viewport items moved along: the drawing moves with them.
  const bool followed = moves && viewportScene_ && viewportScene_->frame == scene.frame && viewportScene_->background == scene.background;
  const std::optional<QPoint> shift = followed ? rasterShift(t) : std::nullopt;
  if (!keepsPathReveals) cancelPathReveals();
  viewportScene_ = scene;
  viewportCommands_ = std::move(converted);
  viewportTransform_ = t;
  drawingBounds_ = viewportDrawingBounds(viewportTransform_, viewportCommands_);
  ++viewportPreparationCount_;
  updateDrawingExtent();
  updateVectorViewport();
  std::optional<RetainedRaster> kept = std::move(retained_);
  invalidateRaster(true);
  if (shift && kept && vectorRoot_) {
    retained_ = std::move(kept);
    shiftRaster(*shift);
  } else {
    keepShownPicture(kept);
  }
  markForDisplay();
  scheduleUnseenAhead();
}

void CanvasSceneView::updateViewportSceneData(std::string_view json, const QTransform& transform, bool keepsPathReveals) {
  updateViewportScene(CanvasSceneJSON::decodeScene(json), transform, keepsPathReveals);
}

std::optional<QRectF> CanvasSceneView::viewportDrawingBounds(const QTransform& transform,
                                                             const std::vector<CanvasCommand>& viewportCommands) const {
  std::optional<QRectF> bounds = mapped(transform, preparedDrawingBounds_);
  for (const CanvasCommand& command : viewportCommands) uniteRect(bounds, command.bounds());
  return bounds;
}

// MARK: Drawing extent and frame

void CanvasSceneView::setViewportFrame(const QRectF& frame, bool allowsDrawingOverflow) {
  viewportFrame_ = frame;
  allowsDrawingOverflow_ = allowsDrawingOverflow;
  updateDrawingExtent();
}

void CanvasSceneView::updateDrawingExtent() {
  assertMainThread();
  if (!viewportFrame_) return;
  const double w = viewportFrame_->width(), h = viewportFrame_->height();
  const std::optional<QRectF> extent = allowsDrawingOverflow_ ? overflowExtent({w, h}, drawingBounds_, backingScale()) : std::nullopt;
  setDrawingExtent(extent);
  const QRectF frame = extent ? extent->translated(viewportFrame_->topLeft()) : *viewportFrame_;
  if (frame != viewFrame()) setViewFrame(frame);
}

std::optional<QRectF> CanvasSceneView::overflowExtent(const QSizeF& size, const std::optional<QRectF>& bounds, double s) {
  if (!bounds || !isFiniteRect(*bounds)) return std::nullopt;
  const double w = size.width(), h = size.height();
  std::optional<QRectF> u = QRectF(0, 0, w, h);
  uniteRect(u, bounds->adjusted(-1 / s, -1 / s, 1 / s, 1 / s));
  if (!(u->left() < 0 || u->top() < 0 || u->right() > w || u->bottom() > h)) return std::nullopt;
  const double x = std::floor(s * u->left()) / s, y = std::floor(s * u->top()) / s;
  return QRectF(x, y, std::ceil(s * u->right()) / s - x, std::ceil(s * u->bottom()) / s - y);
}

void CanvasSceneView::setDrawingExtent(const std::optional<QRectF>& extent) {
  if (extent == drawingExtent_) return;
  drawingExtent_ = extent;
  invalidateRaster(true);
  // The layers sit at the viewport's origin; a view grown past it draws on its raster path.
  if (drawingExtent_ && vectorRoot_) removeVectorLayers();
  markForDisplay();
}

QRectF CanvasSceneView::viewFrame() const { return frame_ ? *frame_ : QRectF(geometry()); }

void CanvasSceneView::setViewFrame(const QRectF& frame) {
  frame_ = frame;
  const QRect covered = frame.toAlignedRect();
  if (covered != geometry()) setGeometry(covered);
}

void CanvasSceneView::resizeEvent(QResizeEvent* event) {
  // Resized from outside (a layout): the widget's own geometry is the frame again.
  if (frame_ && frame_->toAlignedRect() != geometry()) frame_.reset();
  CanvasPlatformView::resizeEvent(event);
}

void CanvasSceneView::moveEvent(QMoveEvent* event) {
  if (frame_ && frame_->toAlignedRect() != geometry()) frame_.reset();
  CanvasPlatformView::moveEvent(event);
}

std::optional<QRectF> CanvasSceneView::sceneFrame() const {
  if (!scene_) return std::nullopt;
  return QRectF(scene_->frame.x, scene_->frame.y, scene_->frame.width, scene_->frame.height);
}

// MARK: Drawing

void CanvasSceneView::paintEvent(QPaintEvent* event) {
  CanvasPlatformView::paintEvent(event);
  if (!metalLayer_ || metalLayer_->hidden || metalLayer_->contents.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF frame = viewFrame();
  painter.translate(frame.topLeft() - QPointF(geometry().topLeft()));
  painter.drawImage(QRectF(QPointF(), frame.size()), metalLayer_->contents);
}

void CanvasSceneView::draw(QPainter& painter, const QRectF&) {
  drawing_ = true;
  painter.save();
  // The widget covers the fractional frame rounded outwards; the drawing stands at the frame.
  if (frame_) painter.translate(frame_->topLeft() - QPointF(geometry().topLeft()));
  if (performance_) {
    performance_->measure(CanvasPerformanceWork::canvasDraw, [&] { drawScene(painter); });
    performance_->count("canvasDraw");
  } else {
    drawScene(painter);
  }
  painter.restore();
  drawing_ = false;
}

std::optional<QRectF> CanvasSceneView::drawingRect(const CanvasScene& scene) const {
  const CanvasScene::Frame& size = viewportScene_ ? viewportScene_->frame : scene.frame;
  const QRectF r = drawingExtent_ ? *drawingExtent_ : QRectF(0, 0, size.width, size.height);
  if (!isFiniteRect(r) || !(r.width() > 0) || !(r.height() > 0)) return std::nullopt;
  return r;
}

void CanvasSceneView::drawScene(QPainter& painter) {
  if (!scene_ || !scene_->visible || !(scene_->frame.width > 0) || !(scene_->frame.height > 0)) return;
  const std::optional<QRectF> r = drawingRect(*scene_);
  if (!r) return;
  painter.save();
  const QRectF bounds(QPointF(), viewFrame().size());
  // This pass draws the newest content, now or ahead.
  aheadStopped_ = false;
  // Only a drawing made ahead shows the one asked for by drawViewportAhead: once the content is no
  // longer drawn ahead, it is of no more use. One drawn while nobody saw the view is for any paint;
  // one begun for the view's next content, for the layer raster's paint of that content.
  const bool begun = viewportAhead_ && viewportAhead_->begun;
  if (viewportAhead_ && !viewportAhead_->unseenRevision && !drawsWholeAhead() && (!begun || !vectorRoot_ || !hasWindow())) {
    dropViewportAhead();
  }
  // At no opacity the scene shows its background alone, as it does without layers.
  const bool drawsLayers = vectorRoot_ && hasWindow() && scene_->opacity.value_or(1) > 0;
  if (!drawsLayers) drawsCurrentContentNow();
  if (drawsLayers) {
    if (!drawRetainedRaster(painter, bounds, *r, true)) {
      drawsCurrentContentNow();
      vectorRoot_->render(painter);
    }
    // Not shown, with the content changed since it was begun: the view took other content next.
    if (viewportAhead_ && viewportAhead_->begun && viewportAhead_->begun->revision != rasterRevision_) dropViewportAhead();
    painter.restore();
    return;
  }
  painter.setClipRect(bounds, Qt::IntersectClip);
  if (blurRadius_ == 0 && retainsRaster_ && hasWindow() && !pathRevealElapsed_ && drawRetainedRaster(painter, bounds, *r, false)) {
    painter.restore();
    return;
  }
  painter.scale(bounds.width() / r->width(), bounds.height() / r->height());
  if (blurRadius_ > 0) {
    if (hasWindow()) {
      presentMetalRaster(*scene_);
    } else {
      const QTransform t = painter.worldTransform();
      const double s = std::max({std::hypot(t.m11(), t.m12()), 1.0, std::hypot(t.m21(), t.m22())}) * painter.device()->devicePixelRatioF();
      const QImage image = blurredImage(s);
      if (!image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, r->width(), r->height()), image);
      } else {
        drawSceneContents(painter, *scene_);
      }
    }
  } else {
    drawSceneContents(painter, *scene_);
  }
  painter.restore();
}

void CanvasSceneView::drawSceneContents(QPainter& painter, const CanvasScene& scene, const std::optional<QRectF>& within, bool opaque) {
  const std::optional<QRectF> r = drawingRect(scene);
  if (!r) return;
  const CanvasRevealState reveal{pathRevealElapsed_.value_or(0), pathRevealDuration_, &activePathReveals_};
  const Contents contents{sceneClips_,
                          viewportScene_ ? viewportScene_->background : scene.background,
                          viewportCommands_,
                          viewportTransform_,
                          commands_,
                          filterCache_,
                          pathRevealElapsed_ ? &reveal : nullptr,
                          within ? std::function<bool(std::size_t)>([&](std::size_t i) { return marksArea(i, *within); }) : nullptr};
  drawContents(painter, *r, scene.frame, opaque ? 1 : std::max(scene.opacity.value_or(1), 0.0), contents);
}

void CanvasSceneView::drawContents(QPainter& painter, const QRectF& drawing, const CanvasScene::Frame& frame, double opacity,
                                   const Contents& contents) {
  painter.save();
  painter.translate(-drawing.x(), -drawing.y());
  for (const CanvasClip& clip : contents.clips) CanvasCommandDrawing::applyClip(painter, clip);
  if (const std::optional<QColor> color = colorFromComponents(contents.background)) {
    painter.fillRect(QRectF(0, 0, frame.width, frame.height), *color);
  }
  if (opacity > 0) {
    const auto draw = [&](QPainter& target) {
      for (const CanvasCommand& command : contents.viewportCommands) CanvasCommandDrawing::draw(command, target, contents.filters, nullptr);
      target.save();
      target.setTransform(contents.viewportTransform, true);
      for (std::size_t i = 0; i < contents.commands.size(); ++i) {
        if (contents.draws && !contents.draws(i)) continue;
        CanvasCommandDrawing::draw(contents.commands[i], target, contents.filters, contents.reveal);
      }
      target.restore();
    };
    if (opacity < 1) {
      CanvasTransparencyLayer::draw(painter, opacity, draw);
    } else {
      draw(painter);
    }
  }
  painter.restore();
}

CanvasSceneView::RasterSnapshot CanvasSceneView::windowlessRasterSnapshot(const CanvasScene& scene, const QSizeF& viewport, double scale) {
  // What applyScene refuses, and what a view's first scene needs.
  if (!isFiniteFrame(scene.frame) || (scene.opacity && !std::isfinite(*scene.opacity)) ||
      (scene.blurRadius && !std::isfinite(*scene.blurRadius)) || !scene.items || !std::isfinite(scale) || !(scale > 0)) {
    return {};
  }
  std::vector<CanvasPreparedCommand> prepared;
  try {
    // Compared with no earlier scene: every item is prepared.
    const std::vector<CanvasPaint> noPaints;
    const std::vector<CanvasCommand> noCommands;
    const std::vector<std::optional<QRectF>> noBounds;
    CanvasPreparationCache cache;
    std::vector<std::size_t> changed;
    prepared = cache.prepareItems(*scene.items, {noPaints, noCommands, noBounds}, changed);
  } catch (...) {
    return {};
  }
  std::vector<CanvasCommand> commands;
  commands.reserve(prepared.size());
  std::optional<QRectF> bounds;
  for (CanvasPreparedCommand& command : prepared) {
    uniteRect(bounds, command.bounds);
    commands.push_back(std::move(command.command));
  }
  std::vector<CanvasClip> clips;
  if (scene.clips) {
    for (const CanvasPaint::Clip& clip : *scene.clips) clips.emplace_back(clip);
  }
  // Without a window a view's backing scale is 1, and its transform the identity.
  const std::optional<QRectF> extent = overflowExtent(viewport, bounds, 1);
  const QRectF drawing = extent ? *extent : QRectF(0, 0, scene.frame.width, scene.frame.height);
  if (!isFiniteRect(drawing) || !(drawing.width() > 0) || !(drawing.height() > 0)) return {};
  QImage image = rasterImageFor(drawing, scale);
  // That view draws a raster of several bands from its layers, on the pool.
  if (image.isNull() || CanvasBandedDrawing::bandCount(image.size()) >= 2) return {};
  image.fill(Qt::transparent);
  CanvasFilterCache filters;
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawContents(painter, drawing, scene.frame, std::max(scene.opacity.value_or(1), 0.0),
                 Contents{clips, scene.background, {}, QTransform(), commands, filters, nullptr, nullptr});
  }
  return {std::move(image), drawing};
}

// MARK: Invalidation and platform hooks

void CanvasSceneView::invalidateRaster(bool advancingEpoch) {
  keepShownPicture(retained_);
  retained_.reset();
  rasterContentChanged();
  rasterImage_ = QImage();
  begunRaster_.reset();
  begunRetained_.reset();
  blurredImage_ = QImage();
  pendingMetal_.reset();
  requestedFrame_.reset();
  if (advancingEpoch) ++presentationEpoch_;
}

void CanvasSceneView::setSceneHidden(bool hidden) {
  if (!hidden) {
    if (hiddenByScene_) show();
    hiddenByScene_ = false;
    return;
  }
  if (hiddenByScene_) return;
  // A window its owner has not shown yet, or a view its owner hid, is left as it is: showing the
  // scene again must not show what the owner keeps hidden.
  if (isHidden() && (isWindow() || testAttribute(Qt::WA_WState_ExplicitShowHide))) return;
  hiddenByScene_ = true;
  hide();
}

void CanvasSceneView::markForDisplay() {
  // A drawing pass that asks for another would repaint without end.
  if (drawing_) return;
  update();
  WorkspaceFadePictureEffect::changed(*this);
}

void CanvasSceneView::markForDisplay(const std::vector<QRectF>& areas) {
  if (drawing_ || !scene_) return;
  const std::optional<QRectF> r = drawingRect(*scene_);
  if (!r) return markForDisplay();
  const QSizeF size = viewFrame().size();
  const double sx = size.width() / r->width(), sy = size.height() / r->height();
  const QPointF offset = frame_ ? frame_->topLeft() - QPointF(geometry().topLeft()) : QPointF();
  for (const QRectF& area : areas) {
    const QRectF shown((area.x() - r->x()) * sx + offset.x(), (area.y() - r->y()) * sy + offset.y(), area.width() * sx,
                       area.height() * sy);
    const QRectF visible = shown & QRectF(rect()).adjusted(-2, -2, 2, 2);
    if (!visible.isEmpty()) update(visible.toAlignedRect().adjusted(-1, -1, 1, 1));
  }
  WorkspaceFadePictureEffect::changed(*this);
}

void CanvasSceneView::windowVisibilityDidChange() {
  startPathRevealLink();
  updateDrawingExtent();
  updateVectorLayers();
  markForDisplay();
}

void CanvasSceneView::backingScaleDidChange() {
  updateDrawingExtent();
  invalidateRaster(true);
  markForDisplay();
}
