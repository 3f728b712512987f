#include "ChainWorkspace/NativeChainCanvasWiring.hpp"

#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"

namespace NativeChainCanvasWiring {

namespace {

// The canvas hides its graph while the simulator shows it (unless the simulator is only opening
// and its hand-off has not started) and while a tool panel holds it after the pull.
bool showsGraph(const NativeChainWorkspaceModel& model) {
  if (*model.simulatorVisible() && (!*model.simulatorAnimating() || *model.handoff().isRunning)) return false;
  if (!*model.canvasPullRoute()) return true;
  if (!*model.canvasPullAnimating()) return false;
  return !*model.canvasPull().isRunning;
}

}  // namespace

NativeChainCanvasPresentation presentation(const NativeChainWorkspaceModel& model, const zelvora::ChainWorkspaceDocument::State& state) {
  NativeChainCanvasPresentation presentation;
  presentation.showGraph = showsGraph(model);
  if (const auto& selection = *model.selection()) {
    (selection->isNode() ? presentation.selectedNodeID : presentation.selectedEdgeID) = selection->id;
  }
  presentation.pendingNodeID = state.rapidEdgeOpen ? state.rapidEdgeSourceID : *model.pendingEdgeFromID();
  if (const auto& highlight = *model.checkerHighlight()) {
    presentation.checkerNodeID = highlight->nodeID;
    presentation.checkerIsGood = highlight->isGood;
  }
  presentation.edgeRedrawRequest = *model.edgeRedrawRequest();
  return presentation;
}

CanvasInteraction interaction(const NativeChainWorkspaceModel& model, const zelvora::ChainWorkspaceDocument::State& state) {
  CanvasInteraction interaction;
  interaction.allowsNodePlacement = true;
  interaction.hasInspectorSelection = model.selection()->has_value();
  interaction.pendingEdgeFromID = *model.pendingEdgeFromID();
  interaction.rapidEdgeActive = state.rapidEdgeOpen;
  interaction.exposesNodeButtons = true;
  interaction.allowsPanning = true;
  interaction.allowsZooming = true;
  return interaction;
}

}  // namespace NativeChainCanvasWiring
