#pragma once
// The live coupling of a random-graph chain: every candidate pair of states carries a threshold
// drawn once, and the pair's two directed edges are present exactly when the edge probability
// exceeds it. Moving the probability re-samples the same graph monotonically.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Chain/ChainEdge.hpp"
#include "Chain/ChainValue.hpp"

struct ChainGraph;

struct ChainCouplingCandidate {
  std::string left;
  std::string right;
  double threshold = 0;
  std::string forwardID;
  std::string reverseID;
  std::string routing = "auto";

  // Throws ChainGraphError "The G(n,p) live coupling is invalid.".
  static ChainCouplingCandidate fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  friend bool operator==(const ChainCouplingCandidate&, const ChainCouplingCandidate&) = default;
};

struct ChainCoupling {
  std::int64_t version = 1;
  std::optional<std::string> family;
  std::optional<std::int64_t> rows;
  std::optional<std::int64_t> columns;
  std::string initialProbability;
  std::string probability;
  std::vector<std::string> nodeIDs;
  std::vector<ChainCouplingCandidate> candidates;

  // Reads and validates (every pair required unless the family is "grid", at most 50 nodes).
  // Throws ChainGraphError "The G(n,p) live coupling is invalid.".
  static ChainCoupling fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  // The normalised copy, or nothing when a structural check fails.
  std::optional<ChainCoupling> validate(std::optional<bool> requireAllPairs = std::nullopt, std::int64_t maxNodes = 50) const;

  // Both directed edges of every candidate whose threshold is strictly below p, in candidate order.
  std::vector<ChainEdge> edges(double atProbability) const;
  // The sample at the given probability text (the coupling's own when absent). Throws
  // ChainGraphError.
  std::vector<ChainEdge> sampledEdges(const std::optional<std::string>& probabilityText = std::nullopt) const;
  // Whether the graph still is this coupling's sample at its own probability.
  bool matchesGraph(const ChainGraph& graph) const;
  // The validated copy whose candidates take the routing of the graph's edges between their states.
  std::optional<ChainCoupling> adoptingRoutings(const ChainGraph& graph) const;

  friend bool operator==(const ChainCoupling&, const ChainCoupling&) = default;
};
