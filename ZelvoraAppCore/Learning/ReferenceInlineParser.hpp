#pragma once

#include <string_view>
#include <vector>

#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// The inline text of the reference dialect: text, math, code spans, terms and term links, links,
// strong, emphasis and underlined runs, literals and line breaks. Pure functions that never fail:
// an incomplete construct stays text or becomes a "literal" node of its source.
namespace ReferenceInlineParser {

// Nested runs (links, markers, emphasis) deeper than this keep their inside as plain text.
inline constexpr int maximumNesting = 64;

// Multi-line text: the lines' nodes with a "lineBreak" node between consecutive lines. With
// plain on (note bodies) code spans are not read, and bracketed math, display math, links and
// marker runs come out as literals of their source.
std::vector<ReferenceContentNode> parse(std::string_view text, bool plain);

// One line without LF.
std::vector<ReferenceContentNode> parseLine(std::string_view line, bool plain);

// "text" and "math" nodes: the text split at the math delimiters \[ \], \( \), $$ $$ and $ $.
std::vector<ReferenceContentNode> mathSegments(std::string_view text);

// A term link's target: lower-case ASCII letters and digits in groups joined by single hyphens,
// at most 80 UTF-16 code units.
bool isSlug(std::string_view text);

} // namespace ReferenceInlineParser
} // namespace zelvora
