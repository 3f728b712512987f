#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainProbabilityRow.hpp"
#include "Chain/ChainZeroProbabilityEdgeGroup.hpp"

namespace zelvora {

// A chain with its drawing and its probability-checker results; and the chain every chain
// workspace starts with.
struct ChainWorkspacePreview {
  // A directed chain on a Cartesian grid: A at (0, 0), uniform, B at (2, 0), edges A to B and A to A.
  static constexpr std::string_view defaultText = "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A";

  ::ChainGraph graph;
  ::ChainCanvasSnapshot snapshot;
  std::vector<::ChainProbabilityRow> probabilityRows;
  std::vector<::ChainZeroProbabilityEdgeGroup> zeroProbabilityEdgeGroups;

  // Checks the graph; throws the checker's error for an unreadable weight.
  ChainWorkspacePreview(::ChainGraph graph, ::ChainCanvasSnapshot snapshot);

  // The starter chain drawn with the given options and measuring function.
  static ChainWorkspacePreview defaultPreview(const ::ChainCanvasDisplayOptions& options,
                                              const ::ChainLabelWidthMeasure& measureTextWidth);

  std::size_t nodeCount() const { return snapshot.nodes.size(); }
  std::size_t selfLoopCount() const;
  // The edges drawn: self-loops are left out when the snapshot hides them.
  std::size_t visibleEdgeCount() const;
  std::size_t invalidRowCount() const;
  std::size_t zeroProbabilityGroupCount() const { return zeroProbabilityEdgeGroups.size(); }
  std::size_t zeroProbabilityEdgeCount() const;
};

} // namespace zelvora
