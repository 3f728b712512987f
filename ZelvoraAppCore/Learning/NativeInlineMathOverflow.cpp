/*
 * Walks a tree of inline nodes and pulls out inline math wider than the line as separate
 * equations, while the rest gathers into runs of text nodes. An unusable line width skips the
 * walk. Otherwise a recursive pass splits a node's children first, then rebuilds the node around
 * the runs on either side of an equation, handing links down so that an equation taken out of its
 * wrapper keeps its target.
 */
#include "Learning/NativeInlineMathOverflow.hpp"

#include <cmath>
#include <set>

#include "Text/UnicodeText.hpp"

namespace zelvora::NativeInlineMathOverflow {

namespace {

using Node = ReferenceContentNode;
using Measure = std::function<double(const std::string&)>;

void appendToRun(std::vector<Segment>& result, Node node) {
  if (!result.empty())
    if (auto* run = std::get_if<Text>(&result.back())) {
      run->nodes.push_back(std::move(node));
      return;
    }
  result.push_back(Text{{std::move(node)}});
}

// Takes a leading ",.;:!?" off the text and returns it, or the empty text.
std::string takePunctuation(std::string& text) {
  const auto boundaries = UnicodeText::graphemeBoundaries(text);
  if (boundaries.size() < 2) return {};
  const std::string first = text.substr(0, boundaries[1]);
  // A mark must be a one-byte grapheme, so a comma carrying a combining accent stays in the text.
  if (first.size() != 1 || std::string_view(",.;:!?").find(first[0]) == std::string_view::npos) return {};
  text.erase(0, boundaries[1]);
  return first;
}

std::vector<Segment> split(std::vector<Node> nodes, const std::optional<std::string>& inheritedLink, double maxWidth,
                           const Measure& measureWidth) {
  std::vector<Segment> result;
  std::set<std::size_t> consumed;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Node& node = nodes[i];
    const std::optional<std::string> link = node.href ? node.href : inheritedLink;
    if (node.kind == "math" && !node.isDisplayMath()) {
      const std::string latex = node.latex.value_or("");
      const double width = measureWidth(latex);
      if (std::isfinite(width) && width > maxWidth) {
        std::string punctuation;
        if (i + 1 < nodes.size()) {
          Node& next = nodes[i + 1];
          if (next.kind == "text" && next.children.empty() && next.text && !next.text->empty()) {
            // Edits the following node before the loop reaches it: ", so" yields "," and leaves "
            // so", while "." leaves an empty text that is dropped at its turn.
            punctuation = takePunctuation(*next.text);
            if (!punctuation.empty()) consumed.insert(i + 1);
          }
        }
        result.emplace_back(Equation{latex, link, punctuation});
        continue;
      }
    }
    if (node.children.empty()) {
      if (consumed.contains(i) && node.text && node.text->empty()) continue;
      appendToRun(result, std::move(node));
      continue;
    }
    const std::vector<Segment> inner = split(node.children, link, maxWidth, measureWidth);
    // One run equal to the children means nothing was pulled out, so the wrapper moves over whole.
    if (inner.size() == 1 && inner.front() == Segment(Text{node.children})) {
      appendToRun(result, std::move(node));
      continue;
    }
    if (node.text && !node.text->empty()) {
      Node bare = node;
      bare.children.clear();
      appendToRun(result, std::move(bare));
    }
    for (const Segment& segment : inner) {
      if (const auto* run = std::get_if<Text>(&segment)) {
        // The wrapper is repeated around each run: strong holding "a", a wide equation and ", b"
        // becomes strong "a", the equation with ",", and strong " b". Its own text was emitted
        // above, hence the reset.
        Node part = node;
        part.text.reset();
        part.children = run->nodes;
        appendToRun(result, std::move(part));
      } else {
        result.push_back(segment);
      }
    }
  }
  return result;
}

} // namespace

std::vector<Segment> segments(const std::vector<ReferenceContentNode>& nodes, double maxWidth,
                              const std::function<double(const std::string&)>& measureWidth) {
  // Written as a negation so that NaN lands here too, along with infinity, zero and negative
  // widths.
  if (!(std::isfinite(maxWidth) && maxWidth > 0)) {
    if (nodes.empty()) return {};
    return {Text{nodes}};
  }
  return split(nodes, std::nullopt, maxWidth, measureWidth);
}

} // namespace zelvora::NativeInlineMathOverflow
