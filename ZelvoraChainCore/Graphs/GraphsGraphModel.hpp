#pragma once
// A graph under edit with the counters that name its new nodes and edges. Edits run on a copy and
// are kept only when they succeed; weights that follow a parameter are re-evaluated on request.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExactValues/ExactRational.hpp"
#include "Graphs/GraphsGraph.hpp"
#include "Graphs/GraphsMutation.hpp"

enum class GraphsEndpointValidation { valid, missing, duplicate };

class GraphsGraphModel {
 public:
  using LiveValues = std::map<std::string, std::string, std::less<>>;

  // Stores the mode as "directed" or "undirected" and every node as not uniform.
  GraphsGraphModel(GraphsGraph graph, std::int64_t timestampMilliseconds);

  const GraphsGraph& graph() const { return graph_; }
  // Replaces the graph (nodes not uniform, counters from the counts); keeps the timestamp and the
  // mode text.
  void setGraph(GraphsGraph graph);
  std::int64_t nextNodeNumber() const { return nextNodeNumber_; }
  std::int64_t nextEdgeNumber() const { return nextEdgeNumber_; }
  std::int64_t timestampMilliseconds() const { return timestampMilliseconds_; }

  // Applies one edit and gives the edited graph with normalised weights. Throws ChainGraphError
  // ("Node names must be unique.", "Use an exact numeric weight.", "That edge already exists.",
  // "Node names cannot contain line breaks."), leaving the model as it was.
  GraphsGraph applying(const GraphsMutation& mutation, std::optional<std::int64_t> timestampMilliseconds = std::nullopt);

  GraphsGraph normalizedGraph() const;
  // Re-evaluates the weights that follow a parameter, at the live values where given.
  void normalizeWeights(const LiveValues& liveValues);

  bool hasEdge(std::string_view from, std::string_view to) const;
  // The first other edge whose endpoints are this edge's reversed.
  const GraphsEdge* reverseEdge(std::string_view edgeID) const;
  // In an undirected graph, every edge that touches the node.
  std::vector<GraphsEdge> outgoingEdges(std::string_view nodeID) const;
  GraphsEndpointValidation endpointValidation(std::string_view edgeID, std::string_view from, std::string_view to) const;
  // "straight" or "auto".
  std::string routingLabel(const GraphsEdge& edge) const;
  // The weight text's value, 1 when it does not evaluate.
  static ExactRational weightValue(std::string_view weight);
  static double weightDouble(std::string_view weight);

  // Weights that follow a parameter (one letter, or "1-" and a letter) take its value, at the live
  // value where one is given; parameters that do not evaluate and undeclared names leave their
  // edges as they are.
  static void evaluateParameterWeights(GraphsGraph& graph, const LiveValues& liveValues = {});

 private:
  bool undirected() const { return graph_.mode != "directed"; }
  bool connects(const GraphsEdge& edge, std::string_view from, std::string_view to) const;
  void apply(const GraphsMutation& mutation);

  GraphsGraph graph_;
  std::int64_t nextNodeNumber_ = 1;
  std::int64_t nextEdgeNumber_ = 1;
  std::int64_t timestampMilliseconds_ = 0;
};
