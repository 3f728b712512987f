#pragma once
// The inspector's rows and texts: the edges of a chain read from its JSON value, a node's
// outgoing rows, the weight text of a row and the position text of a node.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

namespace zelvora::ChainInspectorPresentation {

struct Edge {
  std::string id;
  std::string from;
  std::string to;
  // The weight expression, else the weight text; "0.000" for none or the weight "0".
  std::string weight;
  // "auto" when the chain has none.
  std::string routing;

  // Nothing unless the value is an object whose "id", "from" and "to" are texts.
  static std::optional<Edge> fromJSON(const EngineJSON& value);
  friend bool operator==(const Edge&, const Edge&) = default;
};

// The rows of the "edges" array of a graph value, skipping elements that are no edge.
std::vector<Edge> edges(const EngineJSON* graph);

// The rows leaving a node, self-loops last, otherwise in graph order.
std::vector<Edge> outgoingEdges(const std::vector<Edge>& edges, std::string_view nodeID);

// A uniform node's share ("%.*f" of 1 / count, or of 0 without rows), else the draft text when
// one is given, else the row's weight.
std::string weightText(const Edge& edge, bool uniform, std::int64_t outgoingCount, int digits,
                       const std::optional<std::string>& draft);

// "x, y", or for a polar grid "radius, angle°" with the angle measured from the polar axis.
std::string positionText(const ::ChainCanvasSnapshot::Node& node, std::string_view grid, std::string_view polarAxis);

} // namespace zelvora::ChainInspectorPresentation
