#pragma once
// The node or edge under a view point of a chain canvas, as the user sees them: nodes first, the
// last drawn first, each widened by half the edge width; then edges, last first, each stroked at
// the larger of twice the tolerance (points) and the edge width (graph units) at the viewport's
// scale. Hidden nodes and edges, skipped nodes and hidden self-loops are never hit. Errors of an
// edge's path are thrown.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Geometry/CanvasHit.hpp"

struct NativeChainCanvasPresentation;

namespace CanvasHitTesting {

// Nodes whose annotation marks them inert are skipped.
std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                 const std::set<std::string>& hiddenNodeIDs, const std::set<std::string>& hiddenEdgeIDs,
                                 const NativeChainCanvasPresentation& presentation, ChainPoint point, double edgeWidth,
                                 double tolerance);
// Nodes for which `skipsNode` answers true are skipped.
std::optional<CanvasHit> hitTest(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport,
                                 const std::set<std::string>& hiddenNodeIDs, const std::set<std::string>& hiddenEdgeIDs,
                                 const std::function<bool(const std::string&)>& skipsNode, ChainPoint point, double edgeWidth,
                                 double tolerance);

}  // namespace CanvasHitTesting
