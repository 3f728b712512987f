#pragma once

#include "Chain/ChainPoint.hpp"

// A point on an edge route and the derivative of the position there (not normalised).
struct CanvasRoutePoint {
  ChainPoint point;
  ChainPoint tangent;
  friend bool operator==(const CanvasRoutePoint&, const CanvasRoutePoint&) = default;
};
