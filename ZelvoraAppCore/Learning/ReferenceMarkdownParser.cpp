/*
 * Splits Markdown into lines and turns them into block nodes by testing each line against a fixed
 * series of rules. A line that no rule claims joins a pending paragraph, which is flushed before
 * the next block so that blocks keep source order. Each rule returns the line to go on from, past
 * what it used. Inline text goes to ReferenceInlineParser, and a callout's body runs through a
 * second parser marked nested, which keeps headings and callouts as literals. Malformed notes,
 * images and callouts also stay as literal paragraphs of their source.
 */
#include "Learning/ReferenceMarkdownParser.hpp"

#include <charconv>

#include "Learning/GraphemeText.hpp"
#include "Learning/ReferenceInlineParser.hpp"
#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora::ReferenceMarkdownParser {

namespace {

using Node = ReferenceContentNode;

std::string_view trimmedLine(std::string_view line) { return trimmedText(line, true); }

Node literalParagraph(std::string text) { return Node::container("paragraph", {Node::literalNode(std::move(text))}); }

Node paragraph(std::string_view text) {
  return Node::container("paragraph", ReferenceInlineParser::parse(text, false));
}

std::vector<Node> inlines(std::string_view text) { return ReferenceInlineParser::parse(text, false); }

// One run of the line loop over a text.
class BlockParser {
public:
  BlockParser(std::string_view text, bool nested) : lines_(splitting(text, '\n')), nested_(nested) {}

  // handle must return a line beyond n, or this loop would not end; the last flush emits a
  // paragraph that reaches the end of the text.
  std::vector<Node> run() {
    std::size_t n = 0;
    while (n < lines_.size()) n = handle(n);
    flush();
    return std::move(blocks_);
  }

private:
  static constexpr std::size_t stop = static_cast<std::size_t>(-1);

  long index(std::size_t n) const { return static_cast<long>(n); }

  std::string rawLines(std::size_t from, std::size_t through) const {
    std::vector<std::string> parts(lines_.begin() + static_cast<long>(from), lines_.begin() + static_cast<long>(through) + 1);
    return joined(parts, "\n");
  }

  // The first line after n whose trimmed text is exactly the closer.
  std::optional<std::size_t> closingLine(std::size_t n, std::string_view closer) {
    ForwardSearch& search = closingSearches_[std::string(closer)];
    const std::size_t m = search.first(n + 1, lines_.size(), [&](std::size_t at) { return trimmedLine(lines_[at]) == closer; });
    if (m >= lines_.size()) return std::nullopt;
    return m;
  }

  void flush() {
    if (pending_.empty()) return;
    blocks_.push_back(paragraph(joined(pending_, "\n")));
    // The paragraph ended at its own last line, not at the line that caused the flush; list
    // compares this to see whether it follows directly.
    lastBlockEnd_ = paragraphEnd_;
    pending_.clear();
  }

  // Emits a block ending at line `end` and returns the line after it.
  std::size_t emitBlock(Node block, std::size_t end) {
    blocks_.push_back(std::move(block));
    lastBlockEnd_ = index(end);
    return end + 1;
  }

  // The lines from n to the end as one literal paragraph; nothing after them is parsed.
  std::size_t literalToEnd(std::size_t n) {
    emitBlock(literalParagraph(rawLines(n, lines_.size() - 1)), lines_.size() - 1);
    return lines_.size();
  }

