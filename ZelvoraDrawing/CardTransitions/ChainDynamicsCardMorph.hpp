#pragma once
// The scene of one state of a prepared chain alone, fitted to a box: what a card transition flies.
// Main thread only.

#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "CardTransitions/WorkspaceCardMorphNode.hpp"
#include "Engine/EngineJSON.hpp"

class CanvasViewport;
class QWidget;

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
// The state's morph node with that scene at the circle's size; painting it at another size during
// the flight keeps the node alone, not the chain. Throws as chainDynamicsCardMorphScene.
WorkspaceCardMorphNode chainDynamicsCardMorphNode(const NativeChainGraph& graph, const std::string& nodeID,
                                                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                  const QRectF& circleRect);
// The same for a state of the snapshot, found in it: no graph is prepared, which for a dense
// chain reads its whole document again.
WorkspaceCardMorphNode chainDynamicsCardMorphNode(const ChainCanvasSnapshot& chain, const ChainCanvasSnapshot::Node& node,
                                                  const NativeChainCanvasStyle& style, const NativeChainCanvasPresentation& presentation,
                                                  const QRectF& circleRect);

// The morph nodes of the listed states of a drawing shown in `source` through `viewport`, in list
// order: each state's circle of `radius` view points, converted into `target`'s coordinates (window
// coordinates when there is none), with its scene painted at the converted size. The first failure
// of chainDynamicsCardMorphScene is thrown; nothing partial is returned.
std::vector<WorkspaceCardMorphNode> chainDynamicsCardMorphNodes(const NativeChainGraph& graph,
                                                                const std::vector<ChainCanvasSnapshot::Node>& nodes,
                                                                const CanvasViewport& viewport, const QWidget* source,
                                                                const QWidget* target, const NativeChainCanvasStyle& style,
                                                                const NativeChainCanvasPresentation& presentation, double radius);
