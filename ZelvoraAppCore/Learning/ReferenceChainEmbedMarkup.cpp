/*
 * Finds saved-chain directives in inline text and lifts each one up to block level, and separately
 * parses a directive's body into name, display and width. The rewriting works bottom-up: text
 * nodes are cut around their directives, containers are split around the embeds that come out of
 * their children, and finally the paragraph itself is split. An embed node carries the raw body,
 * so a malformed directive still becomes a block, and its error shows only when parseDirective
 * reads that body.
 */
#include "Learning/ReferenceChainEmbedMarkup.hpp"

#include <algorithm>
#include <charconv>
#include <set>

#include "ExactValues/TextWhitespace.hpp"
#include "Learning/GraphemeText.hpp"
#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace zelvora::ReferenceChainEmbedMarkup {

namespace {

using Node = ReferenceContentNode;

// The words are views into the given text, which must outlive them.
std::vector<std::string_view> whitespaceSeparated(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size();) {
    // A made-up space one past the end closes the last word. For "a  b" the words end at offsets 1
    // and 4, and the second blank adds nothing because no word has begun.
    const Utf8::Scalar scalar = at < text.size() ? Utf8::decode(text, at) : Utf8::Scalar{U' ', 1};
    if (isWhitespaceOrNewline(scalar.value)) {
      if (at > start) words.push_back(text.substr(start, at - start));
      start = at + scalar.length;
    }
    at += scalar.length;
  }
  return words;
}

// Returns the message for the first bad word, or nothing when all are good. Values are stored as
// they are met, so after an error the two outputs may be partly filled and must be ignored.
std::optional<std::string> parameterError(std::string_view parameters, std::optional<std::string>& probabilities,
                                          std::optional<std::string>& width) {
  // The value needs at least one character and may not hold "=", so both ‘width=’ and ‘width=4=8’
  // are invalid.
  static const TextPattern parameter("(?i)^([a-z][a-z0-9-]*)=([^\\s=]+)$");
  std::set<std::string> given;
  for (const std::string_view word : whitespaceSeparated(parameters)) {
    const auto match = parameter.firstMatch(word);
    if (!match) return "Invalid saved-chain parameter: " + std::string(word);
    std::string key = UnicodeText::lowercased(*match->group(word, 1));
    if (key != "probabilities" && key != "width") return "Unknown saved-chain parameter: " + key;
    if (!given.insert(key).second) return "Duplicate saved-chain parameter: " + key;
    (key == "width" ? width : probabilities) = std::string(*match->group(word, 2));
  }
  return std::nullopt;
}

// Accepts digits only, so a sign is refused although from_chars would take a minus. Leading zeros
// pass: "0480" gives 480. "901" and numbers too large for the integer give nothing.
std::optional<std::int64_t> widthValue(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t value = 0;
  const auto converted = std::from_chars(text.data(), text.data() + text.size(), value);
  if (converted.ec != std::errc() || converted.ptr != text.data() + text.size() || value < 1 || value > 900)
    return std::nullopt;
  return value;
}

Node chainEmbed(std::string body) {
  Node node;
  node.kind = "chainEmbed";
  node.text = std::move(body);
  return node;
}

bool isEmbed(const Node& node) { return node.kind == "chainEmbed"; }

std::vector<Node> rewriteInline(const Node& node);

std::vector<Node> rewriteChildren(const std::vector<Node>& children) {
  std::vector<Node> rewritten;
  for (const Node& child : children)
    for (Node& part : rewriteInline(child)) rewritten.push_back(std::move(part));
  return rewritten;
}

// Returns the nodes that replace this one, in reading order. A container holding ‘a [[chain:X]] b’
// becomes a copy holding "a ", the embed, and a second copy holding " b"; both copies keep the
// container's kind and attributes. As embeds come back as siblings, every enclosing level splits
// in the same way.
std::vector<Node> rewriteInline(const Node& node) {
  if (!node.children.empty()) {
    std::vector<Node> result;
    std::vector<Node> run;
    const auto emitRun = [&] {
      if (run.empty()) return;
      Node copy = node;
      copy.children = std::move(run);
      run.clear();
      result.push_back(std::move(copy));
    };
    for (Node& part : rewriteChildren(node.children)) {
      if (isEmbed(part)) {
        emitRun();
        result.push_back(std::move(part));
      } else {
        run.push_back(std::move(part));
      }
    }
    emitRun();
    return result;
  }
  // Other leaf kinds, math among them, pass through unsearched.
  if ((node.kind != "text" && node.kind != "literal") || !node.text) return {node};
  // The body is one or more characters other than "]". A blank body still matches and is left for
  // parseDirective to report.
  static const TextPattern directive("(?i)\\[\\[chain:([^\\]]+)\\]\\]");
  const std::string& text = *node.text;
  const auto matches = directive.allMatches(text);
  if (matches.empty()) return {node};
  std::vector<Node> result;
  const auto piece = [&](std::size_t from, std::size_t to) {
    // A directive at either end of the text, or right beside another, would otherwise leave an
    // empty text node.
    if (to <= from) return;
    Node copy = node;
    copy.text = text.substr(from, to - from);
    result.push_back(std::move(copy));
  };
  std::size_t copied = 0;
  for (const auto& match : matches) {
    piece(copied, match.whole().begin);
    result.push_back(chainEmbed(std::string(*match.group(text, 1))));
    copied = match.whole().end;
  }
  piece(copied, text.size());
  return result;
}

