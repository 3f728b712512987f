#pragma once
// The scene of one state of a prepared chain alone, fitted to a box: what a card transition flies.
// Main thread only.

#include <string>

#include "Engine/EngineJSON.hpp"

class NativeChainGraph;
struct NativeChainCanvasStyle;
struct NativeChainCanvasPresentation;

// The node's circle fills the box; grid, labels, cuts, every other node and every edge, the
// minigraph highlight and decorative curves are left out, and the "background" member is null so
// that the node paints on a transparent ground. Throws CanvasGeometryError: invalidGeometry
// "Dynamics transition node" for an id the snapshot lacks, invalidViewport for a box that is not
// finite and positive, and the scene builder's errors.
zelvora::EngineJSON chainDynamicsCardMorphScene(const NativeChainGraph& graph, const std::string& nodeID,
                                                const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                double width, double height);
