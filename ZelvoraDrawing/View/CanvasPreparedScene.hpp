#pragma once
// A canvas scene and, once prepared, its items' commands and the item layers a scene view keeps
// them in: made on any thread (an Apply's worker lays a new chain out and prepares it while the
// canvas keeps showing the old one), then handed to CanvasSceneView::updateScene, which takes
// them instead of preparing the items itself on the main thread. A scene not prepared is
// prepared by the view, as any other.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Drawing/CanvasLayer.hpp"
#include "Scene/CanvasCommand.hpp"
#include "Scene/CanvasPreparationCache.hpp"
#include "Scene/CanvasScene.hpp"

class CanvasPreparedScene {
 public:
  // Item layers by the command each was made from.
  using LayerLookup = std::unordered_map<CanvasCommand, std::shared_ptr<CanvasLayer>, CanvasCommand::PayloadHash, CanvasCommand::SamePayload>;

  explicit CanvasPreparedScene(CanvasScene scene = {}) : scene_(std::move(scene)) {}

  // The items prepared into commands, and those into layers for the scene's frame (none where a
  // command has no layer form). Any thread; throws what the preparation throws, and then the scene
  // stays unprepared.
  void prepare();
  bool isPrepared() const { return prepared_; }

  const CanvasScene& scene() const { return scene_; }
  CanvasScene takeScene() { return std::move(scene_); }

 private:
  friend class CanvasSceneView;

  CanvasScene scene_;
  bool prepared_ = false;
  CanvasPreparationCache cache_;
  std::vector<CanvasPreparedCommand> commands_;
  // One per item, each bounded by what its command can mark; empty when a command has none.
  std::vector<std::shared_ptr<CanvasLayer>> layers_;
  LayerLookup lookup_;
  // Every layer under the item layers, theirs included.
  std::size_t layerCount_ = 0;
};
