#pragma once
// The reader of graph text, the line-oriented source form of a graphs-workspace graph. Every
// failure is a ChainGraphError whose message names the line ("Line 4: duplicate edge.").

#include <string>
#include <string_view>
#include <vector>

#include "Graphs/GraphsGraph.hpp"

namespace GraphsTextParser {

GraphsGraph parse(std::string_view text);

// The tokens of one line; throws ChainGraphError with the bare message (no line prefix).
std::vector<std::string> tokenize(std::string_view line);

}  // namespace GraphsTextParser
