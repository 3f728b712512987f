#pragma once
// Repairs of states whose outgoing probabilities do not sum to 1, and removal of edges. The row
// of a state shows its transition row as a LaTeX bmatrix and whether a self-loop can take the
// missing probability.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainValue.hpp"

struct ChainRepairRow {
  std::string latex;
  bool canAddSelfLoop = false;

  // The row of the state with the given id; mode "fraction" shows fractions, any other decimals.
  // Throws ChainGraphError "The selected node no longer exists." or the errors of the sums.
  static ChainRepairRow forNode(const ChainGraph& graph, std::string_view nodeID, std::string_view displayMode);

  // Kind "uniform" makes each listed state uniform; "self-loop" puts 1 minus its outgoing sum on
  // its self-loop, adding one when there is none. Added edges get "e" + timestamp + number ids.
  // Throws ChainGraphError "Unknown probability repair." or the errors of the sums; the input is
  // never changed.
  static ChainGraph applyRepair(const ChainGraph& graph, const std::vector<std::string>& nodeIDs, std::string_view kind,
                                bool skipNodesWithoutOutgoingEdges, std::int64_t timestampMilliseconds);

  // The graph without the edges of those ids; unknown ids are ignored.
  static ChainGraph removingEdges(const ChainGraph& graph, const std::vector<std::string>& edgeIDs);

  // {"latex", "canAddSelfLoop"}.
  ChainValue jsonValue() const;
  // Reads those two members (others are not read); throws ChainJSONDecodingError when one is
  // missing or of another kind.
  static ChainRepairRow fromJSON(const ChainValue& json);

  friend bool operator==(const ChainRepairRow&, const ChainRepairRow&) = default;
};
