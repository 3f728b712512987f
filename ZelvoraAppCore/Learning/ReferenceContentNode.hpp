#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// One node of the learning content tree. Every learning text (reference markdown, problem HTML,
// hints and solutions, embedded chains, explanation texts) ends up as a list of these.
struct ReferenceContentNode {
  using Attributes = std::map<std::string, std::string>;

  std::string kind;
  std::optional<std::string> text;
  std::optional<std::string> latex;
  std::optional<std::string> href;
  std::optional<std::string> role;
  std::optional<std::int64_t> level;
  Attributes attributes;
  std::vector<ReferenceContentNode> children;

  ReferenceContentNode() = default;
  ReferenceContentNode(std::string kind, std::optional<std::string> text, std::optional<std::string> latex,
                       std::optional<std::string> href, std::optional<std::string> role,
                       std::optional<std::int64_t> level, Attributes attributes,
                       std::vector<ReferenceContentNode> children);

  // Shorthands for the producers.
  static ReferenceContentNode textNode(std::string text);
  static ReferenceContentNode literalNode(std::string text);
  static ReferenceContentNode mathNode(std::string latex, bool display);
  static ReferenceContentNode lineBreak();
  static ReferenceContentNode container(std::string kind, std::vector<ReferenceContentNode> children,
                                        Attributes attributes = {});

  // Math shown on its own line: kind "math" with the attribute "display" exactly "true".
  bool isDisplayMath() const;

  // The attribute's value, or nothing.
  const std::string* attribute(const std::string& name) const;

  static ReferenceContentNode readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  std::size_t hashValue() const;
  friend bool operator==(const ReferenceContentNode& lhs, const ReferenceContentNode& rhs);
};

// Texts compare by canonical equivalence, as everywhere in the application's records.
bool recordTextsEqual(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
bool recordTextsEqual(const std::string& lhs, const std::string& rhs);
bool recordAttributesEqual(const ReferenceContentNode::Attributes& lhs, const ReferenceContentNode::Attributes& rhs);

} // namespace zelvora

template <>
struct std::hash<zelvora::ReferenceContentNode> {
  std::size_t operator()(const zelvora::ReferenceContentNode& node) const { return node.hashValue(); }
};
