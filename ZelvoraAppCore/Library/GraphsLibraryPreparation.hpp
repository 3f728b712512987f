#pragma once

#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsCanvasDisplayOptions.hpp"
#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsGraph.hpp"
#include "Library/GraphsLibraryEntry.hpp"
#include "Library/GraphsPreparedLibraryEntry.hpp"

namespace zelvora {

class GraphsSource;

// Checks graph text before it is saved or opened, builds the store's record input and draws
// entries. Stateless; main thread. Throws GraphLibraryError unless noted.
class GraphsLibraryPreparation {
public:
  struct Normalized {
    // The canonical graph of the text, weights evaluated again.
    GraphsGraph graph;
    // The live edge sample the builder metadata restores for the graph.
    std::optional<GraphsCoupling> coupling;
    // The metadata rebuilt from that sample; absent when it did not restore.
    std::optional<EngineJSON> builder;
  };

  // "text_required" for blank text, "invalid_graph" with the parser's message, or "Graph must
  // contain at least one node.". The weighting does not change the result.
  static Normalized normalized(const std::string& text, bool weighted, const std::optional<EngineJSON>& builder);
  // The record input of the store: "name", "nameKey", "text" (canonical, weighted), "weighted",
  // "builder" and "nodeCount". A blank name fails first with "name_required".
  static EngineJSON input(const std::string& name, const std::string& text, bool weighted, const std::optional<EngineJSON>& builder);
  // The library card's drawing: unweighted, edge labels hidden. Drawing errors pass through.
  static ChainCanvasSnapshot preview(const GraphsLibraryEntry& entry, GraphsSource& source);
  // The entry drawn with the caller's options at its own weighting, with its live edge sample.
  static GraphsPreparedLibraryEntry prepare(const GraphsLibraryEntry& entry, GraphsSource& source, const GraphsCanvasDisplayOptions& options);
  // {"nodeIds", "coupling"} of a sample on a graph. Throws ChainSourceError when a number of the
  // sample is no JSON number.
  static EngineJSON builderValue(const GraphsCoupling& coupling, const GraphsGraph& graph);
};

} // namespace zelvora
