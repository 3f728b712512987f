/*
 * Turns the scene's items into commands, those into layers, and indexes the layers by command.
 * Everything is built in locals and moved into the members at the end, with prepared_ set last, so
 * an exception on the way leaves the members as they were. A second call returns at once.
 */
#include "View/CanvasPreparedScene.hpp"

#include <algorithm>
#include <numeric>

#include "Drawing/CanvasCommandLayers.hpp"

void CanvasPreparedScene::prepare() {
  if (prepared_) return;
  // Compared with no earlier scene: every item is prepared.
  const std::vector<CanvasPaint> noPaints;
  const std::vector<CanvasCommand> noCommands;
  const std::vector<std::optional<QRectF>> noBounds;
  const std::vector<CanvasPaint>& items = scene_.items ? *scene_.items : noPaints;
  CanvasPreparationCache cache;
  std::vector<std::size_t> changed;
  std::vector<CanvasPreparedCommand> commands = cache.prepareItems(items, {noPaints, noCommands, noBounds}, changed);

  std::vector<CanvasCommand> made;
  made.reserve(commands.size());
  for (const CanvasPreparedCommand& command : commands) made.push_back(command.command);
  std::vector<std::size_t> places(made.size());
  std::iota(places.begin(), places.end(), std::size_t{0});
  std::vector<std::shared_ptr<CanvasLayer>> layers(made.size());
  CanvasCommandLayers::makeLayers(made, places, QRectF(0, 0, scene_.frame.width, scene_.frame.height), layers);
  LayerLookup lookup;
  std::size_t layerCount = 0;
  // All or nothing: if one command of three gets no layer, the layers, lookup and count all end
  // empty, and only the commands are kept.
  if (std::all_of(layers.begin(), layers.end(), [](const auto& layer) { return layer != nullptr; })) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
      layers[i]->setBounds(commands[i].bounds);
      layerCount += layers[i]->layerCount();
      // Among items with equal commands, emplace keeps the first one's layer.
      lookup.emplace(made[i], layers[i]);
    }
  } else {
    layers.clear();
  }

  cache_ = std::move(cache);
  commands_ = std::move(commands);
  layers_ = std::move(layers);
  lookup_ = std::move(lookup);
  layerCount_ = layerCount;
  prepared_ = true;
}
