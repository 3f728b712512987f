#pragma once
// The texts and rows of the graphs inspector card, read from the current graph. Numbers are
// written the same whatever the user's locale.

#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Graphs/GraphsGraph.hpp"

namespace GraphsInspectorPresentation {

// A whole number within a millionth prints without decimals; anything else rounds to three
// decimals and prints as the shortest text of that value (2.5, 0.333, -1.235).
std::string coordinateText(double value);
// "x, y"; on a polar grid "radius, angle°" with the angle from the polar axis, never negative.
std::string positionText(const ChainNode& node, const GraphsGraph* graph);
// "0.000" for a weight whose exact value is zero, else the stored text.
std::string weightDisplayText(const std::string& weight);

// The edges the node's card lists: leaving it (and, undirected, arriving at it), self-loops last.
std::vector<const GraphsEdge*> vertexEdges(const GraphsGraph* graph, const std::string& nodeID);
// The node at the other end of the edge's row in the node's card.
std::string otherEnd(const GraphsGraph& graph, const GraphsEdge& edge, const std::string& nodeID);
// "Self", or "to " and the other end's name ("?" when it is missing).
std::string edgeRowLabel(const GraphsGraph& graph, const GraphsEdge& edge, const std::string& nodeID);
// The name of a node, "?" when the graph lacks it.
std::string nodeName(const GraphsGraph* graph, const std::string& nodeID);
// "from → to" in a directed graph, "from ↔ to" otherwise.
std::string edgeTitle(const GraphsGraph* graph, const GraphsEdge& edge);
bool isStraight(const GraphsEdge& edge);
// Straight, but the drawing could not keep it straight.
bool isObstructed(const GraphsEdge& edge, const ChainCanvasSnapshot& snapshot);

}  // namespace GraphsInspectorPresentation
