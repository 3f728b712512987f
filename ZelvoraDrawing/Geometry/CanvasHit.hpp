#pragma once
// What a pointer hit on a chain canvas: a node or an edge, by id.

#include <string>

struct CanvasHit {
  enum class Kind { node, edge };

  Kind kind = Kind::node;
  std::string id;

  static CanvasHit node(std::string id) { return {Kind::node, std::move(id)}; }
  static CanvasHit edge(std::string id) { return {Kind::edge, std::move(id)}; }

  friend bool operator==(const CanvasHit&, const CanvasHit&) = default;
};
