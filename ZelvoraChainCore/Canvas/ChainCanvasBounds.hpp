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

// What `bounds` reads of a graph apart from one node and the edges that end at it, which the
// steps of a drag of that node move: the extents of the rest (with and without their loops),
// whether any edge is a loop, and where the moving edges' ends lie among the nodes. Made once a
// drag, for the drawn edges in their order and the routes the steps use.
struct FixedPart {
  struct MovingEdge {
    std::size_t edge = 0;
    std::size_t source = 0;
    std::size_t target = 0;
    bool selfLoop = false;
  };
  std::size_t node = 0;
  std::size_t nodeCount = 0;
  std::size_t edgeCount = 0;
  bool hasLoop = false;
  ChainBounds all;
  ChainBounds core;
  std::vector<MovingEdge> moving;
};
FixedPart fixedPart(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges, const ChainRouteMap& routes,
                    std::size_t node);
// `bounds` of a graph that differs from the one `fixed` was made for in the place of its node
// alone (same nodes and edges in the same order, same routes): only that node and its edges are
// measured again.
ChainBounds bounds(const FixedPart& fixed, const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges,
                   const ChainRouteMap& routes);

// The node-only bounds shrunk about their centre by the zoom (1.12 when not finite and positive).
ChainBounds zoomedNodeBounds(const std::vector<ChainNode>& nodes, double zoom);

// `bounds` as they frame the snapshot in a frame of `width` by `height` points, grown about their
// centre just enough that nothing drawn (its edge labels only when `labels`) reaches more than
// `reach` points past the frame: a zoom into a long row of states would push its ends out of sight.
ChainBounds reachingAtMost(const ChainBounds& bounds, const ChainCanvasSnapshot& snapshot, bool labels, double width, double height,
                           double reach);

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
