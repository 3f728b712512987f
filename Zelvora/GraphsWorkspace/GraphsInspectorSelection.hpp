#pragma once
// What the graphs inspector shows: one node or one edge of the graph, by id.

#include <string>

struct GraphsInspectorSelection {
  enum class Kind { node, edge };

  Kind kind = Kind::node;
  std::string id;

  static GraphsInspectorSelection node(std::string id) { return {Kind::node, std::move(id)}; }
  static GraphsInspectorSelection edge(std::string id) { return {Kind::edge, std::move(id)}; }

  bool isNode() const { return kind == Kind::node; }
  bool isEdge() const { return kind == Kind::edge; }
  // "node:" or "edge:" followed by the id; a dragged inspector belongs to one key.
  std::string key() const { return (isNode() ? "node:" : "edge:") + id; }

  friend bool operator==(const GraphsInspectorSelection&, const GraphsInspectorSelection&) = default;
};
