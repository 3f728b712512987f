#pragma once
// Where the on-canvas inspector menu goes: beside the selected node or edge, inside the visible
// part of the workspace, covering as little as possible of the selection (a node, or an edge with
// its two end nodes), the canvas's controls, the selected node's neighbours, the edges at it (or
// the selected edge), the other nodes and the other edges (in that order of importance). Six
// positions around the selection are tried first; a grid search follows when the best still covers
// the selection, a control or nodes.

#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainPoint.hpp"

namespace ChainInspectorLayout {

// Canvas units to menu space (points from the workspace's minimum corner):
// (x, y) -> (a x + c y + e, b x + d y + f).
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  ChainPoint apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

// The workspace rectangle in the viewport's coordinates, the menu size in points (0 for the
// defaults 260 by 220), the visible viewport's size and the frames of the controls laid over the
// canvas (buttons of its toolbars), in menu space, which the menu keeps clear of where it can.
struct Geometry {
  ChainBounds workspace;
  double menuWidth = 0;
  double menuHeight = 0;
  double viewportWidth = 0;
  double viewportHeight = 0;
  std::vector<ChainBounds> controls = {};
};

// The menu's top-left corner in menu space, or nothing when nothing (that exists) is selected.
// `lenient` accepts a menu covering other nodes without searching further; `edges` replaces the
// graph's own edge list.
std::optional<ChainPoint> place(const ChainGraph& graph, const std::optional<std::string>& selectedNodeID,
                                const std::optional<std::string>& selectedEdgeID, const ChainRouteMap& routes,
                                const std::string& selfLoopDisplay, const Transform& transform, const Geometry& geometry,
                                bool lenient, const std::optional<std::vector<ChainEdge>>& edges);

}  // namespace ChainInspectorLayout
