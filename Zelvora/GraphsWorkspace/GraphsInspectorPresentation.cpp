/*
 * Turns nodes and edges of the graph into the strings and row order that the inspector card shows.
 * Everything is computed from the arguments on each call and nothing is stored. Row labels and
 * titles both go through nodeName, so a missing node reads the same in each.
 */
#include "GraphsWorkspace/GraphsInspectorPresentation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "ExactValues/ExactExpression.hpp"




namespace GraphsInspectorPresentation {

namespace {

// Fixed notation: with a precision that many decimals, without the shortest that reads back.
std::string fixedText(double value, std::optional<int> precision = std::nullopt) {
  // Large enough for any finite double written as a whole number, which takes at most 309 digits
  // and a sign.
  char buffer[400];
  const auto result = precision ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, *precision)
                                : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string coordinateText(double value) {
  // Adding a half and flooring rounds halves upward and never gives a negative zero: -0.0000001
  // becomes 0 and prints "0", not "-0".
  const double whole = std::floor(value + 0.5);
  if (std::fabs(value - whole) < 1e-6) return fixedText(whole, 0);
  // 2.34567 becomes floor(2346.17) / 1000 = 2.346. Trailing zeros do not appear, since the
  // shortest text is printed: 2.5 stays "2.5".
  return fixedText(std::floor(value * 1000 + 0.5) / 1000);
}

std::string positionText(const ChainNode& node, const GraphsGraph* graph) {
  if (graph != nullptr && graph->grid == "polar") {
    // With the axis up, angles count from the positive y direction: a node at (0, 2) reads "2,
    // 0°".
    const double offset = graph->polarAxis == "up" ? std::numbers::pi / 2 : 0;
    double angle = std::fmod((std::atan2(node.y, node.x) - offset) * 180 / std::numbers::pi, 360);
    // fmod keeps the sign of its input. With the axis up, a node at (1, 0) gives 0 - 90 = -90 and
    // so 270. One turn is enough, as the result of fmod lies above -360.
    if (angle < 0) angle += 360;
    return coordinateText(std::hypot(node.x, node.y)) + ", " + coordinateText(angle) + "\u00B0";
  }
  return coordinateText(node.x) + ", " + coordinateText(node.y);
}

std::string weightDisplayText(const std::string& weight) {
  try {
    // Text that does not evaluate is not an error here; it falls through and is shown as stored.
    if (ExactExpression::evaluate(weight).isZero()) return "0.000";
  } catch (const ExactExpression::Failure&) {
  }
  return weight;
}

// The pointers refer into the graph's own edge list, so they are valid only while that graph lives
// and its edges are unchanged. A null graph gives no rows.
std::vector<const GraphsEdge*> vertexEdges(const GraphsGraph* graph, const std::string& nodeID) {
  std::vector<const GraphsEdge*> edges;
  if (graph == nullptr) return edges;
  const bool undirected = graph->mode == "undirected";
  for (const GraphsEdge& edge : graph->edges)
    if (edge.from == nodeID || (undirected && edge.to == nodeID)) edges.push_back(&edge);
  // Stable, so that within the ordinary edges and within the self-loops the graph's order is kept.
  std::stable_partition(edges.begin(), edges.end(), [](const GraphsEdge* edge) { return edge->from != edge->to; });
  return edges;
}

std::string otherEnd(const GraphsGraph& graph, const GraphsEdge& edge, const std::string& nodeID) {
  // In an undirected graph the node may be stored at either end: for an edge A to B, the card of B
  // gets A and the card of A gets B.
  return graph.mode == "undirected" && edge.to == nodeID ? edge.from : edge.to;
}

std::string nodeName(const GraphsGraph* graph, const std::string& nodeID) {
  const ChainNode* node = graph != nullptr ? graph->node(nodeID) : nullptr;
  return node != nullptr ? node->name : "?";
}

std::string edgeRowLabel(const GraphsGraph& graph, const GraphsEdge& edge, const std::string& nodeID) {
  if (edge.from == edge.to) return "Self";
  return "to " + nodeName(&graph, otherEnd(graph, edge, nodeID));
}

std::string edgeTitle(const GraphsGraph* graph, const GraphsEdge& edge) {
  const bool directed = graph != nullptr && graph->mode == "directed";
  return nodeName(graph, edge.from) + (directed ? " \u2192 " : " \u2194 ") + nodeName(graph, edge.to);
}

bool isStraight(const GraphsEdge& edge) { return edge.routing == "straight"; }

bool isObstructed(const GraphsEdge& edge, const ChainCanvasSnapshot& snapshot) {
  if (!isStraight(edge)) return false;
  const auto drawn = std::find_if(snapshot.edges.begin(), snapshot.edges.end(),
                                  [&](const ChainCanvasSnapshot::Edge& candidate) { return candidate.id == edge.id; });
  // An edge that the snapshot does not hold counts as not obstructed.
  return drawn != snapshot.edges.end() && drawn->straightObstructed == true;
}

}  // namespace GraphsInspectorPresentation
