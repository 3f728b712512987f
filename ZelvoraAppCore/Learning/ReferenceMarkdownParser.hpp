#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Learning/ReferenceCalloutMarker.hpp"
#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// The line-oriented markdown of reference sections, read into block nodes: paragraphs, headings,
// lists, quotations, tables, images, spacers, notes, styled callouts and display math. Lines are
// judged one at a time; only fenced blocks and callouts span several. Never fails: whatever does
// not come out right becomes a literal paragraph or ordinary paragraph text.
namespace ReferenceMarkdownParser {

// A section body: CR LF pairs become LF, then the blocks at the top level.
std::vector<ReferenceContentNode> parse(std::string_view markdown);

// The blocks of a text with LF line ends; nested is on for the inside of a callout block.
std::vector<ReferenceContentNode> parseBlocks(std::string_view text, bool nested);

// The argument of ‘\name{...}’ when the trimmed line is exactly that directive.
std::optional<std::string> directiveArgument(std::string_view trimmedLine, std::string_view name);

// The cells of a table line: trimmed, one leading and one trailing "|" removed, split at "|".
std::vector<std::string> tableCells(std::string_view line);

struct NoteOpener {
  enum class Kind { none, invalid, valid };
  Kind kind = Kind::none;
  std::string color; // "#" and six hexadecimal digits, or empty; only for valid openers
  friend bool operator==(const NoteOpener&, const NoteOpener&) = default;
};

// ‘[note]’ or ‘[note; color="…"]’, read from a trimmed line.
NoteOpener noteOpener(std::string_view trimmedLine);

inline std::optional<ReferenceCalloutMarker> calloutMarker(std::string_view trimmedLine) {
  return ReferenceCalloutMarker::parse(trimmedLine);
}

// The 313 colour names a note accepts, lower case, to "#rrggbb".
const std::map<std::string, std::string, std::less<>>& noteColors();

// The display LaTeX of a "\mathblock" body: centred lines, rows and environments, the dialect's
// text macros and product dots.
std::string mathBlockLatex(std::string_view body);
std::string rewriteCentered(std::string_view line);
std::string wrapMathEnvironment(std::string_view text);
std::string addRowSpacing(std::string_view text);
// name is "smalltext" or "prose".
std::string rewriteMacro(std::string_view text, std::string_view name);

} // namespace ReferenceMarkdownParser
} // namespace zelvora
