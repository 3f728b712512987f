// The "\mathblock" bodies of the reference markdown.
#include "Learning/GraphemeText.hpp"
#include "Learning/ReferenceMarkdownParser.hpp"
#include "Text/TextPattern.hpp"

namespace zelvora::ReferenceMarkdownParser {

// Text on either side of the one centred piece goes into zero-width overlaps, so only the centre
// takes up width. For example, "a \centered{=} b" becomes
// "\mathllap{a\quad{}}=\mathrlap{\quad{}b}". A line with no token, a second unescaped token or an
// unmatched brace comes back unchanged.
std::string rewriteCentered(std::string_view line) {
  static constexpr std::string_view token = "\\centered{";
  const GraphemeText text{std::string(line)};
  std::optional<std::size_t> position;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!text.spells(at, token) || text.isEscaped(at)) continue;
    if (position) return std::string(line);
    position = at;
  }
  if (!position) return std::string(line);
  // The token ends in its opening brace, so stepping back one from its end gives matchingBrace the
  // brace itself.
  const auto close = text.matchingBrace(*position + token.size() - 1);
  if (!close) return std::string(line);
  static const TextPattern trailingSpace("[\\s\\uFEFF]+$");
  static const TextPattern leadingSpace("^[\\s\\uFEFF]+");
  const std::string left = trailingSpace.replacingAll(text.slice(0, *position), "");
  const std::string right = leadingSpace.replacingAll(text.slice(*close + 1, text.size()), "");
  return "\\mathllap{" + left + "\\quad{}}" + std::string(text.slice(*position + token.size(), *close)) +
         "\\mathrlap{\\quad{}" + right + "}";
}

std::string addRowSpacing(std::string_view source) {
  const GraphemeText text{std::string(source)};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Both backslashes are consumed together, so the second can't begin another break. A break
    // directly followed by "[" keeps its own spacing: "\\[2em]" is copied as it is, while a bare
    // "\\" becomes "\\[0.15em]".
    if (text.spells(i, "\\\\")) {
      out += "\\\\";
      if (!text.is(i + 2, "[")) out += "[0.15em]";
      i += 2;
    } else {
      out += text.at(i);
      ++i;
    }
  }
  return out;
}

std::string wrapMathEnvironment(std::string_view source) {
  const std::string_view text = trimmedText(source, true);
  if (text.empty()) return std::string(text);
  static const TextPattern environment(
      "^\\s*\\\\begin\\{(?:aligned|alignedat|gathered|array|cases|matrix|pmatrix|bmatrix|Bmatrix|vmatrix|Vmatrix|"
      "smallmatrix)\\}");
  // Text that already opens with one of these environments gets only row spacing; a second wrapper
  // would nest it. This test must precede the search for row breaks, since such text usually
  // contains them.
  if (environment.isFound(text)) return addRowSpacing(text);
  if (text.find("\\\\") != std::string_view::npos)
    return "\\begin{aligned}\n" + addRowSpacing(text) + "\n\\end{aligned}";
  std::vector<std::string> rows;
  bool blankSinceRow = false;
  for (const std::string& line : splitting(text, '\n')) {
    const std::string_view row = trimmedText(line, true);
    if (row.empty()) {
      blankSinceRow = true;
      continue;
    }
    // A run of blank lines collapses into one empty row, added only once a later row arrives: "a",
    // two blank lines and "b" give the rows "a", "" and "b".
    if (blankSinceRow && !rows.empty()) rows.emplace_back();
    blankSinceRow = false;
    rows.emplace_back(row);
  }
  // A single row needs no environment and is returned bare.
  if (rows.size() == 1) return rows.front();
  return "\\begin{gathered}\n" + joined(rows, "\\\\[0.15em]\n") + "\n\\end{gathered}";
}

std::string rewriteMacro(std::string_view source, std::string_view name) {
  const std::string pattern = "\\" + std::string(name) + "{";
  const bool small = name == "smalltext";
  const GraphemeText text{std::string(source)};
  std::string out;
  // Closing braces of the macros being rewritten, innermost last.
  std::vector<std::size_t> closes;
  std::size_t i = 0;
  while (i < text.size()) {
    // Both replacements open two groups where the macro had one, so each recorded closing brace is
    // doubled: "\prose{hi}" becomes "\text{\textsf{hi}}". The stack lets a macro nest inside
    // itself. An opener without a matching brace is never pushed and is copied literally.
    if (!closes.empty() && closes.back() == i) {
      out += "}}";
      closes.pop_back();
      ++i;
      continue;
    }
    if (!text.isEscaped(i) && text.spells(i, pattern)) {
      if (const auto close = text.matchingBrace(i + pattern.size() - 1)) {
        out += small ? "{\\scriptstyle\\text{" : "\\text{\\textsf{";
        closes.push_back(*close);
        i += pattern.size();
        continue;
      }
    }
    out += text.at(i);
    ++i;
  }
  return out;
}

std::string mathBlockLatex(std::string_view body) {
  std::vector<std::string> lines = splitting(body, '\n');
  // Centring runs on separate lines, before wrapping, because it takes everything left and right
  // of the token as the sides; on joined text it would swallow neighbouring rows.
  for (std::string& line : lines) line = rewriteCentered(line);
  std::string latex = wrapMathEnvironment(joined(lines, "\n"));
  latex = rewriteMacro(latex, "smalltext");
  latex = rewriteMacro(latex, "prose");
  return replacingStars(latex);
}

} // namespace zelvora::ReferenceMarkdownParser
