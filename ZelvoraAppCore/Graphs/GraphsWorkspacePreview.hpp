#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Graphs/GraphsCanvasDisplayOptions.hpp"
#include "Graphs/GraphsGraph.hpp"

namespace zelvora {

// A graph text parsed and drawn without pipeline or caches, with counts for a summary.
struct GraphsWorkspacePreview {
  // The graph text a new graphs document starts from.
  static const std::string source;

  GraphsGraph graph;
  ChainCanvasSnapshot snapshot;
  GraphsCanvasDisplayOptions options;

  // Throws what the parser and the canvas producer throw.
  GraphsWorkspacePreview(const std::string& text, const GraphsCanvasDisplayOptions& options,
                         const std::function<std::optional<double>(const std::vector<std::string>&, double)>& measureTextWidth);

  int stateCount() const;
  int selfLoopCount() const;
  int visibleEdgeCount() const;
  ChainBounds fitViewport(double width, double height) const;
};

} // namespace zelvora
