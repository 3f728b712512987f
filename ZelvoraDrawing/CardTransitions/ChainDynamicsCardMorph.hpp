#pragma once
// The scene of one state of a prepared chain alone, fitted to a box: what a card transition flies.
// Main thread only (the scenes of chainDynamicsCardMorphTargets are made on the pool too).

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

// The morph nodes of every state of the chain, in its order, each with its circle (one for each
// state) and no scene: each is made when first asked for, at the circle's size or another, as
// chainDynamicsCardMorphNode's. What the scenes share is copied once for all the states. With
// `madeAhead` the scenes at the circles' sizes are begun on the canvas pool at once, one after
// another; one asked for before the pool has come to it is made by the asker, one the pool has
// begun is waited for; once every node has gone the pool makes no more. A box that is not finite
// and positive throws invalidViewport here; the scene builder's errors are thrown to whoever asks
// for the scene. Throws std::invalid_argument for a count of circles not the states'.
//
// With `madeAhead` and a positive `imageScale`, the pool also makes each scene's image at that
// scale after the scene (takeImage): one the pool did not make, or could not, is none, and the
// morph view makes it from the scene. Images not handed out go with the nodes.
std::vector<WorkspaceCardMorphNode> chainDynamicsCardMorphTargets(const ChainCanvasSnapshot& chain, const NativeChainCanvasStyle& style,
                                                                  const NativeChainCanvasPresentation& presentation,
                                                                  const std::vector<QRectF>& circleRects, bool madeAhead,
                                                                  double imageScale = 0);

// The morph nodes of the listed states of a drawing shown in `source` through `viewport`, in list
// order: each state's circle of `radius` view points, converted into `target`'s coordinates (window
// coordinates when there is none), with its scene painted at the converted size. The first failure
// of chainDynamicsCardMorphScene is thrown; nothing partial is returned.
std::vector<WorkspaceCardMorphNode> chainDynamicsCardMorphNodes(const NativeChainGraph& graph,
                                                                const std::vector<ChainCanvasSnapshot::Node>& nodes,
                                                                const CanvasViewport& viewport, const QWidget* source,
                                                                const QWidget* target, const NativeChainCanvasStyle& style,
                                                                const NativeChainCanvasPresentation& presentation, double radius);
