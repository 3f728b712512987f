#pragma once
// The probability checker of a chain: exact outgoing sums per state, the checker rows, the states
// whose sum is not 1, the zero-probability edges grouped for removal, and the label shown after a
// state's name. Only an edge's `weight` text counts (absent reads as "0"); a uniform state sums
// to 1 whatever its weights say.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainProbabilityRow.hpp"
#include "Chain/ChainZeroProbabilityEdgeGroup.hpp"
#include "ExactValues/ExactRational.hpp"

namespace ChainCheckerFormatting {

// Node id in NFC form -> outgoing sum. Look ids up through UnicodeText::nfc.
using OutgoingSums = std::unordered_map<std::string, ExactRational>;

// 0 when no edge leaves the id. Throws ChainGraphError "Outgoing edges must have valid probability
// weights and source nodes." for an unreadable weight, or for edges whose source node is missing.
ExactRational outgoingSum(const ChainGraph& graph, std::string_view nodeID);

// Every node's sum in one pass; edges whose source node is missing are ignored. When two nodes
// share an id the later one decides whether the id is uniform. Throws as outgoingSum does for an
// unreadable weight.
OutgoingSums outgoingSums(const ChainGraph& graph);

// One row per node, in node order. Throws as outgoingSums.
std::vector<ChainProbabilityRow> probabilityRows(const ChainGraph& graph);

// The nodes whose sum is not exactly 1, in node order; a node whose sum cannot be read is one.
std::vector<ChainNode> invalidProbabilityNodes(const ChainGraph& graph);

// The edges of probability exactly 0, in edge order; in an undirected graph an edge and its
// reverse edge form one group when both are zero, and neither is listed when only one is.
std::vector<ChainZeroProbabilityEdgeGroup> zeroProbabilityEdgeGroups(const ChainGraph& graph);

// "" for "hide"; ": n" or ": n/d" for "fraction"; ": " and the decimal text for any other mode.
std::string probabilityLabel(std::string_view mode, std::string_view decimal, std::string_view numerator,
                             std::string_view denominator);

}  // namespace ChainCheckerFormatting
