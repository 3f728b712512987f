#pragma once
// Canonical chain text of a graph (ChainGraph::chainText is defined with the printer).

#include <string>
#include <string_view>

struct ChainGraph;

// True when some byte of the text is not an ASCII letter, digit, "-", "." or "_".
bool needsChainTextQuotes(std::string_view text);

// The canonical chain text in its two parts: the lines of the mode, the grid, the parameters and
// the nodes; and the edge lines, which do not depend on where the nodes are. joinedChainText puts
// them together as ChainGraph::chainText does.
std::string chainTextHead(const ChainGraph& graph);
std::string chainTextEdges(const ChainGraph& graph);
std::string joinedChainText(std::string head, std::string_view edges);
