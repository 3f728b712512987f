#pragma once
// Plain graph layouts shared by the graphs workspace's presets and the chain presets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Chain/ChainGraph.hpp"

namespace GraphsBuilders {

// The whole trimmed text must be decimal digits whose value lies in [minimum, maximum]; throws
// ChainBuilderError "RangeError" with the given message otherwise.
std::int64_t integerParameter(std::string_view text, std::int64_t minimum, std::int64_t maximum, const std::string& message);

// Complete bipartite graph, left side at x = -3, right side at x = 3, every edge weighted "1".
ChainGraph bipartite(std::string_view leftText, std::string_view rightText);

// Rows by columns grid centred on the origin, 3 units apart, edges from the left or upper neighbour.
ChainGraph grid(std::string_view rowsText, std::string_view columnsText);

}  // namespace GraphsBuilders

// The number text of the graphs workspace (the same as ChainValue::numberText).
std::optional<std::string> optionalNumberText(std::optional<double> value);
