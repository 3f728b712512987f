#pragma once
// The circle of a self-loop. The loop leaves its node's circle on the +perp side, runs around the
// far side of its own circle and re-enters on the -perp side at nodeRadius + inset. Its frame
// (perp, outward) is mirrored against graph space: growing angles turn clockwise.

#include <utility>

#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainNode.hpp"
#include "Chain/ChainPoint.hpp"

struct ChainSelfLoop {
  double outwardX = 0;
  double outwardY = 0;
  double perpX = 0;
  double perpY = 0;
  ChainPoint center;
  double radius = 0;
  double startAngle = 0;
  double arcAngle = 0;
  ChainPoint start;
  ChainPoint end;

  static ChainSelfLoop make(const ChainNode& node, const ChainRoute& route, double inset, double nodeRadius);

  ChainPoint point(double angle) const;
  std::pair<double, double> tangent(double angle) const;
};
