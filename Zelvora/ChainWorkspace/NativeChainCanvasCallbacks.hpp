#pragma once
// What the chain workspace's canvas hands back to the workspace besides the model operations it
// calls directly: fitting the chain into the canvas, placing a state where the grid was clicked,
// activating a state from the keyboard and selecting a state the user starts to drag. Each reads
// the model when it is called; once the model is gone they do nothing (the fit fails).

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "Engine/EngineJSON.hpp"

class NativeChainWorkspaceModel;

class NativeChainCanvasCallbacks {
 public:
  explicit NativeChainCanvasCallbacks(std::weak_ptr<NativeChainWorkspaceModel> model) : model_(std::move(model)) {}

  // The bounds that fit the snapshot into a view of `size`; throws the source's error, or
  // "The Chain source runtime is unavailable." without a source.
  ::ChainBounds fitCanvasBounds(const ::ChainCanvasSnapshot& snapshot, const QSizeF& size) const;
  // Adds a state at a point in graph coordinates.
  void placeNode(const QPointF& point) const;
  // {"x", "y"} as the shortest decimals that read back as the point's coordinates; throws for a
  // coordinate that is not finite.
  static zelvora::EngineJSON placementArguments(const QPointF& point);
  // Selects the state and redraws its edges.
  void activateNodeFromKeyboard(const std::string& nodeID) const;
  // Selects the state without a pending edge and without redrawing.
  void selectDraggedNode(const std::string& nodeID) const;

 private:
  std::weak_ptr<NativeChainWorkspaceModel> model_;
};
