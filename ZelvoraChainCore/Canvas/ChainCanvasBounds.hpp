#pragma once
// Rectangles in canvas units around a drawing: the snapshot bounds, the node-only zoomed bounds
// and the framing of pictures that also hold cut contours. Margins of 0.9 on every side, at least
// 4 by 3; a drawing without nodes is (-2, -1.5, 2, 1.5).

#include <optional>
#include <utility>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainEdge.hpp"
#include "Chain/ChainNode.hpp"
#include "Chain/ChainPoint.hpp"

namespace ChainCanvasBounds {

// Node centres and the samples of every edge whose ends exist (a missing route counts as
// straight), with margin and minimum size.
ChainBounds paddedExtent(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes);

// Like the padded extent, but self-loops pull the centre only halfway: the result is centred
// between the loop-free and the full extents and still holds the loops.
ChainBounds bounds(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes);

// The node-only bounds shrunk about their centre by the zoom (1.12 when not finite and positive).
ChainBounds zoomedNodeBounds(const std::vector<ChainNode>& nodes, double zoom);

// The drawing's bounds (pulled halfway towards the padded extent of the polygons) and the frame
// shown: inset on every side, at most down to a shorter side of 1, and made symmetric about
// `centerX` when given.
std::pair<ChainBounds, ChainBounds> drawingBounds(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges,
                                                  const ChainRouteMap& routes, const std::vector<std::vector<ChainPoint>>& polygons,
                                                  std::optional<double> inset, std::optional<double> centerX);

// The bounds grown, where needed, to hold everything the snapshot draws with a margin of 0.25:
// node discs, edge strokes with their arrowheads, self-loops and edge labels. A picture framed by
// them loses no loop and no label.
ChainBounds holdingDrawing(const ChainBounds& bounds, const ChainCanvasSnapshot& snapshot);

}  // namespace ChainCanvasBounds
