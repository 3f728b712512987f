#pragma once
// Canonical chain text of a graph (ChainGraph::chainText is defined with the printer).

#include <string_view>

// True when some byte of the text is not an ASCII letter, digit, "-", "." or "_".
bool needsChainTextQuotes(std::string_view text);
