#pragma once
// How one edge is drawn: straight (side 0), bowed to the left (+1) or right (-1) of its direction
// by a sagitta in graph units, or, for a self-loop, leaving its node at `loopAngle` degrees.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "Chain/ChainValue.hpp"

struct ChainRoute {
  std::int64_t side = 0;
  double sagitta = 0;
  std::optional<double> loopAngle = -90.0;
  // True when the edge was paired with its reverse edge.
  std::optional<bool> reciprocal;
  std::optional<bool> straightPreference;
  std::optional<bool> straightObstructed;
  // The first node, in node order, that lies across the straight segment of a straight edge.
  std::optional<std::string> obstructingNodeID;

  // {"side", "sagitta", then the optionals that are present; the id under "obstructingNodeId"}.
  void writeJSON(std::string& out) const;
  std::string jsonText() const;
  // Throws ChainJSONDecodingError.
  static ChainRoute fromJSON(const ChainValue& json);

  friend bool operator==(const ChainRoute&, const ChainRoute&) = default;
};

// Routes by edge id.
using ChainRouteMap = std::unordered_map<std::string, ChainRoute>;
