#pragma once
// What the chain canvas, the inspector and the workspace model share as selected: one node or one
// edge, by id.

#include <string>

struct NativeChainInspectorSelection {
  enum class Kind { node, edge };

  Kind kind = Kind::node;
  std::string id;

  static NativeChainInspectorSelection node(std::string id) { return {Kind::node, std::move(id)}; }
  static NativeChainInspectorSelection edge(std::string id) { return {Kind::edge, std::move(id)}; }
  bool isNode() const { return kind == Kind::node; }
  bool isEdge() const { return kind == Kind::edge; }

  friend bool operator==(const NativeChainInspectorSelection&, const NativeChainInspectorSelection&) = default;
};
