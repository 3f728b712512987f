#pragma once
// The reader of chain text, the line-oriented source form of a chain graph. Every failure is a
// ChainGraphError whose message names the offending line ("Line 3: duplicate node a.").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainGraph.hpp"

namespace ChainTextParser {

ChainGraph parse(std::string_view text);

// Where the reader places a polar node of radius r > 0 and interval index k on a grid of n
// intervals (|coordinates| below 1e-6 become 0); the printer places nodes the same way.
ChainPoint polarPoint(double r, double k, double n, bool axisUp);

// The tokens of one line; throws ChainGraphError with the bare message (no line prefix).
std::vector<std::string> tokenize(std::string_view line);

}  // namespace ChainTextParser

// An optional "-" and ASCII digits, nothing else, of magnitude at most 2^53 - 1.
std::optional<double> parseIntegerToken(std::string_view text);

// Exactly one byte in A-Z or a-z.
bool isSingleASCIILetter(std::string_view text);