  // The first matching rule wins. A rule that adds a block flushes the pending paragraph first,
  // since otherwise that paragraph would land after the block.
  std::size_t handle(std::size_t n) {
    const std::string_view t = trimmedLine(lines_[n]);
    const NoteOpener note = noteOpener(t);
    if (note.kind == NoteOpener::Kind::invalid) {
      flush();
      // A malformed opener takes its body along up to the closer; without one only this line
      // becomes literal and parsing goes on. A valid opener without a closer instead turns
      // everything to the end into a literal.
      const std::size_t end = closingLine(n, "[/note]").value_or(n);
      return emitBlock(literalParagraph(rawLines(n, end)), end);
    }
    if (t == "\\mathblock" || t == "\\[" || t == "$$" || note.kind == NoteOpener::Kind::valid) {
      const std::string_view closer = t == "\\mathblock" ? "\\endblock" : t == "\\[" ? "\\]" : t == "$$" ? "$$" : "[/note]";
      flush();
      const auto m = closingLine(n, closer);
      if (!m) return literalToEnd(n);
      const std::string inner = *m == n + 1 ? std::string() : rawLines(n + 1, *m - 1);
      if (note.kind == NoteOpener::Kind::valid) return emitBlock(noteBlock(inner, note.color), *m);
      mathBlock(t, rawLines(n, *m), inner);
      // Set here because mathBlock may add more than one block.
      lastBlockEnd_ = index(*m);
      return *m + 1;
    }
    if (directiveArgument(t, "note")) {
      flush();
      return emitBlock(literalParagraph(lines_[n]), n);
    }
    if (const auto argument = directiveArgument(t, "center")) {
      flush();
      return emitBlock(paragraph(*argument), n);
    }
    if (t == "\\jump") {
      flush();
      return emitBlock(Node::container("spacer", {}, {{"height", "60"}}), n);
    }
    if (t.starts_with("[[image:")) {
      flush();
      return emitBlock(image(t).value_or(literalParagraph(lines_[n])), n);
    }
    if (const auto next = callout(n, t)) return *next;
    // A blank line ends the paragraph without counting as a block, so a list after the gap isn't
    // marked as tight.
    if (t.empty()) {
      flush();
      return n + 1;
    }
    if (t == "--- reveal ---") {
      flush();
      return emitBlock(literalParagraph(lines_[n]), n);
    }
    static const TextPattern heading("^(#{1,3})\\s+(.+)$");
    if (const auto match = heading.firstMatch(t)) {
      flush();
      if (nested_) return emitBlock(literalParagraph(lines_[n]), n);
      Node node = Node::container("heading", inlines(*match->group(t, 2)));
      // The level is the number of hashes plus one: "# A" gives 2 and "### A" gives 4. Four hashes
      // don't match and stay paragraph text.
      node.level = static_cast<std::int64_t>(match->group(t, 1)->size()) + 1;
      return emitBlock(std::move(node), n);
    }
    // Tested before lists, so "- a | b" above "--- | ---" becomes a table and not a list item.
    if (isTableStart(n)) {
      flush();
      return table(n);
    }
    static const TextPattern unordered("^[-*]\\s+(.+)$");
    static const TextPattern ordered("^\\d+\\.\\s+(.+)$");
    if (unordered.isFound(t)) return list(n, unordered, false);
    if (ordered.isFound(t)) return list(n, ordered, true);
    static const TextPattern quoted("^>\\s?(.*)$");
    if (quoted.isFound(t)) {
      flush();
      std::vector<std::string> captures;
      std::size_t m = n;
      for (; m < lines_.size(); ++m) {
        const std::string_view line = trimmedLine(lines_[m]);
        const auto match = quoted.firstMatch(line);
        if (!match) break;
        captures.emplace_back(*match->group(line, 1));
      }
      return emitBlock(Node::container("quotation", {paragraph(joined(captures, "\n"))}), m - 1);
    }
    // Kept untrimmed; nothing is emitted until a flush joins the lines with LF, which the inline
    // parser turns into line breaks.
    pending_.push_back(lines_[n]);
    paragraphEnd_ = index(n);
    return n + 1;
  }

  // Trims the lines, drops blank ones and joins the rest with spaces, so a note holds no line
  // breaks: "a", "" and "b" become "a b". The text is parsed in plain mode, and an empty color
  // leaves the attribute out.
  Node noteBlock(std::string_view inner, const std::string& color) const {
    std::vector<std::string> parts;
    for (const std::string& line : splitting(inner, '\n'))
      if (const std::string_view part = trimmedLine(line); !part.empty()) parts.emplace_back(part);
    Node node = Node::container("note", ReferenceInlineParser::parse(joined(parts, " "), true));
    if (!color.empty()) node.attributes["color"] = color;
    return node;
  }

