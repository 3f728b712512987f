// The retained layer tree of a scene view: one layer per scene item in a graph container that
// carries the viewport transform, and the viewport items in a grid container beside it, both under
// one root that clips to the scene and fills its background. Item layers are reused while the
// scene size stays, by the command they were made from: the preparation hands an unchanged paint
// the command it had, so that finds them without comparing or copying paints. The view's drawing
// pass renders the tree.
#include "View/CanvasSceneView.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "Drawing/CanvasCommandLayers.hpp"
#include "Drawing/CanvasPoolWork.hpp"
#include "Scene/CanvasColorComponents.hpp"

void CanvasSceneView::setRetainsVectorLayers(bool retains) {
  if (retains == retainsVectorLayers_) return;
  retainsVectorLayers_ = retains;
  keepingShown_ = false;
  if (shownKept_) CanvasPoolWork::release(*std::exchange(shownKept_, std::nullopt));
  // The next scene's update keeps the retained paints it replaces, until a retained scene takes
  // them, across any number of scenes that are not.
  keepsLastRetained_ = !retains && !lastRetained_ && !sourcePaints().empty();
  if (keepsLastRetained_) {
    keptVectorLayers_ = std::move(vectorLayerCache_);
    vectorLayerCache_.clear();
    keptVectorLayerFrame_ = vectorLayerFrame_;
  } else if (retains && !lastRetained_ && !keptVectorLayers_.empty()) {
    // Retained again before any other scene came: the layers are those of the scene still shown.
    takeKeptVectorLayers();
  }
  // Retained again after scenes that were not: the next scene, compared with the last retained one,
  // makes the layers; the stand-in shown until then is drawn as before.
  if (retains && lastRetained_) return;
  updateVectorLayers();
}

void CanvasSceneView::takeKeptVectorLayers() {
  // Layers made meanwhile for the same frame (the stand-in scene's) stay beside them.
  if (!vectorLayerFrame_ || vectorLayerCache_.empty()) vectorLayerFrame_ = keptVectorLayerFrame_;
  if (vectorLayerFrame_ == keptVectorLayerFrame_) vectorLayerCache_.merge(keptVectorLayers_);
  keptVectorLayers_.clear();
  keptVectorLayerFrame_.reset();
}

bool CanvasSceneView::usesVectorLayers() const {
  // A scene at no opacity keeps its layers too: it shows its background alone meanwhile, and the
  // layers are ready, and drawn ahead while nobody sees it, for when it shows (a stage hidden while
  // the graph travels to it).
  const double opacity = scene_ ? scene_->opacity.value_or(1) : 1;
  return retainsVectorLayers_ && hasWindow() && scene_ && scene_->visible && blurRadius_ == 0 && !pathRevealElapsed_ &&
         (opacity == 1 || opacity <= 0) && !drawingExtent_ && sceneClips_.empty();
}

