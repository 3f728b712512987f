#pragma once
// What the chain workspace's canvas is given from the workspace state on every refresh: the
// presentation (whether the canvas draws the graph itself while the simulator or a tool panel
// holds it, the selection, the pending edge source, the checker's highlight, the edge redraw) and
// the pointer permissions. Nothing is stored.

#include "Canvas/CanvasInteraction.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

class NativeChainWorkspaceModel;

namespace NativeChainCanvasWiring {

NativeChainCanvasPresentation presentation(const NativeChainWorkspaceModel& model, const zelvora::ChainWorkspaceDocument::State& state);
CanvasInteraction interaction(const NativeChainWorkspaceModel& model, const zelvora::ChainWorkspaceDocument::State& state);

}  // namespace NativeChainCanvasWiring
