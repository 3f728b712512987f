/*
 * Marks an algorithm's outcome on one finished drawing by filling a presentation with annotations
 * keyed by the snapshot's node and edge ids. The card lists its nodes by name while a snapshot
 * edge refers to ids, so edge ends are first translated through an id-to-name table. Edges and
 * nodes are then annotated in two independent passes, and neither the card nor the snapshot is
 * changed.
 */
#include "Calculate/GraphsCalculateCatalogCard.hpp"

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

#include <algorithm>
#include <unordered_map>

namespace zelvora {

namespace {

// An absent list holds nothing, just like an empty one. Where the difference matters, as with
// visitedNodes, the caller tests for presence itself.
bool holds(const std::optional<std::vector<std::string>>& names, const std::string& name) {
  return names && std::find(names->begin(), names->end(), name) != names->end();
}

}  // namespace

NativeChainCanvasPresentation GraphsCalculateCatalogCard::presentation(const ChainCanvasSnapshot& snapshot,
                                                                       const NativeChainCanvasStyle& style) const {
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  const CanvasColor muted = style.text.mixed(style.background, 0.6);
  // The same colour with its alpha replaced, used for node text and outlines. Edges take the plain
  // muted colour and fade through their own opacity instead.
  CanvasColor dim = muted;
  dim.alpha = 0.4;

  std::unordered_map<std::string, std::string> names;
  // A repeated id keeps the name of its first node.
  for (const auto& node : snapshot.nodes) names.emplace(node.id, node.name);
  const auto nameOf = [&names](const std::string& id) {
    const auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
  };

  if (highlightedEdges && !highlightedEdges->empty()) {
    const bool directed = snapshot.mode == "directed";
    for (const auto& edge : snapshot.edges) {
      const NodePair forward{nameOf(edge.from), nameOf(edge.to)};
      const NodePair backward{forward.second, forward.first};
      // In an undirected drawing a pair matches an edge written either way round, so [b, d] also
      // marks an edge from d to b; in a directed one only source to target counts.
      const bool highlighted = std::any_of(highlightedEdges->begin(), highlightedEdges->end(), [&](const NodePair& pair) {
        return pair == forward || (!directed && pair == backward);
      });
      // Highlighted edges get no entry and so keep their ordinary look. In the
      // minimum-spanning-tree card, a-c and b-f are the two edges outside the list and are drawn
      // at its contextOpacity of 0.2; without that field they would get 0.4.
      if (!highlighted) presentation.edgeAnnotations[edge.id] = {muted, 0, dimmedEdgeOpacity()};
    }
  }

  for (const auto& node : snapshot.nodes) {
    NativeChainNodeAnnotation annotation;
    const bool target = holds(targets, node.name);
    if (target) annotation.targetRingOpacity = 1;
    annotation.targetRingRadius = target ? 0.49 : 0.43;
    // A list that is present but empty dims every node, while an absent one dims none.
    if (visitedNodes && !holds(visitedNodes, node.name)) annotation.textColor = dim;
    // The outline follows the text colour unless the node is highlighted, so an unvisited node is
    // dimmed in both. A node that is highlighted and unvisited gets the error outline around dim
    // text.
    annotation.strokeColor = holds(highlightedNodes, node.name) ? std::optional<CanvasColor>(style.error)
                                                                 : annotation.textColor;
    const bool walker = holds(walkers, node.name);
    annotation.showStartMarker = walker;
    if (walker) annotation.startMarkerHaloIntensity = 0.48;
    presentation.nodeAnnotations[node.id] = annotation;
  }
  return presentation;
}

}  // namespace zelvora
