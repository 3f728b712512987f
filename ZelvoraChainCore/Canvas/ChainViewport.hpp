#pragma once
// The rectangle of graph space a canvas shows for a drawing: the nodes' extent with padding,
// grown to a minimum size and to the view's aspect ratio, enlarged for polar drawings, then
// shrunk and shifted so that no node lies under the controls in the view's corners.

#include <map>
#include <string>
#include <vector>

#include "Canvas/ChainViewportCornerCut.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainNode.hpp"
#include "Chain/ChainPoint.hpp"

namespace ChainViewport {

// Corner cuts by "topLeft", "topRight", "bottomLeft" and "bottomRight"; a cut counts only when
// both legs are finite and positive, other keys are ignored.
using CornerCuts = std::map<std::string, ChainViewportCornerCut, std::less<>>;

// The chain canvas fit for a view of the given size in points and root font size: node text is
// never drawn larger than 1.4 rem, nodes keep 1.5 graph units from the view's edges and 0.33 from
// the corner cuts.
ChainBounds fit(const ChainGraph& graph, const CornerCuts& cuts, double viewWidth, double viewHeight, double rootFontSize);

// The plain fit: extent plus padding (at least 1/128 of the larger extent), minimum size, aspect
// ratio (width / height, used when finite and positive) and polar scale about the centre.
ChainBounds fitBounds(const std::vector<ChainNode>& nodes, double padding, double minWidth, double minHeight, double aspectRatio,
                      double polarScale);

ChainBounds zoomedNodeBounds(const ChainGraph& graph, double zoom);

}  // namespace ChainViewport
