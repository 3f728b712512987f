#pragma once
// The application's model of a Markov chain drawn as a graph. Its JSON form is lenient and
// preserving: unknown members survive a read and a write, and optional members that were present
// but unusable are written back as they were. Nothing here checks the graph as a whole.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainEdge.hpp"
#include "Chain/ChainNode.hpp"
#include "Chain/ChainNodeNaming.hpp"
#include "Chain/ChainParameter.hpp"
#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"
#include "ExactValues/ExactRational.hpp"

struct ChainGraph {
  std::string mode = "directed";
  std::string grid = "cartesian";
  std::optional<std::int64_t> angularDivisions;
  std::string polarAxis = "right";
  std::vector<ChainParameter> parameters;
  std::vector<ChainNode> nodes;
  std::vector<ChainEdge> edges;
  std::optional<ChainNodeNaming> nodeNaming;
  ChainObject extraFields;
  // The input's own "grid", "angularDivisions", "polarAxis" and "nodeNaming" members.
  ChainObject originalOptionalFields;

  // Throw ChainGraphError.
  static ChainGraph fromJSON(const ChainValue& json);
  static ChainGraph fromJSONText(std::string_view text);
  ChainValue jsonValue() const;
  // Compact, keys sorted, slashes escaped. A non-finite coordinate throws "Invalid JSON.".
  std::string jsonText() const;

  // The canonical chain text of the graph.
  std::string chainText() const;

  // First match in list order.
  const ChainNode* node(std::string_view id) const;
  const ChainEdge* edge(std::string_view id) const;
  std::vector<ChainEdge> outgoingEdges(std::string_view from) const;
  // In an undirected graph, the first edge of every unordered endpoint pair; else every edge.
  std::vector<ChainEdge> uniqueEdges() const;
  // Throws ChainGraphError "Edge must have a valid probability weight and source node.".
  ExactRational edgeProbability(const ChainEdge& edge) const;
  // Every edge's probability as edgeProbability gives it, nothing where it throws; the edges of
  // uniform sources are counted once for the whole graph instead of once for each edge.
  std::vector<std::optional<ExactRational>> edgeProbabilities() const;

  // Weights of edges whose expression is a parameter letter or "1-" and a letter, from the
  // parameters' values (an override by name replaces a value).
  void resolveParameterWeights(const std::map<std::string, std::string, std::less<>>& overrides = {});

  friend bool operator==(const ChainGraph& a, const ChainGraph& b);
};