// True for blank text and for leaves without text, such as line breaks. Math is exempt because its
// content is in latex, not text.
bool isDroppable(const Node& node) {
  return node.children.empty() && node.kind != "math" && (!node.text || trimmedText(*node.text).empty());
}

} // namespace

ReferenceSavedChainDirective parseDirective(std::string_view body) {
  const std::string_view trimmed = trimmedText(body);
  const std::size_t semicolon = trimmed.find(';');
  ReferenceSavedChainDirective result;
  // Without a semicolon, find gives npos and substr takes the whole body as the name. Only the
  // first semicolon separates; parameters are parted by whitespace.
  result.name = std::string(trimmedText(trimmed.substr(0, semicolon)));
  // A failed directive keeps its name but drops any width or display already read, so no
  // half-valid settings remain beside the error.
  const auto failed = [&](std::string message) {
    result.probabilityDisplay = "hide";
    result.width.reset();
    result.error = std::move(message);
    return result;
  };
  if (result.name.empty()) return failed("A saved-chain name is required.");
  if (semicolon == std::string_view::npos) return result;
  const std::string_view parameters = trimmedText(trimmed.substr(semicolon + 1));
  if (parameters.empty()) return failed("At least one saved-chain parameter is required after the semicolon.");
  std::optional<std::string> probabilities, width;
  if (auto error = parameterError(parameters, probabilities, width)) return failed(std::move(*error));
  const std::string display = probabilities ? UnicodeText::lowercased(*probabilities) : "hide";
  if (display != "fraction" && display != "decimal" && display != "hide")
    return failed("Saved-chain probabilities must be fraction, decimal, or hide.");
  if (width) {
    result.width = widthValue(*width);
    if (!result.width) return failed("Saved-chain width must be an integer from 1 through 900.");
  }
  result.probabilityDisplay = display;
  return result;
}

std::vector<ReferenceContentNode> expand(const std::vector<ReferenceContentNode>& nodes) {
  std::vector<Node> blocks;
  for (const Node& block : nodes) {
    if (block.kind != "paragraph") {
      blocks.push_back(block);
      continue;
    }
    std::vector<Node> rewritten = rewriteChildren(block.children);
    // A paragraph without directives is passed on as it was, blank children included.
    if (std::none_of(rewritten.begin(), rewritten.end(), isEmbed)) {
      blocks.push_back(block);
      continue;
    }
    std::vector<Node> run;
    // Keeps the text between embeds as a paragraph of its own unless all of it is blank. ‘Before
    // [[chain:A]] [[chain:B]]’ gives a paragraph and two embeds, with no paragraph for the space
    // between them.
    const auto flush = [&] {
      if (!run.empty() && !std::all_of(run.begin(), run.end(), isDroppable)) {
        Node copy = block;
        copy.children = std::move(run);
        blocks.push_back(std::move(copy));
      }
      run.clear();
    };
    for (Node& node : rewritten) {
      if (isEmbed(node)) {
        flush();
        blocks.push_back(std::move(node));
      } else {
        run.push_back(std::move(node));
      }
    }
    flush();
  }
  return blocks;
}

// Looks for directives still written as text, so embed blocks that expand has already placed at
// top level don't count. Unlike expand, it also descends into blocks that are not paragraphs.
bool containsChainEmbed(const std::vector<ReferenceContentNode>& nodes) {
  return std::any_of(nodes.begin(), nodes.end(), [](const Node& node) {
    if (node.kind == "paragraph") {
      const std::vector<Node> rewritten = rewriteChildren(node.children);
      if (std::any_of(rewritten.begin(), rewritten.end(), isEmbed)) return true;
    }
    return containsChainEmbed(node.children);
  });
}

} // namespace zelvora::ReferenceChainEmbedMarkup
