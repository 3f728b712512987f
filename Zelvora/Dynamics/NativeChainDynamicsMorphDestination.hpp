#pragma once
// Where the card morph of the dynamics calculator lands: the panel's and the graph's anchors as the
// morph registry has them, the document's states drawn into the graph's rectangle (its stored
// viewport, else the workspace's fit) as morph nodes, and the graph without nodes, grid and
// background as the edges' scene (without `withEdges`, an empty scene). None while an anchor is
// missing; throws what fitting, the viewport or a node's scene throws.

#include <optional>

#include "CardTransitions/WorkspaceCardMorphController.hpp"
#include "Dynamics/NativeChainDynamicsGraphCanvas.hpp"

namespace NativeChainDynamicsMorphDestination {

inline constexpr const char* graphAnchor = "calculator-graph";
inline constexpr const char* panelAnchor = "calculator-panel";

std::optional<WorkspaceCardMorphController::Destination> measure(const WorkspaceCardMorphRegistry& registry,
                                                                 const zelvora::ChainWorkspaceDocument& document,
                                                                 const NativeChainDynamicsGraphCanvas::FitBounds& fitBounds,
                                                                 const NativeChainCanvasStyle& style,
                                                                 const NativeChainCanvasPresentation& presentation,
                                                                 bool withEdges = true);

}  // namespace NativeChainDynamicsMorphDestination
