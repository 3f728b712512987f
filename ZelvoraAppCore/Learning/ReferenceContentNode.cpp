/*
 * Builds, reads, writes, compares and hashes the nodes of the content tree. A node is one general
 * struct whose kind tells which of the other fields carry meaning, and the factories fill just the
 * fields their kind needs. JSON, equality and hashing recurse through children, so each covers the
 * whole subtree. A new field has to be added to all of them together.
 */
#include "Learning/ReferenceContentNode.hpp"

#include "Learning/RecordHasher.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

// Inside the initializers the bare names mean the parameters, which are taken by value and moved
// into the members of the same name.
ReferenceContentNode::ReferenceContentNode(std::string kind, std::optional<std::string> text,
                                           std::optional<std::string> latex, std::optional<std::string> href,
                                           std::optional<std::string> role, std::optional<std::int64_t> level,
                                           Attributes attributes, std::vector<ReferenceContentNode> children)
    : kind(std::move(kind)), text(std::move(text)), latex(std::move(latex)), href(std::move(href)),
      role(std::move(role)), level(level), attributes(std::move(attributes)), children(std::move(children)) {}

ReferenceContentNode ReferenceContentNode::textNode(std::string text) {
  ReferenceContentNode node;
  node.kind = "text";
  node.text = std::move(text);
  return node;
}

// Has the same shape as a text node and differs only in kind, so code that handles text has to
// name both kinds to catch it.
ReferenceContentNode ReferenceContentNode::literalNode(std::string text) {
  ReferenceContentNode node;
  node.kind = "literal";
  node.text = std::move(text);
  return node;
}

// The formula goes into latex and text stays unset, so code that looks only at text sees nothing
// here. The attribute is written for inline math too, as "false".
ReferenceContentNode ReferenceContentNode::mathNode(std::string latex, bool display) {
  ReferenceContentNode node;
  node.kind = "math";
  node.latex = std::move(latex);
  node.attributes["display"] = display ? "true" : "false";
  return node;
}

ReferenceContentNode ReferenceContentNode::lineBreak() {
  ReferenceContentNode node;
  node.kind = "lineBreak";
  return node;
}

ReferenceContentNode ReferenceContentNode::container(std::string kind, std::vector<ReferenceContentNode> children,
                                                     Attributes attributes) {
  ReferenceContentNode node;
  node.kind = std::move(kind);
  node.attributes = std::move(attributes);
  node.children = std::move(children);
  return node;
}

// A missing attribute, or another spelling such as "True", counts as inline.
bool ReferenceContentNode::isDisplayMath() const {
  if (kind != "math") return false;
  const std::string* display = attribute("display");
  return display != nullptr && *display == "true";
}

// The pointer leads into this node's own map, so it must not be used after the attribute is
// removed or the node is gone.
const std::string* ReferenceContentNode::attribute(const std::string& name) const {
  auto found = attributes.find(name);
  return found == attributes.end() ? nullptr : &found->second;
}

// Kind, attributes and children must be present even when the last two are empty; the other five
// may be missing. Reading children comes back here for each nested node.
ReferenceContentNode ReferenceContentNode::readJSON(const RecordJSON::ObjectReader& reader) {
  return ReferenceContentNode(reader.required<std::string>("kind"), reader.optional<std::string>("text"),
                              reader.optional<std::string>("latex"), reader.optional<std::string>("href"),
                              reader.optional<std::string>("role"), reader.optional<std::int64_t>("level"),
                              reader.required<Attributes>("attributes"),
                              reader.required<std::vector<ReferenceContentNode>>("children"));
}

void ReferenceContentNode::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("kind", kind);
  writer.optionalField("text", text);
  writer.optionalField("latex", latex);
  writer.optionalField("href", href);
  writer.optionalField("role", role);
  writer.optionalField("level", level);
  writer.field("attributes", attributes);
  writer.field("children", children);
}

// Equal nodes must give equal hashes. Since equality ignores how a character is composed, the
// texts must be hashed in a way that ignores it as well.
std::size_t ReferenceContentNode::hashValue() const {
  RecordHasher hasher;
  hasher.add(std::string_view(kind));
  hasher.add(text);
  hasher.add(latex);
  hasher.add(href);
  hasher.add(role);
  hasher.add(level);
  hasher.add(attributes);
  hasher.add(children);
  return hasher.value();
}

// For example, a precomposed "é" equals "e" followed by a combining acute accent, though their
// bytes differ.
bool recordTextsEqual(const std::string& lhs, const std::string& rhs) {
  return UnicodeText::canonicallyEqual(lhs, rhs);
}

bool recordTextsEqual(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs) {
  return UnicodeText::canonicallyEqualOptional(lhs, rhs);
}

bool recordAttributesEqual(const ReferenceContentNode::Attributes& lhs, const ReferenceContentNode::Attributes& rhs) {
  // The loop tests only the left iterator for its end, so with unequal sizes the right one could
  // run past its map.
  if (lhs.size() != rhs.size()) return false;
  for (auto l = lhs.begin(), r = rhs.begin(); l != lhs.end(); ++l, ++r)
    if (!recordTextsEqual(l->first, r->first) || !recordTextsEqual(l->second, r->second)) return false;
  return true;
}

// Comparing children calls this operator again for each pair, in order; level is compared as a
// plain optional number.
bool operator==(const ReferenceContentNode& lhs, const ReferenceContentNode& rhs) {
  return recordTextsEqual(lhs.kind, rhs.kind) && recordTextsEqual(lhs.text, rhs.text) &&
         recordTextsEqual(lhs.latex, rhs.latex) && recordTextsEqual(lhs.href, rhs.href) &&
         recordTextsEqual(lhs.role, rhs.role) && lhs.level == rhs.level &&
         recordAttributesEqual(lhs.attributes, rhs.attributes) && lhs.children == rhs.children;
}

} // namespace zelvora
