/*
 * Flattens a tree of content nodes into one line, so a test can compare whole trees as strings.
 * The two overloads call each other: the list form joins its nodes with commas, and the node form
 * hands its children back to the list form. That mutual recursion is why the list form is declared
 * before it is defined.
 */
#pragma once

#include <string>
#include <vector>

#include "Learning/ReferenceContentNode.hpp"

namespace zelvora {

// A compact reading of content nodes for test tables: "a" for a text node, literal("a"),
// math("x") and dmath("x") for inline and display math, br for a line break, and otherwise
// kind<href>#level@role[key=value ...](children).
inline std::string contentText(const std::vector<ReferenceContentNode>& nodes);

// Tries the short forms first and falls through to the general one. A text node "a" with href u is
// not short, so it reads text="a"<u>.
inline std::string contentText(const ReferenceContentNode& node) {
  const auto quoted = [](const std::optional<std::string>& text) { return "\"" + text.value_or("<none>") + "\""; };
  const bool plainAttributes = node.attributes.empty();
  if (node.kind == "text" && plainAttributes && node.children.empty() && !node.href) return quoted(node.text);
  if (node.kind == "lineBreak" && plainAttributes) return "br";
  // The display attribute must be the only one, as the choice between dmath and math stands in for
  // it.
  if (node.kind == "math" && node.attributes.size() == 1 && node.attribute("display") != nullptr && node.children.empty())
    return (node.isDisplayMath() ? "dmath(" : "math(") + quoted(node.latex) + ")";
  std::string out = node.kind;
  if (node.kind == "literal" && plainAttributes && node.children.empty()) return out + "(" + quoted(node.text) + ")";
  if (node.text) out += "=" + quoted(node.text);
  if (node.href) out += "<" + *node.href + ">";
  if (node.level) out += "#" + std::to_string(*node.level);
  if (node.role) out += "@" + *node.role;
  if (!plainAttributes) {
    out += "[";
    bool first = true;
    for (const auto& [key, value] : node.attributes) {
      if (!first) out += " ";
      first = false;
      out += key + "=" + value;
    }
    out += "]";
  }
  if (!node.children.empty()) out += "(" + contentText(node.children) + ")";
  return out;
}

// An empty list gives an empty string.
inline std::string contentText(const std::vector<ReferenceContentNode>& nodes) {
  std::string out;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (index > 0) out += ", ";
    out += contentText(nodes[index]);
  }
  return out;
}

} // namespace zelvora
