/*
 * Turns canvas gestures into calls on the workspace model, building the engine's JSON arguments
 * where a mutation needs them. Failures leave by two routes: fitting throws to its caller, while a
 * point that cannot be converted is reported to the document.
 */
#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"

#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/EngineJSONNumber.hpp"

::ChainBounds NativeChainCanvasCallbacks::fitCanvasBounds(const ::ChainCanvasSnapshot& snapshot, const QSizeF& size) const {
  const auto model = model_.lock();
  if (!model || !model->source()) throw zelvora::ChainSourceError("The Chain source runtime is unavailable.");
  return model->source()->fitBounds(snapshot.graphJSON, size.width(), size.height(), 16, {});
}

void NativeChainCanvasCallbacks::placeNode(const QPointF& point) const {
  const auto model = model_.lock();
  if (!model) return;
  zelvora::EngineJSON arguments;
  // The conversion runs before the mutation, so a coordinate that is not finite ends the call here
  // and the model is never asked to add a state.
  try {
    arguments = placementArguments(point);
  } catch (const std::exception& error) {
    // A point off every number line places nothing; the document says why.
    if (const auto& document = *model->document()) document->reportError(error);
    return;
  }
  model->applySourceMutation("addNode", arguments);
}

zelvora::EngineJSON NativeChainCanvasCallbacks::placementArguments(const QPointF& point) {
  return zelvora::EngineJSON(
      zelvora::EngineJSON::Object{{"x", zelvora::engineJSONNumber(point.x())}, {"y", zelvora::engineJSONNumber(point.y())}});
}

void NativeChainCanvasCallbacks::activateNodeFromKeyboard(const std::string& nodeID) const {
  if (const auto model = model_.lock()) model->selectNode(nodeID, true);
}

void NativeChainCanvasCallbacks::selectDraggedNode(const std::string& nodeID) const {
  if (const auto model = model_.lock()) model->selectNode(nodeID, false);
}