  // A term link anywhere inside keeps the whole block as a literal. For \mathblock the node is
  // built directly; the other two forms pass their source with its delimiters to mathSegments, and
  // blank text around the math is dropped.
  void mathBlock(std::string_view opener, const std::string& whole, const std::string& inner) {
    if (whole.find("\\termlink{") != std::string::npos) {
      blocks_.push_back(literalParagraph(whole));
      return;
    }
    if (opener == "\\mathblock") {
      Node math = Node::mathNode("\n" + mathBlockLatex(inner) + "\n", true);
      blocks_.push_back(std::move(math));
      return;
    }
    for (Node& node : ReferenceInlineParser::mathSegments(whole))
      if (node.kind != "text" || !trimmedLine(node.text.value_or("")).empty()) blocks_.push_back(std::move(node));
  }

  static std::optional<Node> image(std::string_view t) {
    static const TextPattern pattern(
        "(?i)^\\[\\[image:([A-Za-z0-9][A-Za-z0-9._-]*\\.(?:png|jpe?g|webp))\\s+width=(\\d+)(?:\\s+alt=\"([^\"]*)\")?"
        "(?:\\s+caption=\"([^\"]*)\")?\\]\\]$");
    const auto match = pattern.firstMatch(t);
    if (!match) return std::nullopt;
    const std::string_view digits = *match->group(t, 2);
    std::int64_t width = 0;
    const auto converted = std::from_chars(digits.data(), digits.data() + digits.size(), width);
    // The pattern allows any number of digits, so a width too big for 64 bits fails in from_chars.
    // Widths from 1 to 900 pass; 0 or 901 makes the line a literal.
    if (converted.ec != std::errc() || converted.ptr != digits.data() + digits.size() || width < 1 || width > 900)
      return std::nullopt;
    const std::string filename(*match->group(t, 1));
    Node node;
    node.kind = "image";
    node.href = "/assets/embeds/" + filename;
    node.attributes = {{"filename", filename},
                       {"width", std::to_string(width)},
                       {"alt", std::string(match->group(t, 3).value_or(""))},
                       {"caption", std::string(match->group(t, 4).value_or(""))}};
    return node;
  }

  // The callout line rule: the next line when the line is claimed.
  std::optional<std::size_t> callout(std::size_t n, std::string_view t) {
    const auto marker = calloutMarker(t);
    static const TextPattern lookalike("(?i)^\\[(/?)(light|example|aside|note-red|shaded|contrast)(?:\\s|\\])");
    const auto match = lookalike.firstMatch(t);
    if (marker && marker->isClosing) return std::nullopt;
    if (marker) return calloutBlock(n, *marker);
    if (!match) return std::nullopt;
    flush();
    if (!match->group(t, 1)->empty()) return emitBlock(literalParagraph(lines_[n]), n);
    // An opener with a known name that calloutMarker doesn't accept runs as a literal to its
    // closer. The name is lowered because the pattern ignores case while closingLine compares
    // exactly: "Light" looks for "[/light]".
    const std::string closer = "[/" + UnicodeText::lowercased(*match->group(t, 2)) + "]";
    const std::size_t end = closingLine(n, closer).value_or(n);
    return emitBlock(literalParagraph(rawLines(n, end)), end);
  }

