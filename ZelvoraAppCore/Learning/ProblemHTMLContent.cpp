// The mapping of the problem HTML element tree to content blocks.
#include <algorithm>
#include <array>

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/GraphemeText.hpp"
#include "Learning/ProblemHTMLParser.hpp"
#include "Learning/ReferenceInlineParser.hpp"
#include "Text/TextPattern.hpp"
#include "Text/Utf8.hpp"

namespace zelvora::ProblemHTMLParser {

namespace {

using Node = ReferenceContentNode;

// Compares whole words of the class attribute, case-sensitively, so "problem-notes" does not count
// as "problem-note".
bool hasClass(const Element& element, std::string_view name) {
  const auto found = element.attributes.find("class");
  if (found == element.attributes.end()) return false;
  const std::string_view classes = found->second;
  std::size_t wordStart = 0;
  for (std::size_t at = 0; at <= classes.size();) {
    // A pretend space one past the end closes the last word, so it needs no check after the loop.
    const Utf8::Scalar scalar = at < classes.size() ? Utf8::decode(classes, at) : Utf8::Scalar{U' ', 1};
    if (isWhitespaceOrNewline(scalar.value)) {
      if (classes.substr(wordStart, at - wordStart) == name) return true;
      wordStart = at + scalar.length;
    }
    at += scalar.length;
  }
  return false;
}

// Math and other kinds of node count as content here, whatever they hold; a text node without a
// value counts as blank.
bool isBlankText(const Node& node) { return node.kind == "text" && trimmedText(node.text.value_or("")).empty(); }

Node paragraphOrNote(const Element& element) {
  const bool note = hasClass(element, "problem-note") || hasClass(element, "authoring-markdown-note");
  Node node = Node::container(note ? "note" : "paragraph", inlines(element.children, false));
  if (hasClass(element, "authoring-paragraph--tight-list-follows")) node.attributes["tightListFollows"] = "true";
  if (hasClass(element, "authoring-markdown-center")) node.attributes["alignment"] = "center";
  if (const auto style = element.attributes.find("style"); style != element.attributes.end()) {
    // The name must stand at the start or after a semicolon, so background-color is passed over.
    // From "margin:0; color: #1a2B3c" the group takes "#1a2B3c"; three-digit and named colours do
    // not match and leave the attribute unset.
    static const TextPattern color("(?:^|;)\\s*color\\s*:\\s*(#[0-9a-fA-F]{6})(?:\\s*;|\\s*$)");
    if (const auto match = color.firstMatch(style->second)) node.attributes["color"] = *match->group(style->second, 1);
  }
  return node;
}

// Appends the blocks of one element whose tag passed isBlockTag. Containers of further blocks
// recurse through blocks, while li, th, td and ordinary paragraphs take inline content; a list
// inside an li therefore adds its inline content without a list node of its own.
void appendBlocks(const Element& element, std::vector<Node>& result) {
  const std::string& tag = element.tag;
  if (tag == "p") {
    if (hasClass(element, "equation")) {
      // An equation paragraph is flattened to plain text first, and its segments become blocks
      // themselves, with no paragraph around them. Blank text between formulas is dropped.
      for (Node& node : ReferenceInlineParser::mathSegments(textContent(element)))
        if (!isBlankText(node)) result.push_back(std::move(node));
    } else {
      result.push_back(paragraphOrNote(element));
    }
  } else if (tag == "pre") {
    result.push_back(Node::literalNode(textContent(element)));
  } else if (tag == "ul" || tag == "ol") {
    result.push_back(Node::container("list", blocks(element.children), {{"ordered", tag == "ol" ? "true" : "false"}}));
  } else if (tag == "li") {
    result.push_back(Node::container("listItem", inlines(element.children, false)));
  } else if (tag == "blockquote") {
    result.push_back(Node::container("quotation", blocks(element.children)));
  } else if (tag == "table") {
    result.push_back(Node::container("table", blocks(element.children)));
  } else if (tag == "thead" || tag == "tbody" || tag == "tfoot") {
    // Table sections leave no node: their rows are spliced straight into the surrounding table.
    for (Node& node : blocks(element.children)) result.push_back(std::move(node));
  } else if (tag == "tr") {
    result.push_back(Node::container("tableRow", blocks(element.children)));
  } else if (tag == "th" || tag == "td") {
    result.push_back(Node::container("tableCell", inlines(element.children, false), {{"header", tag == "th" ? "true" : "false"}}));
  }
}

// Must list the same tags as the branches of appendBlocks. That function has no fallback, so a tag
// named here without a branch there would lose its content, and a branch without an entry here
// would not be reached from blocks.
bool isBlockTag(const std::string& tag) {
  static constexpr std::array<std::string_view, 13> tags{"p",     "pre",   "ul",    "ol", "li", "blockquote", "table",
                                                        "thead", "tbody", "tfoot", "tr", "th", "td"};
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Appends the nodes of one element to out. With preserveText set, text goes in verbatim instead of
// being searched for math; the flag is passed down to nested elements.
void appendInlines(const Element& element, bool preserveText, std::vector<Node>& out) {
  const auto wrap = [&](std::string kind, bool preserve) {
    out.push_back(Node::container(std::move(kind), inlines(element.children, preserve)));
  };
  const std::string& tag = element.tag;
  if (tag == "#text") {
    if (preserveText) {
      out.push_back(Node::textNode(element.text));
    } else {
      for (Node& node : ReferenceInlineParser::mathSegments(element.text)) out.push_back(std::move(node));
    }
  } else if (hasClass(element, "authoring-markdown-literal")) {
    out.push_back(Node::literalNode(textContent(element)));
  } else if (hasClass(element, "authoring-markdown-currency")) {
    // Skips the math search, so dollar signs in an amount cannot be paired up as formula
    // delimiters.
    out.push_back(Node::textNode(textContent(element)));
  } else if (tag == "br") {
    out.push_back(Node::lineBreak());
  } else if (tag == "strong" || tag == "b") {
    wrap("strong", preserveText);
  } else if (tag == "em" || tag == "i") {
    wrap("emphasis", preserveText);
  } else if (tag == "code") {
    // Code switches preservation on for its whole subtree, whatever the caller passed.
    wrap("code", true);
  } else if (tag == "a") {
    Node link = Node::container("link", inlines(element.children, preserveText));
    if (const auto href = element.attributes.find("href"); href != element.attributes.end()) link.href = href->second;
    out.push_back(std::move(link));
  } else if (tag == "sub") {
    wrap("subscript", preserveText);
  } else if (tag == "sup") {
    wrap("superscript", preserveText);
  } else {
    // Elements without a case of their own, such as span or div, disappear and leave their
    // children in place.
    for (const Element& child : element.children) appendInlines(child, preserveText, out);
  }
}

} // namespace

std::vector<ReferenceContentNode> parse(std::string_view html) { return blocks(parseDocument(html).children); }

// Groups neighbouring non-block elements into one paragraph and keeps document order. Loose text,
// a strong element and then a p give two paragraphs, the first holding both the text and the
// strong node. The pending pointers refer into elements, which stays unchanged throughout.
std::vector<ReferenceContentNode> blocks(const std::vector<Element>& elements) {
  std::vector<Node> result;
  std::vector<const Element*> pending;
  const auto flushPending = [&] {
    if (pending.empty()) return;
    std::vector<Node> nodes;
    for (const Element* element : pending) appendInlines(*element, false, nodes);
    pending.clear();
    // White space between blocks, such as the line breaks between list items, would otherwise turn
    // into empty paragraphs. An empty node list passes this test as well.
    if (std::all_of(nodes.begin(), nodes.end(), isBlankText)) return;
    result.push_back(Node::container("paragraph", std::move(nodes)));
  };
  for (const Element& element : elements) {
    if (isBlockTag(element.tag)) {
      flushPending();
      appendBlocks(element, result);
    } else {
      pending.push_back(&element);
    }
  }
  // Inline content after the last block has no following block to flush it.
  flushPending();
  return result;
}

std::vector<ReferenceContentNode> inlines(const std::vector<Element>& elements, bool preserveText) {
  std::vector<Node> out;
  for (const Element& element : elements) appendInlines(element, preserveText, out);
  return out;
}

std::string textContent(const Element& element) {
  if (element.tag == "br") return "\n";
  if (element.tag == "#text") return element.text;
  std::string out;
  for (const Element& child : element.children) out += textContent(child);
  return out;
}

} // namespace zelvora::ProblemHTMLParser
