#pragma once
// The drawn shape of an edge, trimmed at the node circles: a "line", a "cubic" with its two
// control points, or an "arc" of a self-loop (angles in radians, the sweep signed).

#include <optional>
#include <string>

#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

struct ChainEdgeGeometry {
  std::string kind;
  ChainPoint start;
  ChainPoint end;
  std::optional<ChainPoint> c1;
  std::optional<ChainPoint> c2;
  std::optional<ChainPoint> center;
  std::optional<double> radius;
  std::optional<double> startAngle;
  std::optional<double> sweepAngle;

  // Members in field order; absent optionals are left out.
  void writeJSON(std::string& out) const;
  // Throws ChainJSONDecodingError.
  static ChainEdgeGeometry fromJSON(const ChainValue& json);

  friend bool operator==(const ChainEdgeGeometry&, const ChainEdgeGeometry&) = default;
};

// The node radius and the extra gap left before the arrow of a directed edge.
struct ChainGeometryOptions {
  double nodeRadius = 0.33;
  double directedEndInset = 0.08;
  friend bool operator==(const ChainGeometryOptions&, const ChainGeometryOptions&) = default;
};
