/*
 * Finds which nodes and edges differ between two snapshots of the same structure, and brings the
 * older one up to date by copying just those. The comparison gives up as soon as anything else
 * differs, so a result implies equal counts and matching ids at each index. Applying relies on
 * that, since it writes by index without checking.
 */
#include "ChainDrawing/NativeChainSnapshotChanges.hpp"

std::optional<NativeChainSnapshotChanges> NativeChainSnapshotChanges::between(const ChainCanvasSnapshot& before,
                                                                              const ChainCanvasSnapshot& after) {
  if (before.probabilityDisplay != after.probabilityDisplay || before.selfLoopDisplay != after.selfLoopDisplay ||
      before.mode != after.mode || before.grid != after.grid || before.angularDivisions != after.angularDivisions ||
      before.polarAxis != after.polarAxis || before.nodeRadius != after.nodeRadius ||
      before.maxNodeLabelFontSize != after.maxNodeLabelFontSize || before.cutPath != after.cutPath ||
      before.arrowMarker != after.arrowMarker || before.nodes.size() != after.nodes.size() ||
      before.edges.size() != after.edges.size()) {
    return std::nullopt;
  }
  NativeChainSnapshotChanges changes;
  for (std::size_t i = 0; i < after.nodes.size(); ++i) {
    const ChainCanvasSnapshot::Node &a = before.nodes[i], &b = after.nodes[i];
    // Nodes are matched by position, so the same nodes in another order give no result.
    if (a.id != b.id) return std::nullopt;
    if (!(a == b)) changes.nodes.push_back(i);
  }
  for (std::size_t i = 0; i < after.edges.size(); ++i) {
    const ChainCanvasSnapshot::Edge &a = before.edges[i], &b = after.edges[i];
    // An edge that keeps its id but joins other nodes is a change of structure, not an edit in
    // place.
    if (a.id != b.id || a.from != b.from || a.to != b.to) return std::nullopt;
    if (!(a == b)) changes.edges.push_back(i);
  }
  return changes;
}

void NativeChainSnapshotChanges::apply(const ChainCanvasSnapshot& after, ChainCanvasSnapshot& before) const {
  for (const std::size_t i : nodes) before.nodes[i] = after.nodes[i];
  for (const std::size_t i : edges) before.edges[i] = after.edges[i];
  before.graphJSON = after.graphJSON;
  before.text = after.text;
  before.bounds = after.bounds;
}
