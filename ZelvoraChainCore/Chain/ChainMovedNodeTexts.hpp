#pragma once
// The JSON text and the chain text of a graph one of whose nodes moves, as through the steps of a
// drag. What the node's place does not change is written once: the JSON around the node's own
// and the edge lines. Each step then writes the node's JSON and the node lines alone, and the texts
// are those ChainGraph::jsonText and ChainGraph::chainText write of the whole graph.

#include <cstddef>
#include <optional>
#include <string>

#include "Chain/ChainGraph.hpp"

class ChainMovedNodeTexts {
 public:
  // For `graph` with its node at `index` (within its nodes) to move. Throws as jsonText does.
  ChainMovedNodeTexts(const ChainGraph& graph, std::size_t index);

  // Whether these are texts of a graph with as many nodes whose node at the moving place has id
  // `nodeID`.
  bool holds(const ChainGraph& graph, const std::string& nodeID) const;

  // The texts of `moved`: the graph these were made for but for the x and y of the moving node.
  std::string jsonText(const ChainGraph& moved) const;
  std::string chainText(const ChainGraph& moved) const;

 private:
  std::size_t index_;
  std::size_t nodeCount_;
  // The JSON text before and after the node's own; none when the node's text is not found in the
  // whole text exactly once (the whole text is then written at each step).
  std::optional<std::pair<std::string, std::string>> aroundNode_;
  std::string edgeLines_;
};