void CanvasSceneView::updateVectorLayers(bool marks, const std::vector<std::size_t>* changed, CanvasPreparedScene* ready) {
  if (!usesVectorLayers()) {
    removeVectorLayers();
    return;
  }
  const QRectF frame(0, 0, scene_->frame.width, scene_->frame.height);
  const bool sameFrame = vectorLayerFrame_ == frame;
  static const VectorLayerCache none;
  const auto& old = sameFrame ? vectorLayerCache_ : none;
  // What a layer can mark, for drawings of a few pixels.
  const auto bounds = [&](std::size_t i) { return i < commandBounds_.size() ? commandBounds_[i] : commands_[i].bounds(); };

  // The same paints in the same places but a few: only those few get new layers. The lookup keeps
  // the layers of the last whole preparation until the next one.
  const bool inPlace = changed && sameFrame && vectorRoot_ && vectorGraph_ && commands_.size() == sourcePaints().size() &&
                       vectorGraph_->sublayers().size() == sourcePaints().size();
  VectorLayerCache cache;
  std::vector<std::shared_ptr<CanvasLayer>> itemLayers;
  // Layers made with the commands, for this scene's frame.
  const bool takesReady = !inPlace && ready && !ready->layers_.empty() && ready->layers_.size() == commands_.size() &&
                          commands_.size() == sourcePaints().size();
  if (takesReady) {
    itemLayers = std::move(ready->layers_);
    cache = std::move(ready->lookup_);
    preparedVectorRecordCount_ += static_cast<int>(itemLayers.size());
    vectorGraphLayerCount_ = ready->layerCount_;
  } else if (inPlace) {
    itemLayers = vectorGraph_->sublayers();
    reusedVectorRecordCount_ += static_cast<int>(itemLayers.size() - changed->size());
    if (std::any_of(changed->begin(), changed->end(), [&](std::size_t i) { return i >= itemLayers.size(); })) {
      removeVectorLayers();
      return;
    }
    // Many at once on the thread pool: a drag's first step changes every edge of a dense chain.
    std::vector<std::shared_ptr<CanvasLayer>> madeLayers(commands_.size());
    CanvasCommandLayers::makeLayers(commands_, *changed, frame, madeLayers);
    preparedVectorRecordCount_ += static_cast<int>(changed->size());
    for (const std::size_t i : *changed) {
      std::shared_ptr<CanvasLayer> layer = std::move(madeLayers[i]);
      if (!layer) {
        removeVectorLayers();
        return;
      }
      layer->setBounds(bounds(i));
      vectorGraphLayerCount_ += layer->layerCount();
      vectorGraphLayerCount_ -= itemLayers[i]->layerCount();
      itemLayers[i] = std::move(layer);
    }
  }
  if (!inPlace && !takesReady) {
    const std::size_t count = std::min(sourcePaints().size(), commands_.size());
    // Each place takes the layer kept for its command, but the same paint twice in one scene gets
    // a second, fresh layer; the places without one get new layers, many at once on the thread
    // pool (a new chain), each made from its command alone.
    std::vector<std::shared_ptr<CanvasLayer>> layers(count);
    std::vector<bool> kept(count, false);
    std::vector<std::size_t> fresh;
    std::unordered_set<CanvasCommand, CanvasCommand::PayloadHash, CanvasCommand::SamePayload> seen;
    for (std::size_t i = 0; i < count; ++i) {
      const CanvasCommand& command = commands_[i];
      const auto found = old.find(command);
      if (found != old.end() && !seen.contains(command)) {
        layers[i] = found->second;
        kept[i] = true;
      } else {
        fresh.push_back(i);
      }
      seen.insert(command);
    }
    CanvasCommandLayers::makeLayers(commands_, fresh, frame, layers);
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<CanvasLayer>& layer = layers[i];
      if (kept[i]) {
        ++reusedVectorRecordCount_;
      } else {
        ++preparedVectorRecordCount_;
      }
      if (!layer) {
        removeVectorLayers();
        return;
      }
      // A drawing made ahead may be reading a kept layer: another area gets a layer of its own.
      if (layer->bounds() != bounds(i)) {
        if (kept[i]) layer = std::make_shared<CanvasLayer>(*layer);
        layer->setBounds(bounds(i));
      }
      itemLayers.push_back(layer);
      cache.emplace(commands_[i], std::move(layer));
    }
  }

  const std::vector<CanvasPaint> gridPaints = viewportScene_ && viewportScene_->items ? *viewportScene_->items : std::vector<CanvasPaint>{};
  std::shared_ptr<CanvasLayer> grid;
  if (sameFrame && vectorGridPaints_ == gridPaints && vectorGrid_) {
    grid = vectorGrid_;
  } else {
    grid = CanvasCommandLayers::containerLayer(viewportCommands_, nullptr, frame);
    if (!grid) {
      removeVectorLayers();
      return;
    }
  }

  if (!sameFrame || !vectorRoot_ || !vectorGraph_) {
    vectorRoot_ = CanvasLayer::container(frame);
    vectorRoot_->setMasksToBounds(true);
    vectorGraph_ = CanvasLayer::container(frame);
    ++vectorRootPreparationCount_;
  }
  if (!inPlace && !takesReady) {
    vectorGraphLayerCount_ = 0;
    for (const auto& layer : itemLayers) vectorGraphLayerCount_ += layer->layerCount();
  }
  // A dense drawing stays drawn ahead while it thins to a quarter of the layers that begin it: a
  // drag's first step on a dense chain drops every label, and drawing what is left while painting
  // would hold up the window where the last picture can stay up.
  denseDrawing_ = drawsAheadFrom_ > 0 && (vectorGraphLayerCount_ >= drawsAheadFrom_ ||
                                          (denseDrawing_ && vectorGraphLayerCount_ * 4 >= drawsAheadFrom_));
  vectorGraph_->setSublayers(std::move(itemLayers));
  vectorRoot_->setSublayers({grid, vectorGraph_});
  vectorRoot_->setBackgroundColor(colorFromComponents(viewportScene_ ? viewportScene_->background : scene_->background));
  vectorGraph_->setTransform(viewportTransform_);

  // The layers and commands of the scene before are let go of on the pool: at a dense chain's drop,
  // freeing the drag's ten thousand item layers here took 35 ms of the window's time.
  if (!inPlace) CanvasPoolWork::release(std::exchange(vectorLayerCache_, std::move(cache)));
  vectorLayerFrame_ = frame;
  vectorGrid_ = std::move(grid);
  vectorGridPaints_ = gridPaints;
  ++vectorLayerPreparationCount_;
  rasterContentChanged();
  if (marks) markForDisplay();
}

void CanvasSceneView::removeVectorLayers() {
  // Nothing to take away draws nothing anew.
  if (!vectorRoot_ && !vectorGraph_ && !vectorGrid_ && vectorLayerCache_.empty() && !vectorLayerFrame_) return;
  vectorRoot_.reset();
  vectorGraph_.reset();
  vectorGrid_.reset();
  vectorLayerCache_.clear();
  vectorLayerFrame_.reset();
  denseDrawing_ = false;
  retainedMarks_.forget();
  rasterContentChanged();
  markForDisplay();
}

void CanvasSceneView::updateVectorViewport() {
  if (!vectorRoot_ || !scene_) return;
  const CanvasScene::Frame& size = viewportScene_ ? viewportScene_->frame : scene_->frame;
  const QRectF frame(0, 0, size.width, size.height);
  std::shared_ptr<CanvasLayer> grid = CanvasCommandLayers::containerLayer(viewportCommands_, vectorGrid_, frame);
  if (!grid) {
    // The grid has no layer form: the raster path draws from now on.
    vectorRoot_.reset();
    vectorGraph_.reset();
    vectorGrid_.reset();
    return;
  }
  vectorRoot_->setFrame(frame);
  vectorRoot_->setBackgroundColor(viewportScene_ ? colorFromComponents(viewportScene_->background) : std::nullopt);
  if (vectorGrid_ && vectorGrid_ != grid) vectorRoot_->replaceSublayer(vectorGrid_, grid);
  vectorGrid_ = std::move(grid);
  vectorGridPaints_ = viewportScene_ && viewportScene_->items ? *viewportScene_->items : std::vector<CanvasPaint>{};
  vectorGraph_->setTransform(viewportTransform_);
  rasterContentChanged();
  ++vectorViewportUpdateCount_;
}
