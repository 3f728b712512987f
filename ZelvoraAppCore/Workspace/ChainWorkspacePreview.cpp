/*
 * Pairs a chain graph with its drawn snapshot and derives the figures shown beside it. The
 * constructor computes the probability rows and zero-probability groups once from the graph, and
 * the counting methods work from these and the snapshot's edges on each call.
 */
#include "Workspace/ChainWorkspacePreview.hpp"

#include <algorithm>

#include "Chain/ChainCheckerFormatting.hpp"
#include "Chain/ChainTextParser.hpp"

namespace zelvora {

ChainWorkspacePreview::ChainWorkspacePreview(::ChainGraph graph, ::ChainCanvasSnapshot snapshot)
    : graph(std::move(graph)), snapshot(std::move(snapshot)) {
  // this-> is needed: the parameter of the same name has already been moved from.
  probabilityRows = ChainCheckerFormatting::probabilityRows(this->graph);
  zeroProbabilityEdgeGroups = ChainCheckerFormatting::zeroProbabilityEdgeGroups(this->graph);
}

ChainWorkspacePreview ChainWorkspacePreview::defaultPreview(const ::ChainCanvasDisplayOptions& options,
                                                            const ::ChainLabelWidthMeasure& measureTextWidth) {
  ::ChainGraph graph = ChainTextParser::parse(defaultText);
  ::ChainCanvasSnapshot drawn =
      ChainCanvasProducer::snapshot(graph, options, std::nullopt, std::nullopt, false, std::nullopt, measureTextWidth);
  // The graph is moved only now, after the snapshot has been drawn from it.
  return ChainWorkspacePreview(std::move(graph), std::move(drawn));
}

std::size_t ChainWorkspacePreview::selfLoopCount() const {
  return static_cast<std::size_t>(
      std::count_if(snapshot.edges.begin(), snapshot.edges.end(), [](const auto& edge) { return edge.from == edge.to; }));
}

std::size_t ChainWorkspacePreview::visibleEdgeCount() const {
  // With 5 edges, 2 of them self-loops, "hide" gives 3 and other settings give 5.
  return snapshot.selfLoopDisplay == "hide" ? snapshot.edges.size() - selfLoopCount() : snapshot.edges.size();
}

std::size_t ChainWorkspacePreview::invalidRowCount() const {
  return static_cast<std::size_t>(
      std::count_if(probabilityRows.begin(), probabilityRows.end(), [](const auto& row) { return !row.valid; }));
}

std::size_t ChainWorkspacePreview::zeroProbabilityEdgeCount() const {
  std::size_t count = 0;
  // Counts edges, not groups: groups of 2 and 3 edges give 5.
  for (const ::ChainZeroProbabilityEdgeGroup& group : zeroProbabilityEdgeGroups) count += group.edgeIDs.size();
  return count;
}

} // namespace zelvora
