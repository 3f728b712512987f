#pragma once
// The grid of a chain canvas: the integer lattice, or, when the snapshot's grid is "polar" with
// more than two angular divisions, rings at integer radii and rays from the axis ("up" or to the
// right). Where nodes snap to, where a new node may be placed, where a dragged node may land and
// which node stands on the grid points around a point.

#include <array>
#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"

namespace CanvasGridGeometry {

// The nearest grid point: nearest ring and ray, or the nearest integer point.
ChainPoint snap(const ChainCanvasSnapshot& snapshot, ChainPoint point);
// The four grid points of the cell around the point.
std::array<ChainPoint, 4> surroundingPoints(const ChainCanvasSnapshot& snapshot, ChainPoint point);
// The node standing on the nearest of the surrounding points that hold one.
std::optional<std::string> nodeAtGridPoint(const ChainCanvasSnapshot& snapshot, ChainPoint point);
// Where a new node goes for a pointer at the point, or nothing.
std::optional<ChainPoint> placementPoint(const ChainCanvasSnapshot& snapshot, ChainPoint point);
// Where a dragged node lands, or nothing when another node holds that point.
std::optional<ChainPoint> moveTarget(const ChainCanvasSnapshot& snapshot, const std::string& movedNodeID, ChainPoint point);

}  // namespace CanvasGridGeometry