  std::size_t calloutBlock(std::size_t n, const ReferenceCalloutMarker& marker) {
    flush();
    std::optional<std::size_t> close;
    // The first closer of the same name ends the block; openers of that name in between are not
    // counted.
    for (std::size_t d = n + 1; d < lines_.size() && !close; ++d) {
      const auto candidate = calloutMarker(trimmedLine(lines_[d]));
      if (candidate && candidate->isClosing && candidate->name == marker.name) close = d;
    }
    if (!close) return literalToEnd(n);
    // Callouts inside a callout stay literal, so parseBlocks goes only one level deep.
    if (nested_) return emitBlock(literalParagraph(rawLines(n, *close)), *close);
    Node node;
    node.kind = "styled";
    if (!marker.title.empty()) node.attributes["title"] = marker.title;
    if (marker.name == "note-red") {
      node.attributes["label"] = marker.label.empty() ? "Note" : marker.label;
      node.role = "definition";
    } else if (marker.name == "example") {
      node.attributes["title"] = "Example" + (marker.number ? " " + *marker.number : std::string()) + ":";
      node.role = "example";
    } else if (marker.name == "contrast") {
      if (marker.width == "fit") node.attributes["fit"] = "true";
      if (marker.formula == "centered") node.attributes["formulaCentered"] = "true";
      node.role = "contrast";
    } else {
      if (!marker.label.empty()) node.attributes["label"] = marker.label;
      node.role = marker.name;
    }
    const std::string inner = *close == n + 1 ? std::string() : rawLines(n + 1, *close - 1);
    node.children = parseBlocks(inner, true);
    return emitBlock(std::move(node), *close);
  }

  // Needs a header line and a rule line with the same number of cells: "a | b" over "--- | :---:"
  // starts a table, but over "---|" it doesn't, as that is one cell. Colons are accepted but not
  // kept in the nodes.
  bool isTableStart(std::size_t n) const {
    if (n + 1 >= lines_.size()) return false;
    if (lines_[n].find('|') == std::string::npos || lines_[n + 1].find('|') == std::string::npos) return false;
    const auto header = tableCells(lines_[n]);
    const auto alignment = tableCells(lines_[n + 1]);
    if (header.size() != alignment.size()) return false;
    static const TextPattern rule("^:?-{3,}:?$");
    for (const auto& cell : alignment)
      if (!rule.isFound(cell)) return false;
    return true;
  }

  static Node tableRow(std::string_view line, bool header) {
    Node row = Node::container("tableRow", {});
    for (const std::string& cell : tableCells(line))
      row.children.push_back(Node::container("tableCell", inlines(cell), {{"header", header ? "true" : "false"}}));
    return row;
  }

  std::size_t table(std::size_t n) {
    Node node = Node::container("table", {tableRow(lines_[n], true)});
    std::size_t last = n + 1;
    for (std::size_t m = n + 2; m < lines_.size(); ++m) {
      if (trimmedLine(lines_[m]).empty() || lines_[m].find('|') == std::string::npos) break;
      node.children.push_back(tableRow(lines_[m], false));
      last = m;
    }
    return emitBlock(std::move(node), last);
  }

  std::size_t list(std::size_t n, const TextPattern& item, bool isOrdered) {
    flush();
    // The paragraph must be flushed first, since only then do blocks_ and lastBlockEnd_ describe
    // it. A list that starts on the very next line marks that paragraph as tightly followed.
    if (index(n) == lastBlockEnd_ + 1 && !blocks_.empty() && blocks_.back().kind == "paragraph")
      blocks_.back().attributes["tightListFollows"] = "true";
    std::vector<std::string> texts;
    std::size_t m = n;
    for (; m < lines_.size(); ++m) {
      const std::string_view line = trimmedLine(lines_[m]);
      const auto match = item.firstMatch(line);
      // A marker of the other kind ends the list, so "- a" above "1. b" gives two lists; the
      // number itself isn't kept.
      if (!match) break;
      texts.emplace_back(*match->group(line, 1));
    }
    static const TextPattern arrow("^(.*?)\\s+\\\\\\(\\\\longrightarrow\\s+(.+)\\\\\\)$");
    std::vector<std::optional<TextPattern::Match>> arrows;
    // An arrow list needs at least two unordered items that all match; one that doesn't makes
    // every item ordinary. "ice \(\longrightarrow water\)" becomes a bullet, the text "ice", the
    // math "\longrightarrow" and the math "water".
    bool arrowList = !isOrdered && texts.size() >= 2;
    for (std::size_t k = 0; k < texts.size() && arrowList; ++k) {
      arrows.push_back(arrow.firstMatch(texts[k]));
      arrowList = arrows.back().has_value();
    }
    Node node = Node::container("list", {}, {{"ordered", isOrdered ? "true" : "false"}});
    for (std::size_t k = 0; k < texts.size(); ++k) {
      if (!arrowList) {
        node.children.push_back(Node::container("listItem", inlines(texts[k])));
        continue;
      }
      std::vector<Node> children{Node::textNode("\u2022")};
      for (Node& part : inlines(trimmedLine(*arrows[k]->group(texts[k], 1)))) children.push_back(std::move(part));
      children.push_back(Node::mathNode("\\longrightarrow", false));
      children.push_back(Node::mathNode(std::string(trimmedLine(*arrows[k]->group(texts[k], 2))), false));
      node.children.push_back(Node::container("listItem", std::move(children)));
    }
    return emitBlock(std::move(node), m - 1);
  }

