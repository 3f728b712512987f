#pragma once
// The live edge sample of a random graph: every candidate vertex pair carries one fixed threshold
// in [0, 1), and the graph at probability p holds exactly the candidates whose threshold is below
// p. Raising p only adds edges, lowering it only removes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainValue.hpp"
#include "Graphs/GraphsEdge.hpp"
#include "Graphs/GraphsGraph.hpp"

struct GraphsCoupling {
  std::int64_t version = 1;
  std::optional<std::string> family;  // "grid" or "bipartite"; absent for G(n, p) samples
  std::optional<std::int64_t> rows;
  std::optional<std::int64_t> columns;
  std::optional<std::int64_t> left;
  std::optional<std::int64_t> right;
  std::string initialProbability;
  std::string probability;
  std::vector<std::string> nodeIDs;
  std::vector<ChainCouplingCandidate> candidates;

  // The validated record. Throws ChainGraphError "The live edge sample is invalid.", or a
  // candidate's own error.
  static GraphsCoupling fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  // The normalised record, or nothing when it is invalid.
  std::optional<GraphsCoupling> validated() const;
  // The sample's edges at the probability (its own when absent). Throws ChainGraphError.
  std::vector<GraphsEdge> activeCandidates(const std::optional<std::string>& probabilityText = std::nullopt) const;
  // Whether the graph is exactly the sample at its own probability.
  bool matchesGraph(const GraphsGraph& graph) const;
  // The validated record with candidate routings taken from the graph's edges.
  std::optional<GraphsCoupling> adoptingRouting(const GraphsGraph& graph) const;
  // A saved {"coupling", "nodeIds"} record re-keyed to the graph's node ids; on success the graph's
  // edges take the sample's edge ids. Nothing (and the graph unchanged) on any failure.
  static std::optional<GraphsCoupling> restore(const ChainValue& saved, GraphsGraph& graph);

  // The lesser id, a NUL character and the greater id.
  static std::string pairKey(std::string_view a, std::string_view b);

  friend bool operator==(const GraphsCoupling&, const GraphsCoupling&) = default;

 private:
  ChainCoupling chainCoupling() const;
};
