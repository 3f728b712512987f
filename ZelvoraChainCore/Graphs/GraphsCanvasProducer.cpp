/*
 * Builds a canvas snapshot in one pass: the graph is checked, copied into a chain graph, routed
 * unless the caller supplies routes, and given weight labels when these are to be shown. Edge ids
 * carry over unchanged into the chain graph, so the labels, which are keyed by the original edge
 * ids, still fit its edges.
 */
#include "Graphs/GraphsCanvasProducer.hpp"

#include <cmath>
#include <unordered_set>

#include "Canvas/ChainRoutes.hpp"
#include "Graphs/GraphsExactText.hpp"

namespace GraphsCanvasProducer {

namespace {

bool isValid(const GraphsGraph& graph) {
  std::unordered_set<std::string> nodeIDs;
  for (const ChainNode& node : graph.nodes) nodeIDs.insert(node.id);
  // A repeated id collapses in the set and the counts differ: nodes a, b, a give two ids for three
  // nodes.
  if (nodeIDs.size() != graph.nodes.size()) return false;
  std::unordered_set<std::string> edgeIDs;
  for (const GraphsEdge& edge : graph.edges) edgeIDs.insert(edge.id);
  if (edgeIDs.size() != graph.edges.size()) return false;
  for (const ChainNode& node : graph.nodes)
    if (!std::isfinite(node.x) || !std::isfinite(node.y)) return false;
  for (const GraphsEdge& edge : graph.edges)
    if (!nodeIDs.contains(edge.from) || !nodeIDs.contains(edge.to)) return false;
  return true;
}

}  // namespace

ChainGraph chainGraph(const GraphsGraph& graph) {
  ChainGraph chain;
  chain.mode = graph.mode;
  chain.grid = graph.grid;
  chain.angularDivisions = graph.angularDivisions;
  chain.polarAxis = graph.polarAxis;
  chain.nodes = graph.nodes;
  // The nodes are copies, so clearing the flag leaves the caller's graph as it was.
  for (ChainNode& node : chain.nodes) node.uniform = false;
  for (const GraphsEdge& edge : graph.edges) {
    ChainEdge chainEdge;
    chainEdge.id = edge.id;
    chainEdge.from = edge.from;
    chainEdge.to = edge.to;
    chainEdge.weight = edge.weight;
    chainEdge.routing = edge.routing;
    chain.edges.push_back(std::move(chainEdge));
  }
  return chain;
}

ChainCanvasSnapshot snapshot(const GraphsGraph& graph, const GraphsCanvasDisplayOptions& options,
                             const std::optional<std::string>& graphJSON, const std::optional<std::string>& text, bool diagnostics,
                             const std::optional<std::unordered_map<std::string, double>>& labelWidths,
                             const MeasureTextWidth& measureTextWidth, const std::optional<ChainRouteMap>& routes) {
  if (!isValid(graph)) throw ChainGraphError("The Graphs graph is invalid.");
  const ChainGraph chain = chainGraph(graph);
  // Routes from the caller are used as given; the curve strength matters only when they are
  // computed here.
  const ChainRouteMap routed = routes ? *routes : ChainRoutes::routes(chain, options.polarEdgeCurveStrength);
  const std::string display = options.weighted && options.edgeLabelDisplay == "show" ? "fraction" : "hide";
  const std::string& loops = options.selfLoopDisplay;
  const std::string selfLoopDisplay = loops == "show" || loops == "dim" || loops == "hide" ? loops : "show";
  // Suppressing labels leaves the display at "fraction" for a weighted graph and only keeps the
  // label map empty.
  const bool suppressed = display == "hide" || options.suppressesEdgeLabels;
  std::unordered_map<std::string, std::string> labels;
  if (!suppressed) {
    for (const GraphsEdge& edge : graph.edges) {
      // A weight that does not evaluate is labelled "1" instead of failing the snapshot.
      const auto value = evaluatedExactText(edge.weight);
      labels.insert_or_assign(edge.id, value ? value->description() : "1");
    }
  }
  std::unordered_map<std::string, ChainNode> nodesByID;
  // The id check above guarantees that no node overwrites another here.
  for (const ChainNode& node : chain.nodes) nodesByID.insert_or_assign(node.id, node);
  return ChainCanvasSnapshot::graphsSnapshot(chain, chain.edges, routed, nodesByID, display, selfLoopDisplay,
                                             graphJSON ? *graphJSON : graph.jsonText(), text ? *text : graph.graphText(options.weighted),
                                             false, diagnostics, labelWidths, measureTextWidth, suppressed, labels);
}

}  // namespace GraphsCanvasProducer