  std::vector<std::string> lines_;
  bool nested_;
  std::vector<Node> blocks_;
  std::vector<std::string> pending_;
  long paragraphEnd_ = -1;
  std::map<std::string, ForwardSearch, std::less<>> closingSearches_;
  // Starts at -2 so that adding one gives -1, which no line index equals.
  long lastBlockEnd_ = -2;
};

} // namespace

std::vector<ReferenceContentNode> parse(std::string_view markdown) {
  // CRLF becomes LF first, since lines are split at LF alone and a CR would stay at their ends.
  return parseBlocks(replacingAll(markdown, "\r\n", "\n"), false);
}

std::vector<ReferenceContentNode> parseBlocks(std::string_view text, bool nested) {
  return BlockParser(text, nested).run();
}

std::optional<std::string> directiveArgument(std::string_view trimmedLine, std::string_view name) {
  const std::string opener = "\\" + std::string(name) + "{";
  if (!trimmedLine.starts_with(opener)) return std::nullopt;
  const GraphemeText text{std::string(trimmedLine)};
  const std::size_t open = opener.size() - 1;
  if (!text.spells(0, opener)) return std::nullopt;
  const auto close = text.matchingBrace(open);
  // The brace must close at the very end: "\center{a}" gives "a", while "\center{a} b" gives
  // nothing.
  if (!close || *close + 1 != text.size()) return std::nullopt;
  return std::string(text.slice(open + 1, *close));
}

// One outer pipe per side is optional, so "| a | b |" and "a | b" give the same cells. Every other
// pipe separates cells, also inside math or code.
std::vector<std::string> tableCells(std::string_view line) {
  std::string_view text = trimmedLine(line);
  if (text.starts_with('|')) text.remove_prefix(1);
  if (text.ends_with('|')) text.remove_suffix(1);
  std::vector<std::string> cells = splitting(text, '|');
  for (std::string& cell : cells) cell = std::string(trimmedLine(cell));
  return cells;
}

// Tells three cases apart: not a note, a valid one and a malformed one. "[notebook]" is no note,
// "[note] x" is malformed, and a color is valid as a name in noteColors or as a hash with six hex
// digits. It is lowered first, so "#FFAA00" is returned as "#ffaa00" unless the table names it.
NoteOpener noteOpener(std::string_view t) {
  if (t == "[note]") return {NoteOpener::Kind::valid, ""};
  static const TextPattern lookalike("^\\[note(?:;|\\s|\\])");
  if (!lookalike.isFound(t)) return {};
  static const TextPattern colored("^\\[note;\\s*color=\"([^\"]+)\"\\]$");
  if (const auto match = colored.firstMatch(t)) {
    const std::string color = UnicodeText::lowercased(trimmedLine(*match->group(t, 1)));
    const auto& table = noteColors();
    if (const auto named = table.find(color); named != table.end()) return {NoteOpener::Kind::valid, named->second};
    static const TextPattern hex("^#[0-9a-f]{6}$");
    if (hex.isFound(color)) return {NoteOpener::Kind::valid, color};
  }
  return {NoteOpener::Kind::invalid, ""};
}

} // namespace zelvora::ReferenceMarkdownParser
